#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The small platform layer that the host logic runs on. Two implementations: headless (in memory,
// for tests and x07-headless) and Qt with SDL2 audio (the desktop program).

// A millisecond clock and a sleep.
class PLATFORM_CLOCK {
  public:
    virtual ~PLATFORM_CLOCK() = default;
    // Milliseconds since an arbitrary start, wrapping at 2^32.
    virtual uint32_t milliseconds() = 0;
    // Gives up the thread for ms milliseconds (0: just yields).
    virtual void sleep(uint32_t ms) = 0;
};

// The main window.
class PLATFORM_WINDOW {
  public:
    virtual ~PLATFORM_WINDOW() = default;
    virtual void set_title(const std::string& title) = 0;
    // Repaints the 120 x 32 bitmap (16-bit pixels, rows bottom-up) magnified by scale with its
    // top left corner at (x, y) of the client area, black around it.
    virtual void paint(const uint16_t* bitmap, int scale, int x, int y) = 0;
    virtual void set_full_screen(bool on) = 0;
    // Resizes the client area (windowed modes) and centres the window on the display.
    virtual void set_client_size(int width, int height) = 0;
    virtual int client_width() = 0;
    virtual int client_height() = 0;
    // Handles every waiting message; false once the program is to quit.
    virtual bool handle_messages() = 0;
};

// A looping playback buffer of 16-bit mono samples.
class PLATFORM_SOUND {
  public:
    virtual ~PLATFORM_SOUND() = default;
    // Opens a looping buffer of `samples` samples at `rate` Hz; false when no device opens.
    virtual bool open(int rate, int samples) = 0;
    virtual void start() = 0;
    // Sample index (0 to samples - 1) that is playing now.
    virtual int play_position() = 0;
    // Copies count samples into the buffer from sample index `offset` on.
    virtual void write(int offset, const int16_t* data, int count) = 0;
    // Fills the whole buffer with silence.
    virtual void silence() = 0;
    virtual void close() = 0;
};

// The clipboard and the dialogs.
class PLATFORM_DESKTOP {
  public:
    virtual ~PLATFORM_DESKTOP() = default;
    // The clipboard text as 8-bit characters (empty when there is none).
    virtual std::string clipboard_text() = 0;
    // Asks for a tape file; nothing when the user cancels.
    virtual std::optional<std::string> choose_tape_path(bool for_recording) = 0;
    // Asks for the video compression; a four-character code (0 = uncompressed), or nothing when
    // the user cancels.
    virtual std::optional<uint32_t> choose_video_compression() = 0;
    // Tells the user about a failure that would otherwise go unnoticed.
    virtual void report_error(const std::string& message) = 0;
};
