// The one reader of numbers in hex: the forms of the debugger and the control protocol (bare,
// 0x, h) and of label files (those, $, and bare digits in decimal), and what none of them takes.

#include "common/hex_number.h"

#include <gtest/gtest.h>

namespace {

TEST(HexNumber, ReadsEachCallersFormsAndNothingElse) {
    const HEX_FORMS hex{};
    const HEX_FORMS label{.dollar = true, .bare_decimal = true};
    struct CASE {
        const char* text;
        uint32_t limit;
        HEX_FORMS forms;
        std::optional<uint32_t> value;
    };
    const CASE cases[] = {
        {"C3C3", 0xFFFF, hex, 0xC3C3},
        {"c3c3", 0xFFFF, hex, 0xC3C3},
        {"0xC3C3", 0xFFFF, hex, 0xC3C3},
        {"0XC3C3", 0xFFFF, hex, 0xC3C3},
        {"C3C3h", 0xFFFF, hex, 0xC3C3},
        {"C3C3H", 0xFFFF, hex, 0xC3C3},
        {"0h", 0xFFFF, hex, 0},
        {"FFFFFFFF", 0xFFFFFFFF, hex, 0xFFFFFFFF},
        {"FF", 0xFF, hex, 0xFF},
        // Empty, nothing but a mark, too many digits or too large, bad digits, two marks.
        {"", 0xFFFF, hex, std::nullopt},
        {"0x", 0xFFFF, hex, std::nullopt},
        {"h", 0xFFFF, hex, std::nullopt},
        {"$", 0xFFFF, label, std::nullopt},
        {"000000001", 0xFFFFFFFF, hex, std::nullopt},
        {"100000000", 0xFFFFFFFF, hex, std::nullopt},
        {"10000", 0xFFFF, hex, std::nullopt},
        {"100", 0xFF, hex, std::nullopt},
        {"C3G3", 0xFFFF, hex, std::nullopt},
        {" C3", 0xFFFF, hex, std::nullopt},
        {"-1", 0xFFFF, hex, std::nullopt},
        {"+1", 0xFFFF, hex, std::nullopt},
        {"0x12h", 0xFFFF, hex, std::nullopt},
        {"$12h", 0xFFFF, label, std::nullopt},
        // The debugger takes no $; a label file does, and reads bare digits as decimal.
        {"$C3C3", 0xFFFF, hex, std::nullopt},
        {"$C3C3", 0xFFFF, label, 0xC3C3},
        {"0xC3C3", 0xFFFF, label, 0xC3C3},
        {"C3C3h", 0xFFFF, label, 0xC3C3},
        {"50115", 0xFFFF, label, 50115},
        {"65536", 0xFFFF, label, std::nullopt},
        {"C3C3", 0xFFFF, label, std::nullopt},
        {"12", 0xFFFF, hex, 0x12},
        {"12", 0xFFFF, label, 12},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(parse_hex(c.text, c.limit, c.forms), c.value)
            << "\"" << c.text << "\" with $ " << c.forms.dollar << ", decimal "
            << c.forms.bare_decimal;
}

} // namespace
