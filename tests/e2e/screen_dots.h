#pragma once

#include <array>
#include <cstdint>
#include <string>

// The machine's display as dots, for the tests of what is drawn beside the text.

constexpr int dot_columns = 120;
constexpr int dot_rows = 32;
constexpr int text_lines = 4;

struct DOTS {
    std::array<std::array<bool, dot_columns>, dot_rows> lit{};

    // The 8 rows of cell (column, line) as font bytes (bit 7 the leftmost dot).
    std::array<uint8_t, 8> cell(int column, int line) const;
};

// Parses the 32 lines of 120 '#' / '.' that x07-headless --print-screen writes; false when the
// text does not have that shape.
bool parse_print_screen(const std::string& text, DOTS& dots);

// The display as text lines, for messages of failed tests.
std::string describe(const std::array<std::string, text_lines>& screen);
