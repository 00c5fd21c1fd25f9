#pragma once

#include <SDL2/SDL.h>
#include <atomic>
#include <vector>

#include "host/platform.h"

// The looping playback buffer on an SDL2 audio device: signed 16-bit mono samples, played by
// SDL's callback thread round and round; the play position is the next sample it takes.
class SDL_SOUND : public PLATFORM_SOUND {
  public:
    SDL_SOUND() = default;
    ~SDL_SOUND() override;
    SDL_SOUND(const SDL_SOUND&) = delete;
    SDL_SOUND& operator=(const SDL_SOUND&) = delete;

    bool open(int rate, int samples) override;
    void start() override;
    int play_position() override { return position_.load(std::memory_order_relaxed); }
    void write(int offset, const int16_t* data, int count) override;
    void silence() override;
    void close() override;

  private:
    static void callback(void* self, Uint8* stream, int length);

    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    std::vector<int16_t> buffer_;
    std::atomic<int> position_{0};
};
