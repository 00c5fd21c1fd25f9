/*
 * Parses strict decimal counts, leaving value untouched on failure.
 */
#include "common/decimal.h"

bool parse_decimal(std::string_view text, uint64_t max, uint64_t& value) {
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
    uint64_t result = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        uint64_t digit = static_cast<uint64_t>(c - '0');
        // Checked before multiplying, so result cannot overflow: with max 255, "256" fails as 25 >
        // (255 - 6) / 10 = 24.
        if (digit > max || result > (max - digit) / 10) return false;
        result = result * 10 + digit;
    }
    value = result;
    return true;
}
