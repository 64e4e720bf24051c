#pragma once
// Developer switches of this run of the process, set from the command line before the first
// scene loads and read by the creation steps that honour them.

class LaunchOptions {
public:
    LaunchOptions() = delete;

    /// Switches the developer panel on (its button's isEnable) for this run.
    static bool DevPanel();
    static void SetDevPanel(bool value);
    /// Makes the level manager controller use scene-based levels for this run.
    static bool SceneLevels();
    static void SetSceneLevels(bool value);
};
