#pragma once

#include "host/capture/capture_clock.h"
#include "host/frame_table.h"

#include <cstdint>

class HOST;
class PLATFORM_CLOCK;
class PLATFORM_WINDOW;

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

    // The HOST frames are run on; the owner empties it when the HOST is destroyed.
    HOST* host = nullptr;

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
    PLATFORM_CLOCK* clock;
    PLATFORM_WINDOW* window;
};
