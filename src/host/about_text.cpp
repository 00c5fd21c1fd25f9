/*
 * Builds the about text in one pass, looking at the disk on each call, so the result shows which
 * image files exist at that moment.
 */
#include "host/about_text.h"

#include "common/folders.h"
#include "common/version.h"

#include <sys/stat.h>

std::string about_text(const FOLDERS& folders) {
    std::string text =
        std::string("CANON X-07 emulator, version ") + program_version + "\n\nROM images:\n";
    struct IMAGE {
        const char* name;
        bool optional;
    };
    for (const IMAGE& image : {IMAGE{"BASIC.ROM", false}, IMAGE{"FONT.ROM", false},
                               IMAGE{"TV.ROM", true}, IMAGE{"APP.ROM", true}}) {
        // An image counts as found only if stat succeeds and the path is a regular file: a
        // directory named BASIC.ROM is reported as not found, and an absent TV.ROM as none, since
        // it is optional.
        const std::string path = folders.image_path(image.name);
        struct stat st;
        text += std::string(image.name) + ": ";
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            text += path + " (" + std::to_string(st.st_size) + " bytes)\n";
        else
            text += image.optional ? "none (optional)\n" : "not found\n";
    }
    text += "\nFolders:\nSettings: " + folders.settings + "\nCaptures: " + folders.captures +
            "\nROM images looked for in:";
    for (const std::string& folder : folders.images)
        text += " " + folder;
    return text + "\n";
}
