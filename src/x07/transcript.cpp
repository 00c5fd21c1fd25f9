#include "x07/transcript.h"

#include "x07/io.h"
#include "x07/screen_text.h"

namespace {

std::string without_trailing_blanks(std::string line) {
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

} // namespace

void TRANSCRIPT::line_leaving(const IO& io, int32_t line) {
    if (line < 0 || line >= IO::text_lines) return;
    left.push_back(without_trailing_blanks(screen_lines(read_screen_codes(io))[line]));
    if (left.size() > line_limit) {
        left.pop_front();
        dropped_lines++;
    }
}

std::string TRANSCRIPT::text(const SCREEN_CODES& screen) const {
    std::string text;
    for (const std::string& line : left)
        text += line + "\n";
    return text + screen_copy_text(screen);
}

void TRANSCRIPT::clear() {
    left.clear();
    dropped_lines = 0;
}

std::string screen_copy_text(const SCREEN_CODES& screen) {
    std::string text;
    for (const std::string& line : screen_lines(screen))
        text += without_trailing_blanks(line) + "\n";
    return text;
}
