/*
 * Opens whatever file the user gives according to its kind: tapes, states and text go to their own
 * loaders, and ROM images are installed. A file of unknown kind is matched to an image by its size
 * and used only when the user agrees. Files arrive by path or as bytes already in memory, and
 * images from both ways meet in install_images. That asks before it replaces anything and leaves
 * the storing, the restart and the Undo step to change_images.
 */
#include "app/open_file.h"
#include "app/session.h"

#include "common/fileio.h"
#include "common/path_check.h"

#include <cstring>
#include <iterator>

namespace {

// Far larger than any of the machine's images (20 KB at most); a larger file is no image.
constexpr std::size_t image_size_limit = 1 << 20;

// The bytes of an image file; false with the reason.
bool read_image(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    const std::string problem = tape_path_problem(path, false);
    if (!problem.empty()) {
        error = "cannot use " + path + " as an image: " + problem;
        return false;
    }
    if (!read_file_bytes(path, image_size_limit, bytes)) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    // Reading can succeed for a file over the limit, so the size is tested separately. Exactly
    // 1048576 bytes still passes here.
    if (bytes.size() > image_size_limit) {
        error =
            path + " is far too large for a ROM image (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    return true;
}

std::string not_used(const std::string& path) {
    return file_name_of(path) +
           " is not a tape (.cas), a state (.state) or one of the machine's ROM images "
           "(BASIC.ROM, FONT.ROM, TV.ROM, APP.ROM): it was not used.";
}

std::string size_question(const std::string& path, std::size_t size, const std::string& image) {
    return file_name_of(path) + " is " + std::to_string(size) +
           " bytes, the size of the machine's " + image + ". Use it as " + image +
           "? The machine starts afresh with it.";
}

} // namespace

// A file that is no tape, state or image by its name: the image its size fits, when the user
// says it is one; refused with its name otherwise.
void SESSION::open_unknown_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Only the size decides which image is proposed, so the match is a guess that the user has to
    // confirm. An empty name means that no image fits.
    const std::string image = image_by_size(path, bytes.size());
    if (image.empty()) {
        front_.tell(not_used(path));
        return;
    }
    mute_sound_output();
    // A no changes nothing and needs no message.
    if (front_.ask(size_question(path, bytes.size(), image))) install_images({{image, bytes}});
}

void SESSION::open_file(const std::string& path) {
    switch (file_kind(path)) {
    case FILE_KIND::rom_image: {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!read_image(path, bytes, error)) {
            front_.tell(error);
            return;
        }
        // The image goes in under its image name, not its path, because storage looks images up by
        // that name.
        install_images({{image_name_of(path), std::move(bytes)}});
        return;
    }
    case FILE_KIND::state: load_state_file(path); return;
    case FILE_KIND::text: type_text_file(path); return;
    case FILE_KIND::tape: play_tape_file(*this, path); return;
    case FILE_KIND::unknown: {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!read_image(path, bytes, error)) {
            // The reason for the failed read is dropped on purpose of the kind: for an unknown
            // file the user is told which kinds can be used.
            front_.tell(not_used(path));
            return;
        }
        open_unknown_file(path, bytes);
        return;
    }
    }
}

// True means that the kind was dealt with here, not that it worked: an image the user declines
// still gives true. Only a tape gives false, which leaves it to the caller.
bool SESSION::open_file_bytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    switch (file_kind(name)) {
    case FILE_KIND::rom_image: install_images({{image_name_of(name), bytes}}); return true;
    case FILE_KIND::state: load_state_bytes(bytes, name); return true;
    case FILE_KIND::text: type_text_bytes(name, bytes); return true;
    case FILE_KIND::unknown: open_unknown_file(name, bytes); return true;
    case FILE_KIND::tape: break;
    }
    return false;
}

bool SESSION::install_images(
    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& images) {
    // Names already in storage are joined for a single question, as in "BASIC.ROM, FONT.ROM".
    // Images that replace nothing are not in the list, and when it stays empty no question is
    // asked.
    std::string replaced;
    for (const auto& [name, bytes] : images)
        if (storage_.has_image(name)) replaced += (replaced.empty() ? "" : ", ") + name;
    if (!replaced.empty()) {
        mute_sound_output();
        if (!front_.ask("Replace your " + replaced +
                        " with the one given now? The machine starts afresh with it."))
            return false;
    }
    // In OWN_IMAGES an entry with bytes is installed and one without is removed, so each entry
    // made here is an install.
    OWN_IMAGES given;
    for (const auto& [name, bytes] : images)
        given.emplace_back(name, bytes);
    return change_images(given, "Images");
}
