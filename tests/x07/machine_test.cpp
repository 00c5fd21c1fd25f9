#include "common/config.h"
#include "cpu/z80.h"
#include "device/event.h"
#include "device/test_host.h"
#include "x07/beep.h"
#include "x07/io.h"
#include "x07/machine.h"
#include "x07/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class Machine : public ::testing::Test {
  protected:
    // The config is global, so a speed set by one test would otherwise carry over into the next.
    void SetUp() override { set_default_config(); }

    // Declared before host because members are initialized in this order and host takes its prefix
    // from images.
    TEMP_DIR images;
    TEST_HOST host{images.prefix()};
};

TEST_F(Machine, DevicesAreListedAndNumberedInCreationOrder) {
    MACHINE machine(&host);
    std::vector<DEVICE*> expected = {machine.placeholder, machine.event, machine.beep,
                                     machine.cpu,         machine.io,    machine.memory};
    std::vector<DEVICE*> listed;
    DEVICE* previous = nullptr;
    // Walking forward while comparing prev_device with the last node visited checks both link
    // directions in one pass.
    for (DEVICE* d = machine.first_device; d; d = d->next_device) {
        EXPECT_EQ(d->device_id, int32_t(listed.size()));
        EXPECT_EQ(d->prev_device, previous);
        EXPECT_EQ(d->machine, &machine);
        EXPECT_EQ(d->host, &host);
        listed.push_back(d);
        previous = d;
    }
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(machine.last_device, machine.memory);

    // A device created later joins the end of the list (and is owned by the machine).
    DEVICE* extra = new DEVICE(&machine, &host);
    EXPECT_EQ(extra->device_id, 6);
    EXPECT_EQ(extra->prev_device, machine.memory);
    EXPECT_EQ(machine.memory->next_device, extra);
    EXPECT_EQ(machine.last_device, extra);
}

TEST_F(Machine, DevicesAreWiredToTheirPartners) {
    MACHINE machine(&host);
    EXPECT_EQ(machine.event->cpu_count, 1);
    EXPECT_EQ(machine.event->cpus[0], machine.cpu);
    EXPECT_EQ(machine.event->sound_device_count, 1);
    EXPECT_EQ(machine.event->sound_devices[0], machine.beep);
    EXPECT_EQ(machine.io->beeper, machine.beep);
    EXPECT_EQ(machine.io->beeper_gate_signal, 0);
    EXPECT_EQ(machine.io->beeper_tone_signal, 3);
    EXPECT_EQ(machine.io->processor, machine.cpu);
    EXPECT_EQ(machine.io->message_interrupt, 1);
    EXPECT_EQ(machine.io->tape_interrupt, 2);
    EXPECT_EQ(machine.io->memory, machine.memory);
    EXPECT_EQ(machine.io->ram, machine.memory->main_ram);
    EXPECT_EQ(machine.cpu->memory_device, machine.memory);
    EXPECT_EQ(machine.cpu->io_device, machine.io);
    EXPECT_EQ(machine.cpu->interrupt_device, machine.io);
}

TEST_F(Machine, ConstructionInitializesAndResetsTheDevices) {
    config.cpu_speed = 9; // out of range: the scheduler's initialize puts 0 back
    MACHINE machine(&host);
    EXPECT_EQ(config.cpu_speed, 0);
    EXPECT_EQ(machine.event->speed_shift, 0);
    EXPECT_EQ(machine.event->line_clocks[0], 245);
    // The frame hook IO registers in the initialize pass survives: the scheduler is
    // initialized before that pass and not again.
    EXPECT_EQ(machine.event->frame_hook_count, 1);
    EXPECT_EQ(machine.event->frame_hooks[0], machine.io);
    // MEMORY was initialized (no images: 0xFF) and reset (boot overlay on).
    EXPECT_EQ(machine.memory->read_memory8(0xB000), 0xFF);
    EXPECT_EQ(machine.memory->read_memory8(0x0000), 0xC3);
}

// Appended behind MEMORY, its reset sees what the earlier resets have done.
class RESET_PROBE : public DEVICE {
  public:
    RESET_PROBE(MACHINE* machine, HOST_SERVICES* host) : DEVICE(machine, host), owner(machine) {}
    void reset() override {
        // Reads the slot during the reset walk: if the scheduler were reset later than this probe,
        // the event would still show as active.
        one_shot_active = machine->event->slots[one_shot].active;
        overlay = owner->memory->read_memory8(0x0000);
    }
    // Must hold the slot number from register_event before reset runs, since reset uses it as an
    // index; -1 marks it as not registered.
    int32_t one_shot = -1;
    // This and overlay start at values the test rejects, so a reset that never reaches the probe
    // fails.
    bool one_shot_active = true;
    int32_t overlay = -1;
    MACHINE* owner;
};

TEST_F(Machine, ResetWalksTheListWithTheSchedulerFirst) {
    MACHINE machine(&host);
    RESET_PROBE* probe = new RESET_PROBE(&machine, &host); // owned by the machine's list
    int32_t repeating = -1;
    machine.register_event(probe, 1, 1000, true, &repeating);
    machine.register_event(probe, 2, 1000, false, &probe->one_shot);
    // With the overlay on, the write to 0x0000 below would be lost instead of reaching RAM.
    machine.memory->write_signal(0, 0, 0); // overlay off
    machine.memory->write_memory8(0x0000, 0x5A);
    machine.reset();
    EXPECT_FALSE(probe->one_shot_active);
    EXPECT_EQ(probe->overlay, 0xC3);
    EXPECT_TRUE(machine.event->slots[repeating].active);
    // The reset has put the overlay back, so it must go off again before RAM can be read at
    // 0x0000.
    machine.memory->write_signal(0, 0, 0);
    EXPECT_EQ(machine.memory->read_memory8(0x0000), 0x5A); // RAM survives a reset
}

// Each image that is not whole gets one line naming it and the file looked for; the machine
// loads what there is all the same.
TEST_F(Machine, DamagedImagesAreNamedInTheWarnings) {
    struct CASE {
        const char* name;
        int basic_size, font_size; // -1: no file; -2: a directory
        std::vector<std::string> expected;
    };
    const std::string at = host.get_application_path();
    const std::string basic = at + "BASIC.ROM", font = at + "FONT.ROM";
    const CASE cases[] = {
        {"both whole", 20480, 2048, {}},
        {"both missing",
         -1,
         -1,
         {"BASIC.ROM is missing (looked for " + basic + ")",
          "FONT.ROM is missing (looked for " + font + ")"}},
        {"empty and short",
         0,
         100,
         {"BASIC.ROM is empty (" + basic + ")",
          "FONT.ROM holds 100 bytes, not 2048 (" + font + ")"}},
        {"oversized",
         20481,
         4096,
         {"BASIC.ROM holds 20481 bytes, not 20480 (" + basic + ")",
          "FONT.ROM holds 4096 bytes, not 2048 (" + font + ")"}},
        {"directories",
         -2,
         -2,
         {"BASIC.ROM cannot be read: a directory (" + basic + ")",
          "FONT.ROM cannot be read: a directory (" + font + ")"}},
    };
    for (const CASE& c : cases) {
        // The cases share one directory: without this, the files of "both whole" would still be
        // there for "both missing". remove_all accepts a name that does not exist.
        for (const char* file : {"BASIC.ROM", "FONT.ROM"})
            std::filesystem::remove_all(images.file(file));
        const std::pair<const char*, int> files[] = {{"BASIC.ROM", c.basic_size},
                                                     {"FONT.ROM", c.font_size}};
        for (const auto& [file, size] : files) {
            // A size of -1 passes both conditions by and leaves no file, while 0 writes an empty
            // one.
            if (size == -2) std::filesystem::create_directory(images.file(file));
            if (size >= 0) images.write(file, std::vector<uint8_t>(size, 0x5A));
        }
        MACHINE machine(&host);
        EXPECT_EQ(machine.image_warnings(), c.expected) << c.name;
        // What was read is used; the rest is the fill.
        const int basic_read = c.basic_size > 0 ? std::min(c.basic_size, 20480) : 0;
        EXPECT_EQ(machine.memory->basic_rom[0], basic_read > 0 ? 0x5A : 0xFF) << c.name;
        // The last byte tells a full load from a partial one: size 20481 is capped at 20480 and
        // gives 0x5A, size 0 leaves the 0xFF fill.
        EXPECT_EQ(machine.memory->basic_rom[20479], basic_read == 20480 ? 0x5A : 0xFF) << c.name;
        // The font's fill is 0x00, not 0xFF: with 100 bytes read, byte 2047 is still 0.
        EXPECT_EQ(machine.io->font[2047], c.font_size >= 2048 ? 0x5A : 0x00) << c.name;
        machine.release();
    }
}

TEST_F(Machine, ApplyConfigChangesTheSpeed) {
    MACHINE machine(&host);
    config.cpu_speed = 3;
    machine.apply_config();
    EXPECT_EQ(machine.event->speed_shift, 3);
}

TEST_F(Machine, SoundBlocksComeFromTheScheduler) {
    MACHINE machine(&host);
    machine.initialize_sound(44100, 2205);
    EXPECT_EQ(machine.event->buffer_samples, 2205);
    EXPECT_EQ(machine.beep->half_period, 706); // 1000 Hz at 44100 Hz
    machine.run_frame();
    // The frame's samples are handed out whole; the scheduler's block starts empty again.
    EXPECT_EQ(machine.frame_sound().size(), 735u);
    EXPECT_EQ(machine.event->samples_filled, 0);
    const int16_t* block = machine.create_sound(0, true);
    EXPECT_EQ(block, machine.event->sample_buffer.data());
    EXPECT_EQ(block[0], 0); // the beeper's gate is closed after reset
    EXPECT_EQ(machine.event->samples_filled, 0);
}

} // namespace
