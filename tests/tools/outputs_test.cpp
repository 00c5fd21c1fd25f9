// x07-headless: outputs are checked before the run and replace the user's files all or none.

#include "tools/headless_run.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

// Starts x07-headless as a separate process and checks what its output flags do to the files
// around it: which names and lengths are refused, where text and pictures go, and what is left
// when a run fails or is stopped. The tests go through run, with shell text before the program to
// alter its surroundings or its files, except the signal test, which spawns the program itself.
// They compare the exit status, the messages and the names from files_left, and read contents
// separately, because a name does not show whether a file was replaced. Tests that act in mid-run
// use --realtime to keep it going and wait for a temporary to appear first.
extern char** environ;

namespace {

// Every output flag with a name in the test's directory.
const std::vector<std::pair<std::string, std::string>> output_flags = {
    {"--rec-tape", "keep.cas"},   {"--wav", "keep.wav"},        {"--avi", "keep.avi"},
    {"--screenshot", "keep.png"}, {"--print-text", "keep.txt"}, {"--print-screen", "keep.dots"},
};

// Tells a temporary from a finished output by length: the longest name in output_flags, keep.dots,
// has 9 characters, so a longer name starting with "keep." carries a suffix. A longer name added
// to output_flags would need a higher limit here, or the user's own file would count as a
// temporary.
bool has_temporary(const std::set<std::string>& names) {
    for (const std::string& n : names)
        if (n.find("keep.") == 0 && n.size() > 9) return true;
    return false;
}

} // namespace

class OutputsTest : public HeadlessTest {
  protected:
    // Each case fails with status 2 and a message, before the run, leaving the files as they were.
    void
    expect_refused(const std::vector<std::pair<std::vector<std::string>, std::string>>& cases) {
        // Taken once for the whole list, so a file left by one case also fails the cases after it.
        // Only names are compared; a caller that cares about contents has to read them itself.
        std::set<std::string> before = files_left();
        for (const auto& [args, message] : cases) {
            RESULT r = run(args);
            EXPECT_EQ(r.status, 2) << args.front();
            // The whole of stderr has to match, so an extra warning line fails the case as well.
            EXPECT_EQ(r.err, "x07-headless: " + message + "\n");
            EXPECT_EQ(files_left(), before) << message;
        }
    }
};

TEST_F(OutputsTest, NamesThatCannotBeWrittenAreRefusedBeforeTheRun) {
    write_dots_image();
    std::filesystem::create_directory(dir + "sub");
    write_text("plain", "a file");
    // A pipe exists and can be written, yet it is not a regular file. Opening it for writing with
    // no reader would block, so the refusal has to come from looking at its type.
    mkfifo((dir + "pipe").c_str(), 0644);
    expect_refused({
        {{"--wav", ""}, "--wav needs a file name, not an empty one"},
        {{"--print-text", ""}, "--print-text needs a file name, not an empty one"},
        {{"--screenshot", dir}, "cannot create " + dir + ": is a directory (--screenshot)"},
        {{"--avi", dir + "sub"}, "cannot create " + dir + "sub: is a directory (--avi)"},
        {{"--print-screen", dir + "sub/"},
         "cannot create " + dir + "sub/: is a directory (--print-screen)"},
        {{"--rec-tape", "/nonexistent-x07/t.cas"},
         "cannot create /nonexistent-x07/t.cas: no such directory /nonexistent-x07/ (--rec-tape)"},
        {{"--wav", dir + "plain/a.wav"},
         "cannot create " + dir + "plain/a.wav: " + dir + "plain/ is not a directory (--wav)"},
        {{"--avi", "/dev/null"}, "cannot create /dev/null: not a regular file (--avi)"},
        {{"--print-text", dir + "pipe"},
         "cannot create " + dir + "pipe: not a regular file (--print-text)"},
        // The refusal comes before any other output is created.
        {{"--wav", dir + "ok.wav", "--avi", dir + "ok.avi", "--screenshot",
          "/nonexistent-x07/s.png"},
         "cannot create /nonexistent-x07/s.png: no such directory /nonexistent-x07/ "
         "(--screenshot)"},
    });
}

TEST_F(OutputsTest, OutputsNamingOneFileOrAnInputAreRefused) {
    write_dots_image();
    write_text("t.cas", "tape");
    write_text("in.txt", "A");
    write_text("in.state", "state");
    // The link has to be followed to notice the clash, and the expected message names BASIC.ROM,
    // the file behind the link.
    std::filesystem::create_symlink(dir + "BASIC.ROM", dir + "link.png");
    // A hard link has a path of its own that resolves to nothing else, so comparing resolved paths
    // would miss it; the two names only share the identity of the file.
    std::filesystem::create_hard_link(dir + "BASIC.ROM", dir + "hard.wav");
    // Lets a path take a detour: sub/../a.wav and a.wav are one file spelled in two ways. Neither
    // exists yet, so that clash has to be found from the paths, not from the file's identity.
    std::filesystem::create_directory(dir + "sub");
    auto rom = read_file(dir + "BASIC.ROM");
    expect_refused({
        {{"--rec-tape", dir + "same", "--screenshot", dir + "same"},
         "--rec-tape and --screenshot name the same file " + dir + "same"},
        {{"--wav", dir + "a.wav", "--avi", dir + "sub/../a.wav"},
         "--wav and --avi name the same file " + dir + "sub/../a.wav"},
        {{"--screenshot", dir + "BASIC.ROM"},
         "--screenshot " + dir + "BASIC.ROM names the ROM image " + dir +
             "BASIC.ROM; an output cannot replace a file the run reads"},
        {{"--print-text", dir + "sub/../FONT.ROM"},
         "--print-text " + dir + "sub/../FONT.ROM names the ROM image " + dir +
             "FONT.ROM; an output cannot replace a file the run reads"},
        {{"--screenshot", dir + "link.png"},
         "--screenshot " + dir + "link.png names the ROM image " + dir +
             "BASIC.ROM; an output cannot replace a file the run reads"},
        {{"--wav", dir + "hard.wav"},
         "--wav " + dir + "hard.wav names the ROM image " + dir +
             "BASIC.ROM; an output cannot replace a file the run reads"},
        {{"--play-tape", dir + "t.cas", "--avi", dir + "t.cas"},
         "--avi " + dir + "t.cas names the tape played (--play-tape) " + dir +
             "t.cas; an output cannot replace a file the run reads"},
        {{"--type-file", dir + "in.txt", "--print-text", dir + "in.txt"},
         "--print-text " + dir + "in.txt names the text typed " + dir +
             "in.txt; an output cannot replace a file the run reads"},
        {{"--load-state", dir + "in.state", "--save-state", dir + "in.state"},
         "--save-state " + dir + "in.state names the state loaded (--load-state) " + dir +
             "in.state; an output cannot replace a file the run reads"},
    });
    // files_left leaves the image out and compares names only, so the inputs are read back to show
    // that the refused runs did not touch them.
    EXPECT_EQ(read_file(dir + "BASIC.ROM"), rom);
    EXPECT_EQ(text_of("t.cas"), "tape");
    EXPECT_EQ(text_of("in.state"), "state");
}

TEST_F(OutputsTest, TextOfTheScreenGoesToAFileOrStandardOutput) {
    write_dots_image();
    // Cells with a corner dot match no glyph of the (missing) font; the others are dark.
    const std::string marker = "\xEF\xBF\xBD";
    // The 120 x 32 dots make 20 columns and 4 rows of cells, 6 x 8 dots each. Dot (60, 16) falls
    // into column 60 / 6 = 10 of row 16 / 8 = 2, hence ten spaces before the marker in the third
    // line; (119, 31) falls into column 19 of row 3. Dark cells are printed as spaces up to the
    // full width, so lines are not trimmed.
    const std::string expected = marker + std::string(18, ' ') + marker + "\n" +
                                 std::string(20, ' ') + "\n" + std::string(10, ' ') + marker +
                                 std::string(9, ' ') + "\n" + marker + std::string(18, ' ') +
                                 marker + "\n";
    // Without a file name the flag writes to standard output.
    RESULT r = run({"--frames", "3", "--print-text"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected);
    // Standard output's temporary goes to /tmp when TMPDIR names no directory.
    r = run({"--frames", "3", "--print-text"}, "export TMPDIR=/nonexistent-x07; ");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected);

    // One run serves both kinds of target: a named file for the text, and "-" for standard output.
    r = run({"--frames", "3", "--print-text", dir + "screen.txt", "--print-screen", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(text_of("screen.txt"), expected);
    EXPECT_EQ(r.out, screen_with(dots));

    r = run({"--frames", "3", "--screenshot", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    // A PNG file starts with an 8-byte signature whose first byte is not a letter, so "PNG" is
    // found at offset 1.
    ASSERT_GT(r.out.size(), 8u);
    EXPECT_EQ(r.out.substr(1, 3), "PNG");
    EXPECT_EQ(files_left(), std::set<std::string>{"screen.txt"});
}

TEST_F(OutputsTest, AClosedStandardOutputFailsTheRunAndKeepsTheFiles) {
    write_dots_image();
    write_text("keep.png", "old");
    // The shell closes descriptor 1 before the program starts. The screenshot could be written by
    // itself, but the outputs stand or fall together, so the old file has to stay.
    RESULT r =
        run({"--frames", "3", "--print-text", "--screenshot", dir + "keep.png"}, "exec 1>&-; ");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot write to standard output"), std::string::npos) << r.err;
    EXPECT_EQ(text_of("keep.png"), "old");
    EXPECT_EQ(files_left(), std::set<std::string>{"keep.png"});
}

TEST_F(OutputsTest, AFileTurnedIntoADirectoryDuringTheRunFailsTheCommitAndKeepsTheOthers) {
    write_dots_image();
    for (const auto& [flag, name] : output_flags)
        write_text(name, "old " + name);
    // Sixty frames in real time last about a second, which gives the background shell time to make
    // its change before the outputs are put in place.
    std::vector<std::string> args = {"--realtime", "--frames", "60"};
    for (const auto& [flag, name] : output_flags)
        args.insert(args.end(), {flag, dir + name});
    // The last output's file becomes a directory while the run goes on (a second), once the
    // run has checked the names and made its temporaries.
    std::string swap = "( until ls " + quote(dir) + "keep.dots.* >/dev/null 2>&1; do sleep 0.01; " +
                       "done; rm " + quote(dir + "keep.dots") + "; mkdir " +
                       quote(dir + "keep.dots") + " ) & ";
    // The trailing & sends the loop to the background, so the program starts at once. The * stands
    // outside the quotes for the shell to expand it; it matches a temporary named after keep.dots
    // with a further suffix. Swapping before that temporary exists could meet the check made
    // before the run, which has a different message.
    RESULT r = run(args, swap);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "x07-headless: cannot create " + dir + "keep.dots: not a regular file any more\n");
    for (const auto& [flag, name] : output_flags)
        if (name != "keep.dots") {
            EXPECT_EQ(text_of(name), "old " + name);
        }
    std::set<std::string> expected;
    for (const auto& [flag, name] : output_flags)
        expected.insert(name);
    // keep.dots is still in the list, now as the directory that took the file's place.
    EXPECT_EQ(files_left(), expected);
}

TEST_F(OutputsTest, StopSignalsRemoveTheTemporariesAndEndTheProcessByTheSignal) {
    write_dots_image();
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // Written afresh for each signal, so that every round starts from the same contents.
        for (const auto& [flag, name] : output_flags)
            write_text(name, "old");
        // Six hundred frames last about ten seconds in real time, longer than the wait of up to 5
        // s below, so the signal finds the process still running.
        std::vector<std::string> args = {X07_HEADLESS, "--rom-dir", dir,
                                         "--realtime", "--frames",  "600"};
        for (const auto& [flag, name] : output_flags)
            args.insert(args.end(), {flag, dir + name});
        // These pointers lead into the strings of args, so args must not change or go away before
        // the spawn. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        // Spawned without a shell between, so pid is the program's own: the signal reaches it
        // directly and waitpid reports how it ended, not how a shell did.
        ASSERT_EQ(posix_spawn(&pid, X07_HEADLESS, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // Wait for the run to have its temporaries (at most 5 s).
        for (int i = 0; i < 500 && !has_temporary(files_left()); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The loop also ends when its time runs out, so this tells the two endings apart.
        EXPECT_TRUE(has_temporary(files_left()));
        // has_temporary is true from the first temporary on; the pause leaves time for the others
        // to be made before the signal.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // True only if the signal itself ended the process. A handler that cleaned up and then
        // called exit would fail here, even with a status that hints at the signal.
        EXPECT_TRUE(WIFSIGNALED(status)) << signal;
        EXPECT_EQ(WTERMSIG(status), signal);
        std::set<std::string> expected;
        for (const auto& [flag, name] : output_flags) {
            expected.insert(name);
            EXPECT_EQ(text_of(name), "old");
        }
        EXPECT_EQ(files_left(), expected) << signal;
    }
}

TEST_F(OutputsTest, CapturesThatWouldPassTheirSizeLimitAreRefusedWithTheLongestRunThatFits) {
    write_dots_image();
    // 557498 frames of 7704 bytes (beside 232 bytes of headers and index) fit into an AVI file
    // of at most 4 GiB - 1; at 30 fps the video takes a frame at the start and then one every
    // second emulated frame, at 10 fps one every sixth.
    struct CASE {
        std::vector<std::string> args;
        std::string message;
    };
    // Each case is one frame past its limit, or more. At 30 fps, 1114995 frames give 1 + 1114995 /
    // 2 = 557498 pictures, which fit; one frame more gives 557499. Typing counts too: 50 frames
    // for "AB\n" plus the timeout of 1115000 make 1115050. For sound, a block is 17640 bytes or 6
    // frames; 1460868 frames are 243478 whole blocks, 4294951920 bytes, and a further block would
    // pass 4 GiB - 1, so the limit lies one frame below.
    const CASE cases[] = {
        {{"--frames", "1114996", "--avi", dir + "a.avi"},
         "--avi: this run can take 1114996 frames (typing, --timeout for each --until-text, and "
         "--frames); an AVI file of more than 1114995 frames would pass its 4 GiB limit"},
        {{"--frames", "3344988", "--avi", dir + "a.avi", "--fps", "10"},
         "--avi: this run can take 3344988 frames (typing, --timeout for each --until-text, and "
         "--frames); an AVI file of more than 3344987 frames would pass its 4 GiB limit"},
        {{"--type", "AB\n", "--until-text", "X", "--timeout", "1115000", "--frames", "0", "--avi",
          dir + "a.avi"},
         "--avi: this run can take 1115050 frames (typing, --timeout for each --until-text, and "
         "--frames); an AVI file of more than 1114995 frames would pass its 4 GiB limit"},
        // 44100 Hz, 4 bytes a sample, gathered in blocks of 4410 samples.
        {{"--frames", "1460868", "--wav", dir + "a.wav"},
         "--wav: this run can take 1460868 frames (typing, --timeout for each --until-text, and "
         "--frames); a wave file of more than 1460867 frames would pass its 4 GiB limit"},
    };
    for (const CASE& c : cases) {
        RESULT r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "x07-headless: " + c.message + "\n");
    }
    // The longest runs that fit pass the check (and fail on the directory after it).
    for (auto args : {std::vector<std::string>{"--frames", "1114995", "--avi", dir + "a.avi"},
                      std::vector<std::string>{"--frames", "1460867", "--wav", dir + "a.wav"}}) {
        // The directory as a screenshot name ends the run right after the length check, which
        // spares the test more than a million emulated frames. It relies on lengths being checked
        // before names.
        args.insert(args.end(), {"--screenshot", dir});
        RESULT r = run(args);
        EXPECT_NE(r.err.find("is a directory"), std::string::npos) << r.err;
    }
    EXPECT_EQ(files_left(), std::set<std::string>{});
}

TEST_F(OutputsTest, ARenameThatFailsPutsBackTheFilesAlreadyReplaced) {
    write_dots_image();
    // Two folders that others may write; the run goes as a user without special rights, so that
    // taking the write permission away from the second one makes its rename fail.
    chmod(dir.c_str(), 0755);
    for (const char* sub : {"a", "b"}) {
        std::filesystem::create_directory(dir + sub);
        chmod((dir + sub).c_str(), 0777);
    }
    write_text("a/keep.txt", "old");
    std::string lock = "( until ls " + quote(dir) + "b/new.png.* >/dev/null 2>&1; do sleep 0.01; " +
                       "done; chmod 555 " + quote(dir + "b") + " ) & ";
    // The lock waits for the temporary in b, because creating it needs the same write permission
    // on the folder as the rename does. Locked any earlier, the run would fail at the start and
    // not at the rename.
    RESULT r = run({"--realtime", "--frames", "60", "--print-text", dir + "a/keep.txt",
                    "--screenshot", dir + "b/new.png"},
                   lock, unprivileged_wrapper());
    // Gives the write permission back, without which an ordinary user could not delete what is in
    // b when the test directory is cleared.
    chmod((dir + "b").c_str(), 0777);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "x07-headless: cannot create " + dir + "b/new.png: Permission denied\n");
    EXPECT_EQ(text_of("a/keep.txt"), "old");
    // Shows that neither a temporary nor a saved copy of the old text stays in a. For b only
    // new.png is looked at, since removing a temporary there needs the permission that was taken
    // away.
    std::set<std::string> in_a;
    for (const auto& entry : std::filesystem::directory_iterator(dir + "a"))
        in_a.insert(entry.path().filename().string());
    EXPECT_EQ(in_a, std::set<std::string>{"keep.txt"});
    EXPECT_FALSE(std::filesystem::exists(dir + "b/new.png"));
}
