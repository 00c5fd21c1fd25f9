/*
 * Encodes a state as its length followed by runs of bytes XORed with a base, and decodes it by
 * applying the runs to a copy of that base. Both directions treat the base as zeros past its end,
 * so the two lengths may differ. A state equal to its base gives the length alone, with no runs.
 */
#include "state/state_delta.h"

#include <cstring>

namespace {

// Runs of equal bytes shorter than this are kept inside a differing run: each run costs its two
// numbers.
constexpr std::size_t join_gap = 4;

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 is written as 0xAC
// 0x02.
void put_varint(std::vector<uint8_t>& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(uint8_t(value | 0x80));
        value >>= 7;
    }
    out.push_back(uint8_t(value));
}

bool get_varint(const std::vector<uint8_t>& in, std::size_t& at, uint64_t& value) {
    value = 0;
    // Ten bytes at most (shifts 0 to 63); a number still unfinished then, or at the end of the
    // input, is refused.
    for (int shift = 0; shift < 64 && at < in.size(); shift += 7) {
        const uint8_t byte = in[at++];
        value |= uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return true;
    }
    return false;
}

uint8_t base_at(const std::vector<uint8_t>& base, std::size_t i) {
    return i < base.size() ? base[i] : 0;
}

// The first position at or after i where state and base differ (or the state's end).
std::size_t next_difference(const std::vector<uint8_t>& base, const std::vector<uint8_t>& state,
                            std::size_t i) {
    const std::size_t common = std::min(base.size(), state.size());
    // Eight bytes at a time while both vectors have them; the byte loop below then finds the exact
    // place and covers the part past the base's end.
    while (i + 8 <= common) {
        uint64_t a, b;
        std::memcpy(&a, state.data() + i, 8);
        std::memcpy(&b, base.data() + i, 8);
        if (a != b) break;
        i += 8;
    }
    while (i < state.size() && state[i] == base_at(base, i))
        i++;
    return i;
}

} // namespace

std::vector<uint8_t> encode_delta(const std::vector<uint8_t>& base,
                                  const std::vector<uint8_t>& state) {
    std::vector<uint8_t> out;
    put_varint(out, state.size());
    std::size_t done = 0; // the end of the last run written
    std::size_t i = next_difference(base, state, 0);
    while (i < state.size()) {
        // The run goes on until join_gap equal bytes in a row (or the end).
        std::size_t end = i + 1, equal = 0;
        while (end < state.size() && equal < join_gap) {
            equal = state[end] == base_at(base, end) ? equal + 1 : 0;
            end++;
        }
        // Gives back the equal bytes at the tail. With differences at 10 and 13 only, the scan
        // stops at end 18 with equal 4, so the run is 10 to 13.
        end -= equal;
        put_varint(out, i - done);
        put_varint(out, end - i);
        for (std::size_t k = i; k < end; k++)
            out.push_back(uint8_t(state[k] ^ base_at(base, k)));
        done = end;
        i = next_difference(base, state, end);
    }
    return out;
}

bool decode_delta(const std::vector<uint8_t>& base, const std::vector<uint8_t>& delta,
                  std::vector<uint8_t>* state) {
    std::size_t at = 0;
    uint64_t size = 0;
    // The length is bounded before it is used to allocate.
    if (!get_varint(delta, at, size) || size > (uint64_t(1) << 31)) return false;
    // Built apart from *state, which stays untouched when a later check fails.
    std::vector<uint8_t> out(size, 0);
    if (!base.empty() && size > 0)
        std::memcpy(out.data(), base.data(), std::min<std::size_t>(base.size(), size));
    uint64_t position = 0;
    while (at < delta.size()) {
        uint64_t skip = 0, length = 0;
        if (!get_varint(delta, at, skip) || !get_varint(delta, at, length)) return false;
        // Position never exceeds size, so these subtractions cannot wrap, whereas adding up
        // damaged numbers could.
        if (skip > size - position || length > size - position - skip) return false;
        if (length > delta.size() - at) return false;
        position += skip;
        for (uint64_t k = 0; k < length; k++)
            out[position + k] ^= delta[at + k];
        position += length;
        at += length;
    }
    *state = std::move(out);
    return true;
}
