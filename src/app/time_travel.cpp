/*
 * Ties rewind, Undo and input recordings to the machine of one attached host. attach registers the
 * object as the machine's observer, so before_frame and after_frame drive a playing recording;
 * detach undoes this and needs the host and its machine still alive. Recording and playing exclude
 * each other, as starting either ends the other, and both replace the host's local time until they
 * stop.
 */
#include "app/time_travel.h"

#include "common/config.h"
#include "host/host.h"
#include "host/local_time.h"
#include "x07/machine.h"

#include <cstdio>
#include <utility>

namespace {

// Counts 60 frames to the second: 4500 frames are 75 seconds, shown as "1:15".
std::string minutes(int64_t frames) {
    const int64_t seconds = frames / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

} // namespace

TIME_TRAVEL::~TIME_TRAVEL() {
    detach();
}

void TIME_TRAVEL::attach(HOST& new_host, int rewind_seconds) {
    detach();
    host = &new_host;
    // With 0 seconds no rewind is made, and hold_rewind then cannot switch on; 900 seconds are cut
    // to 600.
    if (rewind_seconds > 0)
        rewind = std::make_unique<REWIND>(
            *host->machine, rewind_seconds > longest_rewind ? longest_rewind : rewind_seconds);
    host->machine->add_observer(this);
}

void TIME_TRAVEL::detach() {
    if (!host) return;
    // Playing stops while host is still set, so that the earlier CPU speed is not only put back in
    // config but also applied to the host.
    stop_playing();
    recorder.reset();
    host->use_real_time();
    host->machine->remove_observer(this);
    rewind.reset();
    rewind_on = false;
    keeper.clear();
    kept_images.clear();
    host = nullptr;
}

void TIME_TRAVEL::hold_rewind(bool on) {
    rewind_on = on && rewind != nullptr;
    if (rewind_on && host) host->mute_sound_output();
}

bool TIME_TRAVEL::rewind_frame() {
    // rewind_on is only true while rewind exists, so rewind needs no check of its own here.
    if (!rewind_on || !host) return false;
    rewind->step_back();
    host->mute_sound_output();
    return true;
}

void TIME_TRAVEL::keep_for_undo(const std::string& change) {
    if (!host) return;
    keeper.keep(*host->machine, change);
    // Images kept for an earlier change do not belong to this one; left here they would make
    // undo_changes_images true for it.
    kept_images.clear();
}

std::pair<UNDO_KEEPER, OWN_IMAGES> TIME_TRAVEL::take_undo() {
    std::pair<UNDO_KEEPER, OWN_IMAGES> step{std::move(keeper), std::move(kept_images)};
    // A moved-from keeper need not be empty, so it is cleared explicitly.
    keeper.clear();
    kept_images.clear();
    return step;
}

bool TIME_TRAVEL::undo(std::string* error) {
    if (!host) return false;
    return keeper.undo(*host->machine, error);
}

std::string TIME_TRAVEL::undo_label() const {
    return keeper.available() ? keeper.label() : "Undo";
}

void TIME_TRAVEL::start_recording(std::optional<int64_t> clock) {
    if (!host) return;
    stop_playing();
    const int64_t start = clock.value_or(local_time_now());
    // The host's clock and the recorder get the same start.
    host->set_local_time_start(start);
    recorder = std::make_unique<INPUT_RECORDER>(*host->machine, start);
}

RECORDING TIME_TRAVEL::stop_recording(std::string* problem) {
    RECORDING made;
    if (!recorder) return made;
    made = recorder->result();
    if (problem) *problem = recorder->problem();
    recorder.reset();
    if (host) host->use_real_time();
    return made;
}

bool TIME_TRAVEL::start_playing(RECORDING recording, std::string* error,
                                std::vector<std::string>* notes, const std::string& tape_output) {
    if (!host) return false;
    stop_recording(nullptr);
    // A recording still playing must end first, or its speed would be saved below as the user's
    // own.
    stop_playing();
    auto started = std::make_unique<INPUT_PLAYER>();
    // The machine is kept before start is called, but in a local keeper: when start fails, the
    // earlier Undo step stays.
    UNDO_KEEPER before;
    before.keep(*host->machine, "Play input");
    if (!started->start(*host->machine, std::move(recording), error, notes)) return false;
    started->tape_output = tape_output;
    keep_for_undo(std::move(before));
    player = std::move(started);
    speed_before_playing = config.cpu_speed;
    config.cpu_speed = player->cpu_speed();
    host->apply_config();
    host->set_local_time_start(player->clock_start());
    host->keyboard.release_all();
    return true;
}

void TIME_TRAVEL::stop_playing() {
    if (!player) return;
    player.reset();
    config.cpu_speed = speed_before_playing;
    if (host) {
        host->apply_config();
        host->use_real_time();
    }
}

void TIME_TRAVEL::before_frame(MACHINE& machine) {
    if (!player || player->finished()) return;
    player->before_frame(machine);
    for (const INPUT_PLAYER::TAPE& tape : player->take_tapes_recorded())
        if (tape_recorded) tape_recorded(tape.name, tape.bytes);
}

void TIME_TRAVEL::after_frame(MACHINE& machine, bool complete) {
    if (!player || !complete || player->finished()) return;
    player->after_frame(machine);
    // The player may have finished in the call just made; with keep_player_at_end it stays, and
    // the check above skips it in later frames.
    if (!player->finished() || keep_player_at_end) return;
    // The text is built before stop_playing destroys the player it asks.
    news = player->first_difference() ? "Played the recording: " + player->difference_text()
                                      : "Played the recording to its end, the machine as recorded";
    stop_playing();
    // Called last, when the player is gone and the earlier speed and the real time are back.
    if (played_to_end) played_to_end();
}

std::string TIME_TRAVEL::take_news() {
    return std::exchange(news, std::string());
}

std::string TIME_TRAVEL::status() const {
    if (rewind_on && rewind) {
        char text[32];
        // 192 frames back read "Rewind -3.2 s".
        std::snprintf(text, sizeof text, "Rewind -%.1f s", double(rewind->frames_back()) / 60);
        return text;
    }
    if (recorder) return "Rec input " + minutes(recorder->frames());
    if (player) {
        std::string text =
            "Play input " + minutes(player->frames_played()) + " of " + minutes(player->frames());
        if (player->first_difference())
            text += ", differs from second " + std::to_string(player->first_difference());
        return text;
    }
    return {};
}
