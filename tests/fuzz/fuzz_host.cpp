/*
 * Gives a fuzz target a private scratch directory and a byte reader over its input. A target
 * writes its input out as files under that directory, runs the code being tested on them and
 * passes each property to the check, which aborts on failure.
 */
#include "fuzz_host.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

FUZZ_HOST::FUZZ_HOST() {
    // In memory where possible: the targets write and sync small files on every run.
    std::error_code ignored;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ignored)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string.
    // The slash is added only afterwards, because path() joins names by plain concatenation.
    std::string pattern = (base / "x07-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("x07 fuzz: cannot create a scratch directory");
        std::abort();
    }
    directory = pattern + "/";
}

FUZZ_HOST::~FUZZ_HOST() {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

void FUZZ_HOST::get_local_time(int32_t out[8]) {
    const int32_t fixed[8] = {2024, 3, 6, 3, 14, 30, 5, 0};
    for (int i = 0; i < 8; i++)
        out[i] = fixed[i];
}

void FUZZ_HOST::write_file(const std::string& name, const uint8_t* bytes, std::size_t size) const {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

std::vector<uint8_t> FUZZ_HOST::read_file(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string FUZZ_INPUT::take(std::size_t count) {
    // Clamping keeps position at or below size, so left() cannot wrap around: with 3 bytes left,
    // take(10) returns 3 and leaves 0.
    if (count > left()) count = left();
    std::string text(reinterpret_cast<const char*>(data + position), count);
    position += count;
    return text;
}

void fuzz_check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "x07 fuzz: property broken: %s\n", what);
    std::abort();
}
