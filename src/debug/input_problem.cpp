/*
 * Words the refusal of a typed number, with parse_hex as the judge.
 */
#include "debug/input_problem.h"

#include "common/hex_number.h"

#include <cstdio>

std::string hex_problem(std::string_view text, uint32_t limit) {
    if (parse_hex(text, limit)) return "";
    if (text.empty()) return "a hex number is needed";
    const std::string quoted = std::string("\"").append(text).append("\"");
    // Parsing again with the full 32-bit limit tells malformed text from a number over the limit.
    if (!parse_hex(text, 0xFFFFFFFF)) return quoted + " is not a hex number";
    char most[16];
    std::snprintf(most, sizeof most, "%X", limit);
    return quoted + " is more than " + most;
}
