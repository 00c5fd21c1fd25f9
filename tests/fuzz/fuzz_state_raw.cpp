// The state loader on arbitrary bytes, seeded with states the machine saved: see
// check_state_load for what every state must satisfy.

#include "fuzz_host.h"
#include "state_check.h"

#include "common/config.h"
#include "x07/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_default_config();
    FUZZ_HOST host;
    auto machine = state_machine(host);
    machine->run_frame();
    check_state_load(host, *machine, data, size);
    machine->release();
    return 0;
}
