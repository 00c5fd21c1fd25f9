#include "app/open_file.h"
#include "app/session.h"

#include "x07/machine.h"

#include <algorithm>
#include <utility>

// The user's own images of the names given, as they are now; nothing when one cannot be read.
std::optional<OWN_IMAGES> SESSION::own_images_of(const OWN_IMAGES& names, std::string& error) {
    OWN_IMAGES own;
    for (const auto& [name, ignored] : names) {
        std::optional<std::vector<uint8_t>> bytes = storage_.image(name, error);
        if (!error.empty()) return std::nullopt;
        own.emplace_back(name, std::move(bytes));
    }
    return own;
}

// Each image kept or removed; on a failure (told) those already changed are put back as they
// were in `previous` (the same names, in the same order), so that nothing is half done.
bool SESSION::write_images(const OWN_IMAGES& images, const OWN_IMAGES& previous) {
    auto write = [this](const std::pair<std::string, std::optional<std::vector<uint8_t>>>& image,
                        std::string& error) {
        std::string where;
        return image.second ? storage_.install_image(image.first, *image.second, where, error)
                            : storage_.remove_image(image.first, error);
    };
    for (std::size_t i = 0; i < images.size(); i++) {
        std::string error;
        if (write(images[i], error)) continue;
        front_.tell("The image " + images[i].first + " could not be " +
                    (images[i].second ? "kept: " : "removed: ") + error);
        for (std::size_t j = 0; j < i && j < previous.size(); j++) {
            std::string ignored;
            write(previous[j], ignored);
        }
        return false;
    }
    return true;
}

bool SESSION::change_images(const OWN_IMAGES& images, const std::string& what) {
    std::string unreadable;
    const std::optional<OWN_IMAGES> previous = own_images_of(images, unreadable);
    if (!write_images(images, previous.value_or(OWN_IMAGES()))) return false;
    // The machine and the images before the change, for Undo; without the images as they
    // were (one that does not read) there is no Undo of it. Images given one after another
    // with no frame run between (several files chosen at once) are one change for Undo.
    std::optional<std::pair<UNDO_KEEPER, OWN_IMAGES>> step;
    if (host && previous) {
        if (host->frames() == 0 && time.undo_changes_images() &&
            time.undo_label() == "Undo " + what) {
            step = time.take_undo();
            for (const auto& image : *previous)
                if (std::none_of(step->second.begin(), step->second.end(),
                                 [&](const auto& kept) { return kept.first == image.first; }))
                    step->second.push_back(image);
        } else {
            step.emplace();
            step->first.keep(*host->machine, what);
            step->second = *previous;
        }
    }
    start();
    if (step) time.keep_for_undo(std::move(step->first), std::move(step->second));
    // The next start goes on from this machine, not from one of the images before.
    if (const std::string failure = keep_machine_now(); !failure.empty()) front_.tell(failure);
    return true;
}

bool SESSION::use_open_firmware() {
    OWN_IMAGES gone;
    for (const std::string& name : rom_image_names())
        if (storage_.has_image(name)) gone.emplace_back(name, std::nullopt);
    // With none of the user's own, the machine starts afresh all the same (Undo takes it back).
    return change_images(gone, "Open firmware");
}

void SESSION::undo_images() {
    const std::string label = time.undo_label();
    auto [step, images] = time.take_undo();
    std::string error;
    const std::optional<OWN_IMAGES> replaced_images = own_images_of(images, error);
    if (!replaced_images) {
        front_.tell("Undo: " + error);
        time.keep_for_undo(std::move(step), std::move(images));
        return;
    }
    std::vector<uint8_t> replaced = host->machine->save_state();
    if (!write_images(images, *replaced_images)) {
        time.keep_for_undo(std::move(step), std::move(images));
        return;
    }
    start();
    std::vector<std::string> notes;
    if (!step.undo(*host->machine, std::move(replaced), &error, &notes)) {
        front_.tell("Undo: " + error);
        return;
    }
    time.keep_for_undo(std::move(step), *replaced_images);
    if (!notes.empty()) front_.tell(message_text(notes));
    host->update_screen();
    front_.machine_changed();
    if (const std::string failure = keep_machine_now(); !failure.empty()) front_.tell(failure);
    show_note((label.rfind("Undo ", 0) == 0 ? "Undone: " : "Redone: ") + label.substr(5));
}
