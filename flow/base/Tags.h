/*
 * Lets code name a tag through a constant, so that a misspelling fails to compile instead of
 * silently matching nothing. The class can't be instantiated and only groups the constants.
 */
#pragma once
// The engine's built-in object tags.

#include <string_view>

class Tags {
public:
    Tags() = delete;
    static constexpr std::string_view Untagged = "Untagged";
    static constexpr std::string_view Respawn = "Respawn";
    static constexpr std::string_view Finish = "Finish";
    static constexpr std::string_view EditorOnly = "EditorOnly";
    static constexpr std::string_view MainCamera = "MainCamera";
    static constexpr std::string_view Player = "Player";
    static constexpr std::string_view GameController = "GameController";
};
