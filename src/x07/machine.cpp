/*
 * Builds the X-07 from its devices, wires them together and passes the host's calls on to them.
 * The scheduler in event drives the cpu and collects the beep's sound, while io handles keys, tape
 * and screen and works on the main RAM inside memory. Resets, settings, keys and tape operations
 * reach the devices first and the observers afterwards, so an observer sees the finished change.
 * The observer list is walked in place, so a callback must not add or remove an observer.
 */
#include "x07/machine.h"

#include "cpu/z80.h"
#include "device/device.h"
#include "device/event.h"
#include "x07/beep.h"
#include "x07/io.h"
#include "x07/machine_observer.h"
#include "x07/memory.h"

#include <algorithm>

// The scheduler is initialized before the cpu, io, memory and beep exist, and both loops at the
// end pass over it by its device_id.
MACHINE::MACHINE(HOST_SERVICES* host_services) : host(host_services) {
    placeholder = new DEVICE(this, host);
    event = new EVENT(this, host);
    event->initialize();
    beep = new BEEP(this, host);
    cpu = new Z80(this, host);
    io = new IO(this, host);
    memory = new MEMORY(this, host);

    event->add_cpu(cpu);
    event->add_sound_device(beep);

    io->beeper = beep;
    io->beeper_gate_signal = 0;
    io->beeper_tone_signal = 3;
    io->processor = cpu;
    io->message_interrupt = 1;
    io->tape_interrupt = 2;
    io->memory = memory;
    io->ram = memory->main_ram;

    cpu->memory_device = memory;
    cpu->io_device = io;
    cpu->interrupt_device = io;

    for (DEVICE* d = first_device; d; d = d->next_device)
        if (d->device_id != event->device_id) d->initialize();
    // This is a separate pass because reset builds on initialize: MEMORY::initialize maps pages 0
    // to 3 to main RAM, and MEMORY::reset then lays the boot overlay over them. In the opposite
    // order the overlay would be lost.
    for (DEVICE* d = first_device; d; d = d->next_device)
        if (d->device_id != event->device_id) d->reset();
}

// next_device is read after the device's release returns, so release must leave the object itself
// alive.
void MACHINE::release() {
    for (DEVICE* d = first_device; d; d = d->next_device)
        d->release();
}

void MACHINE::reset() {
    for (DEVICE* d = first_device; d; d = d->next_device)
        d->reset();
    for (MACHINE_OBSERVER* o : observers)
        o->machine_reset(*this);
}

void MACHINE::apply_config() {
    for (DEVICE* d = first_device; d; d = d->next_device)
        d->apply_config();
    for (MACHINE_OBSERVER* o : observers)
        o->config_applied(*this);
}

bool MACHINE::run_frame() {
    for (MACHINE_OBSERVER* o : observers)
        o->before_frame(*this);
    const bool complete = event->run_frame();
    // The frame's samples leave the scheduler before anyone looks at the machine: a state saved
    // between frames holds none of them.
    made_sound.resize(static_cast<std::size_t>(std::max(event->samples_filled, 0)));
    // The buffer was sized to what the scheduler holds, a negative count being taken as 0; now it
    // is cut to what take_sound delivered.
    made_sound.resize(static_cast<std::size_t>(
        event->take_sound(made_sound.data(), static_cast<int32_t>(made_sound.size()))));
    for (MACHINE_OBSERVER* o : observers)
        o->after_frame(*this, complete);
    return complete;
}

void MACHINE::add_observer(MACHINE_OBSERVER* observer) {
    observers.push_back(observer);
}

// An observer added twice is told twice, and one call here removes both entries; an unknown
// pointer changes nothing.
void MACHINE::remove_observer(MACHINE_OBSERVER* observer) {
    observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
}

void MACHINE::draw_screen() {
    io->draw_screen();
}

void MACHINE::initialize_sound(int32_t rate, int32_t samples) {
    event->initialize_sound(rate, samples);
    beep->initialize_sound(rate, 1000, 8000);
}

int16_t* MACHINE::create_sound(int32_t count, bool flush) {
    return event->create_sound(count, flush);
}

int32_t MACHINE::take_sound(int16_t* out, int32_t max) {
    return event->take_sound(out, max);
}
void MACHINE::key_down(int32_t code) {
    io->key_down(code);
    for (MACHINE_OBSERVER* o : observers)
        o->key(*this, code, true);
}
void MACHINE::key_up(int32_t code) {
    io->key_up(code);
    for (MACHINE_OBSERVER* o : observers)
        o->key(*this, code, false);
}
bool MACHINE::play_tape(const std::string& path) {
    return open_tape(path, false);
}
bool MACHINE::rec_tape(const std::string& path) {
    return open_tape(path, true);
}
bool MACHINE::open_tape(const std::string& path, bool recording) {
    const bool was_open = io->tape_playing || io->tape_recording;
    const bool ok = recording ? io->rec_tape(path) : io->play_tape(path);
    const bool opened = io->tape_playing || io->tape_recording;
    // When one tape replaces another, the first observer hears closed and then opened before the
    // second observer hears either.
    for (MACHINE_OBSERVER* o : observers) {
        if (was_open) o->tape_closed(*this);
        if (opened) o->tape_opened(*this, path, recording);
    }
    return ok;
}
bool MACHINE::close_tape() {
    // This is read before io closes the tape, since afterwards the flags may no longer tell that
    // one was open.
    const bool was_open = io->tape_playing || io->tape_recording;
    const bool ok = io->close_tape();
    if (was_open)
        for (MACHINE_OBSERVER* o : observers)
            o->tape_closed(*this);
    return ok;
}
std::vector<std::string> MACHINE::image_warnings() const {
    std::vector<std::string> lines;
    std::string basic =
        image_warning("BASIC.ROM", memory->basic_rom_load, sizeof memory->basic_rom);
    std::string font = image_warning("FONT.ROM", io->font_load, sizeof io->font_rom);
    for (std::string* line : {&basic, &font})
        if (!line->empty()) lines.push_back(std::move(*line));
    return lines;
}

bool MACHINE::tape_write_failed() const {
    return io->tape_write_failed();
}
