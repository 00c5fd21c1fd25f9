#include "platform/web/frame_pacer.h"

#include "host/host_fixture.h"
#include "host/main_loop.h"

#include <algorithm>
#include <vector>

namespace {

// The page's clock: it moves between calls, and by frame_cost in each frame (whose end yields
// with a sleep of 0); nothing really sleeps.
class PAGE_CLOCK : public PLATFORM_CLOCK {
  public:
    uint32_t milliseconds() override { return static_cast<uint32_t>(now); }
    void sleep(uint32_t) override { now += frame_cost; }
    double now = 0;
    double frame_cost = 0;
};

class FramePacer : public HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        make_host();
        page_clock.now = 10000;
        loop.host = host.get();
    }

    // Calls every interval ms (animation frames, say) for the given time; the frames each ran.
    std::vector<int> animate(double interval, double duration) {
        std::vector<int> runs;
        const int count = static_cast<int>(duration / interval + 0.5);
        for (int i = 0; i < count; i++) {
            runs.push_back(pacer.run_due());
            page_clock.now += interval;
        }
        return runs;
    }

    static int total(const std::vector<int>& runs) {
        int sum = 0;
        for (int n : runs)
            sum += n;
        return sum;
    }

    PAGE_CLOCK page_clock;
    MAIN_LOOP loop{&page_clock, &window};
    FRAME_PACER pacer{&loop, &page_clock};
};

// Whatever the display's refresh rate, the machine runs 60 frames a second and draws them all.
TEST_F(FramePacer, SixtyFramesPerSecondAtAnyAnimationRate) {
    for (double rate : {60.0, 30.0, 50.0, 75.0, 144.0, 240.0}) {
        SCOPED_TRACE(rate);
        window.titles.clear();
        window.paints = 0;
        int run = total(animate(1000 / rate, 5000));
        EXPECT_NEAR(run, 300, 2);
        EXPECT_EQ(window.paints, run);
        ASSERT_GE(window.titles.size(), 4u);
        EXPECT_EQ(window.titles.back(), "CANON X-07 - 60 fps (100 %)");
    }
}

// At the display's 60 Hz every animation frame shows a new frame, also when the animation frames
// come a few milliseconds early or late (frames are 16 or 17 ms long).
TEST_F(FramePacer, SixtyHertzRunsOneFramePerAnimationFrameDespiteJitter) {
    for (double jitter : {0.0, 1.0, 3.0}) {
        SCOPED_TRACE(jitter);
        pacer.restart();
        std::vector<int> runs;
        for (int i = 0; i < 600; i++) {
            const double offset = (i % 2 ? jitter : -jitter);
            page_clock.now += offset;
            runs.push_back(pacer.run_due());
            page_clock.now += 1000.0 / 60 - offset;
        }
        EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), 600);
    }
}

// The page's timer, called back after the delay asked for and up to 5 ms late: one frame per
// call, 60 a second, and no call that runs nothing.
TEST_F(FramePacer, ATimerCalledBackAtTheDelayRunsOneFramePerCall) {
    for (int late : {0, 1, 3, 5}) {
        SCOPED_TRACE(late);
        pacer.restart();
        window.titles.clear();
        std::vector<int> runs;
        const double end = page_clock.now + 5000;
        for (int call = 0; page_clock.now < end; call++) {
            runs.push_back(pacer.run_due());
            const int32_t delay = pacer.milliseconds_to_next();
            ASSERT_GT(delay, 0);
            page_clock.now += delay + (call % 3 == 0 ? late : 0);
        }
        EXPECT_NEAR(static_cast<double>(runs.size()), 300, 2);
        EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), static_cast<long>(runs.size()));
        ASSERT_FALSE(window.titles.empty());
        EXPECT_EQ(window.titles.back(), "CANON X-07 - 60 fps (100 %)");
    }
}

// Fast forward runs frames back to back for a slice of the page's time per call, each call due
// at once; when it ends, the pace is one frame per call again, from now.
TEST_F(FramePacer, FastForwardRunsFlatOutInSlices) {
    animate(1000.0 / 60, 500);
    loop.set_fast_forward(true);
    page_clock.frame_cost = 0.5;
    for (int call = 0; call < 10; call++) {
        EXPECT_NEAR(pacer.run_due(), 24, 1);
        EXPECT_EQ(pacer.milliseconds_to_next(), 0);
    }
    page_clock.frame_cost = 0;
    loop.set_fast_forward(false);
    std::vector<int> runs = animate(1000.0 / 60, 1000);
    EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), 60);
}

TEST_F(FramePacer, SlowAnimationFramesRunTheFramesDue) {
    std::vector<int> runs = animate(1000.0 / 30, 2000);
    EXPECT_EQ(std::count(runs.begin() + 1, runs.end(), 2), 59);
}

// A page in the background gets no calls (no timer, no animation frame): on its return the
// backlog is not caught up.
TEST_F(FramePacer, AGapIsNotCaughtUp) {
    animate(1000.0 / 60, 1000);
    page_clock.now += 5000;
    std::vector<int> runs = animate(1000.0 / 60, 1000);
    for (int n : runs)
        EXPECT_LE(n, FRAME_PACER::max_frames);
    // At most the 11 late frames of the main loop's rule come on top of a second's 60.
    EXPECT_LE(total(runs), 60 + MAIN_LOOP::late_limit + 1);
    EXPECT_GE(total(runs), 60);
    // And the pace is back to one frame per animation frame.
    runs = animate(1000.0 / 60, 1000);
    EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), 60);
}

TEST_F(FramePacer, AHeldLoopRunsNothingAndGoesOnFromNow) {
    animate(1000.0 / 60, 500);
    loop.hold(HOLD::pause, true);
    EXPECT_EQ(total(animate(1000.0 / 60, 3000)), 0);
    EXPECT_GT(pacer.milliseconds_to_next(), 0);
    loop.hold(HOLD::pause, false);
    std::vector<int> runs = animate(1000.0 / 60, 1000);
    EXPECT_EQ(runs[0], 1);
    EXPECT_NEAR(total(runs), 60, 1);
}

// A frame that holds the loop (a recording played to its end) is the last of its call, at the
// page's pace and flat out alike.
TEST_F(FramePacer, AFrameThatHoldsTheLoopEndsTheFramesDue) {
    animate(1000.0 / 60, 500);
    int frames = 0;
    loop.replace_frame = [&] {
        if (++frames == 3) loop.hold(HOLD::pause, true);
        return false;
    };
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast);
        loop.set_fast_forward(fast);
        page_clock.frame_cost = 0.5;
        frames = 0;
        page_clock.now += 100; // frames due, held back only by max_frames
        EXPECT_EQ(pacer.run_due(), 3);
        EXPECT_EQ(pacer.run_due(), 0);
        loop.hold(HOLD::pause, false);
    }
}

TEST_F(FramePacer, NoHostRunsNothing) {
    loop.host = nullptr;
    EXPECT_EQ(total(animate(1000.0 / 60, 500)), 0);
}

} // namespace
