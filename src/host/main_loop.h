#pragma once

#include "host/capture/capture_clock.h"
#include "host/frame_table.h"

#include <cstdint>
#include <functional>

class HOST;
class PLATFORM_CLOCK;
class PLATFORM_WINDOW;

// Why the machine is stopped. Frames run only while no reason holds; a pause and a debugger stop
// may hold at once.
enum class HOLD : uint8_t { pause = 1, debugger = 2 };

// Runs emulated frames against the wall clock at 60 frames per second: sleeps only when a whole
// frame ahead, stops drawing while behind and, after 11 late frames in a row, drops the backlog.
// While a video capture runs, the capture clock decides when the screen is drawn. The window
// title shows the frames drawn per second and their share of the frames run.
class MAIN_LOOP {
  public:
    static constexpr const char* title = "CANON X-07";
    static constexpr int late_limit = 10;

    MAIN_LOOP(PLATFORM_CLOCK* clock, PLATFORM_WINDOW* window);

    // Handles every waiting message and, whenever a HOST exists, runs a frame, until the window
    // says to quit.
    void run();
    // Starts the pacing from now; run() calls it.
    void start();
    // One emulated frame with its drawing, sleep and title update (host must be set).
    void run_frame();

    // The commands that touch the capture clock as well as the HOST (the desktop's Reset,
    // Screen Rec and Screen Stop). Each returns false when a part failed (already reported).
    bool reset_machine();
    bool start_recording(int fps);
    bool stop_recording();

    // Stops the machine for a reason, or lets go of it. While held, run() only handles messages,
    // resting between rounds, the sound is silent and the title says "paused" (or "stopped" for
    // the debugger alone). When the last reason lets go, the pacing starts again from now.
    void hold(HOLD reason, bool on);
    bool held() const { return holds != 0; }
    bool held(HOLD reason) const { return holds & static_cast<uint8_t>(reason); }

    // Fast forward: frames run back to back as fast as the host allows, drawn at most once per
    // frame length of wall time. When it ends, the pacing goes on from now.
    void set_fast_forward(bool on);
    bool fast_forward() const { return fast; }
    // Frames run flat out: fast forward, or typing while the HOST's fast typing is on. Flat-out
    // typing ends with the text, and the chosen pacing goes on from then.
    bool flat_out() const;

    // The HOST frames are run on; the owner empties it when the HOST is destroyed.
    HOST* host = nullptr;
    // When set and it returns true, it did the frame's work instead of the HOST (the rewind
    // steps back); the frame is drawn and paced as any other.
    std::function<bool()> replace_frame;

    FRAME_TABLE frames;
    CAPTURE_CLOCK capture;
    int32_t frame_length = 0;
    int32_t next_frame_length = 0;
    uint32_t deadline = 0;
    uint32_t title_time = 0;
    int32_t frames_run = 0;
    int32_t frames_drawn = 0;
    int32_t late_count = 0;

  private:
    void update_flat_out();

    uint8_t holds = 0;
    bool fast = false;
    bool flat = false; // the frames of the title's second run flat out
    uint32_t last_drawn = 0;
    PLATFORM_CLOCK* clock;
    PLATFORM_WINDOW* window;
};
