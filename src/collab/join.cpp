/*
 * Keeps the editor's sheet in step with a drawing shared through a server. join_open fills the
 * single state object, shakes hands, loads the server's document and then hands tick, after_key
 * and collab_command to the wait and key loops, which drive the rest. Each tick queues arrived
 * texts in the inbox; when no undo step is open, it first sends this user's changes and then
 * applies the queue. The core's document is the agreed copy: both directions update it and compare
 * the editor against it, so that a change taken in is not sent back as the user's own.
 */
#include "collab/join.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>

#include "collab/sheet.h"
#include "core/keyloop.h"
#include "editor/document.h"
#include "editor/ice.h"
#include "files/ansifile.h"
#include "format/sauce.h"
#include "editor/paths.h"
#include "editor/undo.h"
#include "ini/ini.h"
#include "net/client.h"
#include "net/wsclient.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/keys.h"
#include "platform/prompt.h"
#include "platform/wstack.h"

namespace {

constexpr long long CONNECT_MS = 15000;
constexpr long long CHAT_SHOWN_MS = 5000;

struct joined {
    join_settings set;
    net::ws_url url;
    std::unique_ptr<net::ws_client> ws;
    net::client_core core;
    bool online = false;
    bool offered = false;  // the reconnect question was asked for this drop
    std::string why;       // why the connection ended
    // Texts taken off the socket wait here while an undo step is open.
    std::deque<std::string> inbox;
    long bad = 0;
    // The sheet's size as last loaded or sent. It may differ from the core document's size when
    // the editor clamps, so it is kept apart.
    int shown_rows = 0, shown_cols = 0;
    // Last cursor position sent, in drawing coordinates from 0; -1 makes the next sync send it
    // again.
    int cur_x = -1, cur_y = -1;
    int status = net::ACTIVE;
    long long last_key = 0;
    long long idle_ms = 60000, away_ms = 300000;
    std::string note;  // a line on the last row for a few seconds
    // -1 keeps the note up until it is replaced or cleared.
    long long note_until = 0;
    // Set while tick runs. dropped() waits for an answer inside tick, and a call arriving then
    // must return at once.
    bool busy = false;
    bool after_key = false;  // between a key's command and the next wait
    const ansifmt::sauce* record = nullptr;  // the editor's record as last agreed
};

joined j;

// Splits at newlines, up to COMMENTS_MAX lines; the rest is dropped. Empty text gives no lines,
// but a trailing newline gives a last empty one: "a\nb\n" becomes "a", "b", "".
std::vector<std::string> comment_lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (!text.empty() && at <= text.size() && out.size() < ansifmt::COMMENTS_MAX) {
        std::size_t nl = text.find('\n', at);
        out.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    return out;
}

// The document's SAUCE fields into the editor's record, when it has any.
void sauce_in() {
    const net::document& d = j.core.doc;
    // Empty fields still go through when the editor has a record, since they may mean that another
    // user cleared it.
    if (d.title.empty() && d.author.empty() && d.group.empty() && d.comments.empty() && !doc_sauce()) return;
    set_sauce_fields(d.title, d.author, d.group, comment_lines(d.comments));
    // Noted after the set, or sauce_out would take the new record for a local change and send it
    // back.
    j.record = doc_sauce();
}

// The editor's record, when it changed here (a load), to the others.
std::string sauce_out() {
    const ansifmt::sauce* r = doc_sauce();
    // The record's address is compared, not its fields. Empty text means nothing to tell, and
    // send() drops it.
    if (r == j.record) return {};
    j.record = r;
    net::document& d = j.core.doc;
    if (r) {
        d.title = ansifmt::field_text(r->title);
        d.author = ansifmt::field_text(r->author);
        d.group = ansifmt::field_text(r->group);
        d.comments.clear();
        for (std::size_t i = 0; i < r->comments.size(); ++i)
            d.comments += (i ? "\n" : "") + ansifmt::field_text(r->comments[i]);
    } else {
        d.title.clear();
        d.author.clear();
        d.group.clear();
        d.comments.clear();
    }
    return j.core.sauce();
}

void send(const std::string& t) {
    // Offline or empty texts are dropped silently, so callers can pass results on unchecked.
    if (j.online && !t.empty()) j.ws->send(t);
}

void show_note(const std::string& text, long long ms) {
    j.note = text;
    j.note_until = ms < 0 ? -1 : now_ms() + ms;
}

// Other users' cursors in a colour each, and the note, over the view.
void refresh_marks() {
    std::vector<screen_note> marks;
    for (const auto& [id, p] : j.core.users) {
        int sx = p.x - sheet_view_left();
        if (sx < 0 || p.y < 0 || sx >= 80) continue;
        // The canvas starts at screen row 2: with view top 10, a user on drawing row 12 is marked
        // on row 4. sync_out does the reverse.
        int sy = p.y - sheet_view_top() + 2;
        if (sy < 2 || sy > 25) continue;
        static const int colours[] = {1, 2, 3, 4, 5, 6};
        // The cast keeps the index in range for a negative id. Id 7 picks entry 1, colour 2, which
        // as background under white gives attribute 0x2F.
        int bg = colours[static_cast<unsigned>(id) % 6];
        marks.push_back({sx + 1, sy, -1, (bg << 4) | 15});
    }
    // Not over a window: a question on the prompt rows shows.
    if (!j.note.empty() && wdepth() == 0 && (j.note_until < 0 || now_ms() < j.note_until)) {
        std::string t = j.note.substr(0, 80);
        // Padded to 80 so that the note covers the whole row.
        t.resize(80, ' ');
        for (int x = 0; x < 80; ++x) marks.push_back({x + 1, 25, static_cast<unsigned char>(t[x]), 0x1F});
    } else {
        // Reached also when a window is open, so a note is then dropped, not put off.
        j.note.clear();
    }
    set_screen_notes(std::move(marks));
}

// The user's changes since the last look, to the server.
void sync_out() {
    // Offline, the sheet is not asked for its changes; they stay there for connect_and_load to
    // collect on a rejoin.
    if (!j.online) return;
    int rows = 0, cols = 0;
    std::vector<sheet_cell> cells = sheet_changes(rows, cols);
    // A size the user set (not one the editor clamped the document's to).
    if (rows != j.shown_rows || cols != j.shown_cols) {
        // A side the user left alone keeps the document's own value. If the document has 500 rows,
        // the sheet shows 300 and the user widens it from 80 to 100 columns, 500 by 100 is sent;
        // sending 300 would crop everyone's drawing.
        const int to_rows = rows != j.shown_rows ? rows : j.core.doc.rows;
        const int to_cols = cols != j.shown_cols ? cols : j.core.doc.columns;
        j.shown_rows = rows;
        j.shown_cols = cols;
        if (to_rows != j.core.doc.rows || to_cols != j.core.doc.columns) {
            j.core.doc.resize(to_cols, to_rows);
            send(j.core.canvas_size(to_cols, to_rows));
        }
    }
    // Cells follow the size, since they may lie in rows or columns it has just added.
    for (const sheet_cell& s : cells) send(j.core.draw(s.x, s.y, s.c));
    if (doc_ice() != j.core.doc.ice_colors) {
        j.core.doc.ice_colors = doc_ice();
        send(j.core.ice(doc_ice()));
    }
    send(sauce_out());
    // The cursor only while no dialogue has it.
    int x = wherex() - 1, y = wherey();
    if ((j.after_key || key_loop_waiting()) && wdepth() == 0 && y >= 2 && y <= 25) {
        x += sheet_view_left();
        y = sheet_view_top() + y - 2;
        if (x != j.cur_x || y != j.cur_y) {
            j.cur_x = x;
            j.cur_y = y;
            send(j.core.cursor(x, y));
        }
    }
}

// What arrived, into the drawing.
void apply_in() {
    std::vector<sheet_cell> cells;
    std::vector<std::pair<int, int>> changed;
    while (!j.inbox.empty()) {
        std::string t = std::move(j.inbox.front());
        j.inbox.pop_front();
        auto m = net::parse(t, net::from::server);
        if (!m) {
            ++j.bad;
            continue;
        }
        // Cells gathered so far belong to the old size and must go in before the sheet changes.
        if (m->type == net::SET_CANVAS_SIZE) {
            sheet_put(cells);
            cells.clear();
        }
        changed.clear();
        unsigned got = j.core.receive(*m, changed);
        for (auto [x, y] : changed) cells.push_back({x, y, j.core.doc.at(x, y)});
        if (got & net::client_core::GOT_SIZE) {
            // For a canvas size message the earlier cells were put in above, so this drops only
            // those the message itself reported.
            cells.clear();
            sheet_size(j.core.doc.columns, j.core.doc.rows);
            // Read back from the sheet, not the document: a clamped size would otherwise look like
            // a resize by the user at the next sync.
            j.shown_rows = sheet_rows();
            j.shown_cols = sheet_cols();
        }
        if (m->type == net::SAUCE) sauce_in();
        if (m->type == net::ICE_COLORS && doc_ice() != j.core.doc.ice_colors) {
            set_ice_colours(j.core.doc.ice_colors);
            show_ice_mark();
        }
        if (got & net::client_core::GOT_CHAT && !j.core.chats.empty()) {
            const net::chat_line& c = j.core.chats.back();
            show_note("<" + c.nick + "> " + c.text, CHAT_SHOWN_MS);
        }
    }
    sheet_put(cells);
}

// A question or a line on the prompt rows, the screen put back after.
// Clears rows top..bottom in the current attribute.
void clear_rows(int top, int bottom) {
    for (int y = top; y <= bottom; ++y) {
        gotoxy(1, y);
        clreol();
    }
}

void refresh_marks();

bool ask_yn(const std::string& q) {
    // The note is drawn on row 25, where the question goes, so it is taken down first.
    j.note.clear();
    refresh_marks();
    int x = wherex(), y = wherey();
    bool yes;
    {
        window_scope w(1, 24, 80, 25);
        textattr(LIGHTRED);
        clear_rows(24, 25);
        gotoxy(1, 25);
        cputs(q.substr(0, 70));
        yes = yn() == 1;
    }
    // After the block, because the window must have closed before the cursor goes back to its
    // place.
    gotoxy(x, y);
    return yes;
}

std::string ask_line(const std::string& q, int max) {
    j.note.clear();
    refresh_marks();
    int x = wherex(), y = wherey();
    std::string line;
    {
        window_scope w(1, 24, 80, 25);
        textattr(LIGHTRED);
        clear_rows(24, 25);
        gotoxy(1, 25);
        cputs(q);
        inputl(line, max);
    }
    gotoxy(x, y);
    // Callers treat an empty line as no answer: chat sends nothing, and joining without a nick
    // ends.
    return line;
}


void tick();

enum class outcome { joined, refused, failed };

// Connects and waits for the server's answer to the handshake.
outcome handshake(std::string& why) {
    j.ws = std::make_unique<net::ws_client>();
    j.ws->open(j.url);
    net::json hello = {{"nick", j.set.nick}, {"group", j.set.group}, {"pass", j.set.password}};
    // Sent on the socket directly, because send() drops everything until online is set below.
    j.ws->send(net::text(net::CONNECTED, hello));
    long long until = now_ms() + CONNECT_MS;
    for (;;) {
        bool closed = false;
        std::string reason;
        std::vector<std::string> got = j.ws->take(closed, reason);
        for (std::size_t i = 0; i < got.size(); ++i) {
            auto m = net::parse(got[i], net::from::server);
            if (!m) {
                ++j.bad;
                continue;
            }
            if (m->type == net::REFUSED) {
                why = m->data.value("reason", "");
                return outcome::refused;
            }
            if (m->type == net::CONNECTED) {
                j.core.start(*m);
                j.core.nick = j.set.nick;
                j.core.group = j.set.group;
                // Texts that came in the same batch behind the reply already belong to the
                // session: with five texts and the reply second, three are queued. Assigning also
                // discards what an earlier connection left in the queue.
                j.inbox.assign(got.begin() + static_cast<long>(i) + 1, got.end());
                j.online = true;
                j.offered = false;
                return outcome::joined;
            }
        }
        // Looked at after the batch, so a refusal sent just before the server closed is reported
        // with its own reason.
        if (closed) {
            why = reason;
            return outcome::failed;
        }
        long long left = until - now_ms();
        if (left <= 0) {
            why = "no answer from the server";
            return outcome::failed;
        }
        // Short waits let the loop check the deadline again; with 50 ms left it asks for 50, not
        // 200.
        j.ws->wait(static_cast<int>(std::min(left, 200LL)));
    }
}

std::string refusal_text(const std::string& reason) {
    return "the server refused to let us in" + (reason.empty() ? std::string() : ": " + reason);
}

// Joins (again), asking for the password once when the server wants one.
std::string connect_and_load(bool first) {
    std::string why;
    outcome o = handshake(why);
    // Without its first letter the word matches both "Password" and "password".
    if (o == outcome::refused && !j.set.has_password && why.find("assword") != std::string::npos) {
        j.set.password = ask_line("Password: ", 60);
        // Kept in the settings, so a later rejoin uses the same password without asking.
        j.set.has_password = true;
        o = handshake(why);
    }
    if (o == outcome::refused) return refusal_text(why);
    if (o == outcome::failed) return "cannot join " + j.set.url + ": " + why;
    std::vector<sheet_cell> mine;
    if (!first) {
        int rows = 0, cols = 0;
        // Must come before sheet_load, which puts the server's drawing in the sheet.
        mine = sheet_changes(rows, cols);  // made while the connection was down
    }
    sheet_load(j.core.doc);
    j.shown_rows = sheet_rows();
    j.shown_cols = sheet_cols();
    sauce_in();
    if (doc_ice() != j.core.doc.ice_colors) {
        set_ice_colours(j.core.doc.ice_colors);
        show_ice_mark();
    }
    // Laid over the loaded drawing and then sent, so where both sides changed a cell, this user's
    // value stands.
    sheet_put(mine);
    for (const sheet_cell& s : mine) send(j.core.draw(s.x, s.y, s.c));
    // Set on each join, since each handshake makes a new client with its own descriptor.
    set_wait_source(j.ws->wait_fd(), tick);
    j.cur_x = j.cur_y = -1;
    j.status = net::ACTIVE;
    return {};
}

// The connection ended: say so, and offer to join again.
void dropped() {
    // One question per drop; a successful handshake clears the flag.
    if (j.offered) return;
    j.offered = true;
    if (!ask_yn("Connection lost (" + j.why.substr(0, 30) + "). Reconnect? ")) {
        show_note("Not connected: the drawing is yours alone now (Alt-S saves it)", CHAT_SHOWN_MS * 2);
        return;
    }
    show_note("Joining " + j.set.url + " ...", -1);
    refresh_marks();
    // The handshake blocks, so the note has to be shown before it starts.
    present_now();
    std::string err = connect_and_load(false);
    if (!err.empty()) {
        j.why = err;
        j.offered = false;  // asked again at the next chance
        show_note(err, CHAT_SHOWN_MS * 2);
    } else {
        show_note("Joined again", CHAT_SHOWN_MS);
    }
}

// Whether incoming edits may go into the drawing now: no undo step is open
// (no drawing command, no mouse stroke runs), so that another user's edit
// never becomes part of this user's step. Otherwise they wait.
bool may_apply() { return !undo_open(); }

void tick() {
    if (j.busy) return;
    j.busy = true;
    if (j.ws) {
        bool closed = false;
        std::string reason;
        // The socket is emptied even while edits must wait, and texts that came before a close are
        // still queued.
        for (std::string& t : j.ws->take(closed, reason)) j.inbox.push_back(std::move(t));
        if (closed && j.online) {
            j.online = false;
            j.why = reason;
        }
    }
    if (may_apply()) {
        // Sending goes first, so that the user's changes are read before incoming cells can
        // overwrite them.
        sync_out();
        apply_in();
    }
    long long idle = now_ms() - j.last_key;
    // With the default limits, 70 seconds without a key give idle and 300 seconds away.
    int want = idle >= j.away_ms ? net::AWAY : idle >= j.idle_ms ? net::IDLE : net::ACTIVE;
    // Relies on the status values rising from active through idle to away. Here the status only
    // rises; after_key brings it back to active.
    if (want > j.status) {
        j.status = want;
        send(j.core.status(want));
    }
    // Only while the key loop waits, so the question does not break into a running command.
    if (!j.online && key_loop_waiting()) dropped();
    refresh_marks();
    j.busy = false;
}

void after_key() {
    // Set before tick, which would otherwise still measure the old pause and report idle again.
    j.last_key = now_ms();
    j.after_key = true;
    if (j.status != net::ACTIVE) {
        j.status = net::ACTIVE;
        send(j.core.status(net::ACTIVE));
    }
    tick();
    j.after_key = false;
}

const char* status_name(int s) {
    switch (s) {
    case net::ACTIVE: return "active";
    case net::IDLE: return "idle";
    case net::AWAY: return "away";
    default: return "watching";
    }
}

// A window of lines over the canvas until a key.
void show_lines(const std::string& title, const std::vector<std::string>& lines) {
    int x = wherex(), y = wherey();
    window_scope w(1, 2, 80, 25);
    // Opens at the end: 30 lines start at 8 and show 8 to 29, while 22 or fewer start at 0. Rows 3
    // to 24 hold the lines, between the title and the hint.
    int first = std::max(0, static_cast<int>(lines.size()) - 22);
    for (;;) {
        textattr(0x1F);
        clear_rows(2, 25);
        gotoxy(1, 2);
        cputs(title.substr(0, 79));
        for (int i = 0; i < 22 && first + i < static_cast<int>(lines.size()); ++i) {
            gotoxy(1, i + 3);
            cputs(lines[static_cast<std::size_t>(first + i)].substr(0, 79));
        }
        gotoxy(1, 25);
        cputs("Up/Down scroll, any other key returns");
        int k = read_key();
        if (k == key::up && first > 0) --first;
        else if (k == key::down && first + 22 < static_cast<int>(lines.size())) ++first;
        else break;
    }
    w.close();
    gotoxy(x, y);
}

void collab_command(together what) {
    if (what == together::chat) {
        std::string line = ask_line("Chat: ", 70);
        if (!line.empty()) {
            if (j.online) send(j.core.chat(line));
            else show_note("Not connected: nobody hears it", CHAT_SHOWN_MS);
        }
        return;
    }
    if (what == together::users) {
        // Not connected: the key offers to join again first.
        if (!j.online) {
            // Lets dropped() ask again even if the user has already declined for this drop.
            j.offered = false;
            dropped();
            if (!j.online) return;
        }
        std::vector<std::string> lines;
        lines.push_back(j.set.nick + (j.set.group.empty() ? "" : " <" + j.set.group + ">") + "  (you)  " +
                        status_name(j.status));
        for (const auto& [id, p] : j.core.users)
            lines.push_back(p.nick + (p.group.empty() ? "" : " <" + p.group + ">") + "  " + status_name(p.status));
        // The count includes this user, whose line was added first.
        show_lines(std::to_string(lines.size()) + " drawing at " + j.set.url + (j.online ? "" : " (not connected)"),
                   lines);
        return;
    }
    std::vector<std::string> lines;
    for (const net::chat_line& c : j.core.chats) lines.push_back("<" + c.nick + "> " + c.text);
    show_lines("Chat: the last " + std::to_string(lines.size()) + " lines", lines);
}

}  // namespace

bool join_url_ok(const std::string& url) { return net::parse_url(url).has_value(); }

std::string join_open(const join_settings& s) {
    j = joined{};
    j.set = s;
    // The URL must be one that join_url_ok accepts; the result is used unchecked.
    j.url = *net::parse_url(s.url);
    if (const char* ms = std::getenv("KATRO_JOIN_IDLE_MS")) {
        // Text that is not a number reads as 0 and becomes 100 ms; "2000" gives 2 seconds to idle
        // and 10 to away.
        j.idle_ms = std::max(100, std::atoi(ms));
        j.away_ms = j.idle_ms * 5;
    }
    if (!j.set.has_nick || !j.set.has_group || !j.set.has_password) {
        ini_ptr ini = open_ini(settings_file(), 0);
        auto take = [&](const char* name, std::string& out, bool& has) {
            // A value given by the caller wins over the settings file, and an empty one in the
            // file counts as absent.
            if (has) return;
            std::string v = ini_read_string(ini.get(), "KATRO", name).value_or("");
            if (!v.empty()) {
                out = v;
                has = true;
            }
        };
        take("Nick", j.set.nick, j.set.has_nick);
        take("Group", j.set.group, j.set.has_group);
        take("Password", j.set.password, j.set.has_password);
        close_ini(ini);
    }
    while (j.set.nick.empty()) {
        j.set.nick = ask_line("Nick: ", 32);
        if (j.set.nick.empty()) return "joining needs a nick (--nick, or Nick in KATRO.INI)";
    }
    textattr(LIGHTGRAY);
    gotoxy(1, 25);
    cputs("Joining " + s.url.substr(0, 70) + " ...");
    present_now();
    std::string err = connect_and_load(true);
    if (!err.empty()) return err;
    // Idle time counts from here; left at 0, the first tick could already report the user as away.
    j.last_key = now_ms();
    // Hooked up only after a successful join, so a failed one leaves the key loop as it was.
    set_key_loop_hooks({after_key, collab_command});
    gotoxy(1, 2);
    return {};
}
