#pragma once

#include "cpu/z80_monitor.h"
#include "device/device.h"

#include <cstdint>

class STATE_READER;
class STATE_WRITER;

// The main processor: a Z80 that executes one whole instruction at a time, charges each one its
// fixed cost in clocks before it touches the bus, and carries any overshoot of a run into the
// next one. Besides the non-maskable input it has a vectored maskable input and three maskable
// restart inputs (0x003C, 0x0034, 0x002C), each enabled by one bit of interrupt_enable, which
// programs write with an output to any port whose low byte is 0xBB.
//
// While a run is in progress the registers live in the run loop; the fields below are brought up
// to date before every port access, interrupt acknowledge and RETI notification, so the I/O and
// interrupt devices see the current state (and elapsed_clocks) when they are called. Memory
// devices are called with the clock balance current but must not raise this processor's signals.
// When the memory device offers page tables (DEVICE::memory_pages, asked at the start of every
// run), the run reads and writes through them instead of calling it, unless a monitor is set.
//
// The public fields below are the whole processor state (the device pointers and monitor aside),
// so that they can be inspected, saved and restored between runs.
class Z80 : public DEVICE {
  public:
    // write_signal ids.
    static constexpr int32_t signal_vectored = 0;
    static constexpr int32_t signal_restart_3c = 1;
    static constexpr int32_t signal_restart_34 = 2;
    static constexpr int32_t signal_restart_2c = 3;
    static constexpr int32_t signal_nmi = 101;
    static constexpr int32_t signal_stop = 102;

    // Bits of pending_interrupts; bits 0 to 3 match those of interrupt_enable.
    static constexpr uint32_t pending_vectored = 0x01;
    static constexpr uint32_t pending_restart_2c = 0x02;
    static constexpr uint32_t pending_restart_34 = 0x04;
    static constexpr uint32_t pending_restart_3c = 0x08;
    static constexpr uint32_t pending_nmi = 0x80000000u;

    // An iteration of a block instruction that repeats inside the step costs the 5 extra clocks
    // of a repeat on top of its 16, and the next iteration's 16 are charged with them, before its
    // bus accesses.
    static constexpr int32_t block_repeat = 5 + 16;
    // Clocks of 65536 prefixes: a chain that has gone this far past the run's end is endless.
    static constexpr int32_t endless_prefix_chain = 4 * 65536;
    // The most clocks one step can take past the end of its run, and so the lowest clock balance
    // a run can leave: a prefix chain just short of endless (and the prefix that ends it), then a
    // block instruction repeating 65536 times (LDDR with BC = 0: 16 clocks and 65535 repeats),
    // then an input taken after it.
    static constexpr int32_t longest_step =
        endless_prefix_chain + 2 * 4 + 16 + 65535 * block_repeat + 7;

    Z80(MACHINE_BASE* machine, HOST_SERVICES* host);

    void reset() override;
    void write_signal(int32_t id, int32_t data, int32_t mask) override;
    void run(int32_t clocks) override;
    int32_t elapsed_clocks() override;

    // Save states (z80_state.cpp): every register, the clock balance and the inputs. A state is
    // read into SAVED and checked first; load_state puts it into effect and cannot fail.
    struct SAVED {
        uint16_t AF, BC, DE, HL, IX, IY, SP, PC, AF_, BC_, DE_, HL_, effective_address;
        uint8_t I, R, IM, IFF1, IFF2, interrupt_enable;
        bool halted, stopped;
        uint32_t pending_interrupts;
        int32_t clock_balance, run_start;
    };
    void save_state(STATE_WRITER& out) const;
    static bool read_state(STATE_READER& in, SAVED* saved);
    void load_state(const SAVED& saved);

    DEVICE* memory_device = nullptr;
    DEVICE* io_device = nullptr;
    DEVICE* interrupt_device = nullptr;
    int32_t clock_balance = 0; // clocks left in the current run; negative after an overshoot
    int32_t run_start = 0;     // clock_balance when the current run started
    uint16_t AF = 0;
    uint16_t BC = 0;
    uint16_t DE = 0;
    uint16_t HL = 0;
    uint16_t IX = 0;
    uint16_t IY = 0;
    uint8_t I = 0;
    uint8_t R = 0;
    uint8_t IM = 0;
    uint8_t IFF1 = 0;
    uint8_t IFF2 = 0;
    uint8_t interrupt_enable = 0;
    uint16_t SP = 0;
    uint16_t PC = 0;
    uint16_t AF_ = 0; // the alternate set
    uint16_t BC_ = 0;
    uint16_t DE_ = 0;
    uint16_t HL_ = 0;
    uint16_t effective_address = 0; // operand address of the DDCB/FDCB instruction last run
    bool stopped = false;
    bool halted = false;
    uint32_t pending_interrupts = 0;

    // When set, runs take the checking path (see Z80_MONITOR); not owned.
    Z80_MONITOR* monitor = nullptr;
    // Set when the monitor ended a run; cleared by whoever handles the break.
    bool break_requested = false;

  private:
    // How a run reaches memory: through the page tables, through the memory device's operations,
    // or through the operations with the monitor consulted before every instruction.
    enum class RUN_PATH { pages, calls, monitored };

    // Runs instruction steps while clock_balance is positive.
    template <RUN_PATH path> void execute_steps();

    // Set during a run when the step in progress must be followed by an examination of the
    // inputs (kept out of the run loop's registers: it is rarely set).
    bool examine_due = false;
    // The memory device's page tables for the run in progress.
    MEMORY_PAGES pages;
    // Stands in for a partner that has not been wired: reads answer 0xFF, writes vanish.
    DEVICE open_bus{nullptr, nullptr};
};
