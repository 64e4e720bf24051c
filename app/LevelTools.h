#pragma once
// `candy-factory tools`: checks and numbers the buildable objects of a level file (a level
// template, or a scene whose objects hold one).
//   tools check FILE        duplicate or zero IDs, unlock-plan entries naming no buildable object,
//                           dependency cycles, objects no plan entry opens; exit 1 on any
//   tools assign-ids FILE   gives every object with ID 0 the next number above the largest ID, in
//                           hierarchy order; keeps FILE.bak and changes nothing else of the file
// Exit 2: the words are wrong, or the file does not read, parse or load.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

/// One buildable object of a level file, in hierarchy order.
struct LevelObject {
    /// Object names from the file's root down, joined by "/".
    std::string name;
    int id = 0;
    /// Where the ID is written: the level file itself, or a nested template (read only here).
    std::string source;
    bool editable = false;
};

/// What `check` finds, one line per problem, each starting with the object's name.
struct LevelReport {
    std::vector<LevelObject> objects;
    std::vector<std::string> problems;
};

/// The findings for the level text `text` read from `file` (a name for messages). Nested
/// templates load from the assets root. Throws platform::AssetError when the text is not JSON.
LevelReport CheckLevel(std::string_view text, const std::string& file);

/// `text` with its objects numbered by FactoryProvider::CheckObjectID on the objects the game
/// builds from it; `log` gets what that logs (one "Set objectID: N" line per ID given). Throws
/// platform::AssetError when the text is not JSON, the game cannot load it, or an ID to give is
/// written in a nested template rather than in this file.
std::string AssignLevelIds(std::string_view text, const std::string& file, std::vector<std::string>& log);

/// Runs the command given by `args`, the words after `tools`; returns the exit code.
int RunToolsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// Adds the `tools` subcommand to `app`; once parsed, `words` holds every word after it.
CLI::App* AddToolsSubcommand(CLI::App& app, std::vector<std::string>& words);
