#pragma once

#include "state/state_ring.h"
#include "x07/machine_observer.h"

#include <cstddef>
#include <cstdint>

class MACHINE;

// The machine's last seconds, kept to run it backwards: every `interval` frames its state goes
// into a ring (whole every 30 states, as differences from that one in between), and states
// older than `seconds` are let go. Stepping back puts the machine exactly into the state saved
// at an earlier frame; when frames run again, the states after it are dropped and the machine
// goes on from there.
class REWIND : public MACHINE_OBSERVER {
  public:
    static constexpr int default_seconds = 60;
    static constexpr int default_interval = 4;

    REWIND(MACHINE& machine, int seconds = default_seconds, int interval = default_interval);
    REWIND(const REWIND&) = delete;
    REWIND& operator=(const REWIND&) = delete;
    ~REWIND() override;

    // Back to the last state saved before the machine's present one. False when there is none
    // (the oldest kept is reached, or nothing was saved yet); the machine stays as it is.
    bool step_back();
    // How far the machine was stepped back from the last frame it ran, in frames.
    int64_t frames_back() const { return newest - frame; }
    // States kept, and the bytes they take.
    int states() const { return ring.size(); }
    std::size_t memory() const { return ring.memory(); }
    // Forgets every state kept (the machine is going away, or another one replaces it).
    void clear();

    void after_frame(MACHINE& machine, bool complete) override;

  private:
    MACHINE& machine;
    STATE_RING ring;
    int64_t keep_frames;
    int interval;
    int64_t frame = 0;  // whole frames run, as the machine's present is numbered
    int64_t newest = 0; // the frame reached before stepping back
};
