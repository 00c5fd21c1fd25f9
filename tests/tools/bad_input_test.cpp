// x07-headless on bad files: every file flag and image, missing, empty, oversized, a directory, a
// pipe, without permission, and a full disk. Each gives a clear message or the specified fill,
// never a crash, and never a half-written file where the user's file was.

#include "tools/headless_run.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

enum class BAD { missing, empty, oversized, directory, pipe, unreadable };

const char* bad_name(BAD b) {
    switch (b) {
    case BAD::missing: return "missing";
    case BAD::empty: return "empty";
    case BAD::oversized: return "oversized";
    case BAD::directory: return "directory";
    case BAD::pipe: return "pipe";
    case BAD::unreadable: return "unreadable";
    }
    return "";
}

} // namespace

class BadInputTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Others may look into the directory: the unprivileged runs read from it.
        chmod(dir.c_str(), 0755);
        write_dots_image();
    }
    // Makes the file at path bad in the given way.
    void make_bad(const std::string& path, BAD bad, std::size_t oversize) {
        std::filesystem::remove_all(path);
        switch (bad) {
        case BAD::missing: break;
        case BAD::empty: std::ofstream(path, std::ios::binary).flush(); break;
        case BAD::oversized:
            std::ofstream(path, std::ios::binary) << std::string(oversize, 'A');
            break;
        case BAD::directory: std::filesystem::create_directory(path); break;
        case BAD::pipe: mkfifo(path.c_str(), 0644); break;
        case BAD::unreadable:
            std::ofstream(path, std::ios::binary) << "A";
            chmod(path.c_str(), 0);
            break;
        }
    }
    // The run's status and the message it gave (empty for none).
    void expect(const std::vector<std::string>& args, BAD bad, int status,
                const std::string& message, const std::string& what) {
        RESULT r = run(args, "", bad == BAD::unreadable ? unprivileged_wrapper() : "");
        EXPECT_EQ(r.status, status) << what << " " << bad_name(bad) << ": " << r.err;
        if (message.empty())
            EXPECT_EQ(r.err, "") << what << " " << bad_name(bad);
        else
            EXPECT_EQ(r.err, "x07-headless: " + message + "\n") << what << " " << bad_name(bad);
    }
};

TEST_F(BadInputTest, TapesAndTypedFilesSayWhyTheyCannotBeRead) {
    const std::string tape = dir + "t.cas", text = dir + "t.txt";
    struct CASE {
        BAD bad;
        int status;
        const char* reason; // nullptr: the run goes on
    };
    const CASE tape_cases[] = {
        {BAD::missing, 2, "no such file"},    {BAD::empty, 0, nullptr},
        {BAD::oversized, 0, nullptr},         {BAD::directory, 2, "is a directory"},
        {BAD::pipe, 2, "not a regular file"}, {BAD::unreadable, 2, "Permission denied"},
    };
    for (const CASE& c : tape_cases) {
        make_bad(tape, c.bad, 1 << 20);
        expect({"--frames", "2", "--play-tape", tape}, c.bad, c.status,
               c.reason ? "cannot read tape " + tape + ": " + c.reason + " (--play-tape)" : "",
               "--play-tape");
    }
    const CASE text_cases[] = {
        {BAD::missing, 2, "no such file"},         {BAD::empty, 0, nullptr},
        {BAD::directory, 2, "is a directory"},     {BAD::pipe, 2, "not a regular file"},
        {BAD::unreadable, 2, "Permission denied"},
    };
    for (const CASE& c : text_cases) {
        make_bad(text, c.bad, 0);
        expect({"--frames", "2", "--type-file", text}, c.bad, c.status,
               c.reason ? "cannot read " + text + ": " + c.reason + " (--type-file)" : "",
               "--type-file");
    }
    make_bad(text, BAD::oversized, 65537);
    expect({"--frames", "2", "--type-file", text}, BAD::oversized, 2,
           "--type-file " + text + " is too long to type (65537 bytes, at most 65536)",
           "--type-file");
    std::filesystem::remove_all(tape);
    std::filesystem::remove_all(text);
    EXPECT_EQ(files_left(), std::set<std::string>{});
}

TEST_F(BadInputTest, ImagesThatAreNotFilesAreRefusedAndShortOrLongOnesLoad) {
    for (const char* name : {"BASIC.ROM", "FONT.ROM", "TV.ROM", "APP.ROM"}) {
        std::string path = dir + name;
        auto basic = read_file(dir + "BASIC.ROM");
        struct CASE {
            BAD bad;
            const char* reason;
        };
        for (CASE c :
             {CASE{BAD::directory, "is a directory"}, CASE{BAD::pipe, "not a regular file"},
              CASE{BAD::unreadable, "Permission denied"}}) {
            make_bad(path, c.bad, 0);
            expect({"--frames", "2"}, c.bad, 2, "cannot read " + path + ": " + c.reason, name);
        }
        if (std::string(name) != "BASIC.ROM") {
            // Missing, empty or oversized optional images load as the fill or are cut.
            for (BAD bad : {BAD::missing, BAD::empty, BAD::oversized}) {
                make_bad(path, bad, 70000);
                RESULT r = run({"--frames", "3", "--print-screen"});
                EXPECT_EQ(r.status, 0) << name << " " << bad_name(bad) << ": " << r.err;
                EXPECT_EQ(r.out, screen_with(dots)) << name << " " << bad_name(bad);
            }
        }
        std::filesystem::remove_all(path);
        std::ofstream(dir + "BASIC.ROM", std::ios::binary)
            .write(reinterpret_cast<const char*>(basic.data()),
                   static_cast<std::streamsize>(basic.size()));
    }
}

TEST_F(BadInputTest, OutputsIntoAnUnwritableDirectoryAreRefusedBeforeTheRun) {
    std::filesystem::create_directory(dir + "ro");
    std::ofstream(dir + "ro/keep") << "old";
    chmod((dir + "ro").c_str(), 0555);
    for (const char* flag :
         {"--rec-tape", "--wav", "--avi", "--screenshot", "--print-text", "--print-screen"}) {
        std::string path = dir + "ro/keep";
        RESULT r = run({"--frames", "2", flag, path}, "", unprivileged_wrapper());
        EXPECT_EQ(r.status, 2) << flag;
        EXPECT_EQ(r.err, "x07-headless: cannot create " + path + ": Permission denied\n") << flag;
        EXPECT_EQ(text_of("ro/keep"), "old");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir + "ro"), {}), 1);
    chmod((dir + "ro").c_str(), 0755);
}

TEST_F(BadInputTest, AFullDiskFailsEachOutputAndKeepsTheUsersFile) {
    // A small file system of our own, filled up, in a mount namespace of this run alone.
    const std::string disk = dir + "disk/";
    std::filesystem::create_directory(disk);
    write_text("full.sh", R"(disk=$1; shift
mount -t tmpfs -o size=64k none "$disk" || exit 77
printf old > "$disk/keep"
dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null
"$@"; status=$?
echo "left:" $(ls -A "$disk") "kept:" $(cat "$disk/keep")
exit $status
)");
    // An image that records three bytes, so that the tape has something to write too.
    Z80_CODE recorder;
    recorder.record_tape({65, 66, 67});
    recorder.halt_loop();
    write_basic_rom(dir, recorder);
    // A mount namespace of its own as root, or with a user namespace otherwise.
    std::string unshare;
    for (const char* command : {"unshare -m", "unshare -rm"})
        if (unshare.empty() &&
            std::system((std::string(command) + " true 2>/dev/null").c_str()) == 0)
            unshare = command;
    if (unshare.empty()) GTEST_SKIP() << "no mount namespace can be made here";
    for (const char* flag :
         {"--rec-tape", "--wav", "--avi", "--screenshot", "--print-text", "--print-screen"}) {
        std::string setup = unshare + " sh " + quote(dir + "full.sh") + " " + quote(disk) + " ";
        RESULT r = run({"--frames", "30", flag, disk + "keep"}, "", setup);
        if (r.status == 77) GTEST_SKIP() << "no tmpfs can be mounted here";
        EXPECT_EQ(r.out, "left: filler keep kept: old\n") << flag;
        EXPECT_EQ(r.status, 2) << flag << ": " << r.err;
        // The tape's message is the machine's own: its recording could not be written.
        bool tape = std::string(flag) == "--rec-tape";
        EXPECT_NE(r.err.find(tape ? "tape recording " + disk + "keep could not be written"
                                  : "No space left on device"),
                  std::string::npos)
            << flag << ": " << r.err;
        if (!tape) {
            EXPECT_NE(r.err.find(disk + "keep"), std::string::npos) << flag << ": " << r.err;
        }
    }
    // The namespace's file system is gone with it; the directory below it was never written.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk), {}), 0);
}
