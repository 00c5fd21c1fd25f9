/*
 * Checks how the screen of 120 by 32 pixels reaches a window: the scale and centring for a client
 * size, the order of lines in the bitmap, and the switches between window sizes and full screen.
 * The host tests build the host first, act on it, then read back what the window recorded. A mode
 * switch touches the config, the window and the host's view together, so the tests compare all
 * three after a step.
 */
#include "host/capture/screenshot.h"
#include "host/host_fixture.h"
#include "host/screen/view.h"
#include "host/window_mode.h"

// The scale is the smaller of width / 120 and height / 32, rounded down but at least 1, and each
// offset is half of what is left over. For 640 x 462 that is min(5, 14) = 5, then (640 - 600) / 2
// = 20 and (462 - 160) / 2 = 151. A client area smaller than the screen gives negative offsets:
// (100 - 120) / 2 = -10.
TEST(View, ScaleAndOffsetsForClientSizes) {
    struct CASE {
        int width, height, scale, x, y;
    };
    const CASE cases[] = {
        {240, 64, 2, 0, 0},    {480, 128, 4, 0, 0}, {640, 462, 5, 20, 151},   {320, 222, 2, 40, 79},
        {100, 20, 1, -10, -6}, {121, 33, 1, 0, 0},  {1920, 1080, 16, 0, 284},
    };
    for (const CASE& c : cases) {
        VIEW view;
        view.set_size(c.width, c.height);
        EXPECT_EQ(view.scale, c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(view.offset_x, c.x) << c.width << "x" << c.height;
        EXPECT_EQ(view.offset_y, c.y) << c.width << "x" << c.height;
    }
}

TEST_F(HostTest, ScreenLinesAreStoredBottomUp) {
    make_host();
    const uint16_t* pixels = host->bitmap();
    EXPECT_EQ(host->get_screen_line(0), pixels + 31 * 120); // the last 240 bytes
    EXPECT_EQ(host->get_screen_line(31), pixels);           // the first
    EXPECT_EQ(host->get_screen_line(5), pixels + 26 * 120);
}

TEST_F(HostTest, UpdateScreenPaintsAtTheViewScaleAndOffset) {
    make_host();
    host->set_view_size(640, 462);
    host->update_screen();
    EXPECT_EQ(window.paints, 1);
    EXPECT_EQ(window.paint_scale, 5);
    EXPECT_EQ(window.paint_x, 20);
    EXPECT_EQ(window.paint_y, 151);
}

TEST_F(HostTest, ScreenModesSwitchWindowSizeAndFullScreen) {
    make_host();
    WINDOW_MODE mode(&window);
    mode.set_screen_mode(1, host.get());
    EXPECT_EQ(config.screen_mode, 1);
    EXPECT_EQ(window.width, 480);
    EXPECT_EQ(host->view().scale, 4);

    // Alt+Enter from window x2 enters full screen 640x480 at the platform's full-screen size.
    mode.toggle_full_screen(host.get());
    EXPECT_TRUE(mode.full_screen);
    EXPECT_TRUE(window.full_screen);
    EXPECT_EQ(config.screen_mode, 2);
    EXPECT_EQ(host->view().scale, 16);
    EXPECT_EQ(host->view().offset_y, 284);

    // The other full-screen mode does nothing while in full screen.
    mode.set_screen_mode(3, host.get());
    EXPECT_EQ(config.screen_mode, 2);

    // A second Alt+Enter returns to the window as it was: x2.
    mode.toggle_full_screen(host.get());
    EXPECT_FALSE(mode.full_screen);
    EXPECT_FALSE(window.full_screen);
    EXPECT_EQ(config.screen_mode, 1);
    EXPECT_EQ(window.width, 480);
    EXPECT_EQ(window.height, 128);
    EXPECT_EQ(host->view().scale, 4);

    // A size the user gave the window comes back too; the window menu's x1 is x1.
    window.set_client_size(700, 300);
    mode.toggle_full_screen(host.get());
    mode.toggle_full_screen(host.get());
    EXPECT_EQ(window.width, 700);
    EXPECT_EQ(window.height, 300);
    EXPECT_EQ(host->view().scale, 5);
    mode.toggle_full_screen(host.get());
    // Leaving full screen through a window mode takes that mode's own size, not the remembered 700
    // x 300.
    mode.set_screen_mode(0, host.get());
    EXPECT_EQ(config.screen_mode, 0);
    EXPECT_EQ(window.width, 240);
}

TEST_F(HostTest, RefusedFullScreenChangesNothing) {
    make_host();
    window.allow_full_screen = false;
    WINDOW_MODE mode(&window);
    mode.set_screen_mode(3, host.get());
    EXPECT_FALSE(mode.full_screen);
    EXPECT_EQ(config.screen_mode, 0);
}

// The corrected mode is also written back to the config, so later readers see the same value.
TEST(WindowMode, StartupModeKeepsOneToThreeAndClearsOthers) {
    const int cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}};
    for (const auto& c : cases) {
        config.screen_mode = c[0];
        EXPECT_EQ(WINDOW_MODE::startup_mode(), c[1]);
        EXPECT_EQ(config.screen_mode, c[1]);
    }
}

TEST(Screenshot, WriteFailureGivesOneMessageWithTheReason) {
    std::vector<uint16_t> bitmap(screen_pixels, pixel_unlit);
    std::string error;
    // Large enough that libpng itself meets the full device, not only the final flush.
    testing::internal::CaptureStderr();
    // The message must come only through the error string, hence the check that nothing was
    // printed to stderr.
    bool saved = save_screenshot(bitmap.data(), 64, "/dev/full", error);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(saved);
    EXPECT_EQ(error, "cannot write /dev/full: No space left on device");
    EXPECT_EQ(printed, "");
}
