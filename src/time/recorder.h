#pragma once

#include "time/recording.h"
#include "x07/machine_observer.h"

#include <cstdint>
#include <string>

class MACHINE;

// Records everything the machine receives, from its state when the recorder is made: keys as
// the machine gets them (typed, pasted), resets, the CPU speed, tapes opened (a tape played with
// its bytes) and closed, and states loaded (the machine as it is when frames run again). The
// local time must follow emulated time from clock_start on while recording (the host keeps it
// so), which is how the recording holds the clock.
class INPUT_RECORDER : public MACHINE_OBSERVER {
  public:
    INPUT_RECORDER(MACHINE& machine, int64_t clock_start);
    INPUT_RECORDER(const INPUT_RECORDER&) = delete;
    INPUT_RECORDER& operator=(const INPUT_RECORDER&) = delete;
    ~INPUT_RECORDER() override;

    // Whole frames recorded so far.
    uint32_t frames() const { return recording.frames; }
    const RECORDING& result() const { return recording; }
    // What could not be recorded (a tape file that could not be read), or empty: the recording
    // then does not replay to the same machine.
    const std::string& problem() const { return trouble; }

    void before_frame(MACHINE& machine) override;
    void after_frame(MACHINE& machine, bool complete) override;
    void key(MACHINE& machine, int32_t code, bool down) override;
    void tape_opened(MACHINE& machine, const std::string& path, bool recording) override;
    void tape_closed(MACHINE& machine) override;
    void machine_reset(MACHINE& machine) override;
    void config_applied(MACHINE& machine) override;
    void state_loaded(MACHINE& machine) override;

  private:
    RECORDED_INPUT& add(RECORDED_INPUT::KIND kind, uint8_t value = 0);

    MACHINE& machine;
    RECORDING recording;
    int32_t speed = 0;
    bool state_pending = false;
    std::string trouble;
};
