/*
 * Checks the message format in both directions: which texts parse accepts from a client and from a
 * server, and what text, doc_json and doc_from_json write and read back. Inputs are mostly raw
 * JSON strings, so malformed ones can be fed in that the library's own writers would not produce.
 * Documents travel as run-length lists, one list per cell property, and values_of expands such a
 * list while checking it against the cell count and the largest value. The tests share no state
 * and can run in any order.
 */
#include <gtest/gtest.h>

#include "net/proto.h"

using namespace net;

namespace {

// The data argument is pasted in unquoted and unchecked, so it has to be JSON text already:
// wire(9, "{}") gives {"type":9,"data":{}}. That lets a row carry data of the wrong shape.
std::string wire(int type, const std::string& data) {
    return "{\"type\":" + std::to_string(type) + ",\"data\":" + data + "}";
}

}  // namespace

// Every message type, both directions: what is accepted and what is not.
TEST(Proto, MessageTable) {
    // One message and the verdict expected for it. The side matters as much as the type: a CURSOR
    // without an id is refused from a server, and REFUSED, JOIN and LEAVE are refused from a
    // client.
    struct row {
        int type;
        from side;
        std::string data;
        bool ok;
    };
    // The smallest document used here, 2 columns by 1 row. A run is [value, further repeats], so
    // [65,1] means 65 twice and fills both cells.
    const std::string doc =
        "{\"columns\":2,\"rows\":1,\"compressed_data\":{\"code\":[[65,1]],\"fg\":[[7,1]],\"bg\":[[0,1]]}}";
    // Refused rows mostly sit next to an accepted one of the same type and differ in one thing, so
    // a failure points at a single rule. For DRAW these are code 256, fg 16, bg -1, a fractional x
    // and a missing block, which puts the ranges at 0 to 255 for code and 0 to 15 for the colours.
    // A paste of 2 by 1 blocks has to bring exactly 2 entries. When a message type is added, give
    // it rows for both sides.
    const row rows[] = {
        {CONNECTED, from::client, R"({"nick":"a","group":"g","pass":"p"})", true},
        {CONNECTED, from::client, R"({})", true},
        {CONNECTED, from::client, R"({"nick":5})", false},
        {REFUSED, from::client, R"({})", false},
        {JOIN, from::client, R"({"id":1,"nick":"a","group":"","status":0})", false},
        {LEAVE, from::client, R"({"id":1})", false},
        {CURSOR, from::client, R"({"id":1,"x":3,"y":4})", true},
        {CURSOR, from::client, R"({"id":1,"x":-1,"y":4})", false},
        {CURSOR, from::client, R"({"id":1,"x":3})", false},
        {SELECTION, from::client, R"({"id":1,"x":3,"y":4})", true},
        {RESIZE_SELECTION, from::client, R"({})", true},
        {OPERATION, from::client, R"({"id":1,"x":0,"y":0})", true},
        {HIDE_CURSOR, from::client, R"({"id":1})", true},
        {DRAW, from::client, R"({"id":1,"x":0,"y":0,"block":{"code":176,"fg":15,"bg":8}})", true},
        {DRAW, from::client, R"({"id":1,"x":0,"y":0,"block":{"code":256,"fg":15,"bg":8}})", false},
        {DRAW, from::client, R"({"id":1,"x":0,"y":0,"block":{"code":1,"fg":16,"bg":0}})", false},
        {DRAW, from::client, R"({"id":1,"x":0,"y":0,"block":{"code":1,"fg":1,"bg":-1}})", false},
        {DRAW, from::client, R"({"id":1,"x":0.5,"y":0,"block":{"code":1,"fg":1,"bg":1}})", false},
        {DRAW, from::client, R"({"id":1,"x":0,"y":0})", false},
        {CHAT, from::client, R"({"id":1,"nick":"a","group":"","text":"hi"})", true},
        {CHAT, from::client, R"({"id":1,"text":7})", false},
        {STATUS, from::client, R"({"id":1,"status":2})", true},
        {STATUS, from::client, R"({"id":1,"status":4})", false},
        {SAUCE, from::client, R"({"id":1,"title":"t","author":"a","group":"g","comments":"c"})", true},
        {SAUCE, from::client, R"({"id":1,"title":"t"})", false},
        {ICE_COLORS, from::client, R"({"id":1,"value":true})", true},
        {ICE_COLORS, from::client, R"({"id":1,"value":"yes"})", false},
        {USE_9PX_FONT, from::client, R"({"id":1,"value":false})", true},
        {CHANGE_FONT, from::client, R"({"id":1,"font_name":"IBM VGA"})", true},
        {CHANGE_FONT, from::client, R"({"id":1})", false},
        {SET_CANVAS_SIZE, from::client, R"({"id":1,"columns":160,"rows":50})", true},
        {SET_CANVAS_SIZE, from::client, R"({"id":1,"columns":0,"rows":50})", false},
        {SET_CANVAS_SIZE, from::client, R"({"id":1,"columns":2000,"rows":10000})", false},
        {PASTE_AS_SELECTION, from::client,
         R"({"id":1,"blocks":{"columns":2,"rows":1,"data":[{"code":1,"fg":1,"bg":1},{"code":2,"fg":2,"bg":2}]}})", true},
        {PASTE_AS_SELECTION, from::client, R"({"id":1,"blocks":{"columns":2,"rows":1,"data":[]}})", false},
        {ROTATE, from::client, R"({"id":1})", true},
        {FLIP_X, from::client, R"({"id":1})", true},
        {FLIP_Y, from::client, R"({"id":1})", true},
        {SET_BG, from::client, R"({"id":1,"value":3})", true},
        {22, from::client, R"({"id":1})", false},
        {-1, from::client, R"({})", false},
        // From a server.
        {CONNECTED, from::server, "{\"id\":3,\"doc\":" + doc + ",\"users\":[],\"chat_history\":[],\"status\":0}", true},
        {CONNECTED, from::server, "{\"id\":3,\"doc\":" + doc + "}", true},
        {CONNECTED, from::server, R"({"id":3})", false},
        {REFUSED, from::server, R"({})", true},
        {REFUSED, from::server, R"({"reason":"Invalid password"})", true},
        {JOIN, from::server, R"({"id":1,"nick":"a","group":"","status":0})", true},
        {JOIN, from::server, R"({"nick":"a"})", false},
        {LEAVE, from::server, R"({"id":1})", true},
        {CURSOR, from::server, R"({"id":1,"x":3,"y":4})", true},
        {CURSOR, from::server, R"({"x":3,"y":4})", false},
        {DRAW, from::server, R"({"id":1,"x":0,"y":0,"block":{"code":32,"fg":7,"bg":0}})", true},
        {DRAW, from::server, R"({"x":0,"y":0,"block":{"code":32,"fg":7,"bg":0}})", true},
        {CHAT, from::server, R"({"id":1,"nick":"a","group":"g","text":"hi"})", true},
        {STATUS, from::server, R"({"id":1,"status":3})", true},
        {SAUCE, from::server, R"({"id":1,"title":"","author":"","group":"","comments":""})", true},
        {ICE_COLORS, from::server, R"({"id":1,"value":false})", true},
        {SET_CANVAS_SIZE, from::server, R"({"id":1,"columns":80,"rows":25})", true},
    };
    for (const row& r : rows) {
        auto m = parse(wire(r.type, r.data), r.side);
        // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it. The type,
        // data and side are printed because the loop gives no other hint which row failed.
        EXPECT_EQ(m.has_value(), r.ok) << r.type << " " << r.data << " " << (r.side == from::client ? "c" : "s");
        // A refused message has no value to look at, and a row accepted against expectation has
        // already failed above.
        if (m && r.ok) {
            EXPECT_EQ(m->type, r.type);
        }
    }
}

TEST(Proto, NotMessages) {
    // Each text breaks one rule: empty, not JSON, not an object, type as a string, type missing,
    // data as an array, text after the closing brace, and a number beyond the range of a double
    // (1e400, where the largest is about 1.8e308).
    const char* texts[] = {"", "not json", "[]", "{\"type\":\"9\",\"data\":{}}", "{\"data\":{}}",
                           "{\"type\":9,\"data\":[]}", "{\"type\":4,\"data\":{\"x\":1,\"y\":1}} trailing",
                           "{\"type\":4,\"data\":{\"x\":1e400,\"y\":1}}"};
    for (const char* t : texts) EXPECT_FALSE(parse(t, from::client).has_value()) << t;
    // Deep nesting is refused before it is parsed.
    std::string deep = "{\"type\":4,\"data\":{\"x\":1,\"y\":1,\"z\":" + std::string(100000, '[') +
                       std::string(100000, ']') + "}}";
    // The brackets are balanced, 100000 each way, so the text is well-formed JSON and a syntax
    // error cannot be the reason for refusing it.
    EXPECT_FALSE(parse(deep, from::client).has_value());
    // Brackets inside strings do not count.
    std::string str = "{\"type\":10,\"data\":{\"text\":\"" + std::string(100, '[') + "\"}}";
    // The 100 opening brackets are never closed, so a depth count that ignored quotes would end
    // 100 levels too deep.
    EXPECT_TRUE(parse(str, from::client).has_value());
    // Over the size limit.
    std::string big = "{\"type\":10,\"data\":{\"text\":\"" + std::string(MSG_MAX, 'a') + "\"}}";
    // The chat text alone is MSG_MAX characters long and the wrapper adds 30 more, so the whole
    // message is over the limit although its JSON is valid.
    EXPECT_FALSE(parse(big, from::client).has_value());
}

TEST(Proto, RunLengthDocument) {
    // Cells are addressed as (column, row) and written as {code, fg, bg}. Untouched cells hold 32,
    // 7, 0, as the expected lists below show.
    document d = blank_document(3, 2);
    d.at(0, 0) = {65, 1, 2};
    d.at(1, 0) = {65, 1, 2};
    d.at(2, 1) = {219, 15, 9};
    d.title = "T";
    d.ice_colors = true;
    json j = doc_json(d);
    // Runs go row by row and continue across the row end. The codes are 65 65 32 | 32 32 219, so
    // 65 has one further repeat, 32 has two and 219 has none: 2 + 3 + 1 = 6 cells, the full 3 by
    // 2.
    EXPECT_EQ(j["compressed_data"]["code"], json::parse("[[65,1],[32,2],[219,0]]"));
    EXPECT_EQ(j["compressed_data"]["fg"], json::parse("[[1,1],[7,2],[15,0]]"));
    EXPECT_EQ(j["compressed_data"]["bg"], json::parse("[[2,1],[0,2],[9,0]]"));
    EXPECT_EQ(j["palette"].size(), 16u);
    EXPECT_EQ(j["palette"][6], json::parse(R"({"r":42,"g":21,"b":0})"));
    // The full set of keys is pinned, including fields this document leaves at their defaults, so
    // a key dropped by the writer shows up here.
    for (const char* k : {"columns", "rows", "title", "author", "group", "date", "palette", "font_name", "ice_colors",
                          "use_9px_font", "comments", "c64_background", "compressed_data"})
        EXPECT_TRUE(j.contains(k)) << k;
    // The round trip compares whole documents, so the title and the ice_colors flag set above have
    // to survive along with the cells.
    auto back = doc_from_json(j);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, d);
}

TEST(Proto, RunListsThatDoNotFit) {
    // The arguments are the run list, the number of cells it has to fill and the largest value
    // allowed. [[1,2]] is one cell plus two repeats, exactly 3.
    EXPECT_TRUE(values_of(json::parse("[[1,2]]"), 3, 15));
    EXPECT_FALSE(values_of(json::parse("[[1,3]]"), 3, 15));    // too many cells
    EXPECT_FALSE(values_of(json::parse("[[1,0]]"), 3, 15));    // too few
    EXPECT_FALSE(values_of(json::parse("[[16,2]]"), 3, 15));   // value out of range
    // A negative repeat count, a run with no count and a count too large for 32 bits are each
    // refused instead of being read as some other length.
    EXPECT_FALSE(values_of(json::parse("[[1,-1]]"), 3, 15));
    EXPECT_FALSE(values_of(json::parse("[[1]]"), 3, 15));
    EXPECT_FALSE(values_of(json::parse("[[1,99999999999]]"), 3, 15));
    json j = doc_json(blank_document(2, 2));
    // Palette components stop short of 64.
    j["palette"][0]["r"] = 64;
    EXPECT_FALSE(doc_from_json(j));
    // Built afresh, because the bad palette entry above would otherwise get the document refused
    // whatever the row count is.
    j = doc_json(blank_document(2, 2));
    // The lists still describe 2 x 2 = 4 cells while the header now asks for 2 x 3 = 6.
    j["rows"] = 3;
    EXPECT_FALSE(doc_from_json(j));
}

TEST(Proto, Text) {
    // Compared as an exact string, which fixes the compact form and the alphabetical key order,
    // also inside the block: bg, code, fg.
    EXPECT_EQ(text(DRAW, {{"id", 2}, {"x", 1}, {"y", 0}, {"block", block_json({65, 7, 0})}}),
              R"({"data":{"block":{"bg":0,"code":65,"fg":7},"id":2,"x":1,"y":0},"type":9})");
    // Bytes that are not UTF-8 do not end the program.
    std::string bad = "\xff\xfe";
    // The byte 0xff occurs nowhere in valid UTF-8. What is checked is that some text comes back,
    // not what the bad bytes turn into.
    EXPECT_FALSE(text(CHAT, {{"text", bad}}).empty());
}
