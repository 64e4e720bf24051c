#pragma once
// `candy-factory prefs`: lists, reads and changes the saved preferences from the command line.
//   prefs                          every key, one `KEY<TAB>TYPE<TAB>VALUE` line each, sorted by key
//   prefs get KEY                  the value alone
//   prefs set KEY TYPE VALUE       TYPE is int, float or string; saved at once
//   prefs reset                    deletes every key
// Tab, newline and backslash in keys and strings print as \t, \n and \\.

#include "platform/device/Prefs.h"

#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
}

/// Runs the command given by `args`, the words after `prefs`. Returns the exit code: 0 done,
/// 1 the key is absent or the store could not be written, 2 the words are not a valid command.
int RunPrefsCommand(platform::Prefs& prefs, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// Adds the `prefs` subcommand to `app`. Once parsed, `words` holds every word that followed it,
/// including ones that look like options (`set volume int -5`).
CLI::App* AddPrefsSubcommand(CLI::App& app, std::vector<std::string>& words);
