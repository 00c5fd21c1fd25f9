#include "recording_run.h"

#include "options.h"

#include "common/config.h"
#include "host/host.h"
#include "host/local_time.h"
#include "x07/machine.h"

#include <cstdio>

bool RECORDING_RUN::start(HOST& host, const OPTIONS& o, const RECORDING* playing,
                          const std::optional<std::string>& tape_output, std::string& error) {
    if (playing) {
        player = std::make_unique<INPUT_PLAYER>();
        std::vector<std::string> notes;
        if (!player->start(*host.machine, *playing, &error, &notes)) {
            error = "cannot play " + *o.play_recording + ": " + error;
            return false;
        }
        for (const std::string& note : notes)
            std::fprintf(stderr, "x07-headless: warning: %s\n", note.c_str());
        player->tape_output = tape_output.value_or("");
        config.cpu_speed = player->cpu_speed();
        host.apply_config();
        host.set_local_time_start(player->clock_start());
        return true;
    }
    if (o.output("--record")) {
        const int64_t clock = o.clock_start.value_or(local_time_now());
        host.set_local_time_start(clock);
        recorder = std::make_unique<INPUT_RECORDER>(*host.machine, clock);
    }
    return true;
}

void RECORDING_RUN::before_frame(HOST& host) {
    if (player && !player->finished()) player->before_frame(*host.machine);
}

void RECORDING_RUN::after_frame(HOST& host) {
    if (player && !player->finished()) player->after_frame(*host.machine);
}

bool RECORDING_RUN::finish(const std::optional<std::string>& record_file, std::string& error) {
    const std::unique_ptr<INPUT_PLAYER> played = std::move(player);
    const std::unique_ptr<INPUT_RECORDER> recorded = std::move(recorder);
    if (played) {
        differs = played->difference_text();
        if (!played->problem().empty()) {
            error = "playing the recording: " + played->problem();
            return false;
        }
    }
    if (!recorded || !record_file) return true;
    if (!recorded->problem().empty()) {
        error = recorded->problem();
        return false;
    }
    return write_recording_file(*record_file, recorded->result(), &error);
}
