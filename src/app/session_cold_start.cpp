#include "app/session.h"

#include "app/reset_question.h"
#include "time/undo.h"

#include <utility>

// A cold start is the way back to the images as loaded: a reset keeps what was written into the
// BASIC area (the machine's BASIC area is writable, and states keep its changes), while a new
// machine reads every ROM image again from its file.

void SESSION::cold_start() {
    if (!host) return;
    mute_sound_output();
    if (!front_.ask(cold_start_question(*host))) return;
    UNDO_KEEPER before;
    before.keep(*host->machine, "Cold start");
    start();
    time.keep_for_undo(std::move(before));
    show_note("Cold start: the ROM images were read again");
}
