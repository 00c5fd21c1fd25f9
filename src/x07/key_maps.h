#pragma once

#include <cstdint>

// The six maps from host key codes (Windows virtual keys, Japanese layout) to X-07 character
// codes. An entry of 0 means the key gives nothing in that state.
enum KEY_MAP {
    key_map_normal,
    key_map_shift,
    key_map_kana,
    key_map_kana_shift,
    key_map_graph,
    key_map_ctrl,
    key_map_count
};

uint8_t key_map_code(KEY_MAP map, int32_t host_code);
