#pragma once

// What the tests of text in and out need to know of the firmware: how it is made to print
// lines, and what a line typed at its prompt looks like on the screen. Kept in one place so
// that another firmware changes only this file.

#include <string>
#include <vector>

// The typing that makes the firmware print the numbers 1 to count, one per line.
std::string print_numbers_typing(int count);
// The numbers printed by it, in the order they appear in a transcript.
std::vector<int> printed_numbers(const std::string& transcript);

// How a line typed at the prompt shows on the screen: the prompt and the line, cut into the
// screen's lines of 20 characters.
std::vector<std::string> typed_line_on_screen(const std::string& line);
