// x07-headless --control with the open firmware: every command answered in order on standard
// output, malformed input refused without harm, a burst of 10,000 commands.

#include "host/control.h"
#include "host/control_script.h"
#include "machine_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

// One run of the program. The status stays -1 unless the process ends by itself with an exit code,
// and answers holds one entry per output line, so answer i belongs to command i.
struct CONTROL_RUN {
    int status = -1;
    std::vector<std::string> answers;
};

// Runs x07-headless --control with the commands on its standard input.
CONTROL_RUN run_control(const std::string& dir, const std::vector<std::string>& commands) {
    // The commands go through a file, not a second pipe: the test then only reads, and neither
    // side can block while the other waits for it.
    std::string input = dir + "commands.txt";
    {
        // The inner scope closes the stream, which flushes it, before the shell opens the file.
        std::ofstream out(input, std::ios::binary);
        for (const std::string& c : commands)
            out << c << '\n';
    }
    // Errors go to a file of their own, so that the pipe carries answers alone and their count can
    // be compared with the commands.
    std::string command = std::string("'") + X07_HEADLESS + "' --rom-dir '" + firmware_dir() +
                          "' --clock '2030-01-02 03:04:05' --control < '" + input + "' 2>'" + dir +
                          "stderr.txt'";
    CONTROL_RUN run;
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[65536];
    size_t n;
    // Reads to the end of the output before pclose, so the process is never left writing to a
    // closed pipe.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        run.answers.push_back(line);
    return run;
}

TEST(CONTROL_STDIN, EveryCommandIsAnsweredInOrder) {
    std::string dir = scratch_dir();
    prepare_control_files(dir);
    std::vector<CONTROL_CASE> cases = control_script(dir);
    std::vector<std::string> commands;
    for (const CONTROL_CASE& c : cases)
        commands.push_back(c.command);
    commands.push_back("quit");
    commands.push_back("screen"); // after quit: never read
    CONTROL_RUN run = run_control(dir, commands);
    EXPECT_EQ(run.status, 0);
    // Stops the test here on a wrong count, because the checks below index the answers. The one
    // extra answer is that of quit; "screen" gets none.
    ASSERT_EQ(run.answers.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_NE(run.answers[i].find(cases[i].answer), std::string::npos)
            << cases[i].command << "\n"
            << run.answers[i];
    EXPECT_EQ(run.answers.back(), "{\"ok\":true,\"command\":\"quit\"}");
    // The runner's machine runs only for the commands: exactly the frames asked for.
    EXPECT_EQ(run.answers[1], "{\"ok\":true,\"command\":\"run\",\"frames\":60}");
    // The files the commands wrote.
    EXPECT_TRUE(std::ifstream(dir + "a.state").good());
    EXPECT_TRUE(std::ifstream(dir + "rec.cas").good());
    std::ifstream png(dir + "shot.png", std::ios::binary);
    std::string magic(4, '\0');
    png.read(magic.data(), 4);
    EXPECT_EQ(magic, "\x89PNG");
}

TEST(CONTROL_STDIN, ABurstOfCommandsAndMalformedInputLeaveTheMachineRunningAndRight) {
    std::string dir = scratch_dir();
    std::vector<std::string> commands;
    // The empty line is among them: it too must get an answer, or every later answer would shift
    // by one.
    const char* malformed[] = {"",    "peek",          "poke 4000",        "\x01\x02\xFF garbage",
                               "run", "registers PC=", "until-pc nowhere", "type \\"};
    for (int i = 0; i < 10000; ++i) {
        uint8_t value = uint8_t(i);
        char poke[32];
        // 0x100 is a multiple of 4, so the pokes of case 0 reach only every fourth address, each
        // with a value equal to the address's low byte.
        std::snprintf(poke, sizeof poke, "poke %04X %02X", 0x4000 + i % 0x100, value);
        switch (i % 4) {
        case 0: commands.push_back(poke); break;
        // Dividing by 4 first steps through the table entry by entry: i = 1, 5, 9 take entries 0,
        // 1, 2, and i = 33 starts again at 0.
        case 1: commands.push_back(malformed[(i / 4) % std::size(malformed)]); break;
        case 2: commands.push_back("registers"); break;
        default: commands.push_back("run 0"); break;
        }
    }
    // A line far longer than any command.
    commands.push_back(std::string(CONTROL::longest_line + 10, 'x'));
    // Shows that the refused long line was dropped whole and the next line is read as a command.
    // These last commands have the answers 10001 to 10003.
    commands.push_back("peek 40FC 1");
    commands.push_back("type ZZ");
    commands.push_back("until-text ZZ");
    CONTROL_RUN run = run_control(dir, commands);
    // No quit was sent: the end of the input must also end the program with status 0.
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.answers.size(), commands.size());
    int refused = 0;
    for (std::size_t i = 0; i < 10000; ++i) {
        bool ok = run.answers[i].starts_with("{\"ok\":true");
        EXPECT_EQ(ok, i % 4 != 1) << commands[i] << "\n" << run.answers[i];
        refused += !ok;
    }
    EXPECT_EQ(refused, 2500);
    EXPECT_EQ(run.answers[10000],
              "{\"ok\":false,\"command\":\"\",\"error\":\"the line is too long\"}");
    // The last poke at 0x40FC was command 9980, of value 9980 & 0xFF.
    EXPECT_EQ(run.answers[10001], "{\"ok\":true,\"command\":\"peek\",\"address\":\"40FC\","
                                  "\"bytes\":\"FC\"}");
    EXPECT_NE(run.answers[10003].find("{\"ok\":true,\"command\":\"until-text\""), std::string::npos)
        << run.answers[10003];
}

} // namespace
