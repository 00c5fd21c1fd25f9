/*
 * Builds the plan in one pass over the steps, in their given order. A wait becomes its own entry,
 * while typed text, given directly or read from a file, is parsed into the keys of the last entry.
 * The first failure stops the pass with its message in error, and plan keeps what was added before
 * it.
 */
#include "script.h"

#include "file_identity.h"

#include <fstream>
#include <iterator>

namespace {

bool read_type_file(const std::string& path, std::string& text, std::string& error) {
    std::string reason = unreadable_reason(path);
    if (reason.empty()) {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) reason = "read error";
    }
    if (!reason.empty()) {
        error = "cannot read " + path + ": " + reason + " (--type-file)";
        return false;
    }
    if (text.size() > longest_typed_text) {
        error = "--type-file " + path + " is too long to type (" + std::to_string(text.size()) +
                " bytes, at most " + std::to_string(longest_typed_text) + ")";
        return false;
    }
    return true;
}

// Counts UTF-8 characters by skipping continuation bytes (binary 10xxxxxx): the bytes C3 A9 count
// as 1.
std::size_t characters(const std::string& text) {
    std::size_t n = 0;
    for (char c : text)
        n += (static_cast<uint8_t>(c) & 0xC0) != 0x80;
    return n;
}

} // namespace

bool prepare_script(const std::vector<SCRIPT_STEP>& steps, std::vector<PLAN_STEP>& plan,
                    std::string& error) {
    for (const SCRIPT_STEP& s : steps) {
        if (s.kind == SCRIPT_STEP::until_text) {
            if (characters(s.value) > 20) {
                error = "--until-text '" + s.value +
                        "' cannot appear: a line of the screen holds 20 characters";
                return false;
            }
            plan.push_back({{}, s.value});
            continue;
        }
        std::string text = s.value;
        if (s.kind == SCRIPT_STEP::type_file && !read_type_file(s.value, text, error)) return false;
        // An entry with until_text set is a wait whose keys are not typed, so typing after it
        // needs a new entry: type, type, wait, type gives three entries.
        if (plan.empty() || !plan.back().until_text.empty()) plan.push_back({});
        std::string parse_error;
        if (!parse_typing(text, plan.back().keys, parse_error)) {
            error = (s.kind == SCRIPT_STEP::type_file ? "--type-file " + s.value : "--type") +
                    ": " + parse_error;
            return false;
        }
    }
    return true;
}
