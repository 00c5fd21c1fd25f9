#pragma once

#include "host/platform.h"
#include "host/screen/screen_bitmap.h"
#include "host/screen/screen_look.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The platform in the browser: the page's clock, its canvas and Web Audio. The browser side of
// each lives in web_library.js.

// performance.now(). The page never blocks: waiting is the page timer's business.
class WEB_CLOCK : public PLATFORM_CLOCK {
  public:
    uint32_t milliseconds() override;
    void sleep(uint32_t) override {}
};

// The canvas. A paint only keeps the bitmap; present() draws the last one in the page's look
// into the canvas after the frames of a timer call, and only when the picture changed: most frames
// show what the last one showed, and the browser composes a new page picture only for a change.
class WEB_WINDOW : public PLATFORM_WINDOW {
  public:
    void set_title(const std::string& title) override;
    void paint(const uint16_t* bitmap, int scale, int x, int y) override;
    bool set_full_screen(bool) override { return false; }
    void set_client_size(int w, int h) override {
        width = w;
        height = h;
    }
    int client_width() override { return width; }
    int client_height() override { return height; }
    bool handle_messages() override { return true; }

    // Draws the last painted bitmap, if any came since the last present.
    void present();
    // The next present draws in this look.
    void set_look(SCREEN_LOOK look);

    int width = 240;
    int height = 64;

  private:
    const uint16_t* painted = nullptr;
    int painted_scale = 1;
    SCREEN_LOOK look_ = SCREEN_LOOK::plain;
    bool dirty = false;
    // What the canvas shows: the bitmap, scale and look it was drawn from (scale 0: nothing).
    std::array<uint16_t, screen_pixels> shown{};
    int shown_scale = 0;
    SCREEN_LOOK shown_look = SCREEN_LOOK::plain;
    std::vector<uint8_t> pixels;
};

// The looping buffer in an AudioWorklet; the play position follows the audio clock.
class WEB_SOUND : public PLATFORM_SOUND {
  public:
    ~WEB_SOUND() override { close(); }
    bool open(int rate, int samples) override;
    void start() override;
    int play_position() override;
    void write(int offset, const int16_t* data, int count) override;
    void silence() override;
    void close() override;

  private:
    bool is_open = false;
};
