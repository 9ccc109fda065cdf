// The window kit: boxed pick windows drawn on the console.
//
// Kit coordinates count from 0 (row 0 is screen row 1, column 0 is screen
// column 1). Every window puts back the screen under it when it closes.
// Keys: Up/Down, PgUp/PgDn, Home/End move the selection bar; Enter chooses;
// Esc cancels.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The kit's error code, set by every operation: W_NOERROR after success.
extern int _werrno;
constexpr int W_NOERROR = 0;
constexpr int W_ESCPRESS = 1;  // the user pressed Esc
constexpr int W_NODIR = 2;     // the directory of the mask cannot be listed
constexpr int W_INVCOORD = 3;  // the window does not fit on the screen
constexpr int W_NOITEMS = 4;   // an empty pick list

// Box types: see box_ in platform/wstack.h.

// File picker. Lists the sub-directories (shown with a trailing "/", ".."
// first) and the files that match the mask's last component (DOS wildcards,
// letter case ignored) of the mask's directory. Enter on a directory enters
// it; Enter on a file returns its full path (absolute, '/' separators).
// With `title` the top edge shows the directory and the mask. A mask in DOS
// spelling ("C:\ART\*.*") is read with '/' for '\' and without the drive;
// an empty mask, or one that names a directory, lists "*.*".
// Returns the empty string with _werrno set on Esc (W_ESCPRESS), when the
// starting directory cannot be listed (W_NODIR) or the window does not fit
// (W_INVCOORD). There is no callback for opening the chosen file: the
// caller opens it.
// Several patterns may be given separated by ';' ("*.KFN;*.TDF"). Each of
// `places` (a label and a directory) is offered first in every listing, as
// an entry that opens its directory; one that cannot be listed is left out.
std::string wpickfile(int srow, int scol, int erow, int ecol, int btype, int bordattr,
                      int winattr, int barattr, int title, const std::string& mask,
                      const std::vector<std::pair<std::string, std::string>>& places = {});

// Pick list over `items`, `initial` selected first. An `ecol` of -1 fits the
// right edge to the longest entry; the window also shrinks to the number of
// entries when they are fewer than its rows. Returns the index chosen with
// Enter, or -1 (with _werrno set) on Esc, for an empty list or a window that
// does not fit.
// `on_mark`, when given, is called with the marked entry's index each time
// the list is drawn, before a key is read: to show beside the list what the
// entry holds.
int wpickstr(int srow, int scol, int erow, int ecol, int btype, int bordattr, int winattr,
             int barattr, const std::vector<std::string>& items, int initial = 0,
             const std::function<void(int)>& on_mark = {});
