#pragma once

class HOST;
class PLATFORM_WINDOW;

// The four screen modes (0 window x1, 1 window x2, 2 full screen 640x480, 3 full screen
// 320x240; the setting config.screen_mode) and whether the window is in full screen. The full
// screen is the platform's own full-screen window; the view keeps an integer scale, centred.
class WINDOW_MODE {
  public:
    static constexpr int client_width[2] = {240, 480};
    static constexpr int client_height[2] = {64, 128};

    explicit WINDOW_MODE(PLATFORM_WINDOW* window) : window(window) {}

    // Switches to a mode and tells the HOST (when there is one) the new view size. A full-screen
    // mode does nothing while already in full screen or when the platform refuses it. Mode -1
    // (window_as_before) leaves full screen for the window mode and size it had before.
    void set_screen_mode(int mode, HOST* host);
    // The Alt+Enter toggle: back to the window as it was from full screen, else full screen
    // 640x480.
    void toggle_full_screen(HOST* host) { set_screen_mode(full_screen ? -1 : 2, host); }
    // Leaves full screen without touching the setting (on closing the window).
    void leave_full_screen();
    // The stored mode to apply at start-up (1, 2 or 3), or 0; any other value becomes 0.
    static int startup_mode();

    bool full_screen = false;

  private:
    PLATFORM_WINDOW* window;
    // The window before full screen: its mode and client size (0: none yet).
    int windowed_mode = 0;
    int windowed_width = 0;
    int windowed_height = 0;
};
