// The save-state format: checksum, sections, and the reader's refusals.

#include "state/crc32.h"
#include "state/state_file.h"
#include "state/state_reader.h"
#include "state/state_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The third argument carries the checksum of the bytes before, so a checksum can be continued over
// several buffers. Splits 0 and 9 make one of the two pieces empty, which must leave the result
// unchanged.
TEST(StateFormat, Crc32MatchesTheStandardCheckValue) {
    const char* text = "123456789";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    EXPECT_EQ(crc32(bytes, 9), 0xCBF43926u);
    // In pieces of every length, as over several areas.
    for (std::size_t split = 0; split <= 9; split++)
        EXPECT_EQ(crc32(bytes + split, 9 - split, crc32(bytes, split)), 0xCBF43926u) << split;
}

TEST(StateFormat, SectionsComeBackAsWritten) {
    STATE_WRITER out;
    out.begin_section("ONE ");
    out.put_u8(0xAB);
    out.put_bool(true);
    out.put_u16(0xBEEF);
    out.put_i32(-5);
    // Needs more than 32 bits, so a value cut to its low half would come back as 0.
    out.put_i64(-(int64_t(1) << 40));
    out.put_string("tape.cas");
    out.end_section();
    out.begin_section("TWO ");
    out.end_section();
    const std::vector<uint8_t> bytes = out.finish();
    // Stops at 12 bytes because the state's whole length follows there and varies with the
    // content.
    EXPECT_EQ(0, std::memcmp(bytes.data(), "X07STATE\x01\0\0\0", 12));

    std::vector<STATE_SECTION> sections;
    std::string error;
    // Asserts rather than expects, since the code below indexes the sections.
    ASSERT_TRUE(split_state(bytes.data(), bytes.size(), &sections, &error)) << error;
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].tag, "ONE ");
    EXPECT_EQ(sections[1].tag, "TWO ");
    EXPECT_EQ(sections[1].size, 0u);

    // Values carry no type marks, so the reads must repeat the order and widths of the writes
    // above.
    STATE_READER in(sections[0].data, sections[0].size, "ONE");
    EXPECT_EQ(in.get_u8(), 0xAB);
    EXPECT_TRUE(in.get_bool());
    EXPECT_EQ(in.get_u16(), 0xBEEF);
    EXPECT_EQ(in.get_i32(), -5);
    EXPECT_EQ(in.get_i64(), -(int64_t(1) << 40));
    EXPECT_EQ(in.get_string(100), "tape.cas");
    EXPECT_TRUE(in.finish()) << in.error();
}

TEST(StateFormat, TheReaderRefusesWhatASectionCannotHold) {
    // Read in order: a little-endian 7, a byte 2 that is no valid flag, then four more bytes.
    // After one 32-bit read, 9 - 4 = 5 bytes are left.
    const uint8_t data[] = {7, 0, 0, 0, 2, 200, 0, 0, 0};
    struct CASE {
        const char* name;
        void (*read)(STATE_READER&);
        const char* reason;
    };
    const CASE cases[] = {
        {"past the end",
         [](STATE_READER& r) {
             // Takes 8 of the 9 bytes, so the second read runs out.
             r.get_i64();
             r.get_i64();
         },
         "shorter than its content"},
        {"bytes left", [](STATE_READER& r) { r.get_i32(); }, "longer than its content (5 bytes"},
        {"out of range", [](STATE_READER& r) { r.get_i32(0, 6); }, "7 lies outside 0 to 6"},
        {"flag",
         [](STATE_READER& r) {
             r.get_i32();
             r.get_bool();
         },
         "neither 0 nor 1"},
        {"long text", [](STATE_READER& r) { r.get_string(6); }, "7 characters is too long"},
    };
    for (const CASE& c : cases) {
        STATE_READER in(data, sizeof data, "TEST");
        c.read(in);
        // Reads return no failure themselves; it shows here. The range and flag cases also leave
        // bytes unread, yet must still report their own, earlier reason.
        EXPECT_FALSE(in.finish()) << c.name;
        EXPECT_NE(in.error().find("the TEST section"), std::string::npos) << in.error();
        EXPECT_NE(in.error().find(c.reason), std::string::npos) << c.name << ": " << in.error();
    }
}

} // namespace
