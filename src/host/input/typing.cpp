/*
 * Turns UTF-8 text into KEY_STROKE lists for a typist to play frame by frame; no key is pressed
 * here. There are two readers. paste_strokes takes any text and lists what it could not type,
 * while parse_typing also reads brace escapes and stops at the first error. Both go through
 * character_stroke, so a plain character or line end gives the same stroke in each. The helpers
 * for place and description serve the messages and work from byte offsets into the text.
 */
#include "host/input/typing.h"

#include "common/decimal.h"
#include "host/input/key_table.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// The name is what stands between the braces once a SHIFT+ prefix is gone, and it is matched
// exactly, capitals included.
struct ESCAPE {
    const char* name;
    uint8_t code;
};

// The machine's keys that have no character, as host key codes.
constexpr ESCAPE escapes[] = {
    {"BREAK", 0x13}, {"F1", 0x70},  {"F2", 0x71},   {"F3", 0x72},
    {"F4", 0x73},    {"F5", 0x74},  {"F6", 0x75},   {"LEFT", 0x25},
    {"RIGHT", 0x27}, {"UP", 0x26},  {"DOWN", 0x28}, {"HOME", 0x24},
    {"INS", 0x2D},   {"DEL", 0x2E}, {"KANA", 0xF2}, {"GRAPH", 0x12},
};

// The limit handed to parse_decimal for the N of {WAIT N}, in frames: at 60 frames per second
// about 19 days.
constexpr uint64_t longest_wait = 100000000;

// The length of the UTF-8 sequence starting at text[at], or 0 when it is not a valid one.
std::size_t utf8_length(std::string_view text, std::size_t at, uint32_t& code_point) {
    // The lead byte gives the length and each following byte adds six bits. For E3 81 82, n is 3,
    // the mask 0x7F >> 3 keeps 3 from the lead byte, and the steps give 0xC1 and then 0x3042.
    uint8_t b = static_cast<uint8_t>(text[at]);
    std::size_t n = b < 0x80             ? 1
                    : (b & 0xE0) == 0xC0 ? 2
                    : (b & 0xF0) == 0xE0 ? 3
                    : (b & 0xF8) == 0xF0 ? 4
                                         : 0;
    // Refuses a lead byte of no known form and a sequence cut off by the text's end, before any
    // byte past the end is read.
    if (n == 0 || at + n > text.size()) return 0;
    code_point = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t i = 1; i < n; i++) {
        uint8_t c = static_cast<uint8_t>(text[at + i]);
        // By now code_point may hold a partial value, so callers must look at the returned length
        // first.
        if ((c & 0xC0) != 0x80) return 0;
        code_point = code_point << 6 | (c & 0x3F);
    }
    return n;
}

// The bytes of the character at text[at]: a byte that starts no valid UTF-8 sequence is one.
std::size_t character_length(std::string_view text, std::size_t at) {
    uint32_t c = 0;
    std::size_t n = utf8_length(text, at, c);
    // Never 0, so the loops that advance by this length always come to an end.
    return n ? n : 1;
}

// Where a character stands in the text, counting characters of UTF-8.
std::string place(std::string_view text, std::size_t at) {
    int line = 1, column = 1;
    for (std::size_t i = 0; i < at; i += character_length(text, i)) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            line++;
            column = 1;
        } else {
            column++;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The character at text[at] for a message.
std::string describe(std::string_view text, std::size_t at) {
    uint32_t c = 0;
    std::size_t n = utf8_length(text, at, c);
    char hex[32];
    if (n == 0) {
        std::snprintf(hex, sizeof hex, "byte 0x%02X", static_cast<uint8_t>(text[at]));
        return hex;
    }
    std::snprintf(hex, sizeof hex, "U+%04X", c);
    if (c == '\t') return std::string("Tab (") + hex + ")";
    // Control characters are named by code alone, since printing them would upset the message.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return hex;
    std::string quoted(1, '\'');
    quoted.append(text.substr(at, n));
    return quoted.append("' (").append(hex).append(")");
}

// Reads the name between the braces into one stroke. A wait becomes a stroke with code 0, which
// lets its frames pass without a key. SHIFT+ goes only with the names in the table, so "SHIFT+WAIT
// 5" is refused.
bool parse_escape(std::string_view name, KEY_STROKE& stroke) {
    if (name.starts_with("WAIT ")) {
        uint64_t frames = 0;
        if (!parse_decimal(name.substr(5), longest_wait, frames)) return false;
        stroke = {0, false, static_cast<int64_t>(frames)};
        return true;
    }
    bool shift = name.starts_with("SHIFT+");
    if (shift) name.remove_prefix(6);
    for (const ESCAPE& e : escapes) {
        if (name == e.name) {
            stroke = {e.code, shift, key_frames};
            return true;
        }
    }
    return false;
}

// The stroke of the character at t[at] and the bytes it takes; false when no key types it.
bool character_stroke(std::string_view t, std::size_t at, KEY_STROKE& stroke, std::size_t& bytes) {
    // On false the stroke is still filled in, with code 0 and 10 frames, and bytes is set;
    // paste_strokes relies on both to keep its timing and move on.
    const char c = t[at];
    if (c == '\r' || c == '\n') {
        stroke = {static_cast<uint8_t>(return_key_code), false, line_end_frames};
        bytes = c == '\r' && at + 1 < t.size() && t[at + 1] == '\n' ? 2 : 1;
        return true;
    }
    bytes = character_length(t, at);
    // The table is indexed by a single byte, so a character of two or more bytes has no key, while
    // a stray byte that is not UTF-8 is looked up by its own value.
    const PASTE_KEY key = bytes == 1 ? paste_key_table[static_cast<uint8_t>(c)] : PASTE_KEY{};
    stroke = {key.code, key.shift, key_frames};
    return key.code != 0;
}

} // namespace

std::vector<KEY_STROKE> paste_strokes(const std::string& text, std::vector<UNTYPABLE>& untypable) {
    // A view into text, cut at the first NUL without copying.
    const std::string_view t(text.c_str(), strnlen(text.c_str(), text.size()));
    std::vector<KEY_STROKE> strokes;
    for (std::size_t i = 0; i < t.size();) {
        KEY_STROKE stroke;
        std::size_t bytes = 0;
        if (!character_stroke(t, i, stroke, bytes))
            untypable.push_back({describe(t, i), place(t, i)});
        // Added for an untypable character too, so that it takes its time.
        strokes.push_back(stroke);
        i += bytes;
    }
    // Reading the text's end takes a character's time too.
    if (strokes.empty()) strokes.push_back({});
    return strokes;
}

// Strokes are appended, so on failure those read before the error are already in the vector.
// Unlike in a paste, a NUL does not end the text.
bool parse_typing(const std::string& text, std::vector<KEY_STROKE>& strokes, std::string& error) {
    std::string_view t = text;
    for (std::size_t i = 0; i < t.size();) {
        // Must come before the test for a single brace, which would take the pair for the start of
        // an escape. "{{F1}}" thus types {F1}}, as a closing brace outside an escape is an
        // ordinary character.
        if (t[i] == '{' && i + 1 < t.size() && t[i + 1] == '{') {
            strokes.push_back({paste_key_table['{'].code, paste_key_table['{'].shift, key_frames});
            i += 2;
            continue;
        }
        if (t[i] == '{') {
            // For "{WAIT 60}" at offset 0, end is 8 and the name is the 7 bytes between the
            // braces.
            std::size_t end = t.find('}', i);
            if (end == std::string_view::npos) {
                error = "an escape without its '}' at " + place(t, i) + " (type '{' as {{)";
                return false;
            }
            KEY_STROKE stroke;
            if (!parse_escape(t.substr(i + 1, end - i - 1), stroke)) {
                error = "unknown escape " + std::string(t.substr(i, end - i + 1)) + " at " +
                        place(t, i);
                return false;
            }
            strokes.push_back(stroke);
            i = end + 1;
            continue;
        }
        KEY_STROKE stroke;
        std::size_t bytes = 0;
        if (!character_stroke(t, i, stroke, bytes)) {
            error = describe(t, i) + " at " + place(t, i) + " cannot be typed on the machine";
            return false;
        }
        strokes.push_back(stroke);
        i += bytes;
    }
    return true;
}

std::string untypable_message(const std::vector<UNTYPABLE>& untypable) {
    if (untypable.empty()) return {};
    // Only the first five are spelled out, to keep the message short: with seven, the text ends in
    // "; and 2 more".
    constexpr std::size_t named = 5;
    std::string text =
        untypable.size() == 1
            ? std::string("1 character has no key on the machine and was")
            : std::to_string(untypable.size()) + " characters have no key on the machine and were";
    text += " not typed: ";
    for (std::size_t i = 0; i < untypable.size() && i < named; i++)
        text += (i ? "; " : "") + untypable[i].character + " at " + untypable[i].place;
    if (untypable.size() > named)
        text += "; and " + std::to_string(untypable.size() - named) + " more";
    return text;
}

int64_t typing_frames(const std::vector<KEY_STROKE>& strokes) {
    // A letter and a line end make 10 + 30 = 40 frames.
    int64_t frames = 0;
    for (const KEY_STROKE& s : strokes)
        frames += s.frames;
    return frames;
}
