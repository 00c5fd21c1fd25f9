#pragma once

// Where the 120 x 32 display is shown inside a client area: one integer magnification for both
// axes, centred (the offsets are negative when the area is smaller than the display).
struct VIEW {
    int client_width = 0;
    int client_height = 0;
    int scale = 1;
    int offset_x = 0;
    int offset_y = 0;

    void set_size(int width, int height);
};
