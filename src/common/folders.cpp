/*
 * Chooses the folders for settings, captures and ROM images. The one-argument find_folders looks
 * at the disk to decide whether the copy counts as installed and takes the real environment; the
 * other builds the paths from what it is given. Paths are joined by plain concatenation, so each
 * folder must end in '/', which with_slash sees to. Choosing creates nothing: FOLDERS::create
 * makes the folders.
 */
#include "common/folders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string with_slash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// An XDG base folder: the variable when it holds an absolute path, else the default under home.
std::string base_folder(const std::string& variable, const std::string& home,
                        const char* fallback) {
    if (!variable.empty() && variable[0] == '/') return with_slash(variable);
    // The empty result makes find_folders fall back to the program's own folder.
    if (home.empty()) return {};
    // With home "/home/me" and the fallback ".config/" this gives "/home/me/.config/".
    return with_slash(home) + fallback;
}

bool make_folder(const std::string& folder, std::string& error) {
    // Each parent in turn, as `mkdir -p` does.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        // Only what stands before a slash is created, so the folder must end in '/': "/a/b/" makes
        // "/a", then "/a/b". The search starts at 1 to pass over the root's slash.
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            error = "cannot create the folder " + part + ": " + std::strerror(errno);
            return false;
        }
    }
    // mkdir reports EEXIST for a plain file of that name too, so what is there must still prove to
    // be a folder.
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "cannot create the folder " + folder + ": not a folder";
        return false;
    }
    return true;
}

} // namespace

std::string installed_data_folder(const std::string& program) {
    // Dropping the last four characters, "bin/", turns "/usr/bin/" into "/usr/share/x07/".
    if (program.size() >= 5 && program.compare(program.size() - 5, 5, "/bin/") == 0)
        return program.substr(0, program.size() - 4) + "share/x07/";
    return program + "../share/x07/";
}

std::string find_image(const std::vector<std::string>& folders, const std::string& name) {
    for (const std::string& folder : folders) {
        struct stat st;
        if (stat((folder + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) return folder + name;
    }
    // A path comes back even when no folder holds the image, so it is no proof that the file
    // exists.
    return (folders.empty() ? std::string("./") : folders.front()) + name;
}

bool FOLDERS::create(std::string& error) const {
    return make_folder(settings, error) && make_folder(captures, error);
}

FOLDER_ENVIRONMENT FOLDER_ENVIRONMENT::current() {
    auto variable = [](const char* name) {
        // getenv gives null for an unset variable, and a std::string must not be built from null.
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    return {variable("HOME"), variable("XDG_CONFIG_HOME"), variable("XDG_DATA_HOME")};
}

FOLDERS find_folders(const std::string& program_folder, bool installed,
                     const FOLDER_ENVIRONMENT& environment) {
    FOLDERS folders;
    folders.program = with_slash(program_folder);
    const std::string config =
        base_folder(environment.xdg_config_home, environment.home, ".config/");
    const std::string data =
        base_folder(environment.xdg_data_home, environment.home, ".local/share/");
    // Without a home to go to, the program's own folder is all there is.
    if (!installed || config.empty() || data.empty()) {
        folders.settings = folders.captures = folders.program;
        folders.images = {folders.program};
        return folders;
    }
    folders.installed = true;
    folders.settings = config + "x07/";
    folders.captures = data + "x07/";
    // Last the program's own folder: a copy in a folder it cannot write (unpacked read-only, say)
    // still finds the images beside it.
    folders.images = {folders.settings, folders.captures, installed_data_folder(folders.program),
                      folders.program};
    return folders;
}

FOLDERS find_folders(const std::string& program) {
    const std::string folder = with_slash(program);
    struct stat st;
    // A folder that cannot be written counts as installed even without the data folder, since
    // nothing could be kept in it.
    const bool installed =
        access(folder.c_str(), W_OK) != 0 ||
        (stat(installed_data_folder(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    return find_folders(folder, installed, FOLDER_ENVIRONMENT::current());
}
