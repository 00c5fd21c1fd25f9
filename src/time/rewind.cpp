#include "time/rewind.h"

#include "x07/machine.h"

REWIND::REWIND(MACHINE& owner, int seconds, int frames_between)
    : machine(owner), keep_frames(int64_t(seconds) * 60),
      interval(frames_between < 1 ? 1 : frames_between) {
    machine.add_observer(this);
}

REWIND::~REWIND() {
    machine.remove_observer(this);
}

void REWIND::after_frame(MACHINE&, bool complete) {
    if (!complete) return;
    if (frame < newest) {
        // The machine goes on from a state stepped back to: what followed it is another future.
        ring.truncate(ring.find(uint64_t(frame)) + 1);
    }
    newest = ++frame;
    if (frame % interval) return;
    ring.push(uint64_t(frame), machine.save_state());
    if (frame > keep_frames) ring.forget_before(uint64_t(frame - keep_frames));
}

bool REWIND::step_back() {
    int index = ring.find(uint64_t(frame));
    // At a saved state already: the one before it.
    if (index >= 0 && int64_t(ring.tag(index)) == frame) index--;
    if (index < 0) return false;
    if (!machine.load_state(ring.state(index))) return false;
    frame = int64_t(ring.tag(index));
    return true;
}

void REWIND::clear() {
    ring.clear();
    newest = frame;
}
