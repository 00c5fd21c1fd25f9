/*
 * Plays a list of strokes into a KEY_TARGET, one frame per step(), with next and frame marking the
 * position and shift_held what was last sent for shift.
 */
#include "host/input/typist.h"

void TYPIST::start(std::vector<KEY_STROKE> new_strokes) {
    stop();
    strokes = std::move(new_strokes);
    next = 0;
    frame = 0;
    skip_empty_waits();
}

// The key of the current stroke is down from its 2nd frame to its 6th.
bool TYPIST::key_held() const {
    return running() && strokes[next].code != 0 && frame >= 2 && frame < 6;
}

void TYPIST::stop() {
    // Both releases come before release(), which clears the strokes that key_held() reads.
    if (shift_held) keys->release_key(shift_key_code);
    if (key_held()) keys->release_key(strokes[next].code);
    release();
}

void TYPIST::release() {
    strokes.clear();
    next = 0;
    frame = 0;
    shift_held = false;
}

// step() counts a frame before comparing, so a stroke of 0 frames would still cost one if it were
// not passed over here.
void TYPIST::skip_empty_waits() {
    while (next < strokes.size() && strokes[next].frames == 0)
        next++;
    if (!running() && shift_held) {
        keys->release_key(shift_key_code);
        shift_held = false;
    }
}

void TYPIST::step() {
    if (!running()) return;
    const KEY_STROKE& s = strokes[next];
    frame++;
    if (frame == 1 && s.shift != shift_held) {
        if (s.shift)
            keys->press_key(shift_key_code);
        else
            keys->release_key(shift_key_code);
        shift_held = s.shift;
    }
    if (s.code != 0 && frame == 2) keys->press_key(s.code);
    if (s.code != 0 && frame == 6) keys->release_key(s.code);
    if (frame >= s.frames) {
        next++;
        frame = 0;
        skip_empty_waits();
    }
}
