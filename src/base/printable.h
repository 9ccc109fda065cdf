// Text from outside (file names, mostly) made safe to print on a terminal.
#pragma once

#include <string>
#include <string_view>

// s with every control character replaced by '?': the C0 bytes, DEL, the
// C1 controls (as UTF-8 U+0080..U+009F) and every byte that is not part of
// a well-formed UTF-8 sequence (a lone 0x9B is CSI to some terminals).
// Well-formed UTF-8 otherwise passes as it is.
std::string printable(std::string_view s);
// The line both ways out of the editor print (the menu's quit and a
// hang-up) when unsaved work went to the emergency copy `file`: control
// characters replaced, no line end.
std::string rescue_note(std::string_view file);
