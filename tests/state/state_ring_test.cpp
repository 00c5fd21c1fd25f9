// States kept as differences: the coding gives back exactly what went in, and the ring keeps,
// finds and lets go of states by their tags.

#include "state/state_delta.h"
#include "state/state_ring.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using BYTES = std::vector<uint8_t>;

// The generator is passed by reference, so each call carries on its sequence instead of repeating
// it. The fixed seeds in the tests make the bytes the same on each run.
BYTES random_bytes(std::mt19937& random, std::size_t size) {
    BYTES out(size);
    for (uint8_t& b : out)
        b = uint8_t(random());
    return out;
}

TEST(StateDelta, DecodesToExactlyTheStateEncoded) {
    std::mt19937 random(7);
    const BYTES base = random_bytes(random, 5000);
    BYTES scattered = base;
    // The value XORed in lies between 1 and 255, never 0, so each hit really changes its byte. Two
    // hits on the same place are possible, which makes 60 the upper limit of changed bytes, not
    // the exact count.
    for (int i = 0; i < 60; ++i)
        scattered[random() % scattered.size()] ^= uint8_t(1 + random() % 255);
    BYTES longer = base;
    // The added bytes begin and end with zeros: these too must come back, giving the full 5005
    // bytes.
    longer.insert(longer.end(), {0, 0, 1, 2, 0});
    BYTES near_each_other = base;
    // The gaps between changes are one byte (100, 102, 104) and four bytes (104, 109), and 4999 is
    // the last byte of the base.
    for (std::size_t i : {100, 102, 104, 109, 4999})
        near_each_other[i] = uint8_t(~near_each_other[i]);
    const struct {
        const char* name;
        BYTES base, state;
    } cases[] = {
        {"the same", base, base},
        {"scattered changes", base, scattered},
        {"changes a few bytes apart", base, near_each_other},
        {"longer than its base", base, longer},
        {"shorter than its base", base, BYTES(base.begin(), base.begin() + 1234)},
        {"against nothing", {}, base},
        {"nothing", base, {}},
    };
    for (const auto& c : cases) {
        const BYTES delta = encode_delta(c.base, c.state);
        // The output starts with two bytes of its own, so a decoder that appended to it instead of
        // replacing its content would fail.
        BYTES decoded{9, 9};
        ASSERT_TRUE(decode_delta(c.base, delta, &decoded)) << c.name;
        EXPECT_EQ(decoded, c.state) << c.name;
    }
    // Small changes take little room.
    EXPECT_LT(encode_delta(base, scattered).size(), 60 * 8u);
    EXPECT_LT(encode_delta(base, base).size(), 4u);
}

TEST(StateDelta, ADamagedDeltaIsRefused) {
    const BYTES base(100, 7);
    BYTES state = base;
    state[50] = 1;
    const BYTES delta = encode_delta(base, state);
    BYTES past_end = delta;
    past_end[1] = 120; // the run starts beyond the state's end
    BYTES cut = delta;
    cut.pop_back();
    BYTES unfinished_number = {0x80};
    BYTES out = {1, 2, 3};
    for (const BYTES& bad : {past_end, cut, unfinished_number}) {
        EXPECT_FALSE(decode_delta(base, bad, &out));
        // A refused delta must leave the caller's output untouched, not half decoded.
        EXPECT_EQ(out, (BYTES{1, 2, 3}));
    }
}

// States like a machine's: mostly the same from one to the next.
std::vector<BYTES> drifting_states(int count) {
    std::mt19937 random(11);
    std::vector<BYTES> states{random_bytes(random, 3000)};
    for (int i = 1; i < count; ++i) {
        BYTES next = states.back();
        for (int k = 0; k < 10; ++k)
            next[random() % next.size()] = uint8_t(random());
        // Every seventh state grows, so neighbours in the ring can differ in length too. With 100
        // states that is 14 growths, from 3000 to 3042 bytes.
        if (i % 7 == 0) next.resize(next.size() + 3, uint8_t(i));
        states.push_back(next);
    }
    return states;
}

TEST(StateRing, GivesBackEveryStateExactlyAndFindsThemByTag) {
    const std::vector<BYTES> states = drifting_states(100);
    // Groups of eight: 100 states make twelve full groups and one of four, hence 13 keys and 87
    // differences in the memory limit below.
    STATE_RING ring(8);
    for (int i = 0; i < 100; ++i)
        ring.push(uint64_t(10 * i), states[size_t(i)]);
    ASSERT_EQ(ring.size(), 100);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(ring.tag(i), uint64_t(10 * i));
        EXPECT_EQ(ring.state(i), states[size_t(i)]) << i;
    }
    // A lookup gives the newest state whose tag is not above the one asked for: 15 falls between
    // tags 10 and 20 and gives index 1.
    EXPECT_EQ(ring.find(0), 0);
    EXPECT_EQ(ring.find(15), 1);
    EXPECT_EQ(ring.find(990), 99);
    EXPECT_EQ(ring.find(5000), 99);
    // Thirteen keys and the differences take far less than the states themselves.
    EXPECT_LT(ring.memory(), 13 * 3400u + 87 * 200u);

    // 43 is five groups of eight and three states, so the cut falls inside a group and the next
    // push has to go on from there.
    ring.truncate(43);
    EXPECT_EQ(ring.size(), 43);
    EXPECT_EQ(ring.state(42), states[42]);
    ring.push(1000, states[99]);
    EXPECT_EQ(ring.state(43), states[99]);
    EXPECT_EQ(ring.find(999), 42);
}

TEST(StateRing, LetsGoOfWholeGroupsOlderThanATag) {
    const std::vector<BYTES> states = drifting_states(40);
    STATE_RING ring(10);
    for (int i = 0; i < 40; ++i)
        ring.push(uint64_t(i), states[size_t(i)]);
    ring.forget_before(25);
    // The group holding 20 to 29 stays whole: 25 is still kept.
    EXPECT_EQ(ring.size(), 20);
    // Indices count from the oldest state still kept, so what was index 20 is now index 0.
    EXPECT_EQ(ring.tag(0), 20u);
    EXPECT_EQ(ring.state(0), states[20]);
    EXPECT_EQ(ring.find(19), -1);
    ring.forget_before(1000); // the newest group always stays
    EXPECT_EQ(ring.size(), 10);
    ring.clear();
    EXPECT_TRUE(ring.empty());
    EXPECT_EQ(ring.memory(), 0u);
}

} // namespace
