/*
 * Checks how the settings are laid out in x07.cfg, loaded from it and saved to it. The tests work
 * on the global config: some save it and inspect the bytes, others write crafted bytes, load them
 * and compare the fields. The layout they rely on is the version at 0, eight tape slots of 260
 * bytes from 4, and four 32-bit values at 2084, 2088, 2092 and 2096, 2100 bytes in all.
 */
#include "common/config.h"
#include "device/small_disk.h"
#include "device/test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds the value byte by byte, so the result does not depend on the host's byte order. The top
// byte is made unsigned before its shift, since a set bit 7 would otherwise land in the sign bit
// of an int.
uint32_t get32(const std::vector<uint8_t>& bytes, size_t offset) {
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           uint32_t(bytes[offset + 3]) << 24;
}

void put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; i++)
        bytes[offset + i] = uint8_t(value >> (8 * i));
}

// A file image holding the defaults with the given version.
std::vector<uint8_t> image(int32_t version) {
    // Zero bytes already stand for empty tape names and for the other numeric defaults; only the
    // version and the sound rate need a value.
    std::vector<uint8_t> bytes(2100, 0);
    put32(bytes, 0, uint32_t(version));
    put32(bytes, 2092, 5);
    return bytes;
}

void expect_defaults() {
    // The version is checked too, so a rejected file must not leave its own version number behind.
    EXPECT_EQ(config.version, 22);
    for (int slot = 0; slot < 8; slot++)
        EXPECT_EQ(recent_tape(slot), "") << slot;
    EXPECT_EQ(config.cpu_speed, 0);
    EXPECT_EQ(config.screen_mode, 0);
    EXPECT_EQ(config.sound_rate, 5);
    EXPECT_EQ(config.sound_latency, 0);
}

class Settings : public ::testing::Test {
  protected:
    // config outlives each test, so it is reset here to keep one test's changes out of the next.
    void SetUp() override { set_default_config(); }
    TEMP_DIR dir;
};

TEST_F(Settings, FileNameIsX07CfgInTheDirectory) {
    EXPECT_EQ(config_file_name("/opt/x07/"), "/opt/x07/x07.cfg");
}

TEST_F(Settings, RoundTripKeepsEveryFieldLittleEndian) {
    for (int slot = 0; slot < 8; slot++)
        set_recent_tape(slot, "/tapes/t" + std::to_string(slot));
    config.cpu_speed = 3;
    config.screen_mode = 2;
    // Four different bytes make a swapped byte order visible: the low byte 0x04 must come first in
    // the file, at 2092, and 0x01 last, at 2095.
    config.sound_rate = 0x01020304;
    config.sound_latency = -2;
    ASSERT_TRUE(save_config(dir.prefix()));

    std::vector<uint8_t> bytes = dir.read("x07.cfg");
    ASSERT_EQ(bytes.size(), 2100u);
    EXPECT_EQ(get32(bytes, 0), 22u);
    // Slot 5 starts at 4 + 1300 = 1304; the string ends at the slot's first NUL.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[4 + 260 * 5])), "/tapes/t5");
    EXPECT_EQ(get32(bytes, 2084), 3u);
    EXPECT_EQ(get32(bytes, 2088), 2u);
    EXPECT_EQ(bytes[2092], 0x04);
    EXPECT_EQ(bytes[2095], 0x01);
    // -2 is stored in two's complement.
    EXPECT_EQ(get32(bytes, 2096), 0xFFFFFFFEu);

    // Clears the fields so that the values compared below can only come from the file.
    set_default_config();
    load_config(dir.prefix());
    for (int slot = 0; slot < 8; slot++)
        EXPECT_EQ(recent_tape(slot), "/tapes/t" + std::to_string(slot));
    EXPECT_EQ(config.cpu_speed, 3);
    EXPECT_EQ(config.screen_mode, 2);
    EXPECT_EQ(config.sound_rate, 0x01020304);
    EXPECT_EQ(config.sound_latency, -2);
}

TEST_F(Settings, ForeignOrTooShortFilesGiveTheDefaults) {
    struct CASE {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> v21 = image(21);
    // A speed of 4 differs from both the default 0 and the 2 set before loading, so the check
    // fails if the old file's fields are taken over.
    put32(v21, 2084, 4);
    // A correct version with nothing after it still counts as too short; the next case cannot even
    // hold the version.
    std::vector<uint8_t> four = {22, 0, 0, 0};
    std::vector<uint8_t> three = {22, 0, 0};
    for (const CASE& c : {CASE{"version 21", v21}, CASE{"4 bytes", four}, CASE{"3 bytes", three},
                          CASE{"empty", {}}}) {
        SCOPED_TRACE(c.name);
        dir.write("x07.cfg", c.bytes);
        config.cpu_speed = 2; // not what the file says
        set_recent_tape(0, "stale");
        load_config(dir.prefix());
        expect_defaults();
    }
}

TEST_F(Settings, MissingFileGivesTheDefaults) {
    config.sound_rate = 1;
    load_config(dir.prefix());
    expect_defaults();
}

TEST_F(Settings, ShortFileKeepsTheDefaultsBeyondItsEnd) {
    std::vector<uint8_t> bytes = image(22);
    // The seven bytes include the terminating NUL.
    std::memcpy(&bytes[4], "/a.cas", 7);
    put32(bytes, 2084, 2);
    put32(bytes, 2088, 1);
    // Cutting at 2092 drops sound_rate and sound_latency, so these two must come out as 5 and 0.
    bytes.resize(2092); // ends after screen_mode
    dir.write("x07.cfg", bytes);
    load_config(dir.prefix());
    EXPECT_EQ(recent_tape(0), "/a.cas");
    EXPECT_EQ(config.cpu_speed, 2);
    EXPECT_EQ(config.screen_mode, 1);
    EXPECT_EQ(config.sound_rate, 5);
    EXPECT_EQ(config.sound_latency, 0);
}

TEST_F(Settings, OutOfRangeValuesLoadAsWritten) {
    std::vector<uint8_t> bytes = image(22);
    // The loader is expected to hand the 9 on unchanged, neither clamped nor replaced by the
    // default 5.
    put32(bytes, 2092, 9);
    dir.write("x07.cfg", bytes);
    load_config(dir.prefix());
    EXPECT_EQ(config.sound_rate, 9);
}

TEST_F(Settings, SlotWithoutNulIsReadWithinTheSlot) {
    std::vector<uint8_t> bytes = image(22);
    // Fills bytes 524 to 783, the whole of slot 2, leaving no NUL in it. A read that ran on would
    // pick up "next" from slot 3; the expected result is 259 characters, one less than the slot.
    std::fill(&bytes[4 + 260 * 2], &bytes[4 + 260 * 3], 'a');
    std::memcpy(&bytes[4 + 260 * 3], "next", 5);
    dir.write("x07.cfg", bytes);
    load_config(dir.prefix());
    EXPECT_EQ(recent_tape(2), std::string(259, 'a'));
    EXPECT_EQ(recent_tape(3), "next");
}

TEST_F(Settings, LongPathIsCutToTheSlot) {
    // A slot of 260 bytes holds 259 characters and the NUL, so 41 of the 300 are dropped.
    set_recent_tape(7, std::string(300, 'p'));
    set_recent_tape(6, "six");
    EXPECT_EQ(recent_tape(7), std::string(259, 'p'));
    EXPECT_EQ(recent_tape(6), "six");
}

TEST_F(Settings, SavedFileIsAlways2100Bytes) {
    // A longer file from elsewhere is replaced, not overwritten in place.
    dir.write("x07.cfg", std::vector<uint8_t>(5000, 0xAA));
    // Empty and completely filled slots must give the same size, as the names are stored at fixed
    // width.
    for (bool filled : {false, true}) {
        set_default_config();
        if (filled)
            for (int slot = 0; slot < 8; slot++)
                set_recent_tape(slot, std::string(259, 'x'));
        ASSERT_TRUE(save_config(dir.prefix()));
        EXPECT_EQ(std::filesystem::file_size(dir.file("x07.cfg")), 2100u) << filled;
    }
}

TEST_F(Settings, SaveThatCannotWriteReportsFailure) {
    // Runs as root in some environments, where permissions do not stop a write: use places
    // that cannot hold the file whoever writes.
    std::filesystem::create_directory(dir.file("x07.cfg"));
    EXPECT_FALSE(save_config(dir.prefix()));              // the file name is a directory
    EXPECT_FALSE(save_config(dir.file("missing") + "/")); // the directory does not exist
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
    // Nothing is left behind beside the file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}

// Sorted because a directory iterator gives its entries in no particular order.
std::vector<std::string> names_in(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(Settings, FullDiskKeepsThePreviousSettings) {
    SMALL_DISK disk(dir.file("disk"), 16);
    // Without the mount there is no disk to fill, so the test is skipped instead of failing.
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here";
    config.cpu_speed = 3;
    set_recent_tape(0, "/tapes/kept.cas");
    ASSERT_TRUE(save_config(disk.prefix()));
    // The bytes of the good save, to be compared after the failed one.
    const std::vector<uint8_t> before = TEMP_DIR::read_file(disk.prefix() + "x07.cfg");
    ASSERT_EQ(before.size(), 2100u);

    disk.fill();
    config.cpu_speed = 1;
    set_recent_tape(0, "/tapes/new.cas");
    EXPECT_FALSE(save_config(disk.prefix()));
    EXPECT_EQ(TEMP_DIR::read_file(disk.prefix() + "x07.cfg"), before);
    // A partly written temporary file left by the failed save would show up here as a third name.
    EXPECT_EQ(names_in(disk.prefix()), (std::vector<std::string>{"filler", "x07.cfg"}));
    // Loading must bring back speed 3 and the kept tape over the newer values still in config.
    load_config(disk.prefix());
    EXPECT_EQ(config.cpu_speed, 3);
    EXPECT_EQ(recent_tape(0), "/tapes/kept.cas");
}

TEST_F(Settings, SaveThroughALinkReplacesTheLinkedFile) {
    std::filesystem::create_directory(dir.file("real"));
    // Ten bytes at first, so the later size of 2100 proves that the save reached the file behind
    // the link.
    dir.write("real/settings", std::vector<uint8_t>(10, 0));
    // The mode is set explicitly so that the check after the save can tell whether the replaced
    // file kept it.
    std::filesystem::permissions(dir.file("real/settings"), std::filesystem::perms(0640));
    std::filesystem::create_symlink(dir.file("real/settings"), dir.file("x07.cfg"));
    config.screen_mode = 1;
    ASSERT_TRUE(save_config(dir.prefix()));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("x07.cfg")));
    EXPECT_EQ(std::filesystem::file_size(dir.file("real/settings")), 2100u);
    EXPECT_EQ(std::filesystem::status(dir.file("real/settings")).permissions(),
              std::filesystem::perms(0640));
    EXPECT_EQ(names_in(dir.file("real")), (std::vector<std::string>{"settings"}));
    // Puts screen_mode back to 0, so the 1 expected below has to be read through the link.
    set_default_config();
    load_config(dir.prefix());
    EXPECT_EQ(config.screen_mode, 1);
}

} // namespace
