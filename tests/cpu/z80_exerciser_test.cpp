// The public Z80 instruction exercisers, run to completion on the CP/M system: zexdoc with memory
// reached through page tables, zexall through the memory operations.

#include "cpm_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct RESULT {
    int ok = 0;
    std::map<std::string, std::string> errors; // test name -> crc found
    bool completed = false;
};

// Splits the exerciser's report into its "name.... OK" and "name.... ERROR ..." lines.
RESULT parse(const std::string& output) {
    RESULT result;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::erase(line, '\r');
        size_t dots = line.find("..");
        if (line.find("Tests complete") != std::string::npos) result.completed = true;
        if (dots == std::string::npos) continue;
        std::string name = line.substr(0, dots);
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "OK") == 0) {
            ++result.ok;
        } else if (size_t found = line.find("found:"); found != std::string::npos) {
            result.errors[name] = line.substr(found + 6, 8);
        }
    }
    return result;
}

RESULT run_exerciser(const std::string& file, bool pages) {
    std::string path = std::string(X07_ZEX_DIR) + "/" + file;
    if (!std::filesystem::exists(path)) return {};
    static CPM_SYSTEM system; // 64 KB: kept off the stack
    system.offer_pages = pages;
    if (!system.load(path)) {
        ADD_FAILURE() << system.error;
        return {};
    }
    EXPECT_TRUE(system.run(int64_t(100) * 1000 * 1000 * 1000)) << "did not finish";
    return parse(system.output);
}

constexpr int exerciser_tests = 67;

TEST(Z80Exerciser, ZexdocPassesEveryTest) {
    if (!std::filesystem::exists(std::string(X07_ZEX_DIR) + "/zexdoc.com"))
        GTEST_SKIP() << "zexdoc.com not found in " << X07_ZEX_DIR << ": skipped";
    RESULT result = run_exerciser("zexdoc.com", true);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.ok, exerciser_tests);
    for (const auto& [name, crc] : result.errors)
        ADD_FAILURE() << name << " found crc " << crc;
}

TEST(Z80Exerciser, ZexallDiffersOnlyWhereTheFlagRulesAreOurOwn) {
    if (!std::filesystem::exists(std::string(X07_ZEX_DIR) + "/zexall.com"))
        GTEST_SKIP() << "zexall.com not found in " << X07_ZEX_DIR << ": skipped";
    // BIT n,r and BIT n,(HL) take bits 5 and 3 from the tested bit alone; the silicon copies
    // them from the whole register, and for (HL) from an internal address latch.
    const std::map<std::string, std::string> expected_errors = {
        {"bit n,<b,c,d,e,h,l,(hl),a>", "e6624aeb"},
    };
    RESULT result = run_exerciser("zexall.com", false);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.errors, expected_errors);
    EXPECT_EQ(result.ok, exerciser_tests - int(expected_errors.size()));
}

} // namespace
