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

namespace {

// The sections in the order they are written. The tape comes last on loading too: it reopens
// a file, which happens only once everything else has loaded.
constexpr const char* images_tag = "IMGS";
constexpr const char* tape_tag = "TAPE";
constexpr std::array<const char*, 7> section_tags = {images_tag, "EVNT",   "Z80 ", "MEM ",
                                                     "IO  ",     tape_tag, "BEEP"};

// A tag as the user can read it, whatever its bytes are.
std::string printable(const std::string& tag) {
    std::string out;
    for (unsigned char c : tag) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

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
    sorted->fill(nullptr);
    for (const STATE_SECTION& s : found) {
        std::size_t i = 0;
        while (i < section_tags.size() && s.tag != std::string(section_tags[i], 4))
            i++;
        if (i == section_tags.size())
            return refuse(error, "it holds an unknown section \"" + printable(s.tag) + "\"");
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

// The parts of a state that are checked before anything of the machine changes.
struct STAGED_STATE {
    std::vector<STATE_SECTION> found;
    std::array<const STATE_SECTION*, section_tags.size()> sections{};
    uint32_t image_checksum = 0;
    IO::TAPE_STATE tape;
};

bool stage(const std::vector<uint8_t>& bytes, STAGED_STATE* staged, std::string* error) {
    if (!split_state(bytes, &staged->found, error)) return false;
    if (!sort_sections(staged->found, &staged->sections, error)) return false;
    STATE_READER images = reader(*staged->sections[0]);
    staged->image_checksum = images.get_u32();
    if (!images.finish()) return refuse(error, images.error());
    STATE_READER tape = reader(*staged->sections[5]);
    if (!IO::read_tape_state(tape, &staged->tape)) return refuse(error, tape.error());
    return true;
}

// Loads every device's section. A device that finds damage leaves the machine half loaded, so
// the state before (a state of this machine, which loads) is put back.
bool load_devices(MACHINE& m, const STAGED_STATE& staged, const std::vector<uint8_t>& before,
                  std::string* error) {
    const auto& s = staged.sections;
    STATE_READER readers[] = {reader(*s[1]), reader(*s[2]), reader(*s[3]), reader(*s[4]),
                              reader(*s[6])};
    if (m.event->load_state(readers[0]) && m.cpu->load_state(readers[1]) &&
        m.memory->load_state(readers[2]) && m.io->load_state(readers[3]) &&
        m.beep->load_state(readers[4]))
        return true;
    for (STATE_READER& r : readers)
        if (!r.ok()) {
            refuse(error, r.error());
            break;
        }
    STAGED_STATE old;
    if (!before.empty() && stage(before, &old, nullptr)) load_devices(m, old, {}, nullptr);
    return false;
}

} // namespace

uint32_t MACHINE::image_checksum() const {
    uint32_t crc = crc32(memory->application_rom, sizeof memory->application_rom);
    crc = crc32(memory->tv_rom, sizeof memory->tv_rom, crc);
    crc = crc32(memory->basic_image, sizeof memory->basic_image, crc);
    return crc32(io->font_rom, sizeof io->font_rom, crc);
}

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

std::string MACHINE::check_state(const std::vector<uint8_t>& bytes, bool* other_images) {
    if (other_images) *other_images = false;
    STAGED_STATE staged;
    std::string error;
    if (!stage(bytes, &staged, &error)) return error;
    // The devices' values are checked by loading them; the machine is put back either way.
    const std::vector<uint8_t> before = save_state();
    if (load_devices(*this, staged, before, &error)) {
        STAGED_STATE old;
        stage(before, &old, nullptr);
        load_devices(*this, old, {}, nullptr);
        if (other_images) *other_images = staged.image_checksum != image_checksum();
    }
    return error;
}

bool MACHINE::load_state(const std::vector<uint8_t>& bytes, std::string* error,
                         std::vector<std::string>* notes) {
    STAGED_STATE staged;
    if (!stage(bytes, &staged, error)) return false;
    if (!load_devices(*this, staged, save_state(), error)) return false;

    std::vector<std::string> told;
    if (staged.image_checksum != image_checksum())
        told.push_back("The state was saved with other ROM or font images than these.");
    io->restore_tape(staged.tape, &told);
    if (notes) *notes = told;
    for (MACHINE_OBSERVER* o : observers)
        o->state_loaded(*this);
    return true;
}

bool MACHINE::save_state_file(const std::string& path, std::string* error) const {
    return write_state_file(path, save_state(), error);
}

bool MACHINE::load_state_file(const std::string& path, std::string* error,
                              std::vector<std::string>* notes) {
    std::vector<uint8_t> bytes;
    if (!read_state_file(path, &bytes, error)) return false;
    std::string why;
    if (!load_state(bytes, &why, notes)) return refuse(error, "cannot load " + path + ": " + why);
    return true;
}
