#pragma once

#include <optional>
#include <string>

class SESSION;
struct OPTIONS;
struct RECORDING;

// The input recording a run makes (--record), or the one it plays back (--play-recording),
// through the session's time travel, as the desktop's and the page's Record and Play input.
class RECORDING_RUN {
  public:
    // Before the first frame, once the machine is at its start (a state loaded) and before any
    // tape is opened. Recording: the local time follows emulated time from the --clock given,
    // or else from now. Playing: the machine goes to the recording's start, with its speed and
    // its clock, which it keeps after the recording's end; a tape it records goes to
    // tape_output. False with the reason when the recording does not fit this machine.
    bool start(SESSION& session, const OPTIONS& options, const RECORDING* playing,
               const std::optional<std::string>& tape_output, std::string& error);
    // After the last frame, while the machine still exists: the recording into its file. False
    // with the reason.
    bool finish(SESSION& session, const std::optional<std::string>& record_file,
                std::string& error);
    // What playing found: "" when the machine was the recorded one throughout.
    const std::string& difference() const { return differs; }

  private:
    std::string differs;
};
