/*
 * Gives the real clock through std::chrono, and a window and a sound buffer held in memory. The
 * sound buffer gets its length from open(), so write() must come after it.
 */
#include "platform/headless/headless_platform.h"

#include <chrono>
#include <thread>

uint32_t REAL_CLOCK::milliseconds() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The 32-bit count wraps to 0 after about 49.7 days.
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void REAL_CLOCK::sleep(uint32_t ms) {
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool RECORDING_WINDOW::set_full_screen(bool on) {
    // A repeated request stops here: entering twice would save the screen's size as the window's.
    if (on == full_screen) return true;
    if (on) {
        if (!allow_full_screen) return false;
        saved_width = width;
        saved_height = height;
        width = screen_width;
        height = screen_height;
    } else {
        width = saved_width;
        height = saved_height;
    }
    full_screen = on;
    return true;
}

bool MEMORY_SOUND::open(int rate, int samples) {
    if (fail_open) return false;
    sample_rate = rate;
    buffer.assign(static_cast<std::size_t>(samples), 0);
    position = 0;
    is_open = true;
    return true;
}

void MEMORY_SOUND::write(int offset, const int16_t* data, int count) {
    for (int i = 0; i < count; i++)
        buffer[static_cast<std::size_t>(offset + i)] = data[i];
    writes++;
    last_write_offset = offset;
}

void MEMORY_SOUND::silence() {
    for (auto& s : buffer)
        s = 0;
    silences++;
}

void MEMORY_SOUND::advance(int samples) {
    if (buffer.empty()) return;
    // The position wraps: in a buffer of 1000, 900 moved on by 200 gives 1100 % 1000 = 100.
    position = static_cast<int>((position + samples) % static_cast<int>(buffer.size()));
}
