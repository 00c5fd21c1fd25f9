#pragma once

#include "host/input/paste.h"

#include <cstdint>
#include <string>
#include <vector>

// One step of typing, paced like the paste of the desktop program: a key takes 10 frames (shift
// set in the 1st, the key held from the 2nd to the 6th), Return 30; a wait takes its frames
// without any key.
struct KEY_STROKE {
    uint8_t code = 0; // host key code; 0 for a wait
    bool shift = false;
    int64_t frames = 10;
};

// Turns a text into strokes: characters through the paste's key table, CR, LF or CR LF as one
// Return, and the escapes {BREAK} {F1}..{F6} {SHIFT+F1}..{SHIFT+F6} {LEFT} {RIGHT} {UP} {DOWN}
// {HOME} {INS} {DEL} {KANA} {GRAPH} (any of them with SHIFT+), {WAIT N} and {{ for '{'. False
// with a message naming the first character that cannot be typed, or the first bad escape, and
// its line and column.
bool parse_typing(const std::string& text, std::vector<KEY_STROKE>& strokes, std::string& error);

// Frames the strokes take.
int64_t typing_frames(const std::vector<KEY_STROKE>& strokes);

// Types strokes into a key target, one step per frame.
class TYPIST {
  public:
    explicit TYPIST(KEY_TARGET* target) : keys(target) {}

    void start(std::vector<KEY_STROKE> strokes);
    // Advances by one frame; the frame that ends the last stroke lets go of the shift key.
    void step();
    bool running() const { return next < strokes.size(); }

  private:
    void skip_empty_waits();
    KEY_TARGET* keys;
    std::vector<KEY_STROKE> strokes;
    std::size_t next = 0;
    int64_t frame = 0; // frames of the current stroke done
    bool shift_held = false;
};
