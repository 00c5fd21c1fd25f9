/*
 * Strips at most one base mark from the text, then folds the remaining digits into a 64-bit value
 * and compares it with the limit only at the end.
 */
#include "common/hex_number.h"

std::optional<uint32_t> parse_hex(std::string_view text, uint32_t limit, HEX_FORMS forms) {
    uint32_t base = forms.bare_decimal ? 10 : 16;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    } else if (forms.dollar && !text.empty() && text[0] == '$') {
        text.remove_prefix(1);
        base = 16;
    } else if (!text.empty() && (text.back() == 'h' || text.back() == 'H')) {
        text.remove_suffix(1);
        base = 16;
    }
    // Eight hex digits reach at most 0xFFFFFFFF, so the loop below cannot overflow value.
    if (text.empty() || text.size() > 8) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        uint32_t digit = c >= '0' && c <= '9'   ? uint32_t(c - '0')
                         : c >= 'a' && c <= 'f' ? uint32_t(c - 'a' + 10)
                         : c >= 'A' && c <= 'F' ? uint32_t(c - 'A' + 10)
                                                : base;
        // A character outside the ranges yields base itself and fails here, as does "A" in a
        // decimal number (10 >= 10).
        if (digit >= base) return std::nullopt;
        value = value * base + digit;
    }
    if (value > limit) return std::nullopt;
    return uint32_t(value);
}
