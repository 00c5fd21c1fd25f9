#include "common/folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(Folders, WhereEachFileGoes) {
    struct CASE {
        const char* program;
        bool installed;
        FOLDER_ENVIRONMENT environment;
        const char* settings;
        const char* captures;
        std::vector<std::string> images;
    };
    const CASE cases[] = {
        // A copy beside its files keeps everything there.
        {"/home/u/x07/build/bin",
         false,
         {"/home/u", "", ""},
         "/home/u/x07/build/bin/",
         "/home/u/x07/build/bin/",
         {"/home/u/x07/build/bin/"}},
        // Installed: the usual defaults under home, then the installed firmware.
        {"/usr/local/bin/",
         true,
         {"/home/u", "", ""},
         "/home/u/.config/x07/",
         "/home/u/.local/share/x07/",
         {"/home/u/.config/x07/", "/home/u/.local/share/x07/", "/usr/local/share/x07/",
          "/usr/local/bin/"}},
        // The variables when set; a relative one is ignored, as the convention says.
        {"/usr/bin",
         true,
         {"/home/u", "/cfg", "/data/"},
         "/cfg/x07/",
         "/data/x07/",
         {"/cfg/x07/", "/data/x07/", "/usr/share/x07/", "/usr/bin/"}},
        {"/usr/bin/",
         true,
         {"/home/u", "relative", "/d"},
         "/home/u/.config/x07/",
         "/d/x07/",
         {"/home/u/.config/x07/", "/d/x07/", "/usr/share/x07/", "/usr/bin/"}},
        // Not in a bin folder (say, unpacked where it cannot write): share/x07 beside its
        // folder, then the images beside the program.
        {"/opt/x07/",
         true,
         {"/h", "", ""},
         "/h/.config/x07/",
         "/h/.local/share/x07/",
         {"/h/.config/x07/", "/h/.local/share/x07/", "/opt/x07/../share/x07/", "/opt/x07/"}},
        // No home at all: the program's folder is all there is.
        {"/usr/bin/", true, {"", "", ""}, "/usr/bin/", "/usr/bin/", {"/usr/bin/"}},
    };
    for (const CASE& c : cases) {
        FOLDERS f = find_folders(c.program, c.installed, c.environment);
        EXPECT_EQ(f.program.back(), '/');
        EXPECT_EQ(f.settings, c.settings) << c.program;
        EXPECT_EQ(f.captures, c.captures) << c.program;
        EXPECT_EQ(f.images, c.images) << c.program;
        EXPECT_EQ(f.installed, f.settings != f.program) << c.program;
    }
}

TEST(Folders, ImagesComeFromTheFirstFolderHoldingThemAndFoldersAreCreated) {
    const fs::path root = fs::temp_directory_path() / ("folders_test_" + std::to_string(getpid()));
    fs::remove_all(root);
    const std::string home = root.string() + "/home";
    FOLDERS f = find_folders(root.string() + "/usr/bin/", true, {home, "", ""});
    std::string error;
    ASSERT_TRUE(f.create(error)) << error;
    EXPECT_TRUE(fs::is_directory(home + "/.config/x07"));
    EXPECT_TRUE(fs::is_directory(home + "/.local/share/x07"));

    fs::create_directories(root / "usr/share/x07");
    std::ofstream(root / "usr/share/x07/BASIC.ROM") << "open";
    std::ofstream(root / "usr/share/x07/FONT.ROM") << "open";
    std::ofstream(home + "/.local/share/x07/BASIC.ROM") << "own";
    fs::create_directory(home + "/.config/x07/FONT.ROM"); // not a file: passed over
    EXPECT_EQ(f.image_path("BASIC.ROM"), home + "/.local/share/x07/BASIC.ROM");
    EXPECT_EQ(f.image_path("FONT.ROM"), root.string() + "/usr/share/x07/FONT.ROM");
    EXPECT_EQ(f.image_path("TV.ROM"), home + "/.config/x07/TV.ROM");

    // A file where a folder should be is an error, not a silent success.
    std::ofstream(root / "file") << "x";
    FOLDERS blocked = find_folders("/usr/bin/", true, {(root / "file").string(), "", ""});
    EXPECT_FALSE(blocked.create(error));
    EXPECT_NE(error.find((root / "file").string()), std::string::npos) << error;
    fs::remove_all(root);
}

// The real test of a program folder: installed when it holds share/x07 beside bin/, even when
// the folder can be written (as by root); a build's bin/ folder is not.
TEST(Folders, AnInstalledDataFolderMarksAnInstalledCopy) {
    const fs::path root =
        fs::temp_directory_path() / ("installed_test_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "prefix/bin");
    fs::create_directories(root / "build/bin");
    fs::create_directories(root / "prefix/share/x07");
    EXPECT_TRUE(find_folders((root / "prefix/bin").string()).installed);
    EXPECT_FALSE(find_folders((root / "build/bin/").string()).installed);
    fs::remove_all(root);
}

} // namespace
