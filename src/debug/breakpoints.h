#pragma once

#include "debug/registers.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Z80;

// A condition on one register: "A == 0x41", "HL != 0x0000", "B < 0x03".
struct CONDITION {
    enum class COMPARE { equal, not_equal, less, less_equal, greater, greater_equal };
    REGISTER reg = REGISTER::A;
    COMPARE compare = COMPARE::equal;
    uint16_t value = 0;

    bool holds(const Z80& cpu) const;
    std::string text() const;
};

// Reads "REG OP VALUE" (OP one of == != < <= > >=, VALUE in hex); nothing, with a message,
// for anything else.
std::optional<CONDITION> parse_condition(std::string_view text, std::string& error);

// Stops before the instruction at an address is executed.
struct BREAKPOINT {
    uint16_t address = 0;
    bool enabled = true;
    std::optional<CONDITION> condition; // checked before the instruction
    uint64_t hits = 0;                  // times it stopped the machine
};

// Stops after the instruction that read or wrote memory in [first, last], or a port whose low
// byte (the only part the machine decodes) is in [first, last].
struct WATCHPOINT {
    enum class SPACE { memory, port };
    SPACE space = SPACE::memory;
    bool on_read = false;
    bool on_write = true;
    uint16_t first = 0;
    uint16_t last = 0;
    bool enabled = true;
    std::optional<CONDITION> condition; // checked on the registers the instruction left
    uint64_t hits = 0;

    // "memory write 0x5000-0x50FF", "port read 0xF0", with any condition.
    std::string text() const;
};
