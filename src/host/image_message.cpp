/*
 * Builds the text in one pass: the warnings, the folders searched and the advice, which depends on
 * whether the copy is installed.
 */
#include "host/image_message.h"

std::string image_message(const std::vector<std::string>& warnings,
                          const std::vector<std::string>& folders, bool installed) {
    if (warnings.empty()) return {};
    std::string text;
    for (const std::string& line : warnings)
        text += line + "\n";
    text += "Looked in:";
    for (const std::string& folder : folders)
        text += " " + folder;
    // The newline in front closes the "Looked in:" line, which the loop leaves open.
    text += "\nThe machine runs all the same. ";
    // front() on an empty vector is undefined, so a general phrase stands in when there are no
    // folders.
    const std::string first = folders.empty() ? std::string("the first folder") : folders.front();
    // A build keeps its images beside the program, an installed copy in the user's folder.
    if (installed)
        text += "Put your own images into " + first +
                ", or install x07 again to have the open firmware back.";
    else
        text += "Put your own images into " + first +
                ", or build again (make) to have the open firmware back; see \"The open "
                "firmware\" in docs/user-guide.md.";
    return text;
}
