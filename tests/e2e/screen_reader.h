#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The machine's display as dots, and read back as text through the open font.

constexpr int dot_columns = 120;
constexpr int dot_rows = 32;
constexpr int text_columns = 20;
constexpr int text_lines = 4;

struct DOTS {
    std::array<std::array<bool, dot_columns>, dot_rows> lit{};

    // The 8 rows of cell (column, line) as font bytes (bit 7 the leftmost dot).
    std::array<uint8_t, 8> cell(int column, int line) const;
};

// Parses the 32 lines of 120 '#' / '.' that x07-headless --print-screen writes; false when the
// text does not have that shape.
bool parse_print_screen(const std::string& text, DOTS& dots);

// Reads the dots from a screen bitmap (bottom-up rows, 0x0000 lit).
DOTS dots_from_bitmap(const uint16_t* bitmap);

// A 2048-byte font image: matching cells against its glyphs turns the display into text.
class SCREEN_READER {
  public:
    // False when the image cannot be read or is not 2048 bytes long.
    bool load(const std::string& font_path);

    // The character whose glyph the cell shows; the cursor's underline on an empty cell reads
    // as a space; a cell that matches no glyph reads as unknown_char.
    char read_cell(const DOTS& dots, int column, int line) const;
    std::string read_line(const DOTS& dots, int line) const;
    std::array<std::string, text_lines> read_screen(const DOTS& dots) const;

    static constexpr char unknown_char = '\x01';

  private:
    std::vector<uint8_t> font;
};

// The display as text lines, for messages of failed tests.
std::string describe(const std::array<std::string, text_lines>& screen);
