#include "host/menu/menu_recent.h"

#include "common/config.h"

namespace {

// Moves slots slot - 1 ... 0 one place towards the end and puts path into slot 0.
void move_to_top(int slot, const std::string& path) {
    for (int i = slot; i > 0; --i)
        set_recent_tape(i, recent_tape(i - 1));
    set_recent_tape(0, path);
}

} // namespace

void remember_tape(const std::string& path) {
    if (path.size() >= CONFIG::recent_size) return;
    int slot = CONFIG::recent_count - 1;
    for (int i = 0; i < CONFIG::recent_count; ++i) {
        if (recent_tape(i) == path) {
            slot = i;
            break;
        }
    }
    move_to_top(slot, path);
}

std::string pick_recent_tape(int slot) {
    std::string path = recent_tape(slot);
    move_to_top(slot, path);
    return path;
}
