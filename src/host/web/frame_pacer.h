#pragma once

#include <cstdint>

class MAIN_LOOP;
class PLATFORM_CLOCK;

// Runs the main loop's frames from the browser's animation frames. The page cannot sleep: each
// animation frame runs the emulated frames that are due by the clock, until the emulation is at
// least half a frame ahead of it. Since the start and every resynchronisation begin a frame at
// "now", the frame boundaries then lie half a frame away from the animation frames, and the
// animation frames' usual jitter does not make one of them run two frames and the next none.
// The main loop keeps its own rules (drawing only frames on time, dropping the backlog after 11
// late frames, nothing while it is held); at most max_frames run per animation frame, so that a
// slow host still gives the page its turn.
class FRAME_PACER {
  public:
    static constexpr int max_frames = 4;

    FRAME_PACER(MAIN_LOOP* loop, PLATFORM_CLOCK* clock) : loop(loop), clock(clock) {}

    // One animation frame; returns the number of emulated frames run.
    int animation_frame();
    // Starts the pacing from now at the next animation frame (a new HOST).
    void restart() { started = false; }

  private:
    MAIN_LOOP* loop;
    PLATFORM_CLOCK* clock;
    bool started = false;
};
