// Where the editor finds its settings file and its default font: the first
// of the current directory (the name in any letter case), the user's
// directory $XDG_CONFIG_HOME/katro/ (~/.config/katro/ when the variable is
// unset), and the installed samples in ../share/katro/ beside the program.
#pragma once

#include <string>

// The settings file to read: "KATRO.INI" when it is in the current
// directory or nowhere else, otherwise the full path of the first found.
std::string settings_file();
// The same search for the default font "font.kfn".
std::string default_font_file();
// The settings file a change is written to: the one read, except that the
// installed sample is never written: then the user's copy, its directory
// created. Empty when no user directory can be had.
std::string settings_write_file();

// The user's directory, with a trailing '/': $XDG_CONFIG_HOME/katro/ or
// $HOME/.config/katro/; empty when neither variable is set.
std::string user_config_dir();
// The directory of installed samples, with a trailing '/' (empty when the
// program's own path is unknown).
std::string installed_share_dir();
