// katro --join ws://HOST:PORT/PATH: the editor on a drawing that a server
// holds. The server's document becomes the drawing; every cell the user
// changes goes to the server as it is made, and what the others draw comes
// into the drawing wherever it lands. Other users' cursors are marked on
// the view (never in the drawing); the command table's Alt-7 sends a chat
// line, Alt-8 shows the last chat lines, Alt-6 who is there. A dropped connection is told, the
// drawing stays editable, and reconnecting is offered.
#pragma once

#include <string>


struct join_settings {
    std::string url, nick, group, password;
    bool has_nick = false, has_group = false, has_password = false;
};

// Whether `url` is one --join takes (ws:// or wss://).
bool join_url_ok(const std::string& url);

// With the terminal open and the screen cleared: finds the nick (the
// command line, else KATRO.INI's Nick, else asked on the prompt rows),
// connects, and loads the document sent. Empty when joined; else why not
// (a refusal, a connection that failed), for the caller to print once the
// terminal is given back, exiting 1.
std::string join_open(const join_settings& s);
