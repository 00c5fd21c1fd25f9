#pragma once

#include "time/recording.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class MACHINE;

// Plays an input recording back: puts the machine into its start state, hands it each input
// before the frame it came before, and compares the machine's fingerprint at every emulated
// second with the recording's, keeping the first second that differs. Tapes played come from
// the recording (through temporary files); tapes recorded go to tape_output, or to a temporary
// file when that is empty. The caller runs the frames, sets the CPU speed setting and keeps the
// local time on clock_start() while playing.
class INPUT_PLAYER {
  public:
    INPUT_PLAYER() = default;
    INPUT_PLAYER(const INPUT_PLAYER&) = delete;
    INPUT_PLAYER& operator=(const INPUT_PLAYER&) = delete;
    // Removes the temporary files.
    ~INPUT_PLAYER();

    // Checks every state of the recording against this machine and loads the start state; false
    // with the reason when one would not load (the machine then stays as it is). notes gets what
    // the user should know: a recording made with other ROM or font images, a tape the start
    // state names that is gone.
    bool start(MACHINE& machine, RECORDING recording, std::string* error,
               std::vector<std::string>* notes = nullptr);
    // The inputs due before the next frame.
    void before_frame(MACHINE& machine);
    // After a whole frame: the fingerprint of a second that ended.
    void after_frame(MACHINE& machine);

    bool finished() const { return frame >= played.frames; }
    uint32_t frames_played() const { return frame; }
    uint32_t frames() const { return played.frames; }
    int64_t clock_start() const { return played.clock_start; }
    int32_t cpu_speed() const { return played.cpu_speed; }
    // The first emulated second (1 for the first) at whose end the machine differed from the
    // recording's; 0 while none did.
    uint32_t first_difference() const { return differs_at; }
    // "the machine differs from the recording from second 12 on"
    std::string difference_text() const;
    // A file could not be written or a state did not load during playback ("" when none).
    const std::string& problem() const { return trouble; }
    // The tapes the machine recorded and closed since last asked, under their recorded names
    // (a platform without tape files offers them to the user, as any tape recorded).
    struct TAPE {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<TAPE> take_tapes_recorded() { return std::exchange(tapes_recorded, {}); }

    std::string tape_output;

  private:
    std::string temporary_tape(const std::vector<uint8_t>& bytes);
    void apply(MACHINE& machine, const RECORDED_INPUT& input);

    RECORDING played;
    std::size_t next = 0;
    uint32_t frame = 0;
    uint32_t differs_at = 0;
    std::vector<std::string> temporaries;
    std::string trouble;
    std::string recording_name, recording_path; // of the tape being recorded
    std::vector<TAPE> tapes_recorded;
};
