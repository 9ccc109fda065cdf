// Where the editor finds its settings file and its default font: the first
// of the current directory (the name in any letter case), the user's
// directory $XDG_CONFIG_HOME/katro/ (~/.config/katro/ when the variable is
// unset), and the sample folders: the installed samples in ../share/katro/
// beside the program, and, for a program run from its build tree, the
// source tree's samples.
#pragma once

#include <string>
#include <vector>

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
// Called by the program at start: when it runs from `build_dir` (the build
// tree it was built in), `source_dir` becomes a sample folder too, after the
// installed one. Anything else leaves only the installed one.
void set_source_samples(const std::string& build_dir, const std::string& source_dir);
// The sample folders, each with a trailing '/': never written.
std::vector<std::string> sample_dirs();
// Every folder looked in, in order, for the notice when a file is missing:
// the current directory (absolute), the user's, the sample folders.
std::vector<std::string> search_dirs();
// Whether the file `name` (through dos_path) lies in a sample folder.
bool in_sample_dir(const std::string& name);
// Whether a settings file was found in any of the places.
bool settings_found();
