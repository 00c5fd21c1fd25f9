/*
 * Sorts a file by its name alone, and offers a guess by size for names that settle nothing. The
 * path is cut to its last part and upper-cased, a copy number is taken off a .ROM name, and the
 * result is compared with the known image names. Only when that fails does the extension decide
 * between the other kinds.
 */
#include "app/open_file.h"

#include <algorithm>
#include <cctype>

namespace {

struct IMAGE {
    const char* name;
    std::size_t size;
};

constexpr IMAGE images[] = {
    {"BASIC.ROM", 20480}, {"FONT.ROM", 2048}, {"TV.ROM", 4096}, {"APP.ROM", 8192}};

std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool ends_with(const std::string& text, const std::string& end) {
    // The length is tested first, since the subtraction would wrap round for a text shorter than
    // the ending.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The name's extension, upper-cased with its dot (".CAS"); empty when it has none (a leading dot
// is a hidden file's name, no extension).
std::string extension_of(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    // A dot at position 0 does not count, so ".cas" has no extension and file_kind takes it for a
    // tape.
    if (dot == std::string::npos || dot == 0) return {};
    return upper(name.substr(dot));
}

// The stem without the number of a second copy: "FONT (1)" and "FONT(12)" and "FONT-2" and
// "FONT_3" and "FONT 4" are all "FONT".
std::string without_copy_number(const std::string& stem) {
    std::size_t end = stem.size();
    if (end >= 3 && stem[end - 1] == ')') {
        std::size_t open = stem.rfind('(');
        // At least one character must stand between the brackets, because all_of is true for an
        // empty range: "FONT ()" keeps its name. For "FONT (1)" open is 5, and dropping the space
        // before it leaves "FONT".
        if (open != std::string::npos && open + 1 < end - 1 &&
            std::all_of(stem.begin() + static_cast<long>(open) + 1, stem.end() - 1,
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            end = open;
            while (end > 0 && stem[end - 1] == ' ')
                end--;
            return stem.substr(0, end);
        }
    }
    std::size_t digits = end;
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(stem[digits - 1])))
        digits--;
    // Digits count as a copy number only after a separator with something before it: "FONT-2"
    // becomes "FONT", while "FONT2" and "-2" stay whole.
    if (digits < end && digits > 1 &&
        (stem[digits - 1] == '-' || stem[digits - 1] == '_' || stem[digits - 1] == ' '))
        return stem.substr(0, digits - 1);
    return stem;
}

} // namespace

const std::vector<std::string>& rom_image_names() {
    static const std::vector<std::string> names = {"BASIC.ROM", "FONT.ROM", "TV.ROM", "APP.ROM"};
    return names;
}

std::string file_name_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string image_name_of(const std::string& path) {
    const std::string name = upper(file_name_of(path));
    if (!ends_with(name, ".ROM")) return name;
    const std::string image = without_copy_number(name.substr(0, name.size() - 4)) + ".ROM";
    const std::vector<std::string>& names = rom_image_names();
    // A name that matches no image even without its number is returned with the number: "GAME
    // (1).ROM" stays as it is and is then of unknown kind.
    return std::find(names.begin(), names.end(), image) != names.end() ? image : name;
}

FILE_KIND file_kind(const std::string& path) {
    const std::vector<std::string>& names = rom_image_names();
    if (std::find(names.begin(), names.end(), image_name_of(path)) != names.end())
        return FILE_KIND::rom_image;
    const std::string extension = extension_of(file_name_of(path));
    if (extension == ".STATE") return FILE_KIND::state;
    if (extension == ".TXT" || extension == ".BAS") return FILE_KIND::text;
    if (extension.empty() || extension == ".CAS" || extension == ".K7" || extension == ".TAP")
        return FILE_KIND::tape;
    return FILE_KIND::unknown;
}

std::string image_by_size(const std::string& path, std::size_t size) {
    const std::string extension = extension_of(file_name_of(path));
    if (extension != ".ROM" && extension != ".BIN") return {};
    // The four sizes differ, so at most one image fits, and only an exact size counts.
    for (const IMAGE& image : images)
        if (image.size == size) return image.name;
    return {};
}
