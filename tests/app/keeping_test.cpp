// Nothing lost: the kept machine written while the program runs, two copies of the program on
// one settings folder, Reset asking first, and a speed for one run only.
#include <gtest/gtest.h>

#include "app/reset_question.h"
#include "app/session.h"
#include "app/session_fixture.h"
#include "common/config.h"
#include "host/menu/menu_commands.h"
#include "platform/headless/headless_front.h"
#include "platform/headless/headless_platform.h"
#include "x07/machine.h"
#include "x07/memory.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// One run of the program over a settings folder: its own storage, front and session.
struct RUN {
    RUN(const PLATFORM& platform, const std::string& dir)
        : storage(dir, dir + "images/"),
          session(platform, front, storage, dir, std::vector<std::string>{dir + "images/"}) {
        session.start();
        session.resume_machine();
    }
    uint8_t& ram(int at) { return session.host->machine->memory->main_ram[at]; }
    HEADLESS_FRONT front;
    FILE_STORAGE storage;
    SESSION session;
};

class Keeping : public SESSION_FOLDER {
  protected:
    bool kept() const { return std::filesystem::exists(dir + "x07.state"); }
    std::vector<uint8_t> on_disk() const {
        std::ifstream in(dir + "x07.state", std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
    }
};

TEST_F(Keeping, TheMachineIsKeptEveryFewSecondsWhileItChanges) {
    {
        auto run = std::make_unique<RUN>(platform, dir);
        run->session.keep_in_background(); // the first round starts the interval
        EXPECT_FALSE(kept());
        run->ram(0x100) = 0x5A; // say, typed text
        clock.advance(SESSION::keep_interval_ms);
        run->session.keep_in_background();
        EXPECT_TRUE(kept());
        run->ram(0x100) = 0x5B;
        clock.advance(SESSION::keep_interval_ms - 1);
        run->session.keep_in_background(); // too soon
        EXPECT_NE(on_disk(), run->session.state_bytes());
        clock.advance(1);
        run->session.keep_in_background();
        EXPECT_EQ(on_disk(), run->session.state_bytes());
        // Unchanged (paused, say): not written again.
        std::filesystem::remove(dir + "x07.state");
        clock.advance(SESSION::keep_interval_ms);
        run->session.keep_in_background();
        EXPECT_FALSE(kept());
        run->ram(0x100) = 0x5C;
        clock.advance(SESSION::keep_interval_ms);
        run->session.keep_in_background();
        EXPECT_TRUE(kept());
        // Gone without the close sequence, as a killed program is: nothing more is kept.
        run.reset();
    }
    RUN next(platform, dir);
    EXPECT_EQ(next.ram(0x100), 0x5C);
}

TEST_F(Keeping, ASecondCopyOnOneSettingsFolderNeverWritesOverTheFirstsMachine) {
    RUN first(platform, dir);
    first.session.keep_in_background();
    first.ram(0x100) = 0x11;
    clock.advance(SESSION::keep_interval_ms);
    first.session.keep_in_background();
    const std::vector<uint8_t> firsts = first.session.state_bytes();

    auto second = std::make_unique<RUN>(platform, dir);
    ASSERT_EQ(second->front.messages.size(), 1u);
    EXPECT_NE(second->front.messages[0].find("Another copy of x07"), std::string::npos)
        << second->front.messages[0];
    EXPECT_NE(second->ram(0x100), 0x11); // afresh
    second->ram(0x100) = 0x22;
    clock.advance(SESSION::keep_interval_ms);
    second->session.keep_in_background();
    EXPECT_EQ(second->session.keep_machine_now(), "");
    EXPECT_EQ(second->front.messages.size(), 1u); // said once
    second.reset();

    // What is kept is the first copy's machine.
    EXPECT_EQ(on_disk(), firsts);
}

TEST_F(Keeping, ResetAsksFirstWhileATapeRecordsOrACaptureRuns) {
    RUN run(platform, dir);
    HOST& host = *run.session.host;
    EXPECT_EQ(reset_question(host), "");
    run.ram(0x100) = 0x77;
    run_command(command::reset, run.session);
    EXPECT_TRUE(run.front.questions.empty()); // nothing to lose: no question

    ASSERT_TRUE(host.rec_tape(dir + "rec.cas"));
    ASSERT_TRUE(host.start_sound_capture());
    EXPECT_EQ(reset_question(host), "A tape is being recorded and the sound capture is running. "
                                    "Reset the machine anyway? The tape is closed and the "
                                    "capture starts again empty.");
    run.ram(0x100) = 0x77;
    run.front.answers = {false};
    run_command(command::reset, run.session);
    EXPECT_EQ(run.front.questions.size(), 1u);
    EXPECT_EQ(run.ram(0x100), 0x77); // declined: nothing happened
    EXPECT_TRUE(host.recording_tape());
    run.front.answers = {true};
    run_command(command::reset, run.session);
    EXPECT_EQ(run.front.questions.size(), 2u);
    EXPECT_FALSE(host.recording_tape());
    EXPECT_TRUE(host.capturing_sound()); // started again, empty
    ASSERT_TRUE(host.stop_sound_capture());
}

TEST_F(Keeping, ASpeedForOneRunIsNotKeptUnlessTheUserChoseAnother) {
    RUN run(platform, dir);
    config.cpu_speed = 1; // the user's x2
    run.session.set_speed_for_this_run(4);
    EXPECT_EQ(config.cpu_speed, 4);
    run.session.forget_speed_for_this_run();
    EXPECT_EQ(config.cpu_speed, 1);

    run.session.set_speed_for_this_run(4);
    run_command(command::cpu_x1 + 2, run.session); // the user's x4 meanwhile
    run.session.forget_speed_for_this_run();
    EXPECT_EQ(config.cpu_speed, 2);
}

} // namespace
