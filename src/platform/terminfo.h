// One question for the terminfo database, kept apart from the terminal back
// end because the terminfo header defines many short macro names.
#pragma once

// Whether the terminfo entry for `term` names a mouse key (kmous): such a
// terminal reports the mouse. False when there is no entry (or no terminfo).
bool terminfo_has_mouse(const char* term);
