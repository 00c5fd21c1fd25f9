/*
 * Parses text into timed key strokes and plays them back one frame at a time. parse_typing appends
 * a stroke for each character, line end or escape, and the position and character in its messages
 * are worked out only when something fails. TYPIST then walks the strokes, with step() called once
 * per frame, and keeps the shift state from one stroke to the next. A stroke with code 0 presses
 * nothing and just lets time pass.
 */
#include "typing.h"

#include "decimal.h"

#include <cstdio>
#include <string_view>

namespace {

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

constexpr int64_t key_frames = 10;
constexpr int64_t line_end_frames = 30;
constexpr uint64_t longest_wait = 100000000;

// The length of the UTF-8 sequence starting at text[at], or 0 when it is not a valid one.
std::size_t utf8_length(std::string_view text, std::size_t at, uint32_t& code_point) {
    uint8_t b = static_cast<uint8_t>(text[at]);
    std::size_t n = b < 0x80             ? 1
                    : (b & 0xE0) == 0xC0 ? 2
                    : (b & 0xF0) == 0xE0 ? 3
                    : (b & 0xF8) == 0xF0 ? 4
                                         : 0;
    if (n == 0 || at + n > text.size()) return 0;
    // Keeps the payload bits of the first byte: the mask is 0x1F for two bytes, 0x0F for three and
    // 0x07 for four. For C3 A9 this gives 3, and the next byte makes it 3 << 6 | 0x29 = 0xE9.
    code_point = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t i = 1; i < n; i++) {
        uint8_t c = static_cast<uint8_t>(text[at + i]);
        if ((c & 0xC0) != 0x80) return 0;
        code_point = code_point << 6 | (c & 0x3F);
    }
    return n;
}

// Where a character stands in the text, counting characters of UTF-8.
std::string place(std::string_view text, std::size_t at) {
    int line = 1, column = 1;
    for (std::size_t i = 0; i < at;) {
        uint32_t c = 0;
        std::size_t n = utf8_length(text, i, c);
        // The CR of a CR LF only moves the column; the LF after it starts the new line, so the
        // pair counts once.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            line++;
            column = 1;
        } else {
            column++;
        }
        // A byte that is no valid sequence counts as one character, which also keeps the loop
        // moving.
        i += n ? n : 1;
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
    // Control characters are named by code alone, since quoting them would upset the message.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return hex;
    std::string quoted(1, '\'');
    quoted.append(text.substr(at, n));
    return quoted.append("' (").append(hex).append(")");
}

bool parse_escape(std::string_view name, KEY_STROKE& stroke) {
    // Tested before SHIFT+ is removed, so a wait cannot be combined with shift.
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

} // namespace

bool parse_typing(const std::string& text, std::vector<KEY_STROKE>& strokes, std::string& error) {
    std::string_view t = text;
    for (std::size_t i = 0; i < t.size();) {
        char c = t[i];
        // Must come before the search for '}', or "{{" would be taken as the start of an escape.
        if (c == '{' && i + 1 < t.size() && t[i + 1] == '{') {
            strokes.push_back({paste_key_table['{'].code, paste_key_table['{'].shift, key_frames});
            i += 2;
            continue;
        }
        if (c == '{') {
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
        if (c == '\r' || c == '\n') {
            strokes.push_back({PASTE::return_key, false, line_end_frames});
            i += c == '\r' && i + 1 < t.size() && t[i + 1] == '\n' ? 2 : 1;
            continue;
        }
        // The cast matters where char is signed: a byte from 0x80 up would give a negative index.
        PASTE_KEY key = paste_key_table[static_cast<uint8_t>(c)];
        // Code 0 means a wait in a stroke, so an untypable character let through would turn into a
        // silent pause.
        if (key.code == 0) {
            error = describe(t, i) + " at " + place(t, i) + " cannot be typed on the machine";
            return false;
        }
        strokes.push_back({key.code, key.shift, key_frames});
        i++;
    }
    return true;
}

int64_t typing_frames(const std::vector<KEY_STROKE>& strokes) {
    int64_t frames = 0;
    for (const KEY_STROKE& s : strokes)
        frames += s.frames;
    return frames;
}

void TYPIST::start(std::vector<KEY_STROKE> new_strokes) {
    strokes = std::move(new_strokes);
    next = 0;
    frame = 0;
    skip_empty_waits();
}

void TYPIST::skip_empty_waits() {
    // step() spends at least one frame on a stroke, so {WAIT 0} has to be passed over here to take
    // none.
    while (next < strokes.size() && strokes[next].frames == 0)
        next++;
    if (!running() && shift_held) {
        keys->release_key(PASTE::shift_key);
        shift_held = false;
    }
}

void TYPIST::step() {
    if (!running()) return;
    const KEY_STROKE& s = strokes[next];
    frame++;
    // Shift changes only where neighbouring strokes differ, so it stays down through a run of
    // shifted keys. It moves one frame ahead of the key, and a wait lets it go.
    if (frame == 1 && s.shift != shift_held) {
        if (s.shift)
            keys->press_key(PASTE::shift_key);
        else
            keys->release_key(PASTE::shift_key);
        shift_held = s.shift;
    }
    if (s.code != 0 && frame == 2) keys->press_key(s.code);
    // Released well before the stroke's 10 frames are over, so the same key typed twice is seen as
    // two presses. The longer Return stroke uses the same points and just idles afterwards.
    if (s.code != 0 && frame == 6) keys->release_key(s.code);
    if (frame >= s.frames) {
        next++;
        frame = 0;
        skip_empty_waits();
    }
}
