/*
 * Brackets the frames of a run with the session's time travel. A recording to play takes
 * precedence over --record when starting. At the end the player's findings are read first, then a
 * recording in progress is stopped and written.
 */
#include "recording_run.h"

#include "options.h"
#include "runner_session.h"

#include "time/recording.h"

bool RECORDING_RUN::start(SESSION& session, const OPTIONS& o, const RECORDING* playing,
                          const std::optional<std::string>& tape_output, std::string& error) {
    TIME_TRAVEL& time = session.time;
    if (playing) {
        time.keep_player_at_end = true;
        std::vector<std::string> notes;
        if (!time.start_playing(*playing, &error, &notes, tape_output.value_or(""))) {
            error = "cannot play " + *o.play_recording + ": " + error;
            return false;
        }
        for (const std::string& note : notes)
            warn(note);
        return true;
    }
    if (o.output("--record")) time.start_recording(o.clock_start);
    return true;
}

bool RECORDING_RUN::finish(SESSION& session, const std::optional<std::string>& record_file,
                           std::string& error) {
    TIME_TRAVEL& time = session.time;
    if (const INPUT_PLAYER* played = time.player_in_use()) {
        // Kept before the problem is looked at, so difference() has its text even when this
        // returns false.
        differs = played->difference_text();
        if (!played->problem().empty()) {
            error = "playing the recording: " + played->problem();
            return false;
        }
    }
    // Playback without --record ends here with success, as does a run that neither played nor
    // recorded.
    if (!time.recording() || !record_file) return true;
    std::string problem;
    const RECORDING made = time.stop_recording(&problem);
    // A recording that stopped with a problem is not written to the file.
    if (!problem.empty()) {
        error = problem;
        return false;
    }
    return write_recording_file(*record_file, made, &error);
}
