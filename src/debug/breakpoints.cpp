/*
 * Turns debugger conditions such as "A==41" into CONDITION values, tests them against a
 * processor's registers, and prints conditions and watchpoints as text. parse_condition and
 * CONDITION::text share the operators table, whose order matters to both: the parser takes the
 * first entry found in the text, the printer the first with the same comparison.
 */
#include "debug/breakpoints.h"

#include "common/hex_number.h"
#include "common/trim.h"
#include "cpu/z80.h"
#include "debug/disassembler.h"

namespace {

struct OPERATOR {
    const char* text;
    CONDITION::COMPARE compare;
};
// Two-character operators first, so that "<=" is not read as "<".
const OPERATOR operators[] = {
    {"==", CONDITION::COMPARE::equal},      {"!=", CONDITION::COMPARE::not_equal},
    {"<=", CONDITION::COMPARE::less_equal}, {">=", CONDITION::COMPARE::greater_equal},
    {"<", CONDITION::COMPARE::less},        {">", CONDITION::COMPARE::greater},
    {"=", CONDITION::COMPARE::equal},
};

} // namespace

// Both sides are unsigned 16-bit values, so FFFF ranks above 0 rather than counting as -1.
bool CONDITION::holds(const Z80& cpu) const {
    uint16_t actual = register_value(cpu, reg);
    switch (compare) {
    case COMPARE::equal: return actual == value;
    case COMPARE::not_equal: return actual != value;
    case COMPARE::less: return actual < value;
    case COMPARE::less_equal: return actual <= value;
    case COMPARE::greater: return actual > value;
    default: return actual >= value;
    }
}

std::string CONDITION::text() const {
    const char* op = "==";
    // "==" precedes "=" in the table, so a condition entered as "A=41" is printed with "==".
    for (const OPERATOR& o : operators)
        if (o.compare == compare) {
            op = o.text;
            break;
        }
    return std::string(register_name(reg)) + " " + op + " " +
           (is_byte_register(reg) ? hex8(value) : hex16(value));
}

std::optional<CONDITION> parse_condition(std::string_view text, std::string& error) {
    for (const OPERATOR& o : operators) {
        // Searches the whole text for one operator at a time: for "A<=5", "==" and "!=" are not
        // found, then "<=" splits it into "A" and "5". The first operator found decides the
        // outcome, error or not.
        size_t at = text.find(o.text);
        if (at == std::string_view::npos) continue;
        std::string_view name = trim(text.substr(0, at));
        std::string_view number = trim(text.substr(at + std::string_view(o.text).size()));
        std::optional<REGISTER> reg = find_register(name);
        if (!reg) {
            error = "unknown register \"" + std::string(name) + "\"";
            return std::nullopt;
        }
        // The limit follows the register's width, so an accepted value fits the uint16_t cast
        // below.
        std::optional<uint32_t> value = parse_hex(number, is_byte_register(*reg) ? 0xFF : 0xFFFF);
        if (!value) {
            error = "bad value \"" + std::string(number) + "\" for " + register_name(*reg) +
                    " (hex, up to " + (is_byte_register(*reg) ? "FF" : "FFFF") + ")";
            return std::nullopt;
        }
        return CONDITION{*reg, o.compare, uint16_t(*value)};
    }
    error = "a condition is REGISTER OPERATOR VALUE, such as A==41 or HL!=0 (operators == != < "
            "<= > >=)";
    return std::nullopt;
}

std::string WATCHPOINT::text() const {
    std::string kind = space == SPACE::memory ? "memory " : "port ";
    kind += on_read && on_write ? "read/write " : on_read ? "read " : "write ";
    auto number = [this](uint16_t v) { return space == SPACE::port ? hex8(v) : hex16(v); };
    std::string result = kind + number(first);
    // A range of one address prints just that number; otherwise both ends are shown, and last is
    // inclusive.
    if (last != first) {
        result += '-';
        result += number(last);
    }
    if (condition) {
        result += " if ";
        result += condition->text();
    }
    return result;
}
