// Asking a terminal whether it shows 24-bit colour, as pure functions over
// bytes: what to send, and a reader of what comes back.
//
// The question sets a 24-bit foreground and reads it back with DECRQSS
// (DCS $ q m ST), asks for the terminfo capability RGB with XTGETTCAP
// (DCS + q 524742 ST), puts the colours back, and ends with a primary Device
// Attributes request (CSI c), which every terminal of the kind answers: its
// reply ends the waiting, so a terminal that knows neither question costs one
// round trip. The terminal shows 24-bit colour when DECRQSS gives the colour
// back as set, or XTGETTCAP knows RGB.
#pragma once

#include <string>
#include <string_view>

// The bytes of the question.
std::string truecolor_query();

class truecolor_reader {
public:
    // Takes input bytes as they arrive (any split). The replies are kept
    // apart; every other byte (keys typed meanwhile) is passed on in rest().
    void feed(std::string_view bytes);
    // The Device Attributes reply has come: every reply is in.
    bool done() const { return done_; }
    bool truecolor() const { return truecolor_; }
    // The bytes that were no reply, in order; taken away by the call.
    std::string take_rest();
    // Ends the reading: every byte not yet passed on (the beginning of a
    // reply that never ended included).
    std::string take_all();

    static constexpr std::size_t reply_max = 512;

private:
    void reply(std::string_view dcs_body);
    std::string held_, rest_;
    bool done_ = false, truecolor_ = false;
};
