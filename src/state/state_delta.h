#pragma once

#include <cstdint>
#include <vector>

// A state stored as its difference from another (its base): runs of the bytes that differ, each
// as the distance from the previous run, its length and the bytes XOR the base's (the base read
// as zeros past its end). Numbers are LEB128 varints. Decoding with the same base gives back
// exactly the bytes encoded.
std::vector<uint8_t> encode_delta(const std::vector<uint8_t>& base,
                                  const std::vector<uint8_t>& state);
// False when the delta is damaged (a run past the state's length, a truncated number).
bool decode_delta(const std::vector<uint8_t>& base, const std::vector<uint8_t>& delta,
                  std::vector<uint8_t>* state);
