/*
 * Ties the emulator to a web page: the page's calls arrive here and go on to the keyboard, the
 * pacer, the window or the HOST. The HOST exists only after start, which may be called again to
 * replace it, so methods that need it check for null first. Each animation frame lets the pacer
 * run the frames that are due and then presents the window.
 */
#include "host/web/web_app.h"

#include "common/config.h"
#include "host/screen/screen_bitmap.h"

WEB_APP::WEB_APP(std::string dir)
    : directory(std::move(dir)), keyboard([this](uint8_t code, bool down) {
          if (!host) return;
          if (down)
              host->press_key(code);
          else
              host->release_key(code);
      }) {
    load_config(directory);
}

// Clears the loop's plain pointer before the members, the HOST among them, are destroyed.
WEB_APP::~WEB_APP() {
    loop.host = nullptr;
}

// The order matters: held keys are released while the old HOST can still receive them, and the
// loop forgets that HOST before it is destroyed. The loop gets the new one only after set_scale
// has given it its view size.
void WEB_APP::start() {
    keyboard.release_all();
    loop.host = nullptr;
    host.reset();
    PLATFORM platform;
    platform.clock = &clock;
    platform.window = &window;
    platform.sound = &sound;
    platform.desktop = &desktop;
    host = std::make_unique<HOST>(platform, directory);
    keyboard.machine_reset();
    set_scale(scale);
    loop.host = host.get();
    pacer.restart();
}

void WEB_APP::animation_frame() {
    // Without a new emulated frame the picture is left as it is.
    if (pacer.animation_frame() > 0) window.present();
}

bool WEB_APP::key(const std::string& code, const std::string& name, bool down) {
    if (!down) {
        keyboard.release(code, name);
        return true;
    }
    return keyboard.press(code, name);
}

void WEB_APP::release_keys() {
    keyboard.release_all();
}

void WEB_APP::reset() {
    if (!host) return;
    loop.reset_machine();
    // Keeps the keyboard's own record of the kana and graphic modes in step with the machine just
    // reset.
    keyboard.machine_reset();
}

void WEB_APP::set_speed(int shift) {
    config.cpu_speed = shift;
    if (host) host->apply_config();
}

void WEB_APP::set_paused(bool on) {
    if (on == pacer.paused()) return;
    pacer.set_paused(on);
    // A stopped loop would repeat the sound buffer.
    if (on && host) host->mute_sound_output();
}

void WEB_APP::paste(const std::string& text) {
    if (!host) return;
    // The clipboard holds the page's text only for the duration of start_paste.
    desktop.clipboard = text;
    host->start_paste();
    desktop.clipboard.reset();
}

void WEB_APP::stop_paste() {
    if (host) host->stop_paste();
}

bool WEB_APP::play_tape(const std::string& path) {
    return host && host->play_tape(path);
}

bool WEB_APP::rec_tape(const std::string& path) {
    return host && host->rec_tape(path);
}

// Without a HOST there is nothing to close, which counts as success, whereas playing or recording
// then fails.
bool WEB_APP::close_tape() {
    return !host || host->close_tape();
}

void WEB_APP::set_scale(int s) {
    // Scales below 1 become 1; a scale of 3 gives a 360 x 96 window.
    scale = s < 1 ? 1 : s;
    window.set_client_size(screen_width * scale, screen_height * scale);
    if (host) {
        host->set_view_size(screen_width * scale, screen_height * scale);
        host->update_screen();
        window.present();
    }
}

void WEB_APP::set_look(int look) {
    window.set_look(look);
    window.present();
}

// Bit 0 is kana and bit 1 graphic, so both together give 3.
int WEB_APP::lock_modes() const {
    return (keyboard.kana_lock() ? 1 : 0) | (keyboard.graph_lock() ? 2 : 0);
}
