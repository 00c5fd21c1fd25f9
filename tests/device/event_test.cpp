/*
 * Checks how EVENT divides time into processor runs, when it fires events and how many sound
 * samples it makes, to the exact clock and sample. The fixture builds an EVENT around FAKE_CPU;
 * run_frame or advance_clocks hands that processor its clocks, and RECEIVER gets the events and
 * hooks in between. Both write to one shared log, so comparing it with an expected list checks the
 * order as well as the numbers. The sound tests use LEVEL, whose constant samples show at which
 * level they were mixed. Expected times are in base clocks, 64000 to a frame and 3.84 to a
 * microsecond; the processor gets them shifted left by the speed setting.
 */
#include "common/config.h"
#include "device/event.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

using LOG = std::vector<std::string>;

// A processor that records every run and can act in the middle of one, as an I/O write does.
class FAKE_CPU : public DEVICE {
  public:
    explicit FAKE_CPU(LOG* log) : DEVICE(nullptr, nullptr), log(log) {}
    void run(int32_t clocks) override {
        log->push_back("run " + std::to_string(clocks));
        if (during_run) {
            in_run = true;
            // Moved out and cleared before the call, so an action runs once and may itself set
            // during_run for a later run.
            auto action = std::move(during_run);
            during_run = nullptr;
            action();
            in_run = false;
        }
        // Added after the action: inside during_run the total still stands at the start of this
        // run, while in a later on_event it covers the whole run.
        total += clocks;
    }
    // The stored elapsed value is not reset after a run, so it must be hidden outside one;
    // otherwise a registration made from on_event would be offset by a stale position.
    int32_t elapsed_clocks() override { return in_run ? elapsed : 0; }

    LOG* log;
    int64_t total = 0; // processor clocks handed out so far
    std::function<void()> during_run;
    int32_t elapsed = 0; // what elapsed_clocks answers inside during_run
    bool in_run = false;
};

// Receives events and hooks, logging them; on_fire runs inside on_event.
class RECEIVER : public DEVICE {
  public:
    explicit RECEIVER(LOG* log) : DEVICE(nullptr, nullptr), log(log) {}
    void on_event(int32_t id, int32_t late) override {
        log->push_back("event " + std::to_string(id) + " late " + std::to_string(late));
        if (on_fire) on_fire(id, late);
    }
    void on_frame() override { log->push_back("frame"); }
    void on_line(int32_t line, int32_t clocks) override {
        // Two lines are enough to show order and length; the other 260 of a frame would only swell
        // the log.
        if (line < 2) log->push_back("line " + std::to_string(line) + " " + std::to_string(clocks));
    }

    LOG* log;
    std::function<void(int32_t, int32_t)> on_fire;
};

// Adds a fixed level to every sample it is asked for and counts them.
class LEVEL : public DEVICE {
  public:
    explicit LEVEL(int32_t level) : DEVICE(nullptr, nullptr), level(level) {}
    int32_t mix_sound(int32_t* buffer, int32_t count) override {
        for (int32_t i = 0; i < count; i++)
            buffer[i] += level;
        mixed += count;
        return count;
    }
    int32_t level;
    // Counts the samples asked for, so surplus that the scheduler drops without mixing does not
    // show here.
    int64_t mixed = 0;
};

class Scheduler : public ::testing::Test {
  protected:
    void SetUp() override {
        set_default_config();
        restart();
    }
    // A scheduler as the machine sets it up: initialized, with the processor in its table.
    void restart() {
        // A new EVENT has no registrations left from the old one. The log, the processor's total
        // and the receiver's on_fire belong to the fixture and survive, so tests that loop clear
        // or replace them where they matter.
        scheduler = std::make_unique<EVENT>(nullptr, nullptr);
        event = scheduler.get();
        event->initialize();
        event->add_cpu(&cpu);
    }
    void set_speed(int32_t speed) {
        config.cpu_speed = speed;
        event->apply_config();
    }
    // Returns the slot taken, or -1 when all 64 are in use.
    int32_t register_event(int32_t id, int32_t delay_us, bool repeat = false) {
        int32_t slot = 0;
        event->register_event(&receiver, id, delay_us, repeat, &slot);
        return slot;
    }
    // Clamped to the log's length, so a log that is too short fails the comparison instead of
    // being read past its end.
    LOG first(size_t n) const { return LOG(log.begin(), log.begin() + std::min(n, log.size())); }

    LOG log;
    std::unique_ptr<EVENT> scheduler;
    EVENT* event = nullptr;
    FAKE_CPU cpu{&log};
    RECEIVER receiver{&log};
};

TEST_F(Scheduler, LineTableHas72LongLinesAndFramesOf64000Clocks) {
    std::vector<int> long_lines;
    for (int line = 0; line < EVENT::lines_per_frame; line++) {
        ASSERT_TRUE(event->line_clocks[line] == 244 || event->line_clocks[line] == 245) << line;
        if (event->line_clocks[line] == 245) long_lines.push_back(line);
    }
    ASSERT_EQ(long_lines.size(), 72u);
    EXPECT_EQ(std::vector<int>(long_lines.begin(), long_lines.begin() + 7),
              (std::vector<int>{0, 3, 7, 10, 14, 18, 21}));
    EXPECT_EQ(std::vector<int>(long_lines.end() - 3, long_lines.end()),
              (std::vector<int>{251, 254, 258}));
    EXPECT_EQ(std::accumulate(std::begin(event->line_clocks), std::end(event->line_clocks), 0),
              64000);
}

TEST_F(Scheduler, IdleLineIsOneRunScaledByTheSpeed) {
    for (int32_t speed = 0; speed <= 4; speed++) {
        SCOPED_TRACE(speed);
        set_speed(speed);
        log.clear();
        cpu.total = 0;
        event->run_frame();
        ASSERT_EQ(log.size(), 262u);
        for (int line = 0; line < 262; line++)
            ASSERT_EQ(log[line], "run " + std::to_string(event->line_clocks[line] << speed));
        EXPECT_EQ(cpu.total, int64_t{64000} << speed);
    }
}

TEST_F(Scheduler, InitializeReplacesAnOutOfRangeSpeedInTheSettings) {
    struct CASE {
        int32_t setting, expected;
    };
    // Speeds 0 to 4 are kept; anything else becomes 0, both in the scheduler and in the settings,
    // so the two cannot disagree afterwards.
    for (CASE c : {CASE{-1, 0}, CASE{5, 0}, CASE{1000, 0}, CASE{0, 0}, CASE{4, 4}, CASE{2, 2}}) {
        config.cpu_speed = c.setting;
        event->initialize();
        EXPECT_EQ(event->speed_shift, c.expected) << c.setting;
        EXPECT_EQ(config.cpu_speed, c.expected) << c.setting;
    }
}

TEST_F(Scheduler, DelayBecomesBaseClocksRoundedToNearest) {
    struct CASE {
        int32_t delay_us, clocks;
    };
    // At 3.84 clocks a microsecond, 1 us is 3.84 and rounds to 4, while 50 us is exactly 192.
    for (CASE c : {CASE{0, 0}, CASE{1, 4}, CASE{50, 192}, CASE{2000, 7680}, CASE{50000, 192000}}) {
        int32_t slot = register_event(1, c.delay_us);
        EXPECT_EQ(event->slots[slot].remaining, c.clocks) << c.delay_us;
        event->cancel_event(slot);
    }
}

TEST_F(Scheduler, EventSplitsItsLine) {
    for (int32_t speed : {0, 2}) {
        SCOPED_TRACE(speed);
        set_speed(speed);
        log.clear();
        event->register_frame_event(&receiver);
        event->register_line_event(&receiver);
        register_event(7, 50); // 192 base clocks into line 0 (245 clocks)
        event->run_frame();
        // The frame hook comes first, then the line hook, then the run. The line hook is given
        // base clocks at either speed; only the runs are scaled, here 192 and the remaining 53 of
        // 245.
        EXPECT_EQ(first(7), (LOG{"frame", "line 0 245", "run " + std::to_string(192 << speed),
                                 "event 7 late 0", "run " + std::to_string(53 << speed),
                                 "line 1 244", "run " + std::to_string(244 << speed)}));
        // Drops the hooks and the event, which the next speed registers again.
        restart();
    }
}

// Hours without any event due (no beep, no tape being played) leave the next registration exact.
TEST_F(Scheduler, LongTimeWithoutEventsLeavesTheNextOneOnTime) {
    // Together 6442450941 clocks, more than a 32-bit count can hold.
    for (int i = 0; i < 3; ++i)
        event->advance_clocks(INT32_MAX); // about ten minutes each
    register_event(5, 1000);              // 3840 base clocks
    log.clear();
    event->advance_clocks(4000);
    EXPECT_EQ(log, (LOG{"run 3840", "event 5 late 0", "run 160"}));
}

TEST_F(Scheduler, EqualEventsFireInSlotOrder) {
    int32_t a = register_event(1, 50);
    int32_t b = register_event(2, 50);
    // Frees the lower slot for the third registration. Without this, slot order and registration
    // order would be the same and the test could not tell them apart.
    event->cancel_event(a);
    int32_t c = register_event(3, 50); // registered last but takes the lower slot
    ASSERT_EQ(c, a);
    ASSERT_LT(c, b);
    event->advance_clocks(245);
    EXPECT_EQ(log, (LOG{"run 192", "event 3 late 0", "event 2 late 0", "run 53"}));
}

TEST_F(Scheduler, RepeatingEventKeepsItsPhaseWhenFiredLate) {
    for (int32_t speed : {0, 2}) {
        SCOPED_TRACE(speed);
        restart();
        set_speed(speed);
        cpu.total = 0;
        // Registered 10 base clocks into the first run: due at 10 + 96, every 96 clocks after.
        cpu.elapsed = 10 << speed;
        cpu.during_run = [&] { register_event(5, 25, true); };
        std::vector<int64_t> due;
        std::vector<int32_t> lates;
        // late is in base clocks and negative when the event is overdue, so adding it to the
        // clocks already run gives the due time: 245 - 139 = 106.
        receiver.on_fire = [&](int32_t, int32_t late) {
            due.push_back((cpu.total >> speed) + late);
            lates.push_back(late);
        };
        event->run_frame();
        event->run_frame();
        // (128000 - 106) / 96 is 1332 whole periods after the first firing, so 1333 firings; the
        // last is due at 127978, just inside the second frame.
        ASSERT_EQ(due.size(), size_t((128000 - 106) / 96 + 1));
        for (size_t k = 0; k < due.size(); k++)
            ASSERT_EQ(due[k], 106 + 96 * int64_t(k)) << k;
        // The first two fire at the end of the 245-clock run that registered them.
        EXPECT_EQ(lates[0], -139);
        EXPECT_EQ(lates[1], -43);
        EXPECT_EQ(lates[2], 0);
    }
}

TEST_F(Scheduler, RegistrationDuringALaterRunCountsFromTheStartOfTheLine) {
    register_event(1, 50); // splits line 0 at 192
    receiver.on_fire = [&](int32_t id, int32_t) {
        if (id != 1) return;
        // 3 clocks into the run after the split: due at 192 + 3 + 38 = 233, inside that run.
        cpu.elapsed = 3;
        cpu.during_run = [&] { register_event(2, 10); };
    };
    event->advance_clocks(245);
    // The run of 53 was already handed out when event 2 was registered, so it cannot be split: the
    // event fires at its end, 233 - 245 = -12.
    EXPECT_EQ(log, (LOG{"run 192", "event 1 late 0", "run 53", "event 2 late -12"}));
}

TEST_F(Scheduler, ZeroDelayFromInsideAnEventFiresBeforeTheProcessorRunsAgain) {
    register_event(1, 50);
    receiver.on_fire = [&](int32_t id, int32_t) {
        if (id == 1) register_event(2, 0);
    };
    event->advance_clocks(245);
    // The second event is due at the same clock 192, and no empty run is logged between the two.
    EXPECT_EQ(log, (LOG{"run 192", "event 1 late 0", "event 2 late 0", "run 53"}));
}

TEST_F(Scheduler, SixtyFifthRegistrationIsRefused) {
    for (int32_t i = 0; i < 64; i++)
        ASSERT_EQ(register_event(i, 100 + i), i);
    EXPECT_EQ(register_event(64, 1), -1);
    // The refused event, at 1 us, would have been the soonest, so next_event still being 0 shows
    // that the refusal left no trace.
    EXPECT_EQ(event->next_event, 0);
    for (int32_t i = 0; i < 64; i++)
        EXPECT_EQ(event->slots[i].event_id, i);
    event->cancel_event(10);
    EXPECT_EQ(register_event(99, 1), 10);
    EXPECT_EQ(event->next_event, 10);
}

TEST_F(Scheduler, CancelOutsideTheSlotsChangesNothing) {
    // -1 is what a refused registration returns, and 64 is the first number past the last slot.
    for (int32_t slot : {-1, 64, 1000, INT32_MIN}) {
        SCOPED_TRACE(slot);
        restart();
        log.clear();
        register_event(1, 10);
        register_event(2, 20);
        event->cancel_event(slot);
        EXPECT_EQ(event->next_event, 0);
        event->advance_clocks(245);
        // 10 us is 38 clocks and 20 us is 77 (76.8 rounded), hence runs of 38, 39 and 168 in the
        // 245.
        EXPECT_EQ(log, (LOG{"run 38", "event 1 late 0", "run 39", "event 2 late 0", "run 168"}));
    }
}

TEST_F(Scheduler, CancelledEventDoesNotFire) {
    int32_t a = register_event(1, 10);
    register_event(2, 20);
    event->cancel_event(a);
    // Cancelling the soonest event must choose the next one anew; the first run then goes straight
    // to 77, with no split at 38.
    EXPECT_EQ(event->next_event, 1);
    event->advance_clocks(245);
    EXPECT_EQ(log, (LOG{"run 77", "event 2 late 0", "run 168"}));
}

TEST_F(Scheduler, SixtyFramesMakeExactlyTheRateInSamples) {
    LEVEL sound(1);
    event->add_sound_device(&sound);
    // A rate that 60 does not divide needs its fraction carried from frame to frame: 11025 / 60 is
    // 183.75, so 45 frames of 184 samples and 15 of 183 make up the second.
    for (int32_t rate : {2000, 4000, 8000, 11025, 22050, 44100, 48000}) {
        event->initialize_sound(rate, 50000);
        sound.mixed = 0;
        for (int frame = 0; frame < 60; frame++) {
            int64_t before = sound.mixed;
            event->run_frame();
            int64_t produced = sound.mixed - before;
            ASSERT_TRUE(produced == rate / 60 || produced == rate / 60 + 1)
                << rate << " Hz, frame " << frame << ": " << produced;
            int16_t out[1000];
            // Emptied after every frame, so that waiting samples do not build up in the block.
            while (event->take_sound(out, 1000) > 0) {
            }
        }
        EXPECT_EQ(sound.mixed, rate) << rate << " Hz";
    }
}

TEST_F(Scheduler, FlushAlwaysReturnsExactlyTheBlockLength) {
    LEVEL sound(1);
    event->add_sound_device(&sound);
    event->initialize_sound(44100, 1000);

    // One frame leaves a shortfall that the flush mixes from the current state.
    event->run_frame();
    // Read before the flush, which sets the count back to 0. At 44100 Hz a frame gives 735
    // samples, so the flush has 265 to add, recognisable by their level of 2.
    int32_t from_lines = event->samples_filled;
    sound.level = 2;
    const int16_t* block = event->create_sound(0, true);
    EXPECT_EQ(sound.mixed, 1000);
    EXPECT_EQ(event->samples_filled, 0);
    for (int32_t i = 0; i < 1000; i++)
        ASSERT_EQ(block[i], i < from_lines ? 1 : 2) << i;

    // Two frames overflow the block; the surplus is dropped.
    sound.mixed = 0;
    sound.level = 3;
    event->run_frame();
    event->run_frame();
    EXPECT_EQ(event->samples_filled, 1000);
    block = event->create_sound(0, true);
    // Two frames would give 1470 samples; a count of 1000 shows that the devices are not even
    // asked for the 470 that do not fit.
    EXPECT_EQ(sound.mixed, 1000);
    for (int32_t i = 0; i < 1000; i++)
        ASSERT_EQ(block[i], 3) << i;
}

TEST_F(Scheduler, TakenSamplesLeaveTheBlockOldestFirst) {
    LEVEL sound(40000); // saturates
    event->add_sound_device(&sound);
    event->initialize_sound(8000, 16);
    // Three samples at the first level, then four at the second: taking five crosses the boundary
    // and leaves two.
    event->create_sound(3, false);
    sound.level = -5;
    event->create_sound(4, false);
    int16_t out[16] = {};
    ASSERT_EQ(event->take_sound(out, 5), 5);
    EXPECT_EQ(std::vector<int16_t>(out, out + 5),
              (std::vector<int16_t>{32767, 32767, 32767, -5, -5}));
    EXPECT_EQ(event->samples_filled, 2);
    ASSERT_EQ(event->take_sound(out, 16), 2);
    EXPECT_EQ(out[1], -5);
    EXPECT_EQ(event->take_sound(out, 16), 0);
}

TEST_F(Scheduler, DevicesMixByAdditionAndTheBlockSaturates) {
    struct CASE {
        int32_t a, b, sample;
    };
    // The last case shows that the limit applies to the sum and not to each device: 30000 - 40000
    // is -10000, whereas limiting -40000 to -32768 first would give -2768.
    for (CASE c : {CASE{100, 200, 300}, CASE{20000, 20000, 32767}, CASE{-20000, -20000, -32768},
                   CASE{32767, 0, 32767}, CASE{-32768, 0, -32768}, CASE{30000, -40000, -10000}}) {
        EVENT mixer(nullptr, nullptr);
        mixer.initialize();
        LEVEL first(c.a), second(c.b);
        mixer.add_sound_device(&first);
        mixer.add_sound_device(&second);
        mixer.initialize_sound(8000, 16);
        // Five samples are mixed here and the other eleven by the flush, so both ways of filling
        // the block are covered.
        mixer.create_sound(5, false);
        const int16_t* block = mixer.create_sound(0, true);
        for (int i = 0; i < 16; i++)
            ASSERT_EQ(block[i], c.sample) << c.a << " + " << c.b;
    }
}

TEST_F(Scheduler, ResetKeepsRepeatingEventsAndDropsOneShotOnes) {
    LEVEL sound(7);
    event->add_sound_device(&sound);
    event->initialize_sound(44100, 1000);
    register_event(1, 1000, true); // every 3840 clocks
    register_event(2, 100000);     // one-shot, six frames ahead
    std::vector<int64_t> due;
    receiver.on_fire = [&](int32_t id, int32_t late) {
        // The one-shot event would fall due at 384000 clocks, within the eight frames run here, so
        // it would be caught if the reset kept it.
        EXPECT_EQ(id, 1);
        due.push_back(cpu.total + late);
    };
    event->run_frame();
    const int16_t* block = event->create_sound(0, true);
    ASSERT_EQ(block[0], 7);
    // Leaves samples waiting in the block, so that the count of 0 after the reset means something.
    event->run_frame();
    // At 128000 clocks the repeating event is in mid-period, with its next firing due at 130560; a
    // reset that restarted the period would shift every later due time.
    event->reset();
    EXPECT_EQ(event->samples_filled, 0);
    for (int32_t i = 0; i < 1000; i++)
        ASSERT_EQ(block[i], 0) << i;
    for (int frame = 0; frame < 6; frame++)
        event->run_frame();
    // Two frames before the reset and six after it make 512000 clocks, which hold 133 whole
    // periods of 3840.
    ASSERT_EQ(due.size(), size_t(8 * 64000 / 3840));
    for (size_t k = 0; k < due.size(); k++)
        ASSERT_EQ(due[k], 3840 * int64_t(k + 1)) << k;
}

} // namespace
