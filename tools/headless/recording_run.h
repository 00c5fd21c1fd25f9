#pragma once

#include "time/player.h"
#include "time/recorder.h"

#include <memory>
#include <optional>
#include <string>

class HOST;
struct OPTIONS;
struct RECORDING;

// The input recording a run makes (--record), or the one it plays back (--play-recording).
class RECORDING_RUN {
  public:
    // Before the first frame, once the machine is at its start (a state loaded) and before any
    // tape is opened. Recording: the local time follows emulated time from the --clock given,
    // or else from now. Playing: the machine goes to the recording's start, with its speed and
    // its clock; a tape it records goes to tape_output. False with the reason when the
    // recording does not fit this machine.
    bool start(HOST& host, const OPTIONS& options, const RECORDING* playing,
               const std::optional<std::string>& tape_output, std::string& error);
    void before_frame(HOST& host);
    void after_frame(HOST& host);
    // After the last frame, while the machine still exists: the recording into its file, and
    // the machine let go of. False with the reason.
    bool finish(const std::optional<std::string>& record_file, std::string& error);
    // What playing found: "" when the machine was the recorded one throughout.
    const std::string& difference() const { return differs; }

  private:
    std::string differs;
    std::unique_ptr<INPUT_RECORDER> recorder;
    std::unique_ptr<INPUT_PLAYER> player;
};
