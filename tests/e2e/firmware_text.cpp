/*
 * Makes the BASIC print numbers, finds them again in a transcript, and predicts the screen lines
 * of typed text. A count of 2 types "?1" and "?2"; their echoes start with the prompt, so only the
 * answers " 1" and " 2" are read back.
 */
#include "firmware_text.h"

#include <sstream>

namespace {

const std::string prompt = "> ";

bool all_digits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

std::string print_numbers_typing(int count) {
    std::string typing;
    for (int n = 1; n <= count; ++n)
        typing += "?" + std::to_string(n) + "\r";
    return typing;
}

std::vector<int> printed_numbers(const std::string& transcript) {
    std::vector<int> numbers;
    std::istringstream in(transcript);
    for (std::string line; std::getline(in, line);) {
        // The BASIC prints a number with a space before it (a minus for a negative one).
        if (line.empty() || line[0] != ' ') continue;
        const std::string number = line.substr(1);
        if (all_digits(number)) numbers.push_back(std::stoi(number));
    }
    return numbers;
}

std::vector<std::string> typed_line_on_screen(const std::string& line) {
    const std::string shown = prompt + line;
    std::vector<std::string> lines;
    // The prompt takes 2 of the 20 columns: 18 typed characters still fit one line, 19 need a
    // second.
    for (std::size_t at = 0; at < shown.size() || lines.empty(); at += 20)
        lines.push_back(shown.substr(at, 20));
    return lines;
}
