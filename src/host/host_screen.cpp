#include "host/host.h"

#include "machine/machine.h"

void HOST::set_view_size(int width, int height) {
    screen_view.set_size(width, height);
}

void HOST::update_screen() {
    machine->draw_screen();
    // A frame that cannot be written ends the capture; the incomplete file is removed.
    if (video_recording && !video.write_frame(screen_bitmap)) stop_video_capture();
    if (platform.window)
        platform.window->paint(screen_bitmap, screen_view.scale, screen_view.offset_x,
                               screen_view.offset_y);
}
