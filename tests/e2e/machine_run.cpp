/*
 * Gives the end-to-end tests two ways to run the machine: x07-headless as a child process, whose
 * exit status and output streams are collected, and a HOST built in the test's own process and
 * stepped frame by frame. Child runs go through a shell command line, so each argument is quoted,
 * and their standard error passes through a file in the scratch folder. That folder is named after
 * the running test, which ties both run functions to a test in progress.
 */
#include "machine_run.h"

#include "common/config.h"
#include "x07/io.h"
#include "x07/machine.h"
#include "x07/screen_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

std::string firmware_dir() {
    return X07_FIRMWARE_DIR "/";
}

namespace {

// Inside single quotes the shell takes every character as it is except the single quote itself, so
// that one closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

} // namespace

HEADLESS_RUN run_headless(const std::vector<std::string>& arguments) {
    return run_headless_on(firmware_dir(), arguments);
}

HEADLESS_RUN run_headless_on(const std::string& rom_dir,
                             const std::vector<std::string>& arguments) {
    std::string errors_path = scratch_dir() + "stderr.txt";
    std::string command = shell_quoted(X07_HEADLESS) + " --rom-dir " + shell_quoted(rom_dir);
    for (const std::string& a : arguments) {
        command += ' ';
        command += shell_quoted(a);
    }
    command += " 2>";
    command += shell_quoted(errors_path);

    HEADLESS_RUN run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    // pclose waits for the child, so the error file is complete when it is read below. A child
    // that did not exit normally gives -1, the same status as a pipe that could not be opened.
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errors(errors_path);
    run.errors.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
    return run;
}

bool split_print_text(const std::string& text, SCREEN& screen) {
    std::istringstream in(text);
    std::string line;
    std::size_t n = 0;
    while (std::getline(in, line)) {
        // A fifth line fails here and fewer than four fail at the end; a newline after the last
        // line adds no line of its own.
        if (n == screen.size()) return false;
        screen[n++] = line;
    }
    return n == screen.size();
}

LIVE_MACHINE::LIVE_MACHINE(const std::string& rom_dir) {
    PLATFORM platform;
    platform.clock = &clock;
    platform.window = &window;
    platform.sound = &sound;
    platform.desktop = &desktop;
    set_default_config();
    host = std::make_unique<HOST>(platform, rom_dir);
}

LIVE_MACHINE::~LIVE_MACHINE() = default;

void LIVE_MACHINE::run(int frames) {
    for (int i = 0; i < frames; i++)
        host->run_frame();
}

void LIVE_MACHINE::type(const std::string& text) {
    desktop.clipboard = text;
    host->start_paste();
    while (host->pasting())
        host->run_frame();
}

void LIVE_MACHINE::key_down(int key) {
    host->press_key(key);
}

void LIVE_MACHINE::key_up(int key) {
    host->release_key(key);
}

void LIVE_MACHINE::press(int key) {
    key_down(key);
    run(4);
    key_up(key);
    run(1);
}

void LIVE_MACHINE::reset() {
    host->reset();
    run(60);
}

SCREEN LIVE_MACHINE::text() {
    return screen_lines(read_screen_codes(io()));
}

IO& LIVE_MACHINE::io() {
    return *host->machine->io;
}

namespace {

// A folder of this process's own (several test runs may share the machine), removed at exit:
// the removal is registered after the path exists, so it runs before the path is destroyed.
const std::filesystem::path& process_dir() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "x07-e2e-XXXXXX").string();
        return std::filesystem::path(mkdtemp(pattern.data()) ? pattern : "");
    }();
    static const bool removed_at_exit =
        std::atexit([] { std::filesystem::remove_all(process_dir()); }) == 0;
    (void)removed_at_exit;
    return dir;
}

} // namespace

std::string scratch_dir() {
    // There is a current test only while one is running, so this must not be called from a static
    // initialiser.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name)
        if (c == '/') c = '_';
    std::filesystem::path dir = process_dir() / name;
    // A folder that exists already is no error: later calls in the same test return the same path
    // with its files still there.
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}
