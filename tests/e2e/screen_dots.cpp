/*
 * Turns a printed screen into lit flags, cuts 6 by 8 dot cells out of them as font bytes, and puts
 * bars around text lines for failure messages.
 */
#include "screen_dots.h"

#include <sstream>

std::array<uint8_t, 8> DOTS::cell(int column, int line) const {
    std::array<uint8_t, 8> rows{};
    // The 6 dots fill bits 7 to 2 and the low two stay clear: dots 0 and 5 lit give 0x84.
    for (int r = 0; r < 8; r++)
        for (int i = 0; i < 6; i++)
            if (lit[line * 8 + r][column * 6 + i]) rows[r] |= static_cast<uint8_t>(0x80 >> i);
    return rows;
}

bool parse_print_screen(const std::string& text, DOTS& dots) {
    std::istringstream in(text);
    std::string row;
    int y = 0;
    while (std::getline(in, row)) {
        if (y == dot_rows || row.size() != dot_columns) return false;
        for (int x = 0; x < dot_columns; x++) {
            if (row[x] != '#' && row[x] != '.') return false;
            dots.lit[y][x] = row[x] == '#';
        }
        y++;
    }
    return y == dot_rows;
}

std::string describe(const std::array<std::string, text_lines>& screen) {
    std::string text;
    for (const std::string& line : screen)
        text += "|" + line + "|\n";
    return text;
}
