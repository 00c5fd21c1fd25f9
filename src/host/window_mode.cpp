/*
 * Switches the window between two fixed client sizes and the platform's full screen, keeping
 * config.screen_mode, the full_screen flag and the HOST's view size in step. Entering full screen
 * first saves the window's mode and size, and mode -1 puts them back.
 */
#include "host/window_mode.h"

#include "common/config.h"
#include "host/host.h"
#include "host/platform.h"

void WINDOW_MODE::set_screen_mode(int mode, HOST* host) {
    if (mode == -1) {
        if (!full_screen) return;
        // A width of 0 means no window size was saved, so the x1 window is used; that call leaves
        // full screen itself.
        if (windowed_width == 0) return set_screen_mode(0, host);
        window->set_full_screen(false);
        full_screen = false;
        window->set_client_size(windowed_width, windowed_height);
        config.screen_mode = windowed_mode;
        if (host) host->set_view_size(windowed_width, windowed_height);
        return;
    }
    if (mode == 0 || mode == 1) {
        if (full_screen) {
            window->set_full_screen(false);
            full_screen = false;
        }
        window->set_client_size(client_width[mode], client_height[mode]);
        config.screen_mode = mode;
        if (host) host->set_view_size(client_width[mode], client_height[mode]);
        return;
    }
    if (mode != 2 && mode != 3) return;
    if (full_screen) return;
    windowed_mode = config.screen_mode == 1 ? 1 : 0;
    windowed_width = window->client_width();
    windowed_height = window->client_height();
    // When the platform refuses, the setting and the flag stay as they were.
    if (!window->set_full_screen(true)) return;
    config.screen_mode = mode;
    full_screen = true;
    if (host) host->set_view_size(window->client_width(), window->client_height());
}

void WINDOW_MODE::leave_full_screen() {
    if (full_screen) window->set_full_screen(false);
    full_screen = false;
}

int WINDOW_MODE::startup_mode() {
    if (config.screen_mode < 0 || config.screen_mode > 3) config.screen_mode = 0;
    return config.screen_mode;
}
