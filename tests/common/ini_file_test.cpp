/*
 * Runs INI_FILE through loading, typed reads, changes and saving, and compares the resulting text
 * byte for byte. The file tests share a fixture that gives each one a fresh folder and the path of
 * an ini file that does not exist yet. Most of them write or save a file, load it into an object
 * and check the text or the values. The value tests work in memory alone, through parse, set, get
 * and erase.
 */
#include "common/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Copies the bytes unchanged, CR and NUL included, so comparisons are exact. An empty or unopened
// file gives an empty string.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class IniFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep tests running at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("ini_test_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "x07.ini").string();
    }
    void TearDown() override {
        // Removing entries needs write permission on the folder, so it is restored here even if a
        // test stopped while the folder was read-only.
        chmod(dir.c_str(), 0755);
        fs::remove_all(dir);
    }
    fs::path dir;
    std::string path;
};

TEST_F(IniFile, RoundTripKeepsUnknownKeysCommentsAndOrder) {
    INI_FILE ini;
    std::string error;
    ASSERT_TRUE(ini.load(path, error)) << error; // missing: no keys
    EXPECT_EQ(ini.text(), "");
    ini.set_int("window_width", 480);
    ini.set_bool("lcd_look", true);
    ini.set("tape_folder", "/home/user/my tapes");
    ASSERT_TRUE(ini.save(path, error)) << error;
    EXPECT_EQ(read_file(path),
              "window_width = 480\nlcd_look = true\ntape_folder = /home/user/my tapes\n");

    // Another program's key and a comment survive a load, a change and a save.
    std::ofstream(path, std::ios::app) << "# kept\nkeep_machine = yes\n";
    // A second object is used so that the values checked come from the file and not from the first
    // object's memory.
    INI_FILE again;
    ASSERT_TRUE(again.load(path, error)) << error;
    EXPECT_EQ(again.get_int("window_width", 0, 0, 10000), 480);
    EXPECT_TRUE(again.get_bool("lcd_look", false));
    EXPECT_EQ(again.get_string("tape_folder", ""), "/home/user/my tapes");
    again.set_int("window_width", 240);
    ASSERT_TRUE(again.save(path, error)) << error;
    EXPECT_EQ(read_file(path), "window_width = 240\nlcd_look = true\n"
                               "tape_folder = /home/user/my tapes\n# kept\nkeep_machine = yes\n");
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// Pairs with a CR or NUL inside are not read but kept, so that a save loses nothing.
TEST_F(IniFile, DamagedFileKeepsItsGoodLines) {
    // The length is given because a plain C string would end at the NUL, after "bad".
    const std::string nul_pair("bad\0byte = 1", 12);
    const std::string damaged =
        std::string("  speed =  4 \r\n") + "no equals sign here\n" + " = value without key\n" +
        nul_pair + "\n" + std::string("\xff\xfe\x01\x02", 4) + "\n" + "[section]\n" +
        "path = /tmp/a\rb\n" + "empty =\n" + "speed = 8\n" + "last = line without newline";
    std::ofstream(path, std::ios::binary) << damaged;
    INI_FILE ini;
    std::string error;
    ASSERT_TRUE(ini.load(path, error)) << error;
    // The repeated key keeps its first place but takes its last value: 4, then 8, gives "speed =
    // 8" on the first line. Spaces around key and value and the CR at the line's end are gone. The
    // lines without an equals sign or without a key are dropped, the section heading among them.
    const std::string kept = "speed = 8\n" + nul_pair + "\npath = /tmp/a\rb\nempty = \n" +
                             "last = line without newline\n";
    EXPECT_EQ(ini.text(), kept);
    EXPECT_FALSE(ini.get("path"));
    EXPECT_FALSE(ini.get("bad"));
    ini.set("speed", "16");
    ASSERT_TRUE(ini.save(path, error)) << error;
    INI_FILE again;
    ASSERT_TRUE(again.load(path, error)) << error;
    // "speed = 8" is 9 characters, so substr(9) starts at its newline and the rest must be
    // unchanged.
    EXPECT_EQ(again.text(), "speed = 16" + kept.substr(9));
}

TEST(IniValues, TypedReadsFallBackOnBadValues) {
    INI_FILE ini;
    ini.parse("n = 12\nneg = -3\nplus = +7\nbig = 99999999999\nword = twelve\nspace = 1 2\n"
              "yes = yes\noff = off\nmaybe = maybe\nempty =\nsigns = +-5\nplus_only = +\n");
    struct CASE {
        const char* key;
        int expected;
    };
    // The fallback -1 lies inside the allowed range and differs from the good values, so a
    // rejected text cannot be mistaken for a parsed one.
    for (const CASE& c : {CASE{"n", 12},
                          {"neg", -3},
                          {"plus", 7},
                          {"big", -1},
                          {"word", -1},
                          {"space", -1},
                          {"empty", -1},
                          {"signs", -1},
                          {"plus_only", -1},
                          {"missing", -1}})
        EXPECT_EQ(ini.get_int(c.key, -1, -100, 100), c.expected) << c.key;
    // A value outside the range gives the fallback; it is not clamped to 10.
    EXPECT_EQ(ini.get_int("n", -1, 0, 10), -1); // out of range
    EXPECT_TRUE(ini.get_bool("yes", false));
    EXPECT_FALSE(ini.get_bool("off", true));
    EXPECT_TRUE(ini.get_bool("maybe", true));
    EXPECT_FALSE(ini.get_bool("missing", false));
}

TEST(IniValues, PairsThatCannotBeOneLineAreRefused) {
    INI_FILE ini;
    // Written out, such keys would not read back as the same pair: "a=b" would be split at its own
    // equals sign.
    for (const char* key : {"", "  ", "#key", ";key", "a=b", "two\nlines"})
        EXPECT_FALSE(ini.set(key, "v")) << key;
    EXPECT_FALSE(ini.set("path", "/tmp/a\nb"));
    EXPECT_FALSE(ini.set("path", std::string("a\0b", 3)));
    EXPECT_EQ(ini.text(), "");
    ASSERT_TRUE(ini.set("path", "/tmp/a=b"));
    ini.erase("missing");
    EXPECT_EQ(ini.get("path"), "/tmp/a=b");
    ini.erase("path");
    EXPECT_FALSE(ini.get("path"));
}

TEST_F(IniFile, FailuresAreReportedAndLeaveTheOldFile) {
    std::ofstream(path) << "a = 1\n";
    INI_FILE ini;
    ini.set("a", "2");
    std::string error;
    // Root may write to a read-only folder, so the save would succeed and this part is left out.
    if (geteuid() != 0) {
        chmod(dir.c_str(), 0555); // the temporary cannot be created
        EXPECT_FALSE(ini.save(path, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(read_file(path), "a = 1\n");
        chmod(dir.c_str(), 0755);
    }
    // A folder in place of the file cannot be read.
    fs::remove(path);
    fs::create_directory(path);
    error.clear();
    EXPECT_FALSE(ini.load(path, error));
    EXPECT_NE(error.find("cannot read " + path), std::string::npos) << error;
}

} // namespace
