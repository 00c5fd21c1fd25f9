// Frames cut short by a debugger's break and continued: the same frame as without the breaks.

#include "common/config.h"
#include "device/event.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using LOG = std::vector<std::string>;

// A processor of 7-clock instructions with the Z80's balance: overshoot carries into the next
// run, a break keeps the unused clocks and a run of 0 clocks after it goes on with them
// (elapsed_clocks counting from the new start). At chosen instructions it breaks, or registers
// an event as a port write would.
class STEPPING_CPU : public DEVICE {
  public:
    STEPPING_CPU(EVENT* event, LOG* log) : DEVICE(nullptr, nullptr), event(event), log(log) {}
    void run(int32_t clocks) override {
        balance += clocks;
        start = balance;
        while (balance > 0) {
            if (breaks.count(executed) && !resumed_here) {
                resumed_here = true;
                event->request_break();
                start = balance;
                return;
            }
            resumed_here = false;
            balance -= 7;
            ++executed;
            if (executed % 50 == 0) {
                int32_t slot = 0;
                event->register_event(receiver, int32_t(executed), 40, false, &slot);
            }
        }
        start = balance;
    }
    int32_t elapsed_clocks() override { return start - balance; }

    EVENT* event;
    LOG* log;
    DEVICE* receiver = nullptr;
    std::set<int64_t> breaks; // instruction numbers before which to break
    int64_t executed = 0;
    int32_t balance = 0;
    int32_t start = 0;
    bool resumed_here = false; // the break before this instruction has been taken
};

class RECEIVER : public DEVICE {
  public:
    RECEIVER(STEPPING_CPU* cpu, LOG* log) : DEVICE(nullptr, nullptr), cpu(cpu), log(log) {}
    void on_event(int32_t id, int32_t late) override {
        log->push_back("event " + std::to_string(id) + " late " + std::to_string(late) + " at " +
                       std::to_string(cpu->executed));
    }
    void on_frame() override { log->push_back("frame at " + std::to_string(cpu->executed)); }
    void on_line(int32_t line, int32_t) override {
        log->push_back("line " + std::to_string(line) + " at " + std::to_string(cpu->executed));
    }
    int32_t mix_sound(int32_t* buffer, int32_t count) override {
        for (int32_t i = 0; i < count; i++)
            buffer[i] += int32_t(cpu->executed & 0x3FFF);
        return count;
    }
    STEPPING_CPU* cpu;
    LOG* log;
};

struct RESULT {
    LOG log;
    std::vector<int16_t> sound;
    int frames_cut = 0;
};

// Runs two frames at the speed, breaking before the given instructions; each break is followed
// by another call of run_frame, as a debugger's Run or Step does.
RESULT run_frames(int32_t speed, const std::set<int64_t>& breaks) {
    set_default_config();
    config.cpu_speed = speed;
    RESULT result;
    EVENT event(nullptr, nullptr);
    event.initialize();
    STEPPING_CPU cpu(&event, &result.log);
    RECEIVER receiver(&cpu, &result.log);
    cpu.receiver = &receiver;
    cpu.breaks = breaks;
    event.add_cpu(&cpu);
    event.add_sound_device(&receiver);
    event.register_frame_event(&receiver);
    event.register_line_event(&receiver);
    event.initialize_sound(48000, 1600);
    int32_t slot = 0;
    event.register_event(&receiver, -1, 1000, true, &slot);
    for (int frame = 0; frame < 2;) {
        if (event.run_frame())
            ++frame;
        else
            ++result.frames_cut;
        if (frame == 1 && result.sound.empty()) {
            const int16_t* block = event.create_sound(0, true);
            result.sound.assign(block, block + 1600);
        }
    }
    result.log.push_back("end at " + std::to_string(cpu.executed));
    return result;
}

TEST(SchedulerBreak, AFrameCutShortGoesOnAsIfUncut) {
    for (int32_t speed : {0, 2}) {
        SCOPED_TRACE(speed);
        RESULT plain = run_frames(speed, {});
        ASSERT_GT(plain.log.size(), 600u);
        // Breaks at the first instruction, in runs, before an event registration and in a row
        // (stepping).
        std::set<int64_t> breaks = {0, 1, 2, 3, 17, 34, 35, 49, 50, 1000, 4000, 9000, 9001};
        RESULT cut = run_frames(speed, breaks);
        EXPECT_EQ(cut.frames_cut, int(breaks.size()));
        EXPECT_EQ(cut.log, plain.log);
        EXPECT_EQ(cut.sound, plain.sound);
    }
}

TEST(SchedulerBreak, AdvanceClocksReturnsWhatABreakLeft) {
    set_default_config();
    LOG log;
    EVENT event(nullptr, nullptr);
    event.initialize();
    STEPPING_CPU cpu(&event, &log);
    cpu.breaks = {10};
    event.add_cpu(&cpu);
    // 10 instructions of 7 clocks run in the first 70 clocks; the break comes before the 11th.
    EXPECT_EQ(event.advance_clocks(100), 100);
    EXPECT_EQ(cpu.executed, 10);
    EXPECT_EQ(event.advance_clocks(100), 0);
    EXPECT_EQ(cpu.executed, 15); // 105 clocks: the overshoot carries on
}

} // namespace
