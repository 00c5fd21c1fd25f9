#include "host/host.h"

#include "common/config.h"
#include "common/folders.h"
#include "common/path_check.h"
#include "host/local_time.h"
#include "host/sound/sound_settings.h"
#include "x07/machine.h"

#include <climits>
#include <unistd.h>

std::string executable_directory() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "./";
    std::string full(path, static_cast<std::size_t>(n));
    return full.substr(0, full.rfind('/') + 1);
}

HOST::HOST(const PLATFORM& services, const std::string& path, std::vector<std::string> images)
    : platform(services), image_folders(std::move(images)) {
    application_path = path.empty() ? "./" : path;
    if (application_path.back() != '/') application_path += '/';
    if (image_folders.empty()) image_folders = {application_path};
    video_path = application_path + "video.avi";
    sound_temp_path = application_path + "sound.tmp";
    sound_path = application_path + "sound.wav";

    check_sound_settings();
    int32_t rate = sound_rate_hz(config.sound_rate);
    int32_t samples = sound_block_samples(config.sound_rate, config.sound_latency);

    // Devices may ask for the time as soon as they exist.
    update_local_time();
    machine = new MACHINE(this);
    machine->attach_transcript(&transcript);

    typist.release();
    video_recording = false;
    for (auto& pixel : screen_bitmap)
        pixel = pixel_unlit;
    initialize_sound_output(rate, samples);
}

HOST::~HOST() {
    typist.release();
    // A recording is written out here so that a failure can still be told to the user.
    close_tape();
    stop_video_capture();
    release_sound_output();
    machine->release();
    delete machine;
}

std::string HOST::image_path(const std::string& name) {
    return find_image(image_folders, name);
}

void HOST::run_frame() {
    keyboard.run_frame(*this);
    typist.step();
    update_sound_output();
    update_local_time();
    machine->run_frame();
    collect_sound();
    frames_run++;
    if (!recording_loss_reported && machine->tape_write_failed()) report_lost_recording();
}

bool HOST::reset() {
    // The machine's reset closes the tape; closing it first lets a lost recording be reported.
    bool tape_ok = close_tape();
    machine->reset();
    bool video_ok = restart_video_capture();
    bool sound_ok = restart_sound_capture();
    return tape_ok && video_ok && sound_ok;
}

void HOST::apply_config() {
    machine->apply_config();
    apply_sound_settings();
}

bool HOST::report(const std::string& message) {
    error_text = message;
    if (platform.desktop) platform.desktop->report_error(message);
    return false;
}

void HOST::set_local_time_start(int64_t seconds) {
    local_time_start = seconds;
    local_time_start_frame = frames_run;
}

void HOST::update_local_time() {
    if (local_time_start)
        local_time_from_epoch_ms(*local_time_start * 1000 +
                                     (frames_run - local_time_start_frame) * 1000 / 60,
                                 local_time);
    else
        read_local_time(local_time);
}

void HOST::get_local_time(int32_t out[8]) {
    // Stored as year, month, day of week, day of month, ...; handed out with the day of month
    // before the day of week.
    static constexpr int order[8] = {0, 1, 3, 2, 4, 5, 6, 7};
    for (int i = 0; i < 8; i++)
        out[i] = local_time[order[i]];
}

void HOST::press_key(int32_t code) {
    machine->key_down(code);
}
void HOST::release_key(int32_t code) {
    machine->key_up(code);
}
bool HOST::kana_mode() const {
    return machine->kana_lock();
}
bool HOST::graph_mode() const {
    return machine->graph_lock();
}

bool HOST::start_paste() {
    typist.stop();
    if (!platform.desktop) return false;
    std::optional<std::string> text = platform.desktop->clipboard_text();
    if (!text) return false;
    paste_text(*text);
    return true;
}

void HOST::paste_text(const std::string& text) {
    std::vector<UNTYPABLE> untypable;
    typist.start(paste_strokes(text, untypable));
    if (!untypable.empty() && platform.desktop)
        platform.desktop->report_error("Paste: " + untypable_message(untypable) + ".");
}

// A path that cannot be a tape is refused before anything changes. Otherwise the tape in use is
// closed first, so that a recording that could not be written out is reported as such and not
// as a failure to open the new tape.
bool HOST::play_tape(const std::string& path) {
    if (std::string problem = tape_path_problem(path, false); !problem.empty())
        return report("cannot play tape " + path + ": " + problem);
    bool closed = close_tape();
    if (machine->play_tape(path)) return closed;
    return report("cannot open tape " + path);
}

bool HOST::rec_tape(const std::string& path) {
    if (std::string problem = tape_path_problem(path, true); !problem.empty())
        return report("cannot record tape " + path + ": " + problem);
    bool closed = close_tape();
    if (!machine->rec_tape(path)) return report("cannot create tape " + path);
    recording_path = path;
    return closed;
}

bool HOST::close_tape() {
    const bool reported = recording_loss_reported;
    recording_loss_reported = false;
    if (machine->close_tape()) return true;
    return reported ? false : report_lost_recording();
}

bool HOST::rewind_tape() {
    const std::string path = machine->face().tape_path;
    return path.empty() || play_tape(path);
}

bool HOST::tape_in_use() const {
    return machine->face().tape != MACHINE_FACE::no_tape;
}

bool HOST::recording_tape() const {
    return machine->face().tape == MACHINE_FACE::recording;
}

bool HOST::report_lost_recording() {
    recording_loss_reported = true;
    return report("the tape recording " + recording_path + " could not be written completely");
}
