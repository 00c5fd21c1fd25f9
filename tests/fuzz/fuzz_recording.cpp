// Input recordings on arbitrary bytes: one that decodes encodes to bytes that decode to the same
// recording, and plays on a machine for up to two seconds (its states checked and loaded, its
// keys, tapes and resets handed over) without harm; one that is refused comes with a reason.

#include "fuzz_host.h"
#include "state_check.h"

#include "common/config.h"
#include "time/player.h"
#include "time/recording.h"
#include "x07/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    RECORDING recording;
    std::string error;
    if (!decode_recording(bytes, &recording, &error)) {
        fuzz_check(!error.empty(), "a refused recording comes with a reason");
        return 0;
    }
    const std::vector<uint8_t> encoded = encode_recording(recording);
    RECORDING again;
    fuzz_check(decode_recording(encoded, &again, &error), "an encoded recording decodes");
    fuzz_check(encode_recording(again) == encoded, "it decodes to the same recording");

    set_default_config();
    FUZZ_HOST host;
    auto machine = state_machine(host);
    {
        INPUT_PLAYER player;
        player.tape_output = host.path("recorded.cas");
        if (player.start(*machine, recording, &error))
            for (int frame = 0; frame < 120 && !player.finished(); frame++) {
                player.before_frame(*machine);
                machine->run_frame();
                player.after_frame(*machine);
            }
    }
    machine->release();
    return 0;
}
