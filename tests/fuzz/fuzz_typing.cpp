// The typing parser (x07-headless's --type and --type-file) on arbitrary texts: a text it takes is
// typed by the typist in exactly the frames it says, every key that goes down comes up again
// and the shift key is let go at the end; a text it refuses is named with a message.

#include "fuzz_host.h"

#include "host/input/typing.h"
#include "host/input/typist.h"

#include <set>

namespace {

// Records what the typist does to the keys.
class KEY_RECORD : public KEY_TARGET {
  public:
    void press_key(int32_t code) override {
        fuzz_check(code != 0, "no key 0 goes down");
        held.insert(code);
    }
    void release_key(int32_t code) override { held.erase(code); }
    std::set<int32_t> held;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<KEY_STROKE> strokes;
    std::string error;
    if (!parse_typing(text, strokes, error)) {
        fuzz_check(!error.empty(), "a refused text comes with a message");
        return 0;
    }
    const int64_t frames = typing_frames(strokes);
    if (frames > 100000) return 0; // long waits: the count is checked, the run is not
    KEY_RECORD keys;
    TYPIST typist(&keys);
    typist.start(strokes);
    int64_t steps = 0;
    while (typist.running()) {
        typist.step();
        fuzz_check(++steps <= frames, "the typing takes no more frames than it says");
    }
    fuzz_check(keys.held.empty(), "every key that went down came up");
    return 0;
}
