// The whole machine running an arbitrary system image for a few frames, with keys pressed and a
// tape attached.
//
// Input: the 20480 bytes of BASIC.ROM (a shorter input is filled with 0xFF), then a control
// byte (frames, speed, tape direction), a count of key events with two bytes each (host key
// code; frame and direction), and the bytes of the tape to play.

#include "fuzz_host.h"

#include "common/config.h"
#include "x07/machine.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr std::size_t image_size = 20480;
    std::vector<uint8_t> image(image_size, 0xFF);
    const std::size_t image_part = std::min(size, image_size);
    std::memcpy(image.data(), data, image_part);
    FUZZ_INPUT script(data + image_part, size - image_part);

    const uint8_t control = script.next();
    const int frames = 1 + control % 4;
    set_default_config();
    config.cpu_speed = (control >> 2) & 1; // x1 or x2: enough to reach the speed code
    const bool recording = control & 0x08;

    struct KEY_EVENT {
        uint8_t code, when;
    };
    std::vector<KEY_EVENT> keys(script.next() % 32);
    for (KEY_EVENT& k : keys) {
        k.code = script.next();
        k.when = script.next();
    }

    FUZZ_HOST host;
    host.write_file("BASIC.ROM", image.data(), image.size());
    host.write_file("tape.cas", script.rest(), script.left());
    MACHINE machine(&host);
    machine.apply_config();
    if (recording)
        machine.rec_tape(host.path("recorded.cas"));
    else
        machine.play_tape(host.path("tape.cas"));

    for (int frame = 0; frame < frames; ++frame) {
        for (const KEY_EVENT& k : keys) {
            if ((k.when & 0x7F) % frames != frame) continue;
            if (k.when & 0x80)
                machine.key_up(k.code);
            else
                machine.key_down(k.code);
        }
        machine.run_frame();
        machine.draw_screen();
    }
    machine.close_tape();
    machine.release();
    return 0;
}
