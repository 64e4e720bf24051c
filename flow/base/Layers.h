#pragma once
// Names of the engine's built-in layers (their numbers are in LayersIds).

#include <string_view>

class Layers {
public:
    Layers() = delete;
    static constexpr std::string_view Default = "Default";
    static constexpr std::string_view TransparentFX = "TransparentFX";
    static constexpr std::string_view IgnoreRaycast = "Ignore Raycast";
    static constexpr std::string_view Water = "Water";
    static constexpr std::string_view UI = "UI";
};
