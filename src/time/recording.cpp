/*
 * Turns a RECORDING into the bytes of its file and back, and reads and writes such files. Encoding
 * appends to one WRITER and fills in lengths once they are known. Decoding tests magic, version,
 * length and checksum first, then gives the sections in turn to their readers, which fill one
 * local RECORDING; the order matters because inputs and fingerprints are checked against the frame
 * count from HEAD. The caller's object is replaced only after everything has passed.
 */
#include "time/recording.h"

#include "common/fileio.h"
#include "common/little_endian.h"
#include "common/replace_file.h"
#include "state/crc32.h"
#include "state/state_file.h"
#include "state/state_reader.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

using KIND = RECORDED_INPUT::KIND;

// Magic (8 bytes), version (4) and whole length (4). A section's header is its tag (4) and the
// length of its content (4).
constexpr std::size_t header_size = 16;
constexpr std::size_t section_header_size = 8;
// In the order the file must have: decode_recording() uses a tag's index both to choose the reader
// and to demand the section before it.
constexpr std::array<const char*, 4> section_tags = {"HEAD", "STAT", "INPT", "HASH"};
constexpr std::size_t name_limit = 4096;

// Collects the file in `bytes`. It remembers the start of one section only, so each begin() needs
// its end() before the next begin().
class WRITER {
  public:
    void u8(uint8_t v) { bytes.push_back(v); }
    void u32(uint32_t v) {
        uint8_t b[4];
        put_le32(b, v);
        bytes.insert(bytes.end(), b, b + 4);
    }
    // Low half first, which keeps all eight bytes little-endian. The shift is done on the unsigned
    // value, so negative times keep their bit pattern.
    void i64(int64_t v) {
        u32(uint32_t(uint64_t(v)));
        u32(uint32_t(uint64_t(v) >> 32));
    }
    void blob(const void* data, std::size_t size) {
        u32(uint32_t(size));
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    void begin(const char* tag) {
        start = bytes.size();
        bytes.insert(bytes.end(), tag, tag + 4);
        u32(0);
    }
    // Writes over the zero that begin() left behind the tag. HEAD starts at 16 and holds 24 bytes,
    // so at its end the size is 48 and the length is 48 - 16 - 8 = 24.
    void end() { put_le32(bytes.data() + start + 4, uint32_t(bytes.size() - start - 8)); }

    std::vector<uint8_t> bytes;

  private:
    std::size_t start = 0;
};

bool refuse(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Asked by both the encoder and read_inputs(), so that the two agree on which inputs carry a block
// of bytes. A new kind with such a block belongs here.
bool has_payload(KIND kind) {
    return kind == KIND::tape_play || kind == KIND::state;
}

bool read_head(STATE_READER& in, RECORDING* r) {
    r->frames = in.get_u32();
    r->cpu_speed = in.get_i32(0, 4);
    r->clock_start = in.get_i64();
    r->image_checksum = in.get_u32();
    // The value is read before ok() is asked, so a section that ends too early keeps its own error
    // rather than getting this one.
    if (in.get_u32() != RECORDING::frames_per_hash && in.ok())
        in.fail("its fingerprints are not one per emulated second");
    return in.finish();
}

std::vector<uint8_t> read_blob(STATE_READER& in, std::size_t limit, const char* what) {
    const uint32_t size = in.get_u32();
    // Tested before the vector is made, so a wrong length cannot ask for gigabytes of memory.
    if (size > in.remaining() || size > limit) {
        in.fail(std::string(what) + " of " + std::to_string(size) + " bytes does not fit");
        return {};
    }
    std::vector<uint8_t> out(size);
    in.get_bytes(out.data(), size);
    return out;
}

bool read_inputs(STATE_READER& in, RECORDING* r) {
    const uint32_t count = in.get_u32();
    // Each input takes at least 5 bytes.
    if (count > in.remaining() / 5) in.fail("it counts more inputs than it holds");
    for (uint32_t i = 0; i < count && in.ok(); i++) {
        RECORDED_INPUT input;
        input.frame = in.get_u32();
        const uint8_t kind = in.get_u8();
        // The kinds run without a gap from 1 to 8, so two bounds are enough before the cast below.
        // A kind added after `state` needs the upper bound moved.
        if (kind < uint8_t(KIND::key_down) || kind > uint8_t(KIND::state)) {
            in.fail("input " + std::to_string(i + 1) + " is of unknown kind " +
                    std::to_string(kind));
            break;
        }
        input.kind = KIND(kind);
        // A frame equal to the count is accepted: the input came after the last whole frame. In a
        // recording of 120 frames, 120 passes and 121 does not.
        if (input.frame > r->frames)
            in.fail("input " + std::to_string(i + 1) + " comes after the recording's end");
        // Equal frames are fine, as several inputs may come before one frame.
        // INPUT_PLAYER::before_frame() depends on this order, since it stops at the first input
        // not yet due.
        if (!r->inputs.empty() && input.frame < r->inputs.back().frame)
            in.fail("input " + std::to_string(i + 1) + " comes before the one ahead of it");
        switch (input.kind) {
        case KIND::key_down:
        case KIND::key_up: input.value = in.get_u8(); break;
        case KIND::speed:
            input.value = in.get_u8();
            if (input.value > 4) in.fail("a speed setting " + std::to_string(input.value));
            break;
        case KIND::tape_play:
        case KIND::tape_record: input.name = in.get_string(name_limit); break;
        default: break;
        }
        if (has_payload(input.kind)) {
            const bool tape = input.kind == KIND::tape_play;
            input.bytes = read_blob(in, tape ? recorded_tape_limit : state_size_limit,
                                    tape ? "a tape" : "a state");
            std::string why;
            std::vector<STATE_SECTION> sections;
            // Only the state's own structure is tested here, and the sections found are dropped.
            // Whether a given machine accepts the state is asked in INPUT_PLAYER::start().
            if (!tape && in.ok() && !split_state(input.bytes, &sections, &why))
                in.fail("the state of input " + std::to_string(i + 1) + " is damaged: " + why);
        }
        r->inputs.push_back(std::move(input));
    }
    return in.finish();
}

bool read_hashes(STATE_READER& in, RECORDING* r) {
    const uint32_t count = in.get_u32();
    // A last second that was not completed has no fingerprint: 150 frames go with 150 / 60 = 2.
    if (in.ok() && count != r->frames / RECORDING::frames_per_hash)
        in.fail("it holds " + std::to_string(count) + " fingerprints for " +
                std::to_string(r->frames) + " frames");
    for (uint32_t i = 0; i < count && in.ok(); i++)
        r->hashes.push_back(in.get_u32());
    return in.finish();
}

} // namespace

std::vector<uint8_t> encode_recording(const RECORDING& r) {
    WRITER out;
    out.bytes.insert(out.bytes.end(), recording_magic, recording_magic + sizeof recording_magic);
    out.u32(recording_format_version);
    // Holds the place of the whole length, at offset 12, until every section is written.
    out.u32(0);
    out.begin("HEAD");
    out.u32(r.frames);
    out.u32(uint32_t(r.cpu_speed));
    out.i64(r.clock_start);
    out.u32(r.image_checksum);
    out.u32(RECORDING::frames_per_hash);
    out.end();
    out.begin("STAT");
    out.bytes.insert(out.bytes.end(), r.start_state.begin(), r.start_state.end());
    out.end();
    out.begin("INPT");
    out.u32(uint32_t(r.inputs.size()));
    for (const RECORDED_INPUT& input : r.inputs) {
        out.u32(input.frame);
        out.u8(uint8_t(input.kind));
        switch (input.kind) {
        case KIND::key_down:
        case KIND::key_up:
        case KIND::speed: out.u8(input.value); break;
        case KIND::tape_play:
        case KIND::tape_record: out.blob(input.name.data(), input.name.size()); break;
        default: break;
        }
        if (has_payload(input.kind)) out.blob(input.bytes.data(), input.bytes.size());
    }
    out.end();
    out.begin("HASH");
    out.u32(uint32_t(r.hashes.size()));
    for (uint32_t h : r.hashes)
        out.u32(h);
    out.end();
    // The 4 added are the checksum's own bytes, not yet appended. The length must be in place
    // before the CRC is taken, because the CRC covers it too.
    put_le32(out.bytes.data() + 12, uint32_t(out.bytes.size() + 4));
    out.u32(crc32(out.bytes.data(), out.bytes.size()));
    // A member is not moved from by a plain return, so without std::move the whole file would be
    // copied.
    return std::move(out.bytes);
}

bool decode_recording(const std::vector<uint8_t>& bytes, RECORDING* recording, std::string* error) {
    const std::size_t size = bytes.size();
    if (size < sizeof recording_magic ||
        std::memcmp(bytes.data(), recording_magic, sizeof recording_magic))
        return refuse(error, "it is not an input recording of this emulator");
    // Header and checksum are the least a file can have, and this makes the reads at offsets 8 and
    // 12 and at the end stay inside the buffer.
    if (size < header_size + 4) return refuse(error, "it is truncated");
    // Looked at before length and checksum, so that a file of a later format is reported as such
    // and not as damaged.
    const uint32_t version = get_le32(bytes.data() + 8);
    if (version > recording_format_version)
        return refuse(error, "it was made by a newer version of the emulator (recording format " +
                                 std::to_string(version) + "; this version reads format " +
                                 std::to_string(recording_format_version) + ")");
    if (version == 0) return refuse(error, "its recording format 0 is unknown");
    const uint32_t length = get_le32(bytes.data() + 12);
    if (length > size) return refuse(error, "it is truncated");
    if (length < size) return refuse(error, "it has bytes past its end");
    if (crc32(bytes.data(), size - 4) != get_le32(bytes.data() + size - 4))
        return refuse(error, "it is damaged (its checksum does not match)");

    RECORDING r;
    std::array<bool, section_tags.size()> seen{};
    std::size_t at = header_size;
    // The sections end where the checksum begins, at size - 4. Each step forward is tested against
    // that end first, so `at` never passes it and size - 4 - at cannot wrap around.
    while (at < size - 4) {
        if (size - 4 - at < section_header_size) return refuse(error, "a section is cut short");
        const std::string tag(reinterpret_cast<const char*>(bytes.data() + at), 4);
        const uint32_t section_size = get_le32(bytes.data() + at + 4);
        at += section_header_size;
        if (section_size > size - 4 - at) return refuse(error, "a section is cut short");
        std::size_t i = 0;
        while (i < section_tags.size() && tag != section_tags[i])
            i++;
        if (i == section_tags.size()) return refuse(error, "it holds an unknown section");
        // With the order test below, this leaves HEAD, STAT, INPT, HASH as the only sequence that
        // gets through.
        if (seen[i]) return refuse(error, "it holds the " + tag + " section twice");
        // Each section builds on those before it.
        if (i > 0 && !seen[i - 1]) return refuse(error, "its sections are out of order");
        seen[i] = true;
        STATE_READER in(bytes.data() + at, section_size, tag);
        bool ok = true;
        std::vector<STATE_SECTION> sections;
        std::string why;
        switch (i) {
        case 0: ok = read_head(in, &r); break;
        case 1:
            // The save state is the whole content of the section, with no length of its own in
            // front, unlike the states among the inputs.
            r.start_state.assign(bytes.data() + at, bytes.data() + at + section_size);
            if (!split_state(r.start_state, &sections, &why))
                return refuse(error, "its start state is damaged: " + why);
            break;
        case 2: ok = read_inputs(in, &r); break;
        default: ok = read_hashes(in, &r); break;
        }
        if (!ok) return refuse(error, in.error());
        at += section_size;
    }
    // The loop above ends without complaint when sections are lacking at the end: a file with only
    // HEAD and STAT is refused here for its missing INPT.
    for (std::size_t i = 0; i < section_tags.size(); i++)
        if (!seen[i])
            return refuse(error, std::string("its ") + section_tags[i] + " section is missing");
    *recording = std::move(r);
    return true;
}

bool write_recording_file(const std::string& path, const RECORDING& recording, std::string* error) {
    const std::vector<uint8_t> bytes = encode_recording(recording);
    std::string why;
    if (replace_file(path, std::string(bytes.begin(), bytes.end()), why)) return true;
    return refuse(error, why);
}

bool read_recording_file(const std::string& path, RECORDING* recording, std::string* error) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        return refuse(error, "cannot read " + path + ": no such file");
    if (!std::filesystem::is_regular_file(status))
        return refuse(error, "cannot read " + path + ": it is not a file");
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return refuse(error, "cannot read " + path + ": " + ec.message());
    // Asked of the file system first, so an oversized file is refused without being read.
    if (size > recording_size_limit)
        return refuse(error, "cannot load " + path + ": it is far larger than any recording");
    std::vector<uint8_t> bytes;
    if (!read_file_bytes(path, recording_size_limit, bytes))
        return refuse(error, "cannot read " + path + ": " + std::strerror(errno));
    std::string why;
    // On failure the caller's recording is left as it was, and the reason gets the path in front.
    if (!decode_recording(bytes, recording, &why))
        return refuse(error, "cannot load " + path + ": " + why);
    return true;
}
