/*
 * Fits the display into a client area: 500 x 200 allows 4 across and 6 down, giving scale 4 and
 * offsets 10 and 36.
 */
#include "host/screen/view.h"

#include "host/screen/screen_bitmap.h"

#include <algorithm>

void VIEW::set_size(int width, int height) {
    client_width = width;
    client_height = height;
    int sx = std::max(width / screen_width, 1);
    int sy = std::max(height / screen_height, 1);
    scale = std::min(sx, sy);
    offset_x = (width - screen_width * scale) >> 1;
    offset_y = (height - screen_height * scale) >> 1;
}
