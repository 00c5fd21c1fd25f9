/*
 * Turns the whole machine into tagged sections of bytes and back. Saving lets the devices write
 * their sections one after another. Loading splits the bytes, sorts the sections, reads them into
 * a STAGED_STATE and checks them there; the devices take the copies over only after that has
 * succeeded, so a refusal leaves them untouched. Checking a state runs the same staging and stops
 * before the devices change.
 */
#include "x07/machine.h"

#include "cpu/z80.h"
#include "device/event.h"
#include "state/crc32.h"
#include "state/state_file.h"
#include "state/state_reader.h"
#include "state/state_writer.h"
#include "x07/beep.h"
#include "x07/io.h"
#include "x07/machine_observer.h"
#include "x07/memory.h"

#include <array>
#include <cstdio>
#include <memory>

namespace {

// The sections in the order they are written. The tape comes last on loading too: it reopens
// a file, which happens only once everything else has loaded.
constexpr const char* images_tag = "IMGS";
constexpr const char* tape_tag = "TAPE";
constexpr std::array<const char*, 7> section_tags = {images_tag, "EVNT",   "Z80 ", "MEM ",
                                                     "IO  ",     tape_tag, "BEEP"};

// The tag must have at least four characters, since exactly four are read; the padding is dropped
// for messages, so "Z80 " becomes "Z80".
std::string trimmed(const char* tag) {
    std::string name(tag, 4);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

bool refuse(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// The sections of a state in the order of section_tags; false for an unknown, repeated or
// missing section.
bool sort_sections(const std::vector<STATE_SECTION>& found,
                   std::array<const STATE_SECTION*, section_tags.size()>* sorted,
                   std::string* error) {
    // Null marks a section not yet seen, which serves both the check for repeats and the check for
    // missing ones. The stored pointers lead into found, so that vector must outlive the sorted
    // array. Sections may stand in any order in the state.
    sorted->fill(nullptr);
    for (const STATE_SECTION& s : found) {
        std::size_t i = 0;
        while (i < section_tags.size() && s.tag != std::string(section_tags[i], 4))
            i++;
        if (i == section_tags.size())
            return refuse(error, "it holds an unknown section \"" + printable_tag(s.tag) + "\"");
        if ((*sorted)[i])
            return refuse(error, "it holds the " + trimmed(section_tags[i]) + " section twice");
        (*sorted)[i] = &s;
    }
    for (std::size_t i = 0; i < section_tags.size(); i++)
        if (!(*sorted)[i])
            return refuse(error, "its " + trimmed(section_tags[i]) + " section is missing");
    return true;
}

STATE_READER reader(const STATE_SECTION& s) {
    return STATE_READER(s.data, s.size, trimmed(s.tag.c_str()));
}

// A whole state read into scratch copies of every device and checked, before anything of the
// machine changes.
struct STAGED_STATE {
    uint32_t image_checksum = 0;
    EVENT::SAVED event;
    Z80::SAVED cpu;
    MEMORY::SAVED memory;
    IO::SAVED io;
    IO::TAPE_STATE tape;
    BEEP::SAVED beep;
};

// The beep's end is the one event of the link's beep slot: the next beep cancels that slot,
// which must never cancel another device's event.
bool check_beep_event(const IO* io, const STAGED_STATE& staged, STATE_READER& in) {
    // Slot i must hold an active beep end exactly when i equals beep_event. With beep_event 3, a
    // beep end in slot 5 fails, and so does a slot 3 that is inactive or holds something else.
    // With -1 no slot matches, so no beep end may exist at all.
    for (int32_t i = 0; i < EVENT::max_slots && in.ok(); i++) {
        const EVENT::SLOT& slot = staged.event.slots[i];
        const bool beep_end =
            slot.active && slot.device == io && slot.event_id == IO::beep_end_event;
        if (beep_end != (i == staged.io.beep_event))
            in.fail(beep_end ? "a beep's end is not the beep's event"
                             : "the beep's event is not its slot's");
        else if (beep_end && slot.period != 0)
            in.fail("the beep's end repeats");
    }
    return in.ok();
}

bool stage(const MACHINE& m, const uint8_t* bytes, std::size_t size, STAGED_STATE* staged,
           std::string* error) {
    std::vector<STATE_SECTION> found;
    std::array<const STATE_SECTION*, section_tags.size()> s{};
    if (!split_state(bytes, size, &found, error)) return false;
    if (!sort_sections(found, &s, error)) return false;
    // The indices follow section_tags, so a change in that order must be repeated here and in the
    // calls below.
    STATE_READER in[] = {reader(*s[0]), reader(*s[1]), reader(*s[2]), reader(*s[3]),
                         reader(*s[4]), reader(*s[5]), reader(*s[6])};
    staged->image_checksum = in[0].get_u32();
    // The link's events are checked against the scheduler's slots, so the scheduler comes first.
    const bool read =
        in[0].finish() && m.event->read_state(in[1], &staged->event) &&
        Z80::read_state(in[2], &staged->cpu) && m.memory->read_state(in[3], &staged->memory) &&
        IO::read_state(in[4], &staged->io) && check_beep_event(m.io, *staged, in[4]) &&
        IO::read_tape_state(in[5], &staged->tape) && m.beep->read_state(in[6], &staged->beep);
    // The && chain stops at the first section that fails, and the loop then takes the message from
    // the first reader that reports an error. The beep check puts its error into the IO reader,
    // which makes it part of the same search.
    if (read) return true;
    for (const STATE_READER& r : in)
        if (!r.ok()) return refuse(error, r.error());
    return false;
}

} // namespace

// Each call continues from the previous value, so the result depends on the order of the four
// areas. Changing that order would make states saved earlier count as saved with other images.
uint32_t MACHINE::image_checksum() const {
    uint32_t crc = crc32(memory->application_rom, sizeof memory->application_rom);
    crc = crc32(memory->tv_rom, sizeof memory->tv_rom, crc);
    crc = crc32(memory->basic_image, sizeof memory->basic_image, crc);
    return crc32(io->font_rom, sizeof io->font_rom, crc);
}

// A new section needs its four-character tag in section_tags and a reader in stage() as well;
// otherwise loading refuses the state as holding an unknown section.
std::vector<uint8_t> MACHINE::save_state() const {
    STATE_WRITER out;
    out.begin_section(images_tag);
    out.put_u32(image_checksum());
    out.end_section();
    out.begin_section("EVNT");
    event->save_state(out);
    out.end_section();
    out.begin_section("Z80 ");
    cpu->save_state(out);
    out.end_section();
    out.begin_section("MEM ");
    memory->save_state(out);
    out.end_section();
    out.begin_section("IO  ");
    io->save_state(out);
    out.end_section();
    out.begin_section(tape_tag);
    io->save_tape_state(out);
    out.end_section();
    out.begin_section("BEEP");
    beep->save_state(out);
    out.end_section();
    return out.finish();
}

STATE_RESULT MACHINE::check_state(const uint8_t* bytes, std::size_t size) const {
    STATE_RESULT result;
    // The staged copy goes on the heap because it is large: MEMORY::SAVED alone takes 51,200 bytes
    // for its three areas.
    const auto staged = std::make_unique<STAGED_STATE>();
    result.loaded = stage(*this, bytes, size, staged.get(), &result.error);
    result.other_images = result.loaded && staged->image_checksum != image_checksum();
    return result;
}

STATE_RESULT MACHINE::load_state(const uint8_t* bytes, std::size_t size,
                                 const std::function<bool()>& accept_other_images) {
    STATE_RESULT result;
    const auto staged = std::make_unique<STAGED_STATE>();
    if (!stage(*this, bytes, size, staged.get(), &result.error)) return result;
    result.other_images = staged->image_checksum != image_checksum();
    // The question comes after staging, so the caller is not asked about a state that would be
    // refused anyway. Without a callback the state loads, and other_images still tells of the
    // difference.
    if (result.other_images && accept_other_images && !accept_other_images()) {
        result.declined = true;
        return result;
    }
    event->load_state(staged->event);
    cpu->load_state(staged->cpu);
    memory->load_state(staged->memory);
    io->load_state(staged->io);
    beep->load_state(staged->beep);
    // The tape follows the other devices because reopening it can run into trouble; that goes into
    // the notes, and loaded becomes true regardless.
    io->restore_tape(staged->tape, &result.notes);
    result.loaded = true;
    for (MACHINE_OBSERVER* o : observers)
        o->state_loaded(*this);
    return result;
}

bool MACHINE::save_state_file(const std::string& path, std::string* error) const {
    return write_state_file(path, save_state(), error);
}

STATE_RESULT MACHINE::load_state_file(const std::string& path) {
    std::vector<uint8_t> bytes;
    STATE_RESULT result;
    if (!read_state_file(path, &bytes, &result.error)) return result;
    // No callback is passed, so a state saved with other images is accepted here. A read failure
    // above returns its own message unchanged, while a refusal gets the path put in front.
    result = load_state(bytes);
    if (!result.loaded) result.error = "cannot load " + path + ": " + result.error;
    return result;
}
