#pragma once

#include <string>
#include <vector>

// The file of an image in the first of the folders that holds it; in the first folder when none
// does.
std::string find_image(const std::vector<std::string>& folders, const std::string& name);

// <prefix>/share/x07/, where the open firmware is installed, for an executable in the folder
// <prefix>/bin/ (given with its '/').
std::string installed_data_folder(const std::string& program);

// Where the program keeps its files. A copy in a folder it can write keeps everything beside the
// executable. An installed copy (its folder cannot be written, or the installed data folder
// <prefix>/share/x07 is there beside <prefix>/bin) keeps the settings (x07.cfg, x07.ini,
// x07.state) in $XDG_CONFIG_HOME/x07 and the captures in $XDG_DATA_HOME/x07, and looks for each
// ROM image in those two folders and then in the installed data folder. Every folder ends in
// '/'.
struct FOLDERS {
    std::string program;             // the executable's folder
    std::string settings;            // x07.cfg, x07.ini, x07.state
    std::string captures;            // video.avi, sound.wav, screenshots
    std::vector<std::string> images; // searched in this order for each ROM image
    bool installed = false;

    std::string image_path(const std::string& name) const { return find_image(images, name); }
    // Creates the settings and captures folders (and their parents) when missing; false with the
    // reason when one cannot be created.
    bool create(std::string& error) const;
};

// The environment the folders depend on; empty strings stand for unset variables.
struct FOLDER_ENVIRONMENT {
    std::string home;
    std::string xdg_config_home;
    std::string xdg_data_home;

    static FOLDER_ENVIRONMENT current();
};

// `installed`: the program's folder cannot be written or the installed data folder exists.
FOLDERS find_folders(const std::string& program, bool installed,
                     const FOLDER_ENVIRONMENT& environment);
// For this process: the program folder as it is and the real environment.
FOLDERS find_folders(const std::string& program);
