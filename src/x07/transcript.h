#pragma once

#include "x07/screen_text.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

class IO;

// Every text line the machine shows, in the order it shows them: the display's sub-processor
// hands each line leaving the top of its scroll region here, read as text (the screen's text
// mapping) before it is gone. Not machine state: a reset or a loaded state goes on with it.
class TRANSCRIPT {
  public:
    // Lines kept; beyond it the oldest are dropped (a long session stays within a few MB).
    static constexpr std::size_t line_limit = 100000;

    // Line `line` of the display is about to scroll away.
    void line_leaving(const IO& io, int32_t line);
    // The lines that left, oldest first, trailing blanks cut.
    const std::deque<std::string>& lines() const { return left; }
    // Lines dropped for the limit.
    uint64_t dropped() const { return dropped_lines; }
    // The lines that left and then the screen's four lines (MACHINE::screen_codes), each ended
    // by a line feed (UTF-8).
    std::string text(const SCREEN_CODES& screen) const;
    void clear();

  private:
    std::deque<std::string> left;
    uint64_t dropped_lines = 0;
};

// The screen's four lines as text, trailing blanks cut, each ended by a line feed (UTF-8): what
// copying the screen gives.
std::string screen_copy_text(const SCREEN_CODES& screen);
