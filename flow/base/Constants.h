#pragma once
// Names and numbers the game shares between its parts.

#include <string_view>

class Constants {
public:
    Constants() = delete;

    /// Preference keys of the level counters and the hero's stack capacity.
    struct PreferenceKeyNames {
        static constexpr std::string_view PLAYER_LEVEL = "Level";
        static constexpr std::string_view CURRENT_LEVEL_NUMBER = "CurrentLevelNumber";
        static constexpr std::string_view ALL_LEVELS_COMPLETED = "AllLevelsCompleted";
        static constexpr std::string_view PLAYER_MAX_HEAP_SIZE = "PLAYER_MAX_HEAP_SIZE";
    };

    struct LayersIds {
        static constexpr int NAME_OBJECT_ID = 8;
    };

    /// Folders, under the assets folder, where the level-editing tools keep the data assets of
    /// each kind. The running game does not read them.
    struct AssetPath {
        static constexpr std::string_view UPGRADE_DATA_PATH = "data/UpgradeData";
        static constexpr std::string_view RESOURCE_DATA_PATH = "data/ResourceData";
        static constexpr std::string_view RESOURCE_FIELD_DATA_PATH = "data/ResourceFieldData";
    };
};
