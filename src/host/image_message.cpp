#include "host/image_message.h"

std::string image_message(const std::vector<std::string>& warnings,
                          const std::vector<std::string>& folders) {
    if (warnings.empty()) return {};
    std::string text;
    for (const std::string& line : warnings)
        text += line + "\n";
    text += "Looked in:";
    for (const std::string& folder : folders)
        text += " " + folder;
    text += "\nThe machine runs all the same. To get the open firmware back, "
            "build again (make) or install again (make install); see \"The open firmware\" in "
            "docs/user-guide.md.";
    return text;
}
