/*
 * Passes the page's keys, files and commands to one SESSION and sends pictures and messages back
 * through the PAGE hooks. The page drives it by calling run_frames again after the delay it
 * returns; the frames due run first, then the picture is presented. The methods here that need the
 * running machine go through session.host, which is null before start, and without it they do
 * nothing or return an empty or default value. machine_started sets up again what belongs to one
 * HOST: the view size and the pacing.
 */
#include "platform/web/web_app.h"

#include "common/config.h"
#include "host/input/typing.h"
#include "host/menu/menu_commands.h"
#include "host/screen/screen_bitmap.h"
#include "platform/web/web_key_event.h"
#include "time/recording.h"
#include "x07/machine.h"
#include "x07/transcript.h"

#include <optional>
#include <utility>

// Members are built in the order the class declares them, not the order written here: desktop
// comes before session, which keeps its address, and pacer after session, since it points at
// session.loop. Keep that order when adding members.
WEB_APP::WEB_APP(std::string directory, PLATFORM_CLOCK& clock, PLATFORM_WINDOW& window,
                 PLATFORM_SOUND& sound, PAGE page_)
    : page(std::move(page_)), window(window), storage(directory),
      session(PLATFORM{&clock, &window, &sound, &desktop}, *this, storage, directory, {directory}),
      pacer(&session.loop, &clock) {
    load_config(directory);
}

// Stops the session while the page hooks and the FRONT overrides it may call still exist.
WEB_APP::~WEB_APP() {
    session.stop();
}

void WEB_APP::start() {
    session.start();
}

void WEB_APP::machine_started() {
    set_scale(scale);
    pacer.restart();
    const std::vector<std::string> warnings = session.host->machine->image_warnings();
    if (warnings.empty()) return;
    tell(message_text(warnings) + "\nThe machine runs all the same. Choose other images, or Open "
                                  "firmware for the built-in ones.");
}

int WEB_APP::run_frames() {
    if (pacer.run_due() > 0) page.present();
    if (storage.holds_kept_machine()) session.keep_in_background();
    return pacer.milliseconds_to_next();
}

bool WEB_APP::key(const std::string& code, const std::string& name, bool down, bool repeat,
                  bool shift, bool control_alt_or_meta) {
    // The shortcut is looked up by what the key means on the layout, not by its position. A
    // shortcut that is not for the session alone also reaches the keyboard below.
    const SHORTCUT shortcut = shortcut_of(named_key_code(name), shift, control_alt_or_meta);
    if (shortcut.action != SHORTCUT::none) {
        const bool session_only = session.shortcut(shortcut, down, repeat);
        if (session_only) return true;
    }
    const std::optional<KEY_EVENT> event = key_event_of(code, name, down, repeat);
    if (!event) return false;
    if (session.host) session.host->keyboard.key(*event);
    return machine_takes(*event) || shortcut.action != SHORTCUT::none;
}

std::string WEB_APP::screen_text() const {
    return session.host ? screen_copy_text(session.host->machine->screen_codes()) : std::string();
}

void WEB_APP::set_speed(int shift) {
    // Relies on the speed commands having consecutive identifiers: shift 2 runs cpu_x1 + 2.
    command(command::cpu_x1 + shift);
}

void WEB_APP::paste(const std::string& text) {
    if (session.host) session.host->paste_text(text);
}

void WEB_APP::run_program(const std::string& name, const std::string& text) {
    if (!session.host) return;
    // Kept before anything is typed, so that Undo returns to the machine without the NEW.
    session.time.keep_for_undo(name);
    std::vector<KEY_STROKE> strokes;
    std::string error;
    parse_typing("{BREAK}{WAIT 10}NEW\r", strokes, error);
    // Without a line end after the last line, RUN would join it: "10 CLS" is sent as "10
    // CLS\rRUN\r", while a text ending in a newline gets no second one.
    const bool ended = !text.empty() && (text.back() == '\n' || text.back() == '\r');
    std::vector<UNTYPABLE> untypable;
    for (const KEY_STROKE& stroke : paste_strokes(text + (ended ? "" : "\r") + "RUN\r", untypable))
        strokes.push_back(stroke);
    session.host->type_strokes(std::move(strokes));
    session.show_note("Typing " + name);
}

bool WEB_APP::play_tape(const std::string& path) {
    if (!session.host) return false;
    play_tape_file(session, path);
    // Success is read from the machine afterwards: true means it has a tape open.
    return !tape().empty();
}

bool WEB_APP::rec_tape(const std::string& path) {
    return session.host && session.host->rec_tape(path);
}

bool WEB_APP::close_tape() {
    // Without a machine there is nothing to close, which counts as success.
    return !session.host || session.host->close_tape();
}

std::string WEB_APP::tape() const {
    if (!session.host) return {};
    return session.host->machine->face().tape_path;
}

bool WEB_APP::tape_recording() const {
    return session.host && session.host->machine->face().tape == MACHINE_FACE::recording;
}

int64_t WEB_APP::tape_place() const {
    return session.host ? session.host->machine->face().tape_bytes : 0;
}

int64_t WEB_APP::tape_length() const {
    return session.host ? session.host->machine->face().tape_length : 0;
}

std::vector<uint8_t> WEB_APP::input_recording_so_far() const {
    const RECORDING* made = session.time.recording_so_far();
    return made ? encode_recording(*made) : std::vector<uint8_t>();
}

void WEB_APP::set_scale(int s) {
    // A scale below 1 counts as 1. It is remembered even without a HOST, and machine_started
    // applies it to the next one.
    scale = s < 1 ? 1 : s;
    window.set_client_size(screen_width * scale, screen_height * scale);
    if (!session.host) return;
    session.host->set_view_size(screen_width * scale, screen_height * scale);
    session.host->update_screen();
    page.present();
}

bool WEB_APP::set_look_named(const std::string& name) {
    const std::optional<SCREEN_LOOK> look = look_from_name(name);
    if (look) set_look(*look);
    return look.has_value();
}

void WEB_APP::set_look(SCREEN_LOOK look) {
    page.set_look(look);
    // Presented at once, because a held loop runs no frame that would show the new look.
    page.present();
}
