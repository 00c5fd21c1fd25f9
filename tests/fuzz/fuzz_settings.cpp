// The settings loader on arbitrary x07.cfg files, and the recent-tape list and the menus built
// from what it loaded. Whatever was loaded saves as 2100 bytes and loads back the same.

#include "fuzz_host.h"

#include "common/config.h"
#include "host/menu/menu_bar.h"
#include "host/menu/menu_recent.h"

#include <filesystem>

namespace {

std::vector<uint8_t> record_bytes() {
    std::vector<uint8_t> bytes(CONFIG::file_size);
    encode_config(config, bytes.data());
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FUZZ_HOST host;
    host.write_file("x07.cfg", data, size);
    load_config(host.get_application_path());

    // Every popup as it is about to open, in each state.
    std::vector<MENU_POPUP> bar = build_menu_bar();
    for (int flags = 0; flags < 32; ++flags) {
        MENU_STATE state{(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0,
                         (flags & 16) != 0};
        for (int position = 0; position < static_cast<int>(bar.size()); ++position)
            update_menu(bar[position], position, state);
    }

    // The recent list: pick slots, remember paths made of the file's own bytes.
    FUZZ_INPUT input(data, size);
    for (int i = 0; i < 4; ++i) {
        pick_recent_tape(input.next() % CONFIG::recent_count);
        remember_tape(input.take(input.next()));
    }

    const std::vector<uint8_t> saved = record_bytes();
    fuzz_check(save_config(host.get_application_path()), "the settings save");
    fuzz_check(std::filesystem::file_size(host.path("x07.cfg")) == CONFIG::file_size,
               "the settings file holds 2100 bytes");
    load_config(host.get_application_path());
    fuzz_check(record_bytes() == saved, "saved settings load back the same");
    return 0;
}
