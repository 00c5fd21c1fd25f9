#include "app/session.h"

#include "x07/machine.h"

// The kept machine is written while the program runs, not only at its end, so that a crash or a
// kill loses at most the last few seconds. Only a machine that changed since it was last kept is
// written (a paused one is not), and only by the copy of the program that holds the kept machine.

void SESSION::keep_in_background() {
    if (!keep_machine || !host || !claim_kept_machine()) return;
    const uint32_t now = platform.clock->milliseconds();
    // The first call starts the interval: the machine just resumed is kept already.
    if (!keep_timer_running) {
        keep_timer_running = true;
        next_keep = now + keep_interval_ms;
        last_kept = state_bytes();
        return;
    }
    if (static_cast<int32_t>(now - next_keep) < 0) return;
    next_keep = now + keep_interval_ms;
    std::vector<uint8_t> bytes = state_bytes();
    if (bytes == last_kept) return;
    std::string error;
    if (!storage_.write(kept_machine_key, bytes, error)) {
        // Told once; the next success clears it.
        if (!keep_failed)
            front_.tell("The machine could not be kept for the next start: " + error + ".");
        keep_failed = true;
        return;
    }
    keep_failed = false;
    last_kept = std::move(bytes);
}

bool SESSION::claim_kept_machine() {
    if (holds_kept_machine) return true;
    if (claim_refused) return false;
    std::string where;
    holds_kept_machine = storage_.claim_kept_machine(where);
    claim_refused = !holds_kept_machine;
    if (claim_refused)
        front_.tell("Another copy of x07 is running with " + where +
                    " as its kept machine. This copy starts afresh and its machine is not kept "
                    "when it ends (save it with Control > Save state to keep it).");
    return holds_kept_machine;
}
