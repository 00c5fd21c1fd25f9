#pragma once

#include <cstdint>

class MAIN_LOOP;
class PLATFORM_CLOCK;

// Runs the main loop's frames from the page's timer. The page cannot sleep: each call runs the
// emulated frames that are due by the clock, until the emulation is at least half a frame ahead
// of it, and says when the next call is due. Since the start and every resynchronisation begin a
// frame at "now", the frame boundaries lie half a frame away from the calls, so a timer firing a
// few milliseconds late (or an animation frame's usual jitter) does not make one call run two
// frames and the next none. The main loop keeps its own rules (drawing only frames on time,
// dropping the backlog after 11 late frames, nothing while it is held); at most max_frames run
// per call, so that a slow host still gives the page its turn. While the main loop runs flat out,
// each call runs frames back to back for fast_slice_ms of the page's clock, and the next call is
// due at once.
class FRAME_PACER {
  public:
    static constexpr int max_frames = 4;
    static constexpr uint32_t fast_slice_ms = 12;

    FRAME_PACER(MAIN_LOOP* loop, PLATFORM_CLOCK* clock) : loop(loop), clock(clock) {}

    // Runs the frames due; returns how many ran.
    int run_due();
    // Milliseconds from now until the next frame is due (0: at once). While nothing can run
    // (no HOST, or the loop held) the next call is a frame's length away.
    int32_t milliseconds_to_next() const;
    // Starts the pacing from now at the next call (a new HOST).
    void restart() { started = false; }

  private:
    // True while the emulation is less than half a frame ahead of the clock.
    bool frame_due() const;

    MAIN_LOOP* loop;
    PLATFORM_CLOCK* clock;
    bool started = false;
};
