#pragma once

#include "time/player.h"
#include "time/recorder.h"
#include "time/rewind.h"
#include "time/undo.h"
#include "x07/machine_observer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class HOST;

// The user's own ROM images as they were before a change of images, by name: their bytes, or
// nothing where the user had none of that name (the open firmware's ran).
using OWN_IMAGES = std::vector<std::pair<std::string, std::optional<std::vector<uint8_t>>>>;

// The session's time travel: the rewind held on a key, Undo of the last change that replaced
// the machine, and input recordings made and played back. It follows the session's machine
// (attach when one starts, detach before it goes).
class TIME_TRAVEL : private MACHINE_OBSERVER {
  public:
    // The x07.ini key of the seconds the rewind keeps (0: none).
    static constexpr const char* rewind_setting = "rewind_seconds";
    static constexpr int longest_rewind = 600;

    TIME_TRAVEL() = default;
    TIME_TRAVEL(const TIME_TRAVEL&) = delete;
    TIME_TRAVEL& operator=(const TIME_TRAVEL&) = delete;
    ~TIME_TRAVEL() override;

    void attach(HOST& host, int rewind_seconds);
    void detach();

    // The rewind: while held, each frame goes one saved state back instead of running.
    void hold_rewind(bool on);
    bool rewinding() const { return rewind_on; }
    // The frame's work while rewinding (true: done, the machine runs no frame).
    bool rewind_frame();

    // Undo: the machine as it was before a change is kept first; undo() puts it back and keeps
    // the one it replaces (a second Undo is a Redo).
    void keep_for_undo(const std::string& change);
    // A keeper filled before a change that may still fail, taken once it succeeded; with the
    // images to put back first when the change gave the machine other images.
    void keep_for_undo(UNDO_KEEPER kept, OWN_IMAGES images = {}) {
        keeper = std::move(kept);
        kept_images = std::move(images);
    }
    // Undo of a change of images: the session puts the images back and starts a machine
    // with them before the kept one is loaded into it, so the step is taken out for that.
    bool undo_changes_images() const { return keeper.available() && !kept_images.empty(); }
    std::pair<UNDO_KEEPER, OWN_IMAGES> take_undo();
    bool undo(std::string* error);
    bool can_undo() const { return keeper.available(); }
    // "Undo Reset", "Redo Load state", or "Undo" when there is nothing to undo.
    std::string undo_label() const;

    // Input recordings. Recording holds the local time on emulated time from now on, playing
    // on the recording's; stopping either gives the real time back.
    // The local time starts at `clock` (seconds as set_local_time_start takes them), or now.
    void start_recording(std::optional<int64_t> clock = std::nullopt);
    bool recording() const { return recorder != nullptr; }
    // The recording made so far, while recording (nullptr otherwise).
    const RECORDING* recording_so_far() const { return recorder ? &recorder->result() : nullptr; }
    // The recording made, ended; what went wrong with it in *problem (a tape not taken in).
    RECORDING stop_recording(std::string* problem);
    // A tape the recording records goes to tape_output, or to a temporary file when it is empty.
    bool start_playing(RECORDING recording, std::string* error, std::vector<std::string>* notes,
                       const std::string& tape_output = {});
    // For a program that plays one recording and runs on after it (the runner): at the
    // recording's end the player stays, to be asked what it found (player_in_use), and the
    // machine keeps the recording's speed and clock.
    bool keep_player_at_end = false;
    const INPUT_PLAYER* player_in_use() const { return player.get(); }
    bool playing() const { return player != nullptr; }
    void stop_playing();
    // While playing: the first second that differed, 0 while none.
    uint32_t first_difference() const { return player ? player->first_difference() : 0; }
    // Called inside the last frame of a recording played (the session holds the machine
    // there, on the moment recorded).
    std::function<void()> played_to_end;
    // A tape the machine recorded and closed while a recording played, under its recorded name.
    std::function<void(const std::string& name, const std::vector<uint8_t>& bytes)> tape_recorded;

    // The status line's part: "Rewind -3.2 s", "Rec input 0:12", "Play input 0:05 of 1:00".
    std::string status() const;
    // What the user should hear of since last asked, once ("" for nothing): the end of a
    // recording played, and whether the machine was the recorded one.
    std::string take_news();

  private:
    void before_frame(MACHINE& machine) override;
    void after_frame(MACHINE& machine, bool complete) override;

    HOST* host = nullptr;
    std::unique_ptr<REWIND> rewind;
    bool rewind_on = false;
    UNDO_KEEPER keeper;
    OWN_IMAGES kept_images;
    std::unique_ptr<INPUT_RECORDER> recorder;
    std::unique_ptr<INPUT_PLAYER> player;
    int32_t speed_before_playing = 0;
    std::string news;
};
