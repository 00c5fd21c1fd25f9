/*
 * Builds small ROM images, runs x07-headless on them through the shell and collects what came of
 * it. A test writes its images into the directory first; the run then takes that directory as
 * --rom-dir, with standard output read from a pipe and stderr caught in a file there. Since each
 * run writes the same stderr file, runs in one directory must follow one another.
 */
#include "tools/headless_run.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

void write_basic_rom(const std::string& dir, const Z80_CODE& code) {
    std::vector<uint8_t> rom(20480, 0xFF);
    // Offset 0x13C3 (5059) leaves 15421 bytes for the code, which must not be longer: the copy
    // does not check.
    std::memcpy(&rom[0xC3C3 - 0xB000], code.bytes.data(), code.bytes.size());
    std::ofstream(dir + "BASIC.ROM", std::ios::binary)
        .write(reinterpret_cast<const char*>(rom.data()), static_cast<std::streamsize>(rom.size()));
    std::ofstream(dir + "FONT.ROM", std::ios::binary) << std::string(2048, '\0');
}

// Inside single quotes the shell changes nothing, so just the quote itself needs care: it's
// becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q.append("'\\''");
        else
            q.push_back(c);
    }
    q.push_back('\'');
    return q;
}

RESULT run_headless(const std::string& dir, const std::vector<std::string>& args,
                    const std::string& shell_setup, const std::string& wrapper) {
    std::string command = shell_setup + "exec " + wrapper + quote(X07_HEADLESS);
    for (const std::string& a : args)
        command.append(" ").append(quote(a));
    // The pipe from popen carries standard output alone, so stderr goes through a file.
    command.append(" 2>").append(quote(dir + "stderr.txt"));
    RESULT r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    std::size_t n;
    // Reads to the end before pclose waits, so that a program with much output is not stuck on a
    // full pipe.
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        r.out.append(buffer, n);
    int status = pclose(p);
    // A run ended by a signal gives -1, which no exit status can equal.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto err = read_file(dir + "stderr.txt");
    r.err.assign(err.begin(), err.end());
    return r;
}

std::string screen_with(const DOTS& dots) {
    std::string text;
    for (int y = 0; y < 32; y++)
        text += std::string(120, '.') + "\n";
    // A row is 120 characters and a newline, so dot (60, 16) is at 16 * 121 + 60 = 1996. An x of
    // 120 would overwrite the newline.
    for (auto [x, y] : dots)
        text[static_cast<std::size_t>(y * 121 + x)] = '#';
    return text;
}

void HeadlessTest::write_dots_image() {
    Z80_CODE code;
    for (auto [x, y] : dots)
        code.set_dot(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
    code.halt_loop();
    write_basic_rom(dir, code);
}

std::string unprivileged_wrapper() {
    // The trailing blank matters: the program's name is appended directly.
    return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
}

RESULT HeadlessTest::run(std::vector<std::string> args, const std::string& shell_setup,
                         const std::string& wrapper) {
    args.insert(args.begin(), {"--rom-dir", dir});
    return run_headless(dir, args, shell_setup, wrapper);
}

std::set<std::string> HeadlessTest::files_left() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name != "BASIC.ROM" && name != "FONT.ROM" && name != "stderr.txt") names.insert(name);
    }
    return names;
}

void HeadlessTest::write_text(const std::string& name, const std::string& text) const {
    std::ofstream(dir + name, std::ios::binary) << text;
}

std::string HeadlessTest::text_of(const std::string& name) const {
    auto bytes = read_file(dir + name);
    return std::string(bytes.begin(), bytes.end());
}
