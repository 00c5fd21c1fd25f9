#pragma once

#include <array>
#include <cstdint>

// Receives the key events of typing (host virtual-key codes).
class KEY_TARGET {
  public:
    virtual ~KEY_TARGET() = default;
    virtual void press_key(int32_t code) = 0;
    virtual void release_key(int32_t code) = 0;
};

// A host key and whether shift must be held for it.
struct PASTE_KEY {
    uint8_t code = 0;
    bool shift = false;
    bool operator==(const PASTE_KEY&) const = default;
};

constexpr int32_t shift_key_code = 16;
constexpr int32_t return_key_code = 13;

// The key that types each 8-bit character on the Japanese keyboard layout (code 0: none).
extern const std::array<PASTE_KEY, 256> paste_key_table;
