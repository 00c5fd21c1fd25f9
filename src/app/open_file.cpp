#include "app/open_file.h"

#include <algorithm>
#include <cctype>

namespace {

std::string file_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

const std::vector<std::string>& rom_image_names() {
    static const std::vector<std::string> names = {"BASIC.ROM", "FONT.ROM", "TV.ROM", "APP.ROM"};
    return names;
}

std::string image_name_of(const std::string& path) {
    std::string name = file_name(path);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

FILE_KIND file_kind(const std::string& path) {
    const std::string name = image_name_of(path);
    const std::vector<std::string>& images = rom_image_names();
    if (std::find(images.begin(), images.end(), name) != images.end()) return FILE_KIND::rom_image;
    const std::string extension = ".STATE";
    if (name.size() > extension.size() &&
        name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        return FILE_KIND::state;
    return FILE_KIND::tape;
}
