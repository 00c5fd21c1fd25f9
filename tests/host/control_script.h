#pragma once

// Every command of the control protocol with what its answer holds, for the tests of the
// protocol on standard input and on the desktop's port. The commands work on a directory of
// the test's own: `prepare` writes the small program and the tape they use there.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

struct CONTROL_CASE {
    std::string command;
    std::string answer; // a part of the one answer line
};

// At 0x4000: stores 0x5A at 0x4100, then stays in a loop at 0x4005.
inline const std::vector<uint8_t> control_program = {0x3E, 0x5A, 0x32, 0x00, 0x41, 0x18, 0xFE};

inline void prepare_control_files(const std::string& dir) {
    std::ofstream(dir + "prog.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(control_program.data()),
               std::streamsize(control_program.size()));
    std::ofstream(dir + "play.cas", std::ios::binary) << "X07T";
}

inline std::vector<CONTROL_CASE> control_script(const std::string& dir, bool screenshot = true) {
    const std::string ok = "{\"ok\":true,\"command\":";
    std::vector<CONTROL_CASE> cases = {
        {"timeout 900", ok + "\"timeout\",\"timeout\":900}"},
        // At least the frames asked for (the desktop's machine runs on meanwhile).
        {"run 60", ok + "\"run\",\"frames\":"},
        {"type ABC", ok + "\"type\",\"frames\":"},
        {"until-text ABC", ok + "\"until-text\",\"frames\":"},
        {"screen", "ABC"},
        {"key down BREAK", ok + "\"key\"}"},
        {"run 5", ok + "\"run\",\"frames\":"},
        {"key up BREAK", ok + "\"key\"}"},
        {"load " + dir + "prog.bin@4000", ok + "\"load\",\"address\":\"4000\",\"count\":7}"},
        {"poke 4100 00", ok + "\"poke\",\"address\":\"4100\",\"count\":1}"},
        {"peek 4000 7", ok + "\"peek\",\"address\":\"4000\",\"bytes\":\"3E5A32004118FE\"}"},
        {"registers PC=4000 HL=1234", "\"HL\":\"1234\",\"IX\""},
        {"until-pc 4005", "\"PC\":\"4005\""},
        {"peek 4100", "\"bytes\":\"5A\"}"},
        {"save-state " + dir + "a.state", ok + "\"save-state\""},
        {"poke 4100 11", ok + "\"poke\""},
        {"load-state " + dir + "a.state", ok + "\"load-state\""},
        {"peek 4100", "\"bytes\":\"5A\"}"},
        {"tape rec " + dir + "rec.cas", ok + "\"tape\",\"tape\":\"rec\"}"},
        {"tape close", ok + "\"tape\",\"tape\":\"close\"}"},
        {"tape play " + dir + "play.cas", ok + "\"tape\",\"tape\":\"play\"}"},
        {"tape close", ok + "\"tape\",\"tape\":\"close\"}"},
        {"registers", "\"registers\":{\"AF\":"},
        // Malformed and unknown commands: an error each, and nothing changes.
        {"", "{\"ok\":false,\"command\":\"\",\"error\":\"an empty line is no command\"}"},
        {"spin 3", "{\"ok\":false,\"command\":\"spin\",\"error\":\"unknown command 'spin'"},
        {"peek 10000", "{\"ok\":false,\"command\":\"peek\""},
        {"poke 4100 5", "{\"ok\":false,\"command\":\"poke\""},
        {"poke 4100 zz", "{\"ok\":false,\"command\":\"poke\""},
        {"run -1", "{\"ok\":false,\"command\":\"run\""},
        {"key down NOPE", "{\"ok\":false,\"command\":\"key\""},
        {"key sideways A", "{\"ok\":false,\"command\":\"key\""},
        {"registers QQ=1", "{\"ok\":false,\"command\":\"registers\""},
        {"registers A=100", "{\"ok\":false,\"command\":\"registers\""},
        {"tape spin", "{\"ok\":false,\"command\":\"tape\""},
        {"load " + dir + "none.bin@4000", "{\"ok\":false,\"command\":\"load\""},
        {"load " + dir + "prog.bin@B000", "is not RAM"},
        {"load " + dir + "prog.bin@5FFC", "would cross the end of RAM"},
        {"until-pc", "{\"ok\":false,\"command\":\"until-pc\""},
        {"type", "{\"ok\":false,\"command\":\"type\""},
        {"type A\\q", "{\"ok\":false,\"command\":\"type\""},
        {"timeout 0", "{\"ok\":false,\"command\":\"timeout\""},
        {"screen now", "{\"ok\":false,\"command\":\"screen\""},
        {"peek 4100", "\"bytes\":\"5A\"}"},
        {"timeout 3", ok + "\"timeout\""},
        {"until-text NEVER SEEN", "{\"ok\":false,\"command\":\"until-text\",\"error\":\"'NEVER "
                                  "SEEN' did not appear within 3 frames\"}"},
        {"until-pc 0x0001", "{\"ok\":false,\"command\":\"until-pc\",\"error\":\"0x0001 was not "
                            "reached within 3 frames\"}"},
    };
    if (screenshot) cases.push_back({"screenshot " + dir + "shot.png 2", ok + "\"screenshot\""});
    return cases;
}
