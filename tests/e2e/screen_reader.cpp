/*
 * Reads the machine's display back as text. Dots come from printed rows or from a bitmap;
 * read_screen then goes through read_line to read_cell, which compares one cell with the 256
 * glyphs of the font. load must have returned true before that, as the comparison indexes the font
 * up to byte 2047.
 */
#include "screen_reader.h"

#include <fstream>
#include <iterator>
#include <sstream>

std::array<uint8_t, 8> DOTS::cell(int column, int line) const {
    std::array<uint8_t, 8> rows{};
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
        // A row too many is refused before it is stored. On failure, dots keeps the rows parsed so
        // far.
        if (y == dot_rows || row.size() != dot_columns) return false;
        for (int x = 0; x < dot_columns; x++) {
            if (row[x] != '#' && row[x] != '.') return false;
            dots.lit[y][x] = row[x] == '#';
        }
        y++;
    }
    return y == dot_rows;
}

DOTS dots_from_bitmap(const uint16_t* bitmap) {
    DOTS dots;
    for (int y = 0; y < dot_rows; y++) {
        // The bitmap's last row is the top of the display: y = 0 starts at 31 * 120 = 3720.
        const uint16_t* line = bitmap + (dot_rows - 1 - y) * dot_columns;
        for (int x = 0; x < dot_columns; x++)
            dots.lit[y][x] = line[x] == 0x0000;
    }
    return dots;
}

bool SCREEN_READER::load(const std::string& font_path) {
    std::ifstream in(font_path, std::ios::binary);
    font.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return font.size() == 2048;
}

char SCREEN_READER::read_cell(const DOTS& dots, int column, int line) const {
    std::array<uint8_t, 8> rows = dots.cell(column, line);
    // Six dots in the bottom row and none above. This is tested before the font, so a glyph of the
    // same shape also reads as a space.
    static constexpr std::array<uint8_t, 8> cursor{0, 0, 0, 0, 0, 0, 0, 0xFC};
    if (rows == cursor) return ' ';
    // The printable characters first, so that they win over any copy elsewhere in the font.
    for (int pass = 0; pass < 2; pass++) {
        for (int code = 0; code < 256; code++) {
            // Pass 0 tries 0x20 to 0x7E and pass 1 the other codes; within a pass the lowest
            // matching code wins.
            bool printable = code >= 0x20 && code < 0x7F;
            if (printable != (pass == 0)) continue;
            // A cell has only bits 7 to 2, so the two low bits of the font byte are masked off
            // before comparing.
            bool same = true;
            for (int r = 0; r < 8 && same; r++)
                same = (font[code * 8 + r] & 0xFC) == rows[r];
            if (same) return static_cast<char>(code);
        }
    }
    return unknown_char;
}

std::string SCREEN_READER::read_line(const DOTS& dots, int line) const {
    std::string text;
    for (int c = 0; c < text_columns; c++)
        text += read_cell(dots, c, line);
    return text;
}

std::array<std::string, text_lines> SCREEN_READER::read_screen(const DOTS& dots) const {
    std::array<std::string, text_lines> screen;
    for (int l = 0; l < text_lines; l++)
        screen[l] = read_line(dots, l);
    return screen;
}

std::string describe(const std::array<std::string, text_lines>& screen) {
    std::string text;
    for (const std::string& line : screen) {
        text += '|';
        // Whether char is signed or not, codes from 0x7F up fail one of the two bounds and print
        // as '%', as unknown_char does.
        for (char c : line)
            text += (c >= 0x20 && c < 0x7F) ? c : '%';
        text += "|\n";
    }
    return text;
}
