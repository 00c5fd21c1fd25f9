#pragma once

#include <cstdint>
#include <string_view>

// Reads a count written as plain decimal digits: no sign, no blanks, no leading zero (other than
// "0" itself). False when the text is anything else or the value is above max.
bool parse_decimal(std::string_view text, uint64_t max, uint64_t& value);
