// Replays fuzz inputs without libFuzzer: every file named on the command line, or found in a
// named directory, is given to the target once. Exits non-zero when there was nothing to replay.
//
// With --random SECONDS [SEED] it gives the target random inputs (up to 400 bytes) for that
// long instead, for the targets whose runs are long and gain more from speed than from
// libFuzzer's guidance; each input is written to random-input in the current folder before it
// runs, so the one that stops the run can be given again. It prints the inputs run and their
// rate.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

int replay(const std::filesystem::path& file) {
    // Named first, so that the input that fails is the last one shown.
    std::printf("%s\n", file.c_str());
    std::fflush(stdout);
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    // As under libFuzzer, an empty input still comes with a valid pointer.
    const uint8_t none = 0;
    LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
    return 1;
}

int run_random(double seconds, uint32_t seed) {
    using clock = std::chrono::steady_clock;
    std::mt19937 random(seed);
    const auto start = clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    long count = 0;
    std::vector<uint8_t> bytes;
    while (clock::now() < end) {
        bytes.resize(random() % 401);
        for (uint8_t& b : bytes)
            b = uint8_t(random());
        std::ofstream("random-input", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        const uint8_t none = 0;
        LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
        count++;
    }
    const double taken = std::chrono::duration<double>(clock::now() - start).count();
    std::printf("random inputs of seed %u: %ld in %.0f s, %.1f a second\n", seed, count, taken,
                count / taken);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--random")
        return run_random(std::atof(argv[2]), argc >= 4 ? uint32_t(std::atol(argv[3])) : 1);
    int count = 0;
    for (int i = 1; i < argc; i++) {
        std::filesystem::path path = argv[i];
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
                if (entry.is_regular_file()) count += replay(entry.path());
        } else {
            count += replay(path);
        }
    }
    std::printf("replayed %d inputs\n", count);
    return count > 0 ? 0 : 1;
}
