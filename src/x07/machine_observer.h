#pragma once

#include <cstdint>
#include <string>

class MACHINE;

// Told of everything that reaches the machine from outside and of its frames: what a recording
// of the inputs, the rewind and a debugger's history build on. Every call has a harmless default.
class MACHINE_OBSERVER {
  public:
    virtual ~MACHINE_OBSERVER() = default;
    virtual void before_frame(MACHINE&) {}
    // complete is false when a debugger's break cut the frame short.
    virtual void after_frame(MACHINE&, bool /*complete*/) {}
    virtual void key(MACHINE&, int32_t /*code*/, bool /*down*/) {}
    // A tape opened to play or to record, and one closed (only when it was open).
    virtual void tape_opened(MACHINE&, const std::string& /*path*/, bool /*recording*/) {}
    virtual void tape_closed(MACHINE&) {}
    virtual void machine_reset(MACHINE&) {}
    // The settings were read again (the CPU speed among them).
    virtual void config_applied(MACHINE&) {}
    // A state was loaded: the machine is another one from here on.
    virtual void state_loaded(MACHINE&) {}
};
