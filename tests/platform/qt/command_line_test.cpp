// The command line of x07.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sys/stat.h>

#include "platform/qt/command_line.h"

namespace {

// The files are made first because the reader looks at the paths it is given: a missing file, a
// folder, a pipe and a device each get an error of their own.
TEST(CommandLine, ArgumentsAreReadAndBadOnesGiveOneLine) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Has no slash at its end. The rows expect rom_dir to end in exactly one, whether the argument
    // came without it or with it.
    const std::string folder = dir.path().toStdString();
    const std::string tape = folder + "/prog.cas";
    // One letter will do: the reader accepts the file as a tape without judging its content.
    std::ofstream(tape) << "x";
    const std::string pipe = folder + "/pipe";
    // Nobody writes to this pipe, so opening it for reading in the usual way would block; it has
    // to be refused by its type.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

    // action and error are compared in every row. The other expected values count only where
    // action is run, and elsewhere just fill the row.
    struct CASE {
        std::vector<std::string> arguments;
        COMMAND_LINE::ACTION action;
        std::string rom_dir;
        // The power of two, not the factor typed: "--speed 16" gives 4 and "--speed=2" gives 1.
        // Without the option it is -1, as 0 would mean x1.
        int speed;
        std::string tape;
        std::string error;
    };
    // Values may follow an option as the next argument or after "=". After "--" nothing is an
    // option any more, so "--speed" there is taken for a tape and fails as a missing file. Help
    // wins even when a valid tape comes before it.
    const CASE cases[] = {
        {{}, COMMAND_LINE::run, "", -1, "", ""},
        {{"--rom-dir", folder, "--speed", "16", tape},
         COMMAND_LINE::run,
         folder + "/",
         4,
         tape,
         ""},
        {{"--speed=2", "--rom-dir=" + folder + "/"}, COMMAND_LINE::run, folder + "/", 1, "", ""},
        {{"--", "--speed"},
         COMMAND_LINE::bad,
         "",
         -1,
         "",
         "cannot play tape --speed: No such file or directory"},
        {{tape, "--help"}, COMMAND_LINE::help, "", -1, "", ""},
        {{"-h"}, COMMAND_LINE::help, "", -1, "", ""},
        {{"--version"}, COMMAND_LINE::version, "", -1, "", ""},
        {{"--speed", "3"},
         COMMAND_LINE::bad,
         "",
         -1,
         "",
         "--speed takes 1, 2, 4, 8 or 16, not '3'"},
        {{"--speed"}, COMMAND_LINE::bad, "", -1, "", "--speed needs a value"},
        {{"--rom-dir", tape},
         COMMAND_LINE::bad,
         "",
         -1,
         "",
         "--rom-dir: '" + tape + "' is not a folder"},
        {{"--control-port", "0"},
         COMMAND_LINE::bad,
         "",
         -1,
         "",
         "--control-port takes a TCP port, 1 to 65535, not '0'"},
        {{"--control-port=65536"},
         COMMAND_LINE::bad,
         "",
         -1,
         "",
         "--control-port takes a TCP port, 1 to 65535, not '65536'"},
        {{"--control-port", "x1"},
         COMMAND_LINE::bad,
         "",
         -1,
         "",
         "--control-port takes a TCP port, 1 to 65535, not 'x1'"},
        {{"--fast"}, COMMAND_LINE::bad, "", -1, "", "unknown option --fast (see x07 --help)"},
        {{"-x"}, COMMAND_LINE::bad, "", -1, "", "unknown option -x (see x07 --help)"},
        {{tape, tape},
         COMMAND_LINE::bad,
         "",
         -1,
         "",
         "one tape at most: '" + tape + "' and '" + tape + "' given"},
        {{folder},
         COMMAND_LINE::bad,
         "",
         -1,
         "",
         "cannot play tape " + folder + ": it is a folder"},
        {{pipe}, COMMAND_LINE::bad, "", -1, "", "cannot play tape " + pipe + ": it is a pipe"},
        {{"/dev/null"},
         COMMAND_LINE::bad,
         "",
         -1,
         "",
         "cannot play tape /dev/null: it is a device"},
    };
    for (const CASE& c : cases) {
        // The arguments joined by spaces, so that a failure tells which row it belongs to.
        std::string name;
        for (const std::string& a : c.arguments)
            name += a + " ";
        const COMMAND_LINE line = read_command_line(c.arguments);
        EXPECT_EQ(line.action, c.action) << name;
        EXPECT_EQ(line.error, c.error) << name;
        // For help, version and bad arguments the remaining fields are left open: nothing here
        // depends on them.
        if (c.action != COMMAND_LINE::run) continue;
        EXPECT_EQ(line.rom_dir, c.rom_dir) << name;
        EXPECT_EQ(line.cpu_speed, c.speed) << name;
        EXPECT_EQ(line.tape, c.tape) << name;
    }
    // The table has no column for the port, so it is checked here. -1 lies outside the accepted 1
    // to 65535 and cannot be mistaken for a port.
    EXPECT_EQ(read_command_line({}).control_port, -1) << "off unless given";
    EXPECT_EQ(read_command_line({"--control-port", "6502"}).control_port, 6502);
}

// A file named .state is a save state to load, one at most, beside a tape.
TEST(CommandLine, AStateFileIsLoadedBesideATape) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    // The capitals are on purpose: the ending is matched without regard to case.
    const std::string tape = folder + "/prog.cas", state = folder + "/Game.STATE";
    std::ofstream(tape) << "x";
    std::ofstream(state) << "x";
    // The state comes first here and the text file does below, so files are told apart by their
    // endings, not by their position.
    COMMAND_LINE line = read_command_line({state, tape});
    EXPECT_EQ(line.action, COMMAND_LINE::run);
    EXPECT_EQ(line.state, state);
    EXPECT_EQ(line.tape, tape);
    // The same file given twice still counts as two; the reader does not merge equal paths.
    line = read_command_line({state, state});
    EXPECT_EQ(line.error, "one state at most: '" + state + "' and '" + state + "' given");
    // The ending decides the kind before the file is found missing, so the message speaks of
    // loading a state and not of playing a tape.
    line = read_command_line({folder + "/gone.state"});
    EXPECT_EQ(line.error, "cannot load state " + folder + "/gone.state: No such file or directory");
    // A folder named like one is no state.
    EXPECT_EQ(read_command_line({folder + "/"}).error,
              "cannot play tape " + folder + "/: it is a folder");
    // A text file is typed, one at most.
    const std::string text = folder + "/prog.bas";
    // Both .bas and .txt count as text, as the error for gone.txt below shows.
    std::ofstream(text) << "x";
    line = read_command_line({text, tape});
    EXPECT_EQ(line.text, text);
    EXPECT_EQ(line.tape, tape);
    EXPECT_EQ(read_command_line({text, text}).error,
              "one text at most: '" + text + "' and '" + text + "' given");
    EXPECT_EQ(read_command_line({folder + "/gone.txt"}).error,
              "cannot type " + folder + "/gone.txt: No such file or directory");
}

} // namespace
