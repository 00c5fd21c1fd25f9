#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The written forms a reader takes besides hex digits, bare or with "0x" before them or "h"
// after them.
struct HEX_FORMS {
    bool dollar = false;       // "$C3C3"
    bool bare_decimal = false; // digits without a mark are decimal: "50115"
};

// A number as a user or a file writes it: hex digits ("C3C3", "0xC3C3", "C3C3h", either case),
// or a form of `forms`. One mark at most and 1 to 8 digits; nothing for an empty text, a
// character that is not a digit of the number's base, more digits, or a value above limit.
std::optional<uint32_t> parse_hex(std::string_view text, uint32_t limit = 0xFFFF,
                                  HEX_FORMS forms = {});
