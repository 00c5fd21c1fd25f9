#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// A history of machine states, oldest first, each with a tag that grows from one state to the
// next (a frame number, an instruction count). States are kept in groups: the first of a group
// whole (its key), the others as their differences from that key, so that any state is one
// decoding away and dropping the oldest group frees everything that depended on it.
class STATE_RING {
  public:
    // States per group, key included.
    explicit STATE_RING(int group_size = 30);

    void push(uint64_t tag, const std::vector<uint8_t>& state);
    int size() const { return count; }
    bool empty() const { return count == 0; }
    uint64_t tag(int index) const;
    // The state at index (0 the oldest), exactly as pushed.
    std::vector<uint8_t> state(int index) const;
    // The newest index whose tag is at most `tag`; -1 when every state is younger.
    int find(uint64_t tag) const;

    // Keeps the states before index, drops the rest.
    void truncate(int index);
    // Drops the oldest groups while every state of theirs has a tag below `tag`.
    void forget_before(uint64_t tag);
    void clear();

    // Bytes held (keys and differences).
    std::size_t memory() const { return bytes_held; }

  private:
    struct ENTRY {
        uint64_t tag;
        std::vector<uint8_t> delta; // empty for the key itself
    };
    struct GROUP {
        std::vector<uint8_t> key;
        std::vector<ENTRY> entries; // entries[0] is the key's
    };
    const ENTRY& entry(int index, const GROUP** group) const;

    int group_size;
    std::deque<GROUP> groups;
    int count = 0;
    std::size_t bytes_held = 0;
};
