#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Why a number typed into the debugger is refused, for the message that says so: "\"ZZZZ\" is
// not a hex number" or "\"12345\" is more than FFFF"; empty when parse_hex takes it.
std::string hex_problem(std::string_view text, uint32_t limit = 0xFFFF);
