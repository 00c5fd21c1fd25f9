// The paste state machine and the key maps on arbitrary key sequences. The paste's key events
// go to the machine's keyboard, and every key it presses must be released exactly once.
//
// Input: operations of two bytes. The first picks it: 0 start a paste of the next (second
// byte % 64) bytes, 1 step the paste that many frames, 2 stop it, 3 press and 4 release the host
// key given by the second byte directly, 5 run a machine frame.

#include "fuzz_host.h"

#include "common/config.h"
#include "host/input/paste.h"
#include "x07/machine.h"

#include <map>

namespace {

// Hands the paste's key events on and counts which keys it holds.
class CHECKED_KEYS : public KEY_TARGET {
  public:
    explicit CHECKED_KEYS(MACHINE& machine) : machine(machine) {}
    void press_key(int32_t code) override {
        fuzz_check(held[code]++ == 0, "a paste presses a key it already holds");
        machine.key_down(code);
    }
    void release_key(int32_t code) override {
        fuzz_check(held[code]-- == 1, "a paste releases a key it does not hold");
        machine.key_up(code);
    }
    bool none_held() const {
        for (const auto& [code, count] : held)
            if (count != 0) return false;
        return true;
    }

  private:
    MACHINE& machine;
    std::map<int32_t, int> held;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_default_config();
    FUZZ_HOST host;
    MACHINE machine(&host);
    CHECKED_KEYS keys(machine);
    PASTE paste(&keys);
    FUZZ_INPUT input(data, size);
    int frames = 0; // machine frames are costly: a few per input
    while (input.left() > 0) {
        const uint8_t op = input.next() % 6, arg = input.next();
        switch (op) {
        case 0: paste.start(input.take(arg % 64)); break;
        case 1:
            for (int i = 0; i < arg; ++i)
                paste.step();
            break;
        case 2: paste.stop(); break;
        case 3: machine.key_down(arg); break;
        case 4: machine.key_up(arg); break;
        default:
            if (frames++ < 8) machine.run_frame();
            break;
        }
    }
    paste.stop();
    fuzz_check(keys.none_held(), "a stopped paste holds no key");
    machine.release();
    return 0;
}
