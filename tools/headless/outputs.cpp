/*
 * Carries a run's outputs from the command line to their final places. open checks the names and
 * creates the temporaries, the run finds them through file and scratch, and commit moves them into
 * place or calls roll_back. The shared state is the outputs list, where an empty target means
 * standard output or a scratch file, and backup, moved_aside and renamed record how far the
 * replacement has come. discard ends each course by removing what is left and emptying the list.
 */
#include "outputs.h"

#include "file_identity.h"

#include "host/capture/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string directory_of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    // The slash is kept so that "/a.wav" gives "/" and not an empty name.
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// Creates an empty file named pattern (ending in XXXXXX, replaced by a unique part) with the
// permissions a new file gets.
bool create_temporary(std::string& pattern) {
    // mkstemp writes the unique name into pattern itself, which is how callers learn it, and
    // creates the file for its owner alone.
    int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    // umask can only be read by setting it, so it is put back at once. A mask of 022 gives the
    // file 0644.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    return true;
}

// Why a name cannot be an output file; empty when it can.
std::string unwritable_reason(const std::string& name, const std::string& target) {
    struct stat st;
    // back() needs a name that is not empty; open refuses an empty one before it calls this.
    if (name.back() == '/' || (stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
        return name + ": is a directory";
    // A target that stat does not find passes, as it will be created.
    if (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return name + ": not a regular file";
    std::string dir = directory_of(target);
    if (stat(dir.c_str(), &st) != 0)
        return name + ": " +
               (errno == ENOTDIR ? dir + " is not a directory" : "no such directory " + dir);
    if (!S_ISDIR(st.st_mode)) return name + ": " + dir + " is not a directory";
    return "";
}

// lstat does not follow links, so a link that points nowhere still counts as existing.
bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

} // namespace

bool OUTPUTS::open(const std::vector<OUTPUT_REQUEST>& requests,
                   const std::vector<RUN_INPUT>& inputs, std::string& error) {
    std::vector<FILE_IDENTITY> input_ids;
    for (const RUN_INPUT& in : inputs)
        input_ids.push_back(identify_file(in.path));
    std::vector<FILE_IDENTITY> output_ids;
    for (const OUTPUT_REQUEST& r : requests) {
        // All names are checked before the first temporary is created, so temp stays empty until
        // the second loop.
        OUTPUT o{r.flag, r.name, "", "", "", false, false, false};
        if (r.name.empty()) {
            error = r.flag + " needs a file name, not an empty one";
            return false;
        }
        if (r.name != "-") {
            o.target = replaced_file(r.name);
            std::string reason = unwritable_reason(r.name, o.target);
            if (!reason.empty()) {
                error = "cannot create " + reason + " (" + r.flag + ")";
                return false;
            }
            FILE_IDENTITY id = identify_file(r.name);
            for (std::size_t i = 0; i < inputs.size(); i++) {
                if (id.same_file(input_ids[i])) {
                    error = r.flag + " " + r.name + " names " + inputs[i].what + " " +
                            inputs[i].path + "; an output cannot replace a file the run reads";
                    return false;
                }
            }
            for (std::size_t i = 0; i < output_ids.size(); i++) {
                if (id.same_file(output_ids[i])) {
                    error = requests[i].flag + " and " + r.flag + " name the same file " + r.name;
                    return false;
                }
            }
            output_ids.push_back(id);
        } else {
            // Keeps output_ids in step with requests, so that requests[i] above names the right
            // flag. The empty identity matches no file, since a path from identify_file contains a
            // slash.
            output_ids.push_back({});
        }
        outputs.push_back(o);
    }
    std::error_code no_temp_dir;
    std::filesystem::path temp_dir = std::filesystem::temp_directory_path(no_temp_dir);
    if (no_temp_dir) temp_dir = "/tmp";
    for (OUTPUT& o : outputs) {
        // A rename cannot cross file systems, so the temporary is created in the target's own
        // directory. Standard output is copied instead, and its temporary can be anywhere.
        std::string pattern =
            o.target.empty() ? (temp_dir / "x07-headless.XXXXXX").string() : o.target + ".XXXXXX";
        if (!create_temporary(pattern)) {
            error = "cannot create " + (o.target.empty() ? pattern : o.name) + ": " +
                    std::strerror(errno);
            return false;
        }
        o.temp = pattern;
    }
    return true;
}

bool OUTPUTS::add_scratch(const std::string& flag, std::string& path, std::string& error) {
    for (const OUTPUT& o : outputs) {
        if (o.flag != flag || o.scratch) continue;
        // Extends the output's temporary name, which with_user_names has to allow for when it
        // replaces names.
        std::string pattern = o.temp + ".XXXXXX";
        if (!create_temporary(pattern)) {
            error = "cannot create a temporary file beside " + o.name + ": " + std::strerror(errno);
            return false;
        }
        // push_back may move the entries in memory, so the reference o must not be used after
        // this.
        outputs.push_back({flag, o.name, "", pattern, "", false, false, true});
        path = pattern;
        return true;
    }
    error = "no output " + flag;
    return false;
}

std::optional<std::string> OUTPUTS::file(const std::string& flag) const {
    for (const OUTPUT& o : outputs)
        if (o.flag == flag && !o.scratch) return o.temp;
    return std::nullopt;
}

std::optional<std::string> OUTPUTS::scratch(const std::string& flag) const {
    for (const OUTPUT& o : outputs)
        if (o.flag == flag && o.scratch) return o.temp;
    return std::nullopt;
}

bool OUTPUTS::copy_to_standard_output(const OUTPUT& o, std::string& error) {
    std::FILE* in = std::fopen(o.temp.c_str(), "rb");
    if (!in) {
        error = "cannot read " + o.temp + ": " + std::strerror(errno);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    // A short write ends the loop through ok, and fflush then brings out an error still held back
    // by buffering.
    for (std::size_t n; ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        ok = std::fwrite(buffer, 1, n, stdout) == n;
    ok = ok && std::fflush(stdout) == 0;
    if (!ok) error = std::string("cannot write to standard output: ") + std::strerror(errno);
    std::fclose(in);
    return ok;
}

// Keeps the user's file that the output replaces under a new name beside it: a second hard
// link, so that the file stays in place until the rename replaces it; where links are not
// possible, the file itself is moved aside.
bool OUTPUTS::keep_old_file(OUTPUT& o, std::string& error) {
    // backup stays empty here, which tells roll_back that a new file at the target is to be
    // removed, not replaced by an old one.
    if (!exists(o.target)) return true;
    std::string pattern = o.target + ".old.XXXXXX";
    if (!create_temporary(pattern)) {
        error = "cannot create a file beside " + o.name + ": " + std::strerror(errno);
        return false;
    }
    // link fails when the new name exists, so the placeholder that reserved the name has to go
    // first.
    std::remove(pattern.c_str());
    o.backup = pattern;
    if (link(o.target.c_str(), pattern.c_str()) == 0) return true;
    if (std::rename(o.target.c_str(), pattern.c_str()) == 0) {
        // From here until the commit's rename the target is missing, so roll_back must move the
        // file back even if that rename never ran.
        o.moved_aside = true;
        return true;
    }
    error = "cannot replace " + o.name + ": " + std::strerror(errno);
    o.backup.clear();
    return false;
}

// Puts the user's old files back after a failed commit; a file that cannot be put back is named
// in the message.
void OUTPUTS::roll_back(std::string& error) {
    for (auto it = outputs.rbegin(); it != outputs.rend(); ++it) {
        OUTPUT& o = *it;
        if (o.backup.empty()) {
            // Without a backup, only a completed rename has left anything to undo.
            if (o.renamed) remove_output_file(o.target);
            continue;
        }
        // In both cases the old file survives only under the backup name, and the rename brings it
        // back over whatever is there. Otherwise the target is still the old file and just the
        // second link is removed.
        if (o.renamed || o.moved_aside) {
            if (std::rename(o.backup.c_str(), o.target.c_str()) != 0)
                error += "; the old " + o.name + " is kept as " + o.backup;
        } else {
            std::remove(o.backup.c_str());
        }
        o.backup.clear();
    }
}

bool OUTPUTS::commit(std::string& error) {
    // Done first because a failure here can return without a rollback: no file has been touched
    // yet.
    for (const OUTPUT& o : outputs)
        if (!o.scratch && o.target.empty() && !copy_to_standard_output(o, error)) return false;
    // Every temporary must still be a plain file and every target a plain file or nothing, so
    // that the renames below can succeed.
    for (const OUTPUT& o : outputs) {
        if (o.scratch || o.target.empty()) continue;
        struct stat st;
        if (lstat(o.temp.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            error = "cannot create " + o.name + ": its temporary file " + o.temp + " is gone";
            return false;
        }
        if (stat(o.target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            error = "cannot create " + o.name + ": not a regular file any more";
            return false;
        }
    }
    bool ok = true;
    // Every backup is made before the first rename. The first failure clears ok, which skips the
    // remaining entries and all renames and leads to roll_back.
    for (OUTPUT& o : outputs)
        if (ok && !o.scratch && !o.target.empty()) ok = keep_old_file(o, error);
    for (OUTPUT& o : outputs) {
        if (!ok || o.scratch || o.target.empty()) continue;
        if (std::rename(o.temp.c_str(), o.target.c_str()) != 0) {
            error = "cannot create " + o.name + ": " + std::strerror(errno);
            ok = false;
            continue;
        }
        o.renamed = true;
        // The temporary name no longer exists; clearing it keeps discard and with_user_names from
        // using it.
        o.temp.clear();
    }
    if (!ok) {
        roll_back(error);
        return false;
    }
    for (OUTPUT& o : outputs) {
        // All renames have succeeded, so the old files are no longer needed for a rollback.
        if (!o.backup.empty()) std::remove(o.backup.c_str());
        o.backup.clear();
    }
    // Removes what was not renamed: the scratch files and the temporary behind standard output.
    discard();
    return true;
}

void OUTPUTS::discard() {
    for (const OUTPUT& o : outputs)
        if (!o.temp.empty() && !o.renamed) remove_output_file(o.temp);
    // Emptying the list makes a second call, such as the destructor's, do nothing.
    outputs.clear();
}

std::string OUTPUTS::with_user_names(std::string text) const {
    // Scratch files come last and their names extend their output's: they go first.
    for (auto it = outputs.rbegin(); it != outputs.rend(); ++it) {
        const OUTPUT& o = *it;
        // An empty string is found at position 0 of any text, so the replacement loop below would
        // not end.
        if (o.temp.empty()) continue;
        std::string name = o.target.empty() && !o.scratch ? "standard output" : o.name;
        for (std::size_t at; (at = text.find(o.temp)) != std::string::npos;)
            text.replace(at, o.temp.size(), name);
    }
    return text;
}
