#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One step of typing: a key takes 10 frames (shift set in the 1st, the key held from the 2nd to
// the 6th), Return 30; a stroke without a key (code 0) takes its frames and presses nothing.
struct KEY_STROKE {
    uint8_t code = 0;
    bool shift = false;
    int64_t frames = 10;
};

// The longest text a file gives to type (64 KiB: about three hours of the machine's time).
constexpr std::size_t longest_typed_text = 65536;

constexpr int64_t key_frames = 10;
constexpr int64_t line_end_frames = 30;

// A character of a text that no key of the machine types, for a message.
struct UNTYPABLE {
    std::string character; // "'é' (U+00E9)", "Tab (U+0009)", "byte 0x82"
    std::string place;     // "line 3, column 7"
};

// How the strokes for a text are found. Texts are UTF-8: a character goes through the paste's
// key table (a byte that is not UTF-8 is a character of its own), and CR, LF or CR LF is one
// Return.
//
// A paste types a text as it stands, up to its first NUL: a character without a key takes its
// 10 frames pressing nothing and is named in `untypable`; an empty text still takes 10 frames.
std::vector<KEY_STROKE> paste_strokes(const std::string& text, std::vector<UNTYPABLE>& untypable);

// A script also reads the escapes {BREAK} {F1}..{F6} {SHIFT+F1}..{SHIFT+F6} {LEFT} {RIGHT} {UP}
// {DOWN} {HOME} {INS} {DEL} {KANA} {GRAPH} (any of them with SHIFT+), {WAIT N} and {{ for '{',
// and appends their strokes. False with a message naming the first character that cannot be
// typed, or the first bad escape, and its line and column.
bool parse_typing(const std::string& text, std::vector<KEY_STROKE>& strokes, std::string& error);

// What a paste could not type, in one message ("" when it typed everything).
std::string untypable_message(const std::vector<UNTYPABLE>& untypable);

// Frames the strokes take.
int64_t typing_frames(const std::vector<KEY_STROKE>& strokes);
