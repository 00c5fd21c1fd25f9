#pragma once

#include "host/input/key_table.h"
#include "host/input/typing.h"

#include <cstdint>
#include <vector>

// Types strokes into a key target, one step per emulated frame. Shift goes down in the first
// frame of a stroke that needs it and stays down across such strokes; the frame that ends the
// last stroke lets go of it.
class TYPIST {
  public:
    explicit TYPIST(KEY_TARGET* target) : keys(target) {}

    // Starts typing; what was being typed ends first.
    void start(std::vector<KEY_STROKE> strokes);
    // Ends the typing and lets go of any key it holds.
    void stop();
    // Ends the typing without any key event (the target is going away).
    void release();
    // Advances by one frame.
    void step();
    bool running() const { return next < strokes.size(); }
    // The strokes not yet finished, the one being typed included.
    int64_t strokes_left() const { return static_cast<int64_t>(strokes.size() - next); }

  private:
    void skip_empty_waits();
    bool key_held() const;
    KEY_TARGET* keys;
    std::vector<KEY_STROKE> strokes;
    std::size_t next = 0;
    int64_t frame = 0; // frames of the current stroke done
    bool shift_held = false;
};
