// The typing of texts, the host keyboard and the key maps on arbitrary key sequences. The key
// events of the typist and of the keyboard go to the machine's keyboard; every key the typist
// presses must be released exactly once, and once the keyboard has let go of everything no key
// it pressed is left down.
//
// Input: operations of two bytes. The first picks it: 0 start typing the next (second
// byte % 64) bytes, as a paste or (second byte of 64 or more) as a script with escapes, 1 step the
// paste that many frames, 2 stop it, 3 press and 4 release the host key given by the second byte
// directly, 5 run a machine frame, 6 a host key event (the second byte: down, repeat and which of
// eight physical keys; three bytes follow: position, key code, character), 7 hand over the
// keyboard's frame, 8 let go of every key.

#include "fuzz_host.h"

#include "common/config.h"
#include "host/input/keyboard.h"
#include "host/input/typist.h"
#include "x07/io.h"
#include "x07/machine.h"

#include <map>

namespace {

// Hands key events on to the machine and follows which keys are down. The paste is held to
// exactly one release per press; the keyboard may press a key again while it is down (an
// automatic repeat), and one release lets go of it.
class CHECKED_KEYS : public KEY_MACHINE {
  public:
    CHECKED_KEYS(MACHINE& machine, bool exact) : machine(machine), exact(exact) {}
    void press_key(int32_t code) override {
        fuzz_check(!exact || !held[code], "a paste presses a key it already holds");
        held[code] = true;
        machine.key_down(code);
    }
    void release_key(int32_t code) override {
        fuzz_check(!exact || held[code], "a paste releases a key it does not hold");
        held[code] = false;
        machine.key_up(code);
    }
    bool kana_mode() const override { return machine.io->kana_lock; }
    bool graph_mode() const override { return machine.io->graph_lock; }
    bool none_held() const {
        for (const auto& [code, down] : held)
            if (down) return false;
        return true;
    }

  private:
    MACHINE& machine;
    bool exact;
    std::map<int32_t, bool> held;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_default_config();
    FUZZ_HOST host;
    MACHINE machine(&host);
    CHECKED_KEYS paste_keys(machine, true);
    CHECKED_KEYS keyboard_keys(machine, false);
    TYPIST paste(&paste_keys);
    KEYBOARD keyboard;
    FUZZ_INPUT input(data, size);
    int frames = 0; // machine frames are costly: a few per input
    while (input.left() > 0) {
        const uint8_t op = input.next() % 9, arg = input.next();
        switch (op) {
        case 0: {
            const std::string text = input.take(arg % 64);
            std::vector<KEY_STROKE> strokes;
            std::vector<UNTYPABLE> untypable;
            std::string error;
            if (arg < 64)
                strokes = paste_strokes(text, untypable);
            else if (!parse_typing(text, strokes, error))
                fuzz_check(!error.empty(), "a text refused says why");
            paste.start(std::move(strokes));
            break;
        }
        case 1:
            for (int i = 0; i < arg; ++i)
                paste.step();
            break;
        case 2: paste.stop(); break;
        case 3: machine.key_down(arg); break;
        case 4: machine.key_up(arg); break;
        case 5:
            if (frames++ < 8) machine.run_frame();
            break;
        case 6: {
            KEY_EVENT event;
            event.down = arg & 1;
            event.repeat = arg & 2;
            event.key_id = arg >> 5;
            event.position = input.next();
            event.key = input.next();
            event.character = input.next();
            keyboard.key(event);
            break;
        }
        case 7: keyboard.run_frame(keyboard_keys); break;
        default: keyboard.release_all(); break;
        }
    }
    paste.stop();
    fuzz_check(paste_keys.none_held(), "a stopped paste holds no key");
    keyboard.release_all();
    for (int i = 0; i < 1000 && !keyboard.idle(); ++i)
        keyboard.run_frame(keyboard_keys);
    fuzz_check(keyboard.idle(), "the keyboard hands everything over");
    fuzz_check(keyboard_keys.none_held(), "a keyboard that let go of every key holds none");
    machine.release();
    return 0;
}
