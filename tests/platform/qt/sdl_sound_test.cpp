// The looping buffer on SDL's audio device (SDL's silent "dummy" driver plays it in time).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <thread>
#include <vector>

#include "platform/qt/sdl_sound.h"

namespace {

TEST(SdlSound, PlaysTheBufferRoundAndRound) {
    SDL_SOUND sound;
    ASSERT_TRUE(sound.open(8000, 1600)) << SDL_GetError(); // 200 ms round
    EXPECT_EQ(sound.play_position(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(sound.play_position(), 0); // not started yet
    sound.start();
    int highest = 0;
    bool wrapped = false;
    for (int i = 0; i < 300 && !wrapped; ++i) { // a round takes 200 ms; allow for a busy host
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int p = sound.play_position();
        ASSERT_GE(p, 0);
        ASSERT_LT(p, 1600);
        if (p < highest) wrapped = true;
        highest = std::max(highest, p);
    }
    EXPECT_GT(highest, 0);
    EXPECT_TRUE(wrapped);
    sound.close();
    EXPECT_EQ(sound.play_position(), 0);
}

TEST(SdlSound, WritesStayInsideTheBufferAndNothingHappensWithoutADevice) {
    SDL_SOUND sound;
    std::vector<int16_t> block(1000, 1234);
    sound.write(0, block.data(), 1000); // not open: nothing
    sound.silence();
    ASSERT_TRUE(sound.open(8000, 800));
    sound.write(500, block.data(), 1000); // cut at the end of the buffer
    sound.write(-1, block.data(), 10);
    sound.silence();
    EXPECT_FALSE(sound.open(0, 800));
    EXPECT_FALSE(sound.open(8000, 0));
}

} // namespace
