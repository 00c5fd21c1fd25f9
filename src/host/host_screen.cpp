#include "host/host.h"

#include "x07/machine.h"

void HOST::set_view_size(int width, int height) {
    screen_view.set_size(width, height);
}

void HOST::update_screen() {
    machine->draw_screen();
    if (video_recording) {
        // A frame that would not fit, or that cannot be written, ends the capture; the file
        // keeps the frames written before it.
        if (video.size_with_next_frame() > capture_size_limit) {
            std::string message = video_path + " reached the size limit";
            stop_video_capture();
            report(message);
        } else if (!video.write_frame(screen_bitmap)) {
            std::string message = video.error();
            report(message);
            stop_video_capture();
        }
    }
    if (platform.window)
        platform.window->paint(screen_bitmap, screen_view.scale, screen_view.offset_x,
                               screen_view.offset_y);
}
