/*
 * Keeps settings as an ordered list of lines, where an entry with an empty key is text to write
 * back unchanged. Loading reads the file under a size cap and hands the text to the parser, which
 * stores pairs through the same setter that callers use, so both obey one set of rules. Lookups
 * scan the list and turn the value into a string, number or flag, or give the fallback. Saving
 * joins the list into text and leaves the writing to replace_file.
 */
#include "common/ini_file.h"

#include "common/replace_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

// A settings file is small; anything larger is not one.
constexpr std::size_t size_limit = 1 << 20;

// CR counts as a space, so lines ending in CR LF read like lines ending in LF. Blank text gives an
// empty string.
std::string trim(const std::string& s) {
    const char* space = " \t\r";
    std::size_t first = s.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

bool one_line(const std::string& s) {
    // The length 3 is given because the string would otherwise end before its NUL.
    return s.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

bool comment(const std::string& line) {
    return !line.empty() && (line[0] == '#' || line[0] == ';');
}

} // namespace

bool INI_FILE::load(const std::string& path, std::string& error) {
    lines.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        if (errno == ENOENT) return true;
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string text;
    char block[4096];
    std::size_t n;
    // text may pass the limit by up to one block, which is how an oversized file is noticed below.
    while ((n = std::fread(block, 1, sizeof block, file)) > 0 && text.size() <= size_limit)
        text.append(block, n);
    const bool failed = std::ferror(file);
    // Saved before fclose, which may change errno.
    const int reason = errno;
    std::fclose(file);
    if (failed || text.size() > size_limit) {
        error = "cannot read " + path + ": " +
                (failed ? std::strerror(reason) : "larger than a settings file can be");
        return false;
    }
    parse(text);
    return true;
}

bool INI_FILE::save(const std::string& path, std::string& error) const {
    return replace_file(path, text(), error);
}

void INI_FILE::parse(const std::string& text) {
    lines.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trim(text.substr(start, end - start));
        start = end + 1;
        const std::size_t equals = line.find('=');
        // A pair with a CR or NUL inside cannot be read as one; it is kept as it stands, so
        // that saving the file loses nothing of it.
        const bool unreadable = !one_line(line);
        if (comment(line) || (unreadable && equals != std::string::npos)) {
            lines.push_back({"", line});
            continue;
        }
        if (unreadable || equals == std::string::npos) continue;
        // The first '=' divides the line: "a = b = c" gives the key "a" and the value "b = c".
        const std::string key = trim(line.substr(0, equals));
        if (key.empty()) continue;
        set(key, trim(line.substr(equals + 1)));
    }
}

std::string INI_FILE::text() const {
    std::string out;
    for (const LINE& line : lines)
        out += line.key.empty() ? line.value + "\n" : line.key + " = " + line.value + "\n";
    return out;
}

INI_FILE::LINE* INI_FILE::find(const std::string& key) {
    for (LINE& line : lines)
        if (!line.key.empty() && line.key == key) return &line;
    return nullptr;
}

const INI_FILE::LINE* INI_FILE::find(const std::string& key) const {
    return const_cast<INI_FILE*>(this)->find(key);
}

std::optional<std::string> INI_FILE::get(const std::string& key) const {
    if (const LINE* line = find(key)) return line->value;
    return std::nullopt;
}

std::string INI_FILE::get_string(const std::string& key, const std::string& fallback) const {
    return get(key).value_or(fallback);
}

int INI_FILE::get_int(const std::string& key, int fallback, int min, int max) const {
    const std::optional<std::string> value = get(key);
    if (!value || value->empty()) return fallback;
    int number = 0;
    const char* first = value->data();
    const char* last = first + value->size();
    // from_chars takes a minus sign but no plus sign; one sign at most.
    if (*first == '+' && ++first != last && *first == '-') return fallback;
    // from_chars skips no spaces and stops at the first foreign character, so "12x" fails on end
    // != last; a number too large for int sets failure.
    auto [end, failure] = std::from_chars(first, last, number);
    if (failure != std::errc() || end != last || number < min || number > max) return fallback;
    return number;
}

bool INI_FILE::get_bool(const std::string& key, bool fallback) const {
    const std::optional<std::string> value = get(key);
    if (!value) return fallback;
    for (const char* yes : {"true", "yes", "on", "1"})
        if (*value == yes) return true;
    for (const char* no : {"false", "no", "off", "0"})
        if (*value == no) return false;
    return fallback;
}

bool INI_FILE::set(const std::string& key, const std::string& value) {
    const std::string k = trim(key);
    if (k.empty() || comment(k) || k.find('=') != std::string::npos || !one_line(k) ||
        !one_line(value))
        return false;
    // A repeated key changes the value in place, so the line keeps its first position.
    if (LINE* line = find(k))
        line->value = trim(value);
    else
        lines.push_back({k, trim(value)});
    return true;
}

void INI_FILE::erase(const std::string& key) {
    // The test for an empty key keeps comment lines when erase is called with an empty string.
    std::erase_if(lines, [&](const LINE& line) { return !line.key.empty() && line.key == key; });
}
