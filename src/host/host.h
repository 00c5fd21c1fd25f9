#pragma once

#include "common/fileio.h"
#include "device/host_services.h"
#include "host/capture/avi_writer.h"
#include "host/input/keyboard.h"
#include "host/input/typist.h"
#include "host/platform.h"
#include "host/screen/screen_bitmap.h"
#include "host/screen/view.h"
#include "x07/transcript.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class MACHINE;

// The host shell: owns the MACHINE, the screen bitmap and its view, the sound output and the
// wave capture, the typing of pasted text and the video capture, and serves the devices' host
// services.
//
// Operations that can fail because of a file (captures, tapes) return false and report the
// failure: its text is kept in last_error() and given to the desktop's report_error.
class HOST : public HOST_SERVICES, private KEY_MACHINE {
  public:
    // The platform objects must outlive the HOST (its destruction finishes running captures).
    // application_path: directory of the default capture files and, unless image_folders are
    // given, of the ROM images (a separator is appended when missing). image_folders: where each
    // ROM image is looked for, in order. Reads the sound settings from the global config and
    // corrects them.
    HOST(const PLATFORM& platform, const std::string& application_path,
         std::vector<std::string> image_folders = {});
    HOST(const HOST&) = delete;
    HOST& operator=(const HOST&) = delete;
    ~HOST() override;

    // One emulated frame: the keys due, paste step, sound refill, local time, then the machine's
    // frame.
    void run_frame();
    // Frames run since the HOST was made.
    int64_t frames() const { return frames_run; }
    // Machine reset; a running video or sound capture starts again from an empty file.
    bool reset();
    // Every device re-reads its settings, and the sound output takes a new rate or latency at
    // once (not while a sound capture runs: its file keeps one rate; the menu greys them then).
    void apply_config();

    // Host services of the devices.
    std::string get_application_path() override { return application_path; }
    std::string image_path(const std::string& name) override;
    void get_local_time(int32_t out[8]) override;
    uint16_t* get_screen_line(int32_t y) override { return screen_line(screen_bitmap, y); }

    // Local time: the real one, or from a fixed start (at the next frame) that advances with
    // emulated frames, 1000 ms per 60. Seconds count from 1970-01-01 00:00:00 of the local clock.
    void update_local_time();
    void set_local_time_start(int64_t seconds);
    // The real local time again.
    void use_real_time() { local_time_start.reset(); }

    // Screen.
    void set_view_size(int width, int height);
    // Draws the display into the bitmap, writes it as a video frame while recording, repaints.
    void update_screen();
    const uint16_t* bitmap() const { return screen_bitmap; }
    const VIEW& view() const { return screen_view; }

    // Sound output and wave capture. The capture takes every sample the machine makes, in
    // emulated time, with a sound device, without one and in fast forward alike.
    void mute_sound_output();
    bool start_sound_capture();
    bool stop_sound_capture();
    // After a machine reset: the running capture starts again from an empty file.
    bool restart_sound_capture();
    bool capturing_sound() const { return sound_capturing; }
    int32_t sample_rate() const { return sound_rate; }
    int32_t block_samples() const { return sound_block; }
    bool sound_ready() const { return sound_output_ready; }

    // Keyboard and paste.
    void press_key(int32_t code) override;
    void release_key(int32_t code) override;
    bool kana_mode() const override;
    bool graph_mode() const override;
    // Types the clipboard text; false when there is no text to paste.
    bool start_paste();
    // Types a text as the paste does (UTF-8). What has no key on the machine takes its time
    // without a key and is told through report_error.
    void paste_text(const std::string& text);
    // Types strokes (the runner's script); a running paste ends first.
    void type_strokes(std::vector<KEY_STROKE> strokes) { typist.start(std::move(strokes)); }
    void stop_paste() { typist.stop(); }
    bool pasting() const { return typist.running(); }
    // The characters of the paste not yet typed, the one being typed included.
    int64_t paste_left() const { return typist.strokes_left(); }
    // While typing runs, the machine runs flat out with its sound muted (the emulated pace of
    // the typing stays the same); false keeps the chosen speed.
    bool fast_typing = true;
    bool typing_flat_out() const { return fast_typing && typist.running(); }

    // Video capture at 30, 15 or 10 frames per second; ask_options shows the options dialog.
    bool start_video_capture(int fps, bool ask_options);
    bool stop_video_capture();
    // After a machine reset: the running capture starts again from an empty file, without the
    // options dialog.
    bool restart_video_capture();
    bool recording_video() const { return video_recording; }
    int video_fps() const { return video_rate; }

    // Tapes (forwarded to the machine). A folder, pipe, socket or device is refused, and so is a
    // missing tape to play; the tape in use then stays as it is. A recording that cannot be
    // written is reported once: after the frame in which a block or a motor stop failed to reach
    // the file, or else when the tape is closed.
    bool play_tape(const std::string& path);
    bool rec_tape(const std::string& path);
    bool close_tape();
    // Tape > Rewind: the tape in use plays from its start (a recording is written out first);
    // with no tape nothing happens.
    bool rewind_tape();
    bool tape_in_use() const;
    bool recording_tape() const;

    const std::string& last_error() const { return error_text; }

    // Capture files; by default "video.avi", "sound.tmp", "sound.wav" in the application path.
    std::string video_path;
    std::string sound_temp_path;
    std::string sound_path;
    // Largest size of a capture file: the 32-bit sizes of the AVI and WAVE formats (tests lower
    // it). A capture that would grow past it stops, keeping a finished file.
    uint64_t capture_size_limit = AVI_WRITER::size_limit;

    MACHINE* machine = nullptr;
    // The host's key events, handed to the machine frame by frame.
    KEYBOARD keyboard;
    // Every text line the machine has shown since the HOST started.
    TRANSCRIPT transcript;

  private:
    bool report(const std::string& message);
    bool report_lost_recording();
    void initialize_sound_output(int32_t rate, int32_t samples);
    void update_sound_output();
    void apply_sound_settings();
    void collect_sound();
    bool write_captured(std::size_t count);
    void release_sound_output();
    bool end_sound_capture(std::string failure);
    bool append_sound(const int16_t* samples, int32_t count);
    bool open_video_file(int fps);
    bool close_video_file();

    PLATFORM platform;
    std::string application_path;
    std::vector<std::string> image_folders;
    std::string error_text;
    std::string recording_path;
    bool recording_loss_reported = false;

    uint16_t local_time[8] = {};
    std::optional<int64_t> local_time_start;
    int64_t local_time_start_frame = 0;
    int64_t frames_run = 0;

    uint16_t screen_bitmap[screen_pixels];
    VIEW screen_view;

    int32_t sound_rate = 0;
    int32_t sound_block = 0;
    bool sound_output_ready = false;
    bool sound_muted = false;
    bool fill_first_half = true;
    bool sound_capturing = false;
    FILEIO sound_temp;
    int64_t captured_samples = 0;
    std::vector<int16_t> capture_block; // captured samples not yet written
    std::vector<int16_t> device_queue;  // made, not yet handed to the device
    std::vector<int16_t> device_block;

    TYPIST typist{this};

    AVI_WRITER video;
    bool video_recording = false;
    int video_rate = 30;
};

// Directory of the running executable, ending in '/'.
std::string executable_directory();
