// Turns the text-art font (font.txt) into the 2048-byte font image: 256 glyphs of 8 bytes,
// one byte per dot row from the top, bits 7 to 2 the six dots from left to right.
//
//   fontconv font.txt FONT.ROM
//
// A fault in the text (a bad row, a code drawn twice, two characters that look the same)
// stops the conversion with the line number, and no image is left behind.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

namespace {

constexpr int glyph_rows = 8;
constexpr int glyph_columns = 6;

struct FONT_TEXT {
    std::array<uint8_t, 2048> image{};
    std::array<bool, 256> drawn{};
};

bool fail(const std::string& where, int line, const std::string& what) {
    std::cerr << where << ":" << line << ": " << what << "\n";
    return false;
}

bool parse_row(const std::string& text, uint8_t& row) {
    if (text.size() != glyph_columns) return false;
    row = 0;
    for (int i = 0; i < glyph_columns; ++i) {
        if (text[i] == '#')
            row |= static_cast<uint8_t>(0x80 >> i);
        else if (text[i] != '.')
            return false;
    }
    return true;
}

bool read_font(const std::string& path, FONT_TEXT& font) {
    std::ifstream in(path);
    if (!in) return fail(path, 0, "cannot be read");
    std::string text;
    int line = 0;
    int code = -1; // glyph being drawn
    int rows = 0;  // rows of it read so far
    int code_line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == ';') continue;
        if (text[0] == '=') {
            if (code >= 0 && rows < glyph_rows) return fail(path, line, "previous glyph is short");
            unsigned long value = 0;
            size_t used = 0;
            try {
                value = std::stoul(text.substr(1), &used, 16);
            } catch (...) {
                return fail(path, line, "expected '= XX' with a hexadecimal code");
            }
            if (value > 255) return fail(path, line, "code above FF");
            if (font.drawn[value]) return fail(path, line, "code drawn twice");
            code = static_cast<int>(value);
            font.drawn[code] = true;
            rows = 0;
            code_line = line;
            continue;
        }
        if (code < 0 || rows == glyph_rows)
            return fail(path, line, "dot row outside a glyph (8 rows after each '= XX')");
        uint8_t row = 0;
        if (!parse_row(text, row)) return fail(path, line, "a row is 6 of '#' and '.'");
        font.image[code * 8 + rows++] = row;
    }
    if (code >= 0 && rows < glyph_rows) return fail(path, code_line, "glyph is short");
    return true;
}

// The display is read back as text by matching cells against this font, so no two drawn
// characters may share a picture.
bool check_distinct(const std::string& path, const FONT_TEXT& font) {
    std::map<uint64_t, int> seen;
    for (int code = 0; code < 256; ++code) {
        if (!font.drawn[code]) continue;
        uint64_t picture = 0;
        for (int r = 0; r < glyph_rows; ++r)
            picture = picture << 8 | font.image[code * 8 + r];
        auto [it, fresh] = seen.emplace(picture, code);
        if (!fresh) {
            char text[80];
            std::snprintf(text, sizeof text, "characters %02X and %02X look the same", it->second,
                          code);
            return fail(path, 0, text);
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fontconv font.txt FONT.ROM\n";
        return 2;
    }
    FONT_TEXT font;
    if (!read_font(argv[1], font) || !check_distinct(argv[1], font)) return 1;
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(font.image.data()), font.image.size());
    out.close();
    if (!out) {
        std::cerr << argv[2] << ": cannot be written\n";
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
