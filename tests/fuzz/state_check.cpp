/*
 * Judges a state load by comparing saved bytes: what the machine saves before the calls is the
 * yardstick for anything they change. The check runs before the load, on the same machine, because
 * it has to predict the load's answer. After an accepted state the caller's machine stays changed,
 * one frame past that state.
 */
#include "state_check.h"

#include "fuzz_host.h"

#include "x07/machine.h"

std::unique_ptr<MACHINE> state_machine(FUZZ_HOST& host) {
    auto machine = std::make_unique<MACHINE>(&host);
    machine->initialize_sound(8000, 400);
    return machine;
}

void check_state_load(FUZZ_HOST& host, MACHINE& machine, const uint8_t* bytes, std::size_t size) {
    const std::vector<uint8_t> before = machine.save_state();
    const STATE_RESULT check = machine.check_state(bytes, size);
    fuzz_check(machine.save_state() == before, "a check leaves the machine as it was");
    const STATE_RESULT loaded = machine.load_state(bytes, size);
    fuzz_check(check.loaded == loaded.loaded, "the check and the load agree");
    fuzz_check(check.error == loaded.error, "the check and the load give the same reason");
    if (!loaded) {
        fuzz_check(!loaded.error.empty(), "a refused state has a reason");
        fuzz_check(machine.save_state() == before, "a refused state leaves the machine as it was");
        return;
    }
    const std::vector<uint8_t> saved = machine.save_state();
    auto fresh = state_machine(host);
    fuzz_check(fresh->load_state(saved).loaded, "what a loaded state saves loads");
    fuzz_check(fresh->save_state() == saved, "what a loaded state saves loads to the same bytes");
    fresh->release();

    // The frame runs only after the byte comparison, because running it changes what the machine
    // saves.
    machine.run_frame();
    machine.draw_screen();
    const std::vector<uint8_t> after = machine.save_state();
    auto again = state_machine(host);
    fuzz_check(again->load_state(after).loaded, "a loaded state runs a frame and saves again");
    again->release();
}
