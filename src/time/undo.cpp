/*
 * Holds one saved machine state with the name of its change and exchanges it with the running
 * machine: undo loads the kept state and stores the replaced one, so repeated calls swing between
 * the two.
 */
#include "time/undo.h"

#include "x07/machine.h"

void UNDO_KEEPER::keep(const MACHINE& machine, const std::string& what) {
    kept = machine.save_state();
    change = what;
    undone = false;
}

std::string UNDO_KEEPER::label() const {
    if (kept.empty()) return {};
    return (undone ? "Redo " : "Undo ") + change;
}

bool UNDO_KEEPER::undo(MACHINE& machine, std::string* error, std::vector<std::string>* notes) {
    return undo(machine, machine.save_state(), error, notes);
}

bool UNDO_KEEPER::undo(MACHINE& machine, std::vector<uint8_t> replaced, std::string* error,
                       std::vector<std::string>* notes) {
    if (kept.empty()) {
        if (error) *error = "there is nothing to undo";
        return false;
    }
    const STATE_RESULT loaded = machine.load_state(kept);
    if (!loaded) {
        if (error) *error = loaded.error;
        return false;
    }
    if (notes) *notes = loaded.notes;
    // Reached only after a successful load, so a failed undo leaves the kept state and the label
    // unchanged.
    kept = std::move(replaced);
    undone = !undone;
    return true;
}

void UNDO_KEEPER::clear() {
    kept.clear();
    change.clear();
    undone = false;
}
