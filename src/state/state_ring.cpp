/*
 * Keeps tagged states from oldest to newest in groups: the first of a group is held whole as its
 * key, the others as deltas from that key, so that reading a state takes one decode at most.
 * Indexes count from the oldest across all groups. Searching and forgetting rely on tags being
 * pushed in rising order.
 */
#include "state/state_ring.h"

#include "state/state_delta.h"

STATE_RING::STATE_RING(int states_per_group)
    : group_size(states_per_group < 1 ? 1 : states_per_group) {}

void STATE_RING::push(uint64_t tag, const std::vector<uint8_t>& state) {
    if (groups.empty() || int(groups.back().entries.size()) >= group_size) {
        // The first entry's delta stays empty, as its state is the key itself.
        groups.push_back(GROUP{state, {ENTRY{tag, {}}}});
        bytes_held += state.size();
    } else {
        GROUP& g = groups.back();
        g.entries.push_back(ENTRY{tag, encode_delta(g.key, state)});
        bytes_held += g.entries.back().delta.size();
    }
    count++;
}

const STATE_RING::ENTRY& STATE_RING::entry(int index, const GROUP** group) const {
    for (const GROUP& g : groups) {
        if (index < int(g.entries.size())) {
            *group = &g;
            return g.entries[std::size_t(index)];
        }
        // Makes the index relative to the next group: with groups of 4, index 5 is entry 1 of the
        // second.
        index -= int(g.entries.size());
    }
    *group = &groups.back();
    return groups.back().entries.back();
}

uint64_t STATE_RING::tag(int index) const {
    const GROUP* g = nullptr;
    return entry(index, &g).tag;
}

std::vector<uint8_t> STATE_RING::state(int index) const {
    const GROUP* g = nullptr;
    const ENTRY& e = entry(index, &g);
    // Compared by address, to recognise the entry that has no delta to decode.
    if (&e == &g->entries.front()) return g->key;
    std::vector<uint8_t> out;
    // The ring encoded it itself: it decodes.
    decode_delta(g->key, e.delta, &out);
    return out;
}

int STATE_RING::find(uint64_t tag) const {
    int index = count - 1;
    for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
        // A group that starts after the tag holds no match. With tags 10, 20 and 30, 40 in two
        // groups, find(25) skips the second and returns index 1.
        if (g->entries.front().tag > tag) {
            index -= int(g->entries.size());
            continue;
        }
        for (auto e = g->entries.rbegin(); e != g->entries.rend(); ++e, --index)
            if (e->tag <= tag) return index;
    }
    return -1;
}

void STATE_RING::truncate(int index) {
    while (count > index && count > 0) {
        GROUP& g = groups.back();
        // The key goes only with the last entry of its group, since the other deltas need it.
        if (g.entries.size() == 1) {
            bytes_held -= g.key.size();
            groups.pop_back();
        } else {
            bytes_held -= g.entries.back().delta.size();
            g.entries.pop_back();
        }
        count--;
    }
}

void STATE_RING::forget_before(uint64_t tag) {
    // Drops whole groups only, and only while the next one starts at or before the tag, so the
    // state that find(tag) gives is kept.
    while (groups.size() > 1 && groups[1].entries.front().tag <= tag) {
        GROUP& g = groups.front();
        bytes_held -= g.key.size();
        for (const ENTRY& e : g.entries)
            bytes_held -= e.delta.size();
        count -= int(g.entries.size());
        groups.pop_front();
    }
}

void STATE_RING::clear() {
    groups.clear();
    count = 0;
    bytes_held = 0;
}
