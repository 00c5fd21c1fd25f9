/*
 * Plays a fixed buffer in a loop: open() sizes it and leaves the device paused, start() lets it
 * run, and SDL's thread then copies samples out while write() and silence() change them in place.
 * The device lock guards the samples, and the atomic position lets other threads read it without
 * that lock.
 */
#include "platform/qt/sdl_sound.h"

#include <algorithm>
#include <cstring>

SDL_SOUND::~SDL_SOUND() {
    close();
}

bool SDL_SOUND::open(int rate, int samples) {
    close();
    if (rate <= 0 || samples <= 0) return false;
    // The program handles SIGINT and SIGTERM itself (its close sequence).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystem_ = true;
    // The buffer is filled before the device opens, as the callback divides by its size.
    buffer_.assign(samples, 0);
    position_ = 0;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    // About 10 ms per callback, so that the play position moves in small steps.
    Uint16 chunk = 64;
    // Picks the largest power of two within 10 ms, from 64 to 4096: at 44100 Hz the limit is 441
    // samples, so 256 is taken.
    while (chunk < 4096 && chunk * 2 <= rate / 100)
        chunk *= 2;
    want.samples = chunk;
    want.callback = &SDL_SOUND::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // With no changes allowed, SDL converts where needed and the callback always gets the format
    // asked for.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        close();
        return false;
    }
    return true;
}

void SDL_SOUND::start() {
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

void SDL_SOUND::callback(void* self, Uint8* stream, int length) {
    auto* sound = static_cast<SDL_SOUND*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const int count = length / int(sizeof(int16_t));
    const int size = int(sound->buffer_.size());
    int position = sound->position_.load(std::memory_order_relaxed);
    for (int i = 0; i < count;) {
        // Copies up to the buffer's end, then wraps: with size 1000, position 900 and count 256,
        // it copies 100, then 156 from the start.
        const int n = std::min(count - i, size - position);
        std::memcpy(out + i, sound->buffer_.data() + position, n * sizeof(int16_t));
        i += n;
        position = (position + n) % size;
    }
    sound->position_.store(position, std::memory_order_relaxed);
}

void SDL_SOUND::write(int offset, const int16_t* data, int count) {
    if (device_ == 0 || offset < 0 || count <= 0) return;
    // Samples past the buffer's end are dropped, not wrapped; a caller crossing the end must split
    // its write.
    count = std::min(count, int(buffer_.size()) - offset);
    if (count <= 0) return;
    SDL_LockAudioDevice(device_);
    std::memcpy(buffer_.data() + offset, data, count * sizeof(int16_t));
    SDL_UnlockAudioDevice(device_);
}

void SDL_SOUND::silence() {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    std::fill(buffer_.begin(), buffer_.end(), int16_t(0));
    SDL_UnlockAudioDevice(device_);
}

void SDL_SOUND::close() {
    // Closing the device ends the callbacks, so it must come before the buffer is cleared.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    buffer_.clear();
    position_ = 0;
}
