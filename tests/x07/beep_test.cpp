/*
 * Checks the square wave that BEEP mixes into a sample buffer: its half period, phase, polarity
 * and gate. Signal 3 sets the frequency and signal 0 the gate. mix_sound then adds samples of plus
 * or minus the volume to the buffer and returns how many it wrote, or 0 when silent. The fixture
 * sets the rate first, resets, sets the tone and opens the gate last, so each test starts at the
 * beginning of a wave.
 */
#include "x07/beep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int32_t all_ones = -1;

class Beeper : public ::testing::Test {
  protected:
    void start(int32_t rate, int32_t frequency) {
        beep.initialize_sound(rate, 1000, 8000);
        beep.reset();
        beep.write_signal(3, frequency, all_ones);
        gate(1, 1);
    }
    void gate(int32_t data, int32_t mask) { beep.write_signal(0, data, mask); }
    // A non-zero base lets a test tell samples that were added from samples that were overwritten
    // or left alone.
    std::vector<int32_t> mix(int32_t count, int32_t base = 0) {
        std::vector<int32_t> buffer(size_t(count), base);
        written = beep.mix_sound(buffer.data(), count);
        return buffer;
    }
    // Lengths of the runs of equal samples, and the sign of the first.
    static std::vector<int> runs(const std::vector<int32_t>& samples) {
        std::vector<int> lengths;
        for (size_t i = 0; i < samples.size(); i++) {
            if (i == 0 || samples[i] != samples[i - 1])
                lengths.push_back(1);
            else
                lengths.back()++;
        }
        return lengths;
    }

    BEEP beep{nullptr, nullptr};
    int32_t written = -1;
};

// The half period counts in 1/32 of a sample, so it is 16 * rate / frequency, rounded: 16 * 44100
// / 1000 = 705.6 gives 706. At 2000 Hz, 1015 gives 31.53 and so 32, while 1016 gives 31.50 (just
// below the half) and so 31. Frequency 0 counts as 1, which also avoids a division by zero.
TEST_F(Beeper, HalfPeriodFromRateAndFrequency) {
    struct CASE {
        int32_t rate, frequency, half_period;
    };
    for (CASE c : {CASE{44100, 1000, 706}, CASE{48000, 1000, 768}, CASE{8000, 1000, 128},
                   CASE{2000, 1000, 32}, CASE{2000, 1015, 32}, CASE{2000, 1016, 31},
                   CASE{44100, 0, 705600}}) {
        beep.initialize_sound(c.rate, 1000, 8000);
        beep.write_signal(3, c.frequency, all_ones);
        EXPECT_EQ(beep.half_period, c.half_period) << c.rate << " " << c.frequency;
    }
    beep.initialize_sound(48000, 0, 8000);
    EXPECT_EQ(beep.half_period, 768000);
}

TEST_F(Beeper, ThousandHertzAt44100HasHalfWavesOf22And23Samples) {
    start(44100, 1000);
    // 160 half waves take 160 * 22 + 10 = 3530 samples. The 3620 mixed here leave room for them
    // and for the cut-off run dropped below.
    std::vector<int32_t> samples = mix(16 * 22 * 10 + 100);
    EXPECT_EQ(written, int32_t(samples.size()));
    EXPECT_EQ(samples[0], -8000); // the first sample already flips the polarity
    for (int32_t s : samples)
        ASSERT_TRUE(s == 8000 || s == -8000) << s;
    std::vector<int> lengths = runs(samples);
    lengths.pop_back(); // cut off by the end of the buffer
    EXPECT_EQ(lengths[0], 22);
    // 706 / 32 = 22 + 1/16: one half wave of 23 in every 16.
    ASSERT_GE(lengths.size(), 160u);
    for (size_t start = 0; start + 16 <= lengths.size(); start++) {
        int longer = 0;
        for (size_t i = start; i < start + 16; i++) {
            ASSERT_TRUE(lengths[i] == 22 || lengths[i] == 23) << i;
            longer += lengths[i] == 23;
        }
        ASSERT_EQ(longer, 1) << start;
    }
}

// A half period of 32 is exactly one sample, so the polarity flips on every sample. At 31 it is
// shorter than a sample and nothing is mixed. The base of 5 shows in the sums: 5 - 8000 = -7995.
TEST_F(Beeper, At2000HzTheHalfPeriodDecidesBetweenToneAndSilence) {
    struct CASE {
        int32_t frequency;
        bool sounds;
    };
    for (CASE c : {CASE{1000, true}, CASE{1015, true}, CASE{1016, false}, CASE{1900, false}}) {
        SCOPED_TRACE(c.frequency);
        start(2000, c.frequency);
        std::vector<int32_t> samples = mix(8, 5);
        if (c.sounds) {
            EXPECT_EQ(written, 8);
            EXPECT_EQ(samples,
                      (std::vector<int32_t>{-7995, 8005, -7995, 8005, -7995, 8005, -7995, 8005}));
        } else {
            EXPECT_EQ(written, 0);
            EXPECT_EQ(samples, std::vector<int32_t>(8, 5));
        }
    }
}

TEST_F(Beeper, GateFollowsDataAndMask) {
    struct CASE {
        int32_t data, mask;
        bool on;
    };
    for (CASE c : {CASE{1, 1, true}, CASE{0xFF, 1, true}, CASE{1, 0, false}, CASE{2, 1, false},
                   CASE{0, all_ones, false}}) {
        start(44100, 1000);
        // Closes the gate that start() opened. Otherwise a write that did nothing would still pass
        // as "on".
        gate(0, 0);
        gate(c.data, c.mask);
        mix(4);
        EXPECT_EQ(written, c.on ? 4 : 0) << c.data << " & " << c.mask;
    }
}

// Opening a gate that is already open must not restart the half wave. Ten samples, a second open
// and fifty more have to equal sixty samples mixed in one go by an undisturbed beeper.
TEST_F(Beeper, ReassertingTheGateKeepsThePhase) {
    start(44100, 1000);
    BEEP steady(nullptr, nullptr);
    steady.initialize_sound(44100, 1000, 8000);
    steady.reset();
    steady.write_signal(0, 1, 1);
    std::vector<int32_t> expected(60, 0);
    steady.mix_sound(expected.data(), 60);

    std::vector<int32_t> first = mix(10);
    gate(1, 1);
    std::vector<int32_t> rest = mix(50);
    first.insert(first.end(), rest.begin(), rest.end());
    EXPECT_EQ(first, expected);
}

TEST_F(Beeper, ReopeningTheGateRestartsThePhaseButNotThePolarity) {
    start(44100, 1000);
    mix(30); // 22 samples low, then 8 high
    gate(0, 1);
    gate(1, 1);
    std::vector<int32_t> samples = mix(30);
    EXPECT_EQ(samples[0], -8000); // flips from high at once
    EXPECT_EQ(runs(samples)[0], 22);
}

TEST_F(Beeper, ClosedGateIsSilentAndANewToneWaitsForTheNextEdge) {
    start(44100, 1000);
    gate(0, 1);
    beep.write_signal(3, 500, all_ones); // while closed: new half period, no samples
    // 16 * 44100 / 500 = 1411.2, rounded to 1411. That is about 44.1 samples per half wave, which
    // explains the run of 44 below.
    EXPECT_EQ(beep.half_period, 1411);
    std::vector<int32_t> silent = mix(10, 3);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(silent, std::vector<int32_t>(10, 3));

    beep.write_signal(3, 1000, all_ones);
    gate(1, 1);
    std::vector<int32_t> samples = mix(5);
    beep.write_signal(3, 500, all_ones); // the running half wave keeps its length
    std::vector<int32_t> rest = mix(80);
    samples.insert(samples.end(), rest.begin(), rest.end());
    std::vector<int> lengths = runs(samples);
    EXPECT_EQ(lengths[0], 22);
    EXPECT_EQ(lengths[1], 44);
}

// The buffer may already hold other sound: 30000 - 8000 = 22000. All four samples lie in the
// first, low half wave.
TEST_F(Beeper, SamplesAreAddedOnTopOfTheBuffer) {
    start(44100, 1000);
    std::vector<int32_t> buffer = {100, -100, 30000, 0};
    beep.mix_sound(buffer.data(), 4);
    EXPECT_EQ(buffer, (std::vector<int32_t>{-7900, -8100, 22000, -8000}));
}

TEST_F(Beeper, ResetSilencesAndRestoresThePositiveHalf) {
    start(44100, 1000);
    mix(5); // low half
    beep.reset();
    EXPECT_FALSE(beep.gate);
    // Positive is the resting polarity. Since the first sample after the gate opens flips it, a
    // tone after a reset starts low.
    EXPECT_TRUE(beep.polarity);
    EXPECT_EQ(beep.half_period, 706);
    mix(3);
    EXPECT_EQ(written, 0);
}

} // namespace
