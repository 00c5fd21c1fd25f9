#pragma once

class Z80;

// Watches a processor instruction by instruction (a debugger). While one is set in Z80::monitor,
// every run takes the checking path: before each instruction the processor's fields are current
// (any interrupt due at that boundary has already been accepted) and before_instruction is
// called; returning true ends the run before that instruction, leaves the unused clocks in
// clock_balance and sets Z80::break_requested. The monitor may change the registers and
// memory_device during the call; the run continues from the fields as it leaves them. On the
// checking path every memory access goes through memory_device's operations, so a proxy device
// sees them all.
class Z80_MONITOR {
  public:
    virtual ~Z80_MONITOR() = default;
    virtual bool before_instruction(Z80& cpu) = 0;
};
