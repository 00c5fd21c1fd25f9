#include "host/web/frame_pacer.h"

#include "host/main_loop.h"
#include "host_fixture.h"

#include <string>
#include <vector>

namespace {

// The page's clock: it only moves between animation frames, and nothing sleeps.
class PAGE_CLOCK : public PLATFORM_CLOCK {
  public:
    uint32_t milliseconds() override { return static_cast<uint32_t>(now); }
    void sleep(uint32_t) override {}
    double now = 0;
};

class FramePacer : public HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        make_host();
        page_clock.now = 10000;
        loop.host = host.get();
    }

    // Animation frames every interval ms for the given time; the frames each one ran.
    std::vector<int> animate(double interval, double duration) {
        std::vector<int> runs;
        for (double t = 0; t < duration; t += interval) {
            runs.push_back(pacer.animation_frame());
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

TEST_F(FramePacer, EachAnimationFrameRunsWhatIsDueAndNoMore) {
    // At 60 Hz: one frame per animation frame, now and then none or two (frames are 16 or 17 ms).
    std::vector<int> runs = animate(1000.0 / 60, 1000);
    for (int n : runs)
        EXPECT_LE(n, 2);
    EXPECT_GE(std::count(runs.begin(), runs.end(), 1), 50);
    // At 30 Hz: two frames each.
    runs = animate(1000.0 / 30, 1000);
    EXPECT_GE(std::count(runs.begin(), runs.end(), 2), 25);
}

// A page in the background gets no animation frames: on its return the backlog is not caught up.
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
    EXPECT_NEAR(total(runs), 60, 1);
}

TEST_F(FramePacer, PausedRunsNothingAndGoesOnFromNow) {
    animate(1000.0 / 60, 500);
    pacer.set_paused(true);
    EXPECT_EQ(total(animate(1000.0 / 60, 3000)), 0);
    pacer.set_paused(false);
    std::vector<int> runs = animate(1000.0 / 60, 1000);
    EXPECT_EQ(runs[0], 1);
    EXPECT_NEAR(total(runs), 60, 1);
}

TEST_F(FramePacer, NoHostRunsNothing) {
    loop.host = nullptr;
    EXPECT_EQ(total(animate(1000.0 / 60, 500)), 0);
}

} // namespace
