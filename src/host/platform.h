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
    // Repaints at once the 120 x 32 bitmap (16-bit 5-5-5 pixels, rows bottom-up) magnified by
    // scale with its top left corner at (x, y) of the client area, black around it.
    virtual void paint(const uint16_t* bitmap, int scale, int x, int y) = 0;
    // Enters or leaves the platform's own full-screen window; false when it cannot be entered.
    virtual bool set_full_screen(bool on) = 0;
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
    // Opens a silent looping buffer of `samples` samples at `rate` Hz; false when no device
    // opens.
    virtual bool open(int rate, int samples) = 0;
    // Starts playing the buffer in an endless loop from sample 0.
    virtual void start() = 0;
    // Sample index (0 to samples - 1) that is playing now.
    virtual int play_position() = 0;
    // Copies count samples into the buffer from sample index `offset` on.
    virtual void write(int offset, const int16_t* data, int count) = 0;
    // Fills the whole buffer with silence.
    virtual void silence() = 0;
    virtual void close() = 0;
};

// The clipboard, the dialogs and the messages to the user.
class PLATFORM_DESKTOP {
  public:
    virtual ~PLATFORM_DESKTOP() = default;
    // The clipboard text as UTF-8; nothing when the clipboard is busy or holds no
    // text (an empty text is still a text).
    virtual std::optional<std::string> clipboard_text() = 0;
    // Asks for a tape file; nothing when the user cancels.
    virtual std::optional<std::string> choose_tape_path(bool for_recording) = 0;
    // Asks whether to start a video capture (frames are stored uncompressed); false when the
    // user cancels.
    virtual bool confirm_video_options() = 0;
    // Tells the user about a failure that would otherwise go unnoticed (a capture or tape file
    // that cannot be created or written).
    virtual void report_error(const std::string& message) = 0;
};

// The services a HOST runs on. The sound device and the desktop may be absent (no sound, no
// clipboard, no dialogs, errors only kept in HOST::last_error).
struct PLATFORM {
    PLATFORM_CLOCK* clock = nullptr;
    PLATFORM_WINDOW* window = nullptr;
    PLATFORM_SOUND* sound = nullptr;
    PLATFORM_DESKTOP* desktop = nullptr;
};
