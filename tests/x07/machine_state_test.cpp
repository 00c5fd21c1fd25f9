// Save states of the whole machine: every field survives a save and a load, damaged states are
// refused without touching the machine, and a tape in use is found again.

#include "common/config.h"
#include "common/little_endian.h"
#include "cpu/z80.h"
#include "device/event.h"
#include "device/test_host.h"
#include "state/crc32.h"
#include "state/state_bytes.h"
#include "x07/beep.h"
#include "x07/io.h"
#include "x07/machine.h"
#include "x07/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Machines are compared here by the bytes of save_state(), so equal vectors stand for equal
// machines. Each test builds its machines with machine(), which run on one host and the image
// files SetUp() wrote. Two tables drive the broad tests: one changes a field and follows it
// through a save and a load, the other alters a good state and expects a given message. The
// remaining tests let a saved and a loaded machine run on side by side, or reopen a tape file at
// its saved place.
class MachineState : public ::testing::Test {
  protected:
    // The images have to be on disk before a test calls machine(), since a machine takes them in
    // as it is made.
    void SetUp() override {
        set_default_config();
        // The values wrap at 256: index 100 gives 300, stored as 44.
        std::vector<uint8_t> font(2048);
        for (std::size_t i = 0; i < font.size(); i++)
            font[i] = static_cast<uint8_t>(i * 3);
        images.write("FONT.ROM", font);
        images.write("BASIC.ROM", std::vector<uint8_t>(0x5000, 0x5A));
    }

    // A machine set up as the host does it.
    std::unique_ptr<MACHINE> machine() {
        auto m = std::make_unique<MACHINE>(&host);
        m->initialize_sound(8000, 400);
        return m;
    }

    // Members are initialized in the order they are declared, and host takes its prefix from
    // images. Swapping the two would call prefix() on an object not yet constructed.
    TEMP_DIR images;
    TEST_HOST host{images.prefix()};
};

struct FIELD {
    const char* name;
    // Runs on a fresh machine. It must set a value a fresh machine does not have, or the state
    // would not differ, and one that load_state() accepts.
    std::function<void(MACHINE&)> change;
};

// One change per field of every device. A field that is not saved leaves the state as it was;
// one that is not loaded makes the loaded machine's state differ.
const std::vector<FIELD>& every_field() {
    // Built on the first call and kept, so the returned reference stays valid for the whole run.
    static const std::vector<FIELD> fields = {
        {"AF", [](MACHINE& m) { m.cpu->AF = 0x1234; }},
        {"BC", [](MACHINE& m) { m.cpu->BC = 0x2345; }},
        {"DE", [](MACHINE& m) { m.cpu->DE = 0x3456; }},
        {"HL", [](MACHINE& m) { m.cpu->HL = 0x4567; }},
        {"IX", [](MACHINE& m) { m.cpu->IX = 0x5678; }},
        {"IY", [](MACHINE& m) { m.cpu->IY = 0x6789; }},
        {"SP", [](MACHINE& m) { m.cpu->SP = 0x789A; }},
        {"PC", [](MACHINE& m) { m.cpu->PC = 0x89AB; }},
        {"AF'", [](MACHINE& m) { m.cpu->AF_ = 0x9ABC; }},
        {"BC'", [](MACHINE& m) { m.cpu->BC_ = 0xABCD; }},
        {"DE'", [](MACHINE& m) { m.cpu->DE_ = 0xBCDE; }},
        {"HL'", [](MACHINE& m) { m.cpu->HL_ = 0xCDEF; }},
        {"effective address", [](MACHINE& m) { m.cpu->effective_address = 0xDEF0; }},
        {"I", [](MACHINE& m) { m.cpu->I = 0x12; }},
        {"R", [](MACHINE& m) { m.cpu->R = 0x34; }},
        {"IM", [](MACHINE& m) { m.cpu->IM = 2; }},
        {"IFF1", [](MACHINE& m) { m.cpu->IFF1 = 1; }},
        {"IFF2", [](MACHINE& m) { m.cpu->IFF2 = 1; }},
        {"interrupt enable", [](MACHINE& m) { m.cpu->interrupt_enable = 0x0B; }},
        {"halted", [](MACHINE& m) { m.cpu->halted = true; }},
        {"stopped", [](MACHINE& m) { m.cpu->stopped = true; }},
        {"pending inputs", [](MACHINE& m) { m.cpu->pending_interrupts = Z80::pending_nmi | 8; }},
        {"clock balance", [](MACHINE& m) { m.cpu->clock_balance = -17; }},
        {"run start", [](MACHINE& m) { m.cpu->run_start = 9; }},

        {"main RAM", [](MACHINE& m) { m.memory->main_ram[0x5FFF] = 0x77; }},
        {"second RAM", [](MACHINE& m) { m.memory->second_ram[0x17FF] = 0x66; }},
        {"boot overlay", [](MACHINE& m) { m.memory->write_signal(0, 0, 0); }},
        {"BASIC area as written", [](MACHINE& m) { m.memory->write_memory8(0xB123, 0x01); }},
        {"BASIC area at its end", [](MACHINE& m) { m.memory->write_memory8(0xFFFF, 0x02); }},

        {"in latches", [](MACHINE& m) { m.io->in_latch[7] = 0x99; }},
        {"out latches", [](MACHINE& m) { m.io->out_latch[3] = 0x88; }},
        {"command queue", [](MACHINE& m) { m.io->command_queue.push(26); }},
        {"reply queue", [](MACHINE& m) { m.io->reply_queue.push(0xAB); }},
        {"key buffer", [](MACHINE& m) { m.io->key_buffer.push(0x41); }},
        {"function-key text waiting", [](MACHINE& m) { m.io->key_text_waiting = "RUN\r"; }},
        {"pending flags", [](MACHINE& m) { m.io->pending_flags = IO::tape_ready; }},
        {"sub RAM", [](MACHINE& m) { m.io->sub_ram[2047] = 0x55; }},
        {"function-key slots", [](MACHINE& m) { m.io->sub_ram[3] = 'X'; }},
        {"stored block", [](MACHINE& m) { m.io->stored_block[7] = 0x44; }},
        {"ctrl", [](MACHINE& m) { m.io->ctrl_down = true; }},
        {"shift", [](MACHINE& m) { m.io->shift_down = true; }},
        {"kana", [](MACHINE& m) { m.io->kana_lock = true; }},
        {"graph", [](MACHINE& m) { m.io->graph_lock = true; }},
        {"break", [](MACHINE& m) { m.io->break_pending = true; }},
        {"stick", [](MACHINE& m) { m.io->stick_state = '7'; }},
        {"F6 trigger", [](MACHINE& m) { m.io->f6_trigger = 0; }},
        {"space trigger", [](MACHINE& m) { m.io->space_trigger = 0; }},
        {"motor", [](MACHINE& m) { m.io->tape_motor = true; }},
        {"font as changed", [](MACHINE& m) { m.io->font[2047] ^= 0xFF; }},
        {"display", [](MACHINE& m) { m.io->display[3839] = 0xFF; }},
        {"direct print", [](MACHINE& m) { m.io->direct_print = true; }},
        {"cursor shown", [](MACHINE& m) { m.io->cursor_visible = true; }},
        {"key line", [](MACHINE& m) { m.io->function_key_line = true; }},
        {"locate x", [](MACHINE& m) { m.io->locate_x = 5; }},
        {"locate y", [](MACHINE& m) { m.io->locate_y = 2; }},
        {"cursor x", [](MACHINE& m) { m.io->cursor_x = 21; }},
        {"cursor y", [](MACHINE& m) { m.io->cursor_y = 3; }},
        {"frame counter (blink)", [](MACHINE& m) { m.io->frame_counter = 0x20; }},
        {"scroll top", [](MACHINE& m) { m.io->scroll_top = 1; }},
        {"scroll end", [](MACHINE& m) { m.io->scroll_end = 3; }},
        {"beep event",
         [](MACHINE& m) {
             // The slot number goes into the beep's own beep_event, not into a local: a load
             // refuses a beep's end whose slot the beep does not name.
             m.register_event(m.io, IO::beep_end_event, 50000, false, &m.io->beep_event);
         }},

        {"gate", [](MACHINE& m) { m.beep->gate = true; }},
        {"polarity", [](MACHINE& m) { m.beep->polarity = false; }},
        {"phase", [](MACHINE& m) { m.beep->phase = 77; }},
        {"half period", [](MACHINE& m) { m.beep->half_period = 1234; }},

        {"one-shot event",
         [](MACHINE& m) {
             // The call needs somewhere to put the slot number; the test has no use for it
             // afterwards.
             int32_t slot;
             m.register_event(m.io, IO::tape_byte_event, 2000, false, &slot);
         }},
        {"repeating event",
         [](MACHINE& m) {
             int32_t slot;
             m.register_event(m.beep, 7, 100, true, &slot);
         }},
        {"event after a rebase",
         [](MACHINE& m) {
             int32_t slot;
             m.register_event(m.io, IO::tape_byte_event, 50000, false, &slot);
             m.run_frame();
         }},
        {"slots in use", [](MACHINE& m) { m.event->slots_used = 3; }},
        {"clocks done", [](MACHINE& m) { m.event->clocks_done = 100; }},
        {"samples mixed", [](MACHINE& m) { m.event->create_sound(37, false); }},
        {"sample fraction", [](MACHINE& m) { m.event->sample_fraction = 512; }},
        {"frame line", [](MACHINE& m) { m.event->frame_line = 100; }},
        {"line left", [](MACHINE& m) { m.event->line_left = 17; }},
        {"resumed processor", [](MACHINE& m) { m.event->resume_cpu = 0; }},
        {"resumed step", [](MACHINE& m) { m.event->resume_step = 33; }},
        {"clocks before the break", [](MACHINE& m) { m.event->resume_elapsed = 12; }},
        {"break requested", [](MACHINE& m) { m.event->break_requested = true; }},
    };
    return fields;
}

// Two comparisons are needed. A field left out of both saving and loading would pass the second
// one, because both states would lack it; the first one catches that.
TEST_F(MachineState, EveryFieldIsSavedAndLoaded) {
    for (const FIELD& field : every_field()) {
        auto original = machine();
        const std::vector<uint8_t> before = original->save_state();
        field.change(*original);
        const std::vector<uint8_t> changed = original->save_state();
        EXPECT_NE(changed, before) << field.name << " is not saved";

        // The load goes into a fresh machine, which still has the default value. Loading back into
        // the original would pass even if the field were ignored, as it already holds the change.
        auto loaded = machine();
        const STATE_RESULT result = loaded->load_state(changed);
        ASSERT_TRUE(result) << field.name << ": " << result.error;
        EXPECT_EQ(loaded->save_state(), changed) << field.name << " is not loaded";
    }
}

TEST_F(MachineState, ALoadedMachineRunsOnAsTheSavedOne) {
    // A small program in RAM: it counts, beeps and keeps the scheduler busy.
    auto a = machine();
    // The jump's offset 0xFC is -4, counted from the address behind the jump: 11 - 4 = 7, the
    // address of INC (HL).
    const uint8_t program[] = {0x3E, 0x08, 0xD3, 0xF0,  // LD A,8; OUT (F0),A: overlay off
                               0x21, 0x00, 0x40,        // LD HL,0x4000
                               0x34, 0x23, 0x18, 0xFC}; // loop: INC (HL); INC HL; JR loop
    std::memcpy(a->memory->main_ram, program, sizeof program);
    // The boot overlay must be off before the processor starts at 0, so that it fetches the
    // program just copied into main RAM.
    a->memory->write_signal(0, 0, 0);
    a->cpu->PC = 0;
    // Some frames run first, so that the state is taken in the middle of the loop and not from a
    // machine at rest.
    for (int i = 0; i < 3; i++)
        a->run_frame();
    const std::vector<uint8_t> saved = a->save_state();
    auto b = machine();
    ASSERT_TRUE(b->load_state(saved));
    for (int i = 0; i < 3; i++) {
        // The saved machine goes on from where it was, so this also shows that saving did not
        // disturb it.
        a->run_frame();
        b->run_frame();
    }
    EXPECT_EQ(0, std::memcmp(a->memory->main_ram, b->memory->main_ram, sizeof a->memory->main_ram));
    EXPECT_EQ(a->save_state(), b->save_state());
}

// --- Damaged states ---

struct DAMAGE {
    const char* name;
    // Takes its bytes by value: each row alters a copy, and the good state serves all rows.
    std::function<std::vector<uint8_t>(std::vector<uint8_t>)> damage;
    const char* reason; // part of the message
};

// For sizes up to that of the state; a larger one would append zeros instead of cutting.
std::vector<uint8_t> cut(std::vector<uint8_t> s, std::size_t size) {
    s.resize(size);
    return s;
}

// The rows rely on this layout: the magic, the version at byte 8, the whole length at byte 12,
// then from byte 16 the sections, and a checksum in the last 4 bytes. A section is a 4-byte tag, a
// 4-byte content length and the content; numbers are little-endian. Rows that go through
// resealed() get a matching length and checksum again, so that the load gets past those checks to
// the damage itself. Rows without it are meant to stop at the header or the checksum.
const std::vector<DAMAGE>& damages() {
    using BYTES = std::vector<uint8_t>;
    static const std::vector<DAMAGE> table = {
        {"empty", [](BYTES) { return BYTES(); }, "not a save state"},
        {"wrong magic",
         [](BYTES s) {
             s[0] = 'Y';
             return s;
         },
         "not a save state"},
        {"newer version",
         [](BYTES s) {
             // The version is judged before the checksum, which no longer fits here either, yet
             // the message is about the version.
             put_le32(&s[8], 2);
             return s;
         },
         "newer version"},
        {"version 0",
         [](BYTES s) {
             put_le32(&s[8], 0);
             return s;
         },
         "format 0"},
        {"length too long",
         [](BYTES s) {
             put_le32(&s[12], uint32_t(s.size() + 1));
             return s;
         },
         "truncated"},
        {"length too short",
         [](BYTES s) {
             // The header now ends the state one byte early, so the last byte counts as surplus,
             // just as an appended byte does further down.
             put_le32(&s[12], uint32_t(s.size() - 1));
             return s;
         },
         "1 bytes more"},
        {"checksum",
         [](BYTES s) {
             // The last byte belongs to the stored checksum, so here the contents are intact and
             // the checksum is wrong.
             s.back() ^= 1;
             return s;
         },
         "checksum"},
        {"a RAM byte",
         [](BYTES s) {
             // Offset 100 counts from the tag, so it is byte 92 of the content. One flipped bit
             // must be enough.
             s[section_at(s, "MEM ") + 100] ^= 0x10;
             return s;
         },
         "checksum"},
        {"cut in the magic", [](BYTES s) { return cut(s, 5); }, "not a save state"},
        {"cut in the header", [](BYTES s) { return cut(s, 12); }, "truncated"},
        {"cut after the header", [](BYTES s) { return cut(s, 16); }, "truncated"},
        {"cut in half", [](BYTES s) { return cut(s, s.size() / 2); }, "truncated"},
        {"cut before the checksum", [](BYTES s) { return cut(s, s.size() - 4); }, "truncated"},
        {"last byte cut", [](BYTES s) { return cut(s, s.size() - 1); }, "truncated"},
        {"an extra byte",
         [](BYTES s) {
             s.push_back(0);
             return s;
         },
         "1 bytes more"},
        {"unknown section",
         [](BYTES s) {
             s[section_at(s, "BEEP")] = 'X';
             return resealed(s);
         },
         "unknown section \"XEEP\""},
        {"missing section",
         [](BYTES s) {
             const std::size_t at = section_at(s, "BEEP");
             // The 8 bytes are the tag and the length field, which go together with the content.
             s.erase(s.begin() + at, s.begin() + at + 8 + get_le32(&s[at + 4]));
             return resealed(s);
         },
         "BEEP section is missing"},
        {"repeated section",
         [](BYTES s) {
             const std::size_t at = section_at(s, "BEEP");
             // The section is copied out first, because a vector must not insert a range of its
             // own elements.
             BYTES copy(s.begin() + at, s.begin() + at + 8 + get_le32(&s[at + 4]));
             s.insert(s.begin() + at, copy.begin(), copy.end());
             return resealed(s);
         },
         "BEEP section twice"},
        {"section longer than the file",
         [](BYTES s) {
             // 1000 has to be more than what follows the length field up to the end of the state.
             put_le32(&s[section_at(s, "BEEP") + 4], 1000);
             return resealed(s);
         },
         "runs past the end"},
        {"unprintable tag of a section longer than the file",
         [](BYTES s) {
             const std::size_t at = section_at(s, "BEEP");
             // The tag becomes 01 'E' 'E' FF, and the message must show the two unprintable bytes
             // escaped. It speaks of the length and not of an unknown section, so the length is
             // judged first.
             s[at] = 0x01;
             s[at + 3] = 0xFF;
             put_le32(&s[at + 4], 1000);
             return resealed(s);
         },
         "the \\x01EE\\xFF section runs past the end"},
        {"section shorter than its content",
         [](BYTES s) {
             const std::size_t at = section_at(s, "IO  ");
             const uint32_t length = get_le32(&s[at + 4]);
             put_le32(&s[at + 4], length - 1);
             // Removes the last content byte to match the reduced length. The sections behind it
             // still start where they are expected, and only the content of this one is too short.
             s.erase(s.begin() + at + 8 + length - 1);
             return resealed(s);
         },
         "IO section is shorter"},
        {"section longer than its content",
         [](BYTES s) {
             const std::size_t at = section_at(s, "Z80 ");
             put_le32(&s[at + 4], get_le32(&s[at + 4]) + 1);
             // The extra byte goes in at the front, so the values behind it are read one byte off;
             // the message must still be about the length.
             s.insert(s.begin() + at + 8, 0);
             return resealed(s);
         },
         "Z80 section is longer"},
        // Values that cannot be: found only once earlier sections are already loaded.
        {"interrupt mode 3",
         [](BYTES s) {
             s[section_at(s, "Z80 ") + 8 + 26 + 2] = 3;
             return resealed(s);
         },
         "interrupt mode 3"},
        {"key buffer over its capacity",
         [](BYTES s) {
             const std::size_t queues = section_at(s, "IO  ") + 8 + 16;
             // An empty queue is just its 4-byte count, so the key buffer's count is 8 bytes on.
             // The buffer holds 20 codes, and 21 is the first count too many.
             put_le32(&s[queues + 8], 21); // behind the two empty command and reply queues
             return resealed(s);
         },
         "IO section is damaged"},
        {"tape in no direction",
         [](BYTES s) {
             s[section_at(s, "TAPE") + 8] = 3;
             return resealed(s);
         },
         "TAPE section is damaged"},
        // Values that each section allows alone but the running machine cannot go on from.
        {"the next event on an empty slot", next_event_on_an_empty_slot,
         "the next event is not the one due first"},
        {"the next event not the one due first",
         [](BYTES s) {
             // The scheduler's values start with the slots in use, then the next event's slot at 4
             // and its clocks at 8.
             put_le32(&s[scheduler_at(s) + 4], 1); // the beep's end, due after the tape's byte
             // Slot 1's own clocks are copied along, so that slot and clocks agree and only the
             // order is wrong.
             put_le32(&s[scheduler_at(s) + 8], get_le32(&s[slot_at(s, 1) + 9]));
             return resealed(s);
         },
         "the next event is not the one due first"},
        {"the next event's clocks not its slot's",
         [](BYTES s) {
             // Here the slot is the right one and only the clocks are 1000 off.
             put_le32(&s[scheduler_at(s) + 8], get_le32(&s[scheduler_at(s) + 8]) + 1000);
             return resealed(s);
         },
         "the next event's clocks differ from its slot's"},
        {"an active event beyond the slots in use",
         [](BYTES s) {
             // With one slot in use only slot 0 counts, but the beep's end is active in slot 1.
             put_le32(&s[scheduler_at(s)], 1);
             return resealed(s);
         },
         "an active event lies beyond the slots in use"},
        {"an event due more than a frame ago",
         [](BYTES s) {
             // A frame has 64000 clocks, so this is one clock past the limit. The cast stores the
             // negative number in two's complement.
             put_le32(&s[slot_at(s, 1) + 9], uint32_t(-64001));
             return resealed(s);
         },
         "an event is 64001 clocks late"},
        {"the beep's event naming the tape's slot",
         [](BYTES s) {
             // The beep's slot number is the last 4 bytes of the IO section; 0 is the slot of the
             // tape's event.
             put_le32(&s[section_end(s, "IO  ") - 4], 0);
             return resealed(s);
         },
         "the beep's event is not its slot's"},
        {"a beep's end the beep does not know",
         [](BYTES s) {
             // -1 names no slot, while the beep's end is still active in slot 1.
             put_le32(&s[section_end(s, "IO  ") - 4], uint32_t(-1));
             return resealed(s);
         },
         "a beep's end is not the beep's event"},
        {"a clock balance below what the longest step leaves",
         [](BYTES s) {
             // One clock below the lowest balance allowed.
             put_le32(&s[section_at(s, "Z80 ") + 8 + 38], uint32_t(-Z80::longest_step - 1));
             return resealed(s);
         },
         "Z80 section is damaged"},
        {"a beeper's wave from a tiny sample rate", beeper_from_a_tiny_rate,
         "too long for this sample rate"},
        {"a beeper's wave just too long after the conversion",
         [](BYTES s) {
             const std::size_t beep = section_at(s, "BEEP") + 8;
             // The state claims a rate of 7999 while the machine runs at 8000, so loading
             // stretches the wave by 8000/7999. A half period of 2^28 grows by some 33,559 and so
             // passes the limit only after the conversion.
             put_le32(&s[beep], 7999);
             put_le32(&s[beep + 10], 1 << 28);
             return resealed(s);
         },
         "too long for this sample rate"},
    };
    return table;
}

// Each row is tried on a new machine, which must refuse the state, give the expected reason and
// then save the same bytes as before. check_state() must come to the same message as the load.
TEST_F(MachineState, DamagedStatesAreRefusedAndTheMachineIsLeftAsItWas) {
    auto source = machine();
    source->memory->write_signal(0, 0, 0);
    source->memory->main_ram[0x123] = 0x45;
    source->cpu->PC = 0x1000;
    source->run_frame();
    // Slot 0: a tape byte's event, due first; slot 1: the end of a beep.
    int32_t slot = -1;
    source->register_event(source->io, IO::tape_byte_event, 2000, false, &slot);
    source->register_event(source->io, IO::beep_end_event, 200000, false, &source->io->beep_event);
    // The table addresses the events by number, so the tests on them mean something only if the
    // beep's end really got slot 1.
    ASSERT_EQ(source->io->beep_event, 1);
    const std::vector<uint8_t> good = source->save_state();
    // The undamaged state has to load; otherwise the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(source->load_state(good));
    ASSERT_NE(section_at(good, "TAPE"), 0u);

    for (const DAMAGE& d : damages()) {
        // The running machine differs from the state in every device.
        auto running = machine();
        // These differences would show a load that was refused halfway but had already replaced
        // some devices.
        running->memory->main_ram[0x123] = 0x99;
        running->io->display[0] = 0xFF;
        running->cpu->HL = 0x4242;
        running->run_frame();
        const std::vector<uint8_t> before = running->save_state();

        const STATE_RESULT result = running->load_state(d.damage(good));
        EXPECT_FALSE(result) << d.name;
        EXPECT_NE(result.error.find(d.reason), std::string::npos) << d.name << ": " << result.error;
        EXPECT_EQ(running->save_state(), before) << d.name << " changed the machine";
        const STATE_RESULT check = running->check_state(d.damage(good));
        EXPECT_FALSE(check) << d.name;
        EXPECT_EQ(check.error, result.error) << d.name;
    }
}

// LD BC,0; LDDR runs 65,536 repeats in one step: the processor then owes some 1.3 million
// clocks, some 21 frames at x1. Every state saved meanwhile loads, saves the same bytes and goes
// on as the saved machine; a state refused meanwhile leaves the machine exactly as it was.
TEST_F(MachineState, StatesSavedDuringALongLddrLoad) {
    auto a = machine();
    // LD BC,0; LD HL,0x4000; LD DE,0x4000; LDDR (copies every byte onto itself); JR to the start
    const uint8_t program[] = {0x01, 0x00, 0x00, 0x21, 0x00, 0x40, 0x11,
                               0x00, 0x40, 0xED, 0xB8, 0x18, 0xF3};
    // The jump's offset 0xF3 is -13 from address 13, so it goes back to 0. HL and DE are equal and
    // pass through all 65,536 addresses, so the program copies itself onto itself and survives.
    std::memcpy(a->memory->main_ram, program, sizeof program);
    a->memory->write_signal(0, 0, 0);
    a->cpu->PC = 0;
    int32_t deepest = 0;
    std::unique_ptr<MACHINE> loaded_before;
    // One LDDR costs 21 clocks a repeat, about 1,376,000 in all or 21.5 frames of 64000, so 40
    // frames cover a whole one and part of the next.
    for (int frame = 0; frame < 40; frame++) {
        a->run_frame();
        // Clocks owed make the balance negative, so the deepest debt is the minimum.
        deepest = std::min(deepest, a->cpu->clock_balance);
        const std::vector<uint8_t> saved = a->save_state();
        // The machine loaded from the previous frame's state runs this frame too and must arrive
        // at the same bytes. In the first round there is none yet.
        if (loaded_before) {
            loaded_before->run_frame();
            EXPECT_EQ(loaded_before->save_state(), saved) << "frame " << frame;
        }
        loaded_before = machine();
        const STATE_RESULT loaded = loaded_before->load_state(saved);
        ASSERT_TRUE(loaded) << "frame " << frame << ": " << loaded.error;
        EXPECT_EQ(loaded_before->save_state(), saved) << "frame " << frame;
    }
    // Makes sure the long debt really occurred: without it, the loop could pass on ordinary states
    // alone.
    EXPECT_LT(deepest, -(1 << 20));

    // Goes on until the processor is deep in debt again, which the endless program brings about,
    // so that the refused load below has an extreme balance to leave alone.
    while (a->cpu->clock_balance > -(1 << 20))
        a->run_frame();
    const std::vector<uint8_t> before = a->save_state();
    // A valid state of another machine, damaged only in its IO section, so the refusal comes after
    // the processor's values were read.
    std::vector<uint8_t> other = machine()->save_state();
    put_le32(&other[section_at(other, "IO  ") + 8 + 16 + 8], 21); // the key buffer over capacity
    EXPECT_FALSE(a->load_state(resealed(other)));
    EXPECT_EQ(a->save_state(), before);
}

TEST_F(MachineState, StateFilesAreReplacedWholeAndOversizedOnesRefused) {
    auto m = machine();
    const std::string path = images.file("slot.state");
    std::string error;
    // A shorter file already lies there; saving must replace it and not fail because it exists.
    images.write("slot.state", {1, 2, 3});
    ASSERT_TRUE(m->save_state_file(path, &error)) << error;
    EXPECT_EQ(images.read("slot.state"), m->save_state());
    // The three entries are the two image files and slot.state.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(images.path), {}), 3)
        << "a temporary was left behind";

    EXPECT_FALSE(m->save_state_file(images.file("no/such/folder.state"), &error));
    EXPECT_NE(error.find("no/such/folder.state"), std::string::npos) << error;

    // 5 MiB of zeros. They have no magic either, but the message must be about the size, so the
    // size is judged first.
    images.write("huge.state", std::vector<uint8_t>(5 << 20, 0));
    STATE_RESULT result = m->load_state_file(images.file("huge.state"));
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("too large"), std::string::npos) << result.error;
    result = m->load_state_file(images.file("absent.state"));
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("absent.state"), std::string::npos) << result.error;
}

TEST_F(MachineState, OtherImagesAreTold) {
    auto m = machine();
    const std::vector<uint8_t> saved = m->save_state();
    // Only machines made from here on see the new font; m keeps the one it was made with.
    images.write("FONT.ROM", std::vector<uint8_t>(2048, 0x11));
    auto other = machine();
    const STATE_RESULT check = other->check_state(saved);
    EXPECT_TRUE(check) << check.error;
    EXPECT_TRUE(check.other_images);
    // A caller that does not accept other images leaves the machine as it was.
    const std::vector<uint8_t> before = other->save_state();
    int asked = 0;
    // The comma expression counts the call and then answers false, so asked shows how often the
    // load put the question.
    const STATE_RESULT declined = other->load_state(saved, [&] { return ++asked, false; });
    EXPECT_TRUE(!declined && declined.declined && declined.other_images);
    EXPECT_EQ(other->save_state(), before);
    std::vector<uint8_t> cut = saved;
    // One byte short, so the state is refused as damaged before the question about images comes
    // up, although the answer would be yes.
    cut.pop_back();
    EXPECT_FALSE(other->load_state(cut, [&] { return ++asked, true; }).declined);
    EXPECT_EQ(asked, 1) << "a damaged state is refused without asking";
    const STATE_RESULT loaded = other->load_state(saved, [&] { return ++asked, true; });
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_TRUE(loaded.other_images);
    EXPECT_EQ(asked, 2);
    // Other images are told by the flag alone, not by a note.
    EXPECT_TRUE(loaded.notes.empty());

    EXPECT_TRUE(m->check_state(saved));
    EXPECT_FALSE(m->check_state(saved).other_images);
}

// --- The tape ---

std::vector<uint8_t> pattern(std::size_t size) {
    // i * 7 alone would repeat every 256 bytes. Adding i / 256 shifts each block by one (index 0
    // gives 0, index 256 gives 1), so a place wrong by whole blocks shows up too.
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return bytes;
}

TEST_F(MachineState, APlayingTapeIsReopenedAtItsPlace) {
    const std::vector<uint8_t> bytes = pattern(40000);
    images.write("play.cas", bytes);
    auto a = machine();
    ASSERT_TRUE(a->play_tape(images.file("play.cas")));
    // The motor has to run before the commands below move the tape; each of them takes one byte.
    a->io->write_io8(0xF4, 0x08); // motor on
    for (int i = 0; i < 33000; i++)
        a->io->write_io8(0xF5, 0x04);
    const std::vector<uint8_t> saved = a->save_state();

    auto b = machine();
    const STATE_RESULT loaded = b->load_state(saved);
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_TRUE(loaded.notes.empty());
    EXPECT_TRUE(b->io->tape_playing);
    EXPECT_EQ(b->io->tape_bytes, 33000);
    // The next byte must be the one at index 33000, 216 in this pattern. Ten in a row show that
    // the tape also moves on properly.
    for (int i = 33000; i < 33010; i++) {
        b->io->write_io8(0xF5, 0x04);
        ASSERT_EQ(b->io->read_io8(0xF7), bytes[i]) << i;
    }

    // Gone: the state loads without a tape, and says so.
    std::filesystem::remove(images.file("play.cas"));
    auto c = machine();
    const STATE_RESULT without = c->load_state(saved);
    ASSERT_TRUE(without) << without.error;
    // Must hold before notes[0] is used, hence an assertion that ends the test.
    ASSERT_EQ(without.notes.size(), 1u);
    const std::string& note = without.notes[0];
    EXPECT_NE(note.find("play.cas"), std::string::npos) << note;
    EXPECT_NE(note.find("without a tape"), std::string::npos) << note;
    EXPECT_FALSE(c->io->tape_playing);
    EXPECT_FALSE(c->io->tape_recording);
}

TEST_F(MachineState, ARecordingGoesOnWhereItWasAndKeepsWhatLiesBeyond) {
    const std::vector<uint8_t> bytes = pattern(40000);
    const std::string path = images.file("rec.cas");
    auto a = machine();
    ASSERT_TRUE(a->rec_tape(path));
    a->io->write_io8(0xF4, 0x08);
    // The byte goes into the data port first; the command to port 0xF5 then records it.
    auto record = [](MACHINE& m, uint8_t byte) {
        m.io->write_io8(0xF7, byte);
        m.io->write_io8(0xF5, 0x08);
    };
    for (int i = 0; i < 33000; i++)
        record(*a, bytes[i]);
    const std::vector<uint8_t> saved = a->save_state();
    // The first recording goes on past the saved place and is finished.
    for (int i = 33000; i < 40000; i++)
        record(*a, 0xEE);
    // Closing finishes the file, which now holds 33,000 pattern bytes and 7,000 of 0xEE, before
    // the second machine opens it again.
    ASSERT_TRUE(a->close_tape());

    auto b = machine();
    const STATE_RESULT loaded = b->load_state(saved);
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_TRUE(loaded.notes.empty());
    EXPECT_TRUE(b->io->tape_recording);
    EXPECT_EQ(b->io->tape_bytes, 33000); // the counter shows what the file already holds
    // Overwrites only 6,000 of the 7,000 later bytes, so that the end of the first recording
    // remains to be checked.
    for (int i = 33000; i < 39000; i++)
        record(*b, bytes[i]);
    ASSERT_TRUE(b->close_tape());
    std::vector<uint8_t> expected(bytes.begin(), bytes.end());
    // The last 1,000 bytes still come from the first recording: going on must neither cut the file
    // at the saved place nor at the new end.
    std::fill(expected.begin() + 39000, expected.end(), 0xEE);
    EXPECT_EQ(images.read("rec.cas"), expected);
}

} // namespace
