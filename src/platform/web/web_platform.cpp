/*
 * Passes the clock, window and sound calls on to JavaScript functions and keeps just enough state
 * to skip needless ones. A picture takes two steps: paint() and set_look() only record what to
 * draw, and present() compares that with its copy of the last drawn picture before it renders. The
 * sound calls other than open() reach the page only while the last open() holds.
 */
#include "platform/web/web_platform.h"

#include <algorithm>
#include <emscripten.h>

extern "C" {
// web_library.js
void x07_web_set_title(const char* title);
void x07_web_draw(const uint8_t* pixels, int width, int height);
int x07_web_sound_open(int rate, int samples);
void x07_web_sound_start();
int x07_web_sound_position();
void x07_web_sound_write(int offset, const int16_t* data, int count);
void x07_web_sound_silence();
void x07_web_sound_close();
}

uint32_t WEB_CLOCK::milliseconds() {
    // Through 64 bits, since a double too large for uint32_t has no defined direct conversion;
    // this way the count wraps to 0 after about 49.7 days.
    return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
}

void WEB_WINDOW::set_title(const std::string& title) {
    x07_web_set_title(title.c_str());
}

void WEB_WINDOW::paint(const uint16_t* bitmap, int scale, int, int) {
    // Only the pointer is kept, so the bitmap must outlive the next present(), which reads its
    // contents as they are then.
    painted = bitmap;
    painted_scale = scale;
    dirty = true;
}

void WEB_WINDOW::set_look(SCREEN_LOOK look) {
    look_ = look;
    // Before the first paint there is no bitmap for present() to read.
    dirty = painted != nullptr;
}

void WEB_WINDOW::present() {
    if (!dirty) return;
    dirty = false;
    // shown starts as all zeros, so it is shown_scale 0 that gets a blank first bitmap drawn.
    if (shown_scale == painted_scale && shown_look == look_ &&
        std::equal(shown.begin(), shown.end(), painted))
        return;
    std::copy(painted, painted + screen_pixels, shown.begin());
    shown_scale = painted_scale;
    shown_look = look_;
    const int w = screen_width * painted_scale, h = screen_height * painted_scale;
    pixels.resize(rendered_size(painted_scale));
    render_screen(painted, painted_scale, look_, pixels.data());
    x07_web_draw(pixels.data(), w, h);
}

bool WEB_SOUND::open(int rate, int samples) {
    close();
    is_open = x07_web_sound_open(rate, samples) != 0;
    return is_open;
}

void WEB_SOUND::start() {
    if (is_open) x07_web_sound_start();
}

int WEB_SOUND::play_position() {
    return is_open ? x07_web_sound_position() : 0;
}

void WEB_SOUND::write(int offset, const int16_t* data, int count) {
    if (is_open) x07_web_sound_write(offset, data, count);
}

void WEB_SOUND::silence() {
    if (is_open) x07_web_sound_silence();
}

void WEB_SOUND::close() {
    if (is_open) x07_web_sound_close();
    is_open = false;
}
