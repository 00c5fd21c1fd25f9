#pragma once

#include "host/platform.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The platform without a window: for tests and x07-headless.

// A clock that moves only when told to, or when slept on: a run paced by it goes as fast as the
// host can while every frame looks on time. Every sleep is kept in `sleeps` when record is set
// (for tests); long runs clear it and keep only the count.
class MANUAL_CLOCK : public PLATFORM_CLOCK {
  public:
    uint32_t milliseconds() override { return now; }
    void sleep(uint32_t ms) override {
        if (record) sleeps.push_back(ms);
        sleep_count++;
        now += ms;
    }
    void advance(uint32_t ms) { now += ms; }

    bool record = true;
    uint32_t now = 0;
    std::vector<uint32_t> sleeps;
    uint64_t sleep_count = 0;
};

// The real monotonic clock and sleep.
class REAL_CLOCK : public PLATFORM_CLOCK {
  public:
    uint32_t milliseconds() override;
    void sleep(uint32_t ms) override;
};

// A window that records what is asked of it. Every title is kept in `titles` when record is set
// (for tests); long runs clear it and keep only the last title and the count.
class RECORDING_WINDOW : public PLATFORM_WINDOW {
  public:
    void set_title(const std::string& text) override {
        if (record) titles.push_back(text);
        last_title = text;
        title_count++;
    }
    void paint(const uint16_t*, int scale, int x, int y) override {
        paints++;
        paint_scale = scale;
        paint_x = x;
        paint_y = y;
    }
    bool set_full_screen(bool on) override;
    void set_client_size(int w, int h) override {
        width = w;
        height = h;
    }
    int client_width() override { return width; }
    int client_height() override { return height; }
    // True until quit is set.
    bool handle_messages() override {
        message_rounds++;
        return !quit;
    }

    bool record = true;
    std::vector<std::string> titles;
    std::string last_title;
    uint64_t title_count = 0;
    int paints = 0;
    int paint_scale = 0;
    int paint_x = 0;
    int paint_y = 0;
    int width = 240;
    int height = 64;
    bool full_screen = false;
    bool allow_full_screen = true;
    // Client size while in full screen.
    int screen_width = 1920;
    int screen_height = 1080;
    int message_rounds = 0;
    bool quit = false;

  private:
    int saved_width = 240;
    int saved_height = 64;
};

// An in-memory looping buffer whose play position the owner moves.
class MEMORY_SOUND : public PLATFORM_SOUND {
  public:
    bool open(int rate, int samples) override;
    void start() override { playing = true; }
    int play_position() override { return position; }
    void write(int offset, const int16_t* data, int count) override;
    void silence() override;
    void close() override { is_open = playing = false; }
    // Moves the play position on by samples, wrapping around the buffer.
    void advance(int samples);

    bool fail_open = false;
    bool is_open = false;
    bool playing = false;
    int sample_rate = 0;
    int position = 0;
    std::vector<int16_t> buffer;
    int writes = 0;
    int last_write_offset = -1;
    int silences = 0;
};

// Clipboard and dialogs without a desktop: answers set by the owner, errors collected.
class HEADLESS_DESKTOP : public PLATFORM_DESKTOP {
  public:
    std::optional<std::string> clipboard_text() override { return clipboard; }
    std::optional<std::string> choose_tape_path(bool) override { return tape_path; }
    bool confirm_video_options() override {
        video_dialogs++;
        return accept_video_options;
    }
    void report_error(const std::string& message) override { errors.push_back(message); }

    std::optional<std::string> clipboard;
    std::optional<std::string> tape_path;
    bool accept_video_options = true;
    int video_dialogs = 0;
    std::vector<std::string> errors;
};
