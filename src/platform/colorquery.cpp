#include "platform/colorquery.h"

#include <cctype>

namespace {

constexpr char ESC = '\x1b';
// The foreground the question sets: a colour no 16- or 256-colour
// terminal can give back as it is.
constexpr const char* PROBE = "38;2;1;2;3";

// "38:2::1:2:3" and "0;38;2;1;2;3" alike as ";"-separated fields with the
// empty ones dropped.
std::string fields(std::string_view s) {
    std::string out;
    bool sep = true;
    for (char c : s) {
        if (c == ':' || c == ';') {
            if (!sep) out += ';';
            sep = true;
        } else {
            out += c;
            sep = false;
        }
    }
    if (!out.empty() && out.back() == ';') out.pop_back();
    return out;
}

}  // namespace

std::string truecolor_query() {
    return std::string("\x1b[") + PROBE + "m" + "\x1bP$qm\x1b\\" + "\x1bP+q524742\x1b\\" + "\x1b[0m" + "\x1b[c";
}

void truecolor_reader::reply(std::string_view body) {
    // DECRQSS: Ps $ r Pt, the SGR as set; xterm's Ps is 1 for a valid
    // request, DEC's 0, so only the text is looked at.
    if (std::size_t at = body.find("$r"); at != std::string_view::npos && at <= 1) {
        std::string_view pt = body.substr(at + 2);
        if (!pt.empty() && pt.back() == 'm') pt.remove_suffix(1);
        const std::string f = ";" + fields(pt) + ";";
        if (f.find(std::string(";") + PROBE + ";") != std::string::npos) truecolor_ = true;
        return;
    }
    // XTGETTCAP: 1 + r 524742[=value] for a capability the terminal has.
    if (body.starts_with("1+r")) {
        std::string_view names = body.substr(3);
        std::string up;
        for (char c : names) up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (up.starts_with("524742")) truecolor_ = true;
    }
}

void truecolor_reader::feed(std::string_view bytes) {
    held_.append(bytes);
    std::size_t i = 0;
    while (i < held_.size()) {
        if (done_) {
            rest_.append(held_, i, std::string::npos);
            i = held_.size();
            break;
        }
        if (held_[i] != ESC) {
            rest_ += held_[i++];
            continue;
        }
        if (i + 1 >= held_.size()) break;  // more may follow
        const char kind = held_[i + 1];
        if (kind == 'P') {  // DCS ... ST
            // A reply is at most reply_max bytes: anything longer is passed on.
            std::size_t end = held_.find("\x1b\\", i + 2);
            if ((end == std::string::npos ? held_.size() : end + 2) - i > reply_max) {
                rest_ += held_[i++];
                continue;
            }
            if (end == std::string::npos) break;
            reply(std::string_view(held_).substr(i + 2, end - i - 2));
            i = end + 2;
            continue;
        }
        if (kind == '[' && i + 2 < held_.size() && held_[i + 2] == '?') {  // CSI ? ... c
            std::size_t j = i + 3;
            while (j < held_.size() && j - i < reply_max &&
                   (std::isdigit(static_cast<unsigned char>(held_[j])) || held_[j] == ';'))
                ++j;
            if (j - i >= reply_max) {
                rest_ += held_[i++];
                continue;
            }
            if (j == held_.size()) break;
            if (held_[j] == 'c') {
                done_ = true;
                i = j + 1;
                continue;
            }
        } else if (kind == '[' && i + 2 >= held_.size()) {
            break;  // "ESC [" may begin the reply
        }
        rest_ += held_[i++];
    }
    held_.erase(0, i);
}

std::string truecolor_reader::take_all() {
    std::string r = take_rest() + held_;
    held_.clear();
    return r;
}

std::string truecolor_reader::take_rest() {
    std::string r = std::move(rest_);
    rest_.clear();
    return r;
}
