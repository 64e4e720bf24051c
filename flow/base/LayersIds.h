#pragma once
// Numbers of the engine's built-in layers (their names are in Layers).

class LayersIds {
public:
    LayersIds() = delete;
    static constexpr int Default = 0;
    static constexpr int TransparentFX = 1;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int Water = 3;
    static constexpr int UI = 4;
};
