#pragma once

#include "options.h"

#include <optional>
#include <string>
#include <vector>

// A file the run reads, which no output may name.
struct RUN_INPUT {
    std::string what; // for messages: "the tape played (--play-tape)", "the ROM image"
    std::string path;
};

// The files a run writes, all or none. Every output is written during the run to a temporary
// file: beside the file asked for, or in the temporary directory for standard output. Only a run
// that succeeds puts them in place, all together at the end (commit); any failure, and the
// destructor, remove the temporaries and leave the user's files as they were.
//
// An output is one entry in the flag table of options.cpp; the run writes it to file(flag).
class OUTPUTS {
  public:
    OUTPUTS() = default;
    OUTPUTS(const OUTPUTS&) = delete;
    OUTPUTS& operator=(const OUTPUTS&) = delete;
    ~OUTPUTS() { discard(); }

    // Checks every name before the run and creates the temporaries. Refused with a message: an
    // empty name, a directory, a missing directory, a device or pipe, two outputs naming one
    // file, an output naming an input; and a temporary that cannot be created.
    bool open(const std::vector<OUTPUT_REQUEST>& requests, const std::vector<RUN_INPUT>& inputs,
              std::string& error);
    // A further temporary beside an output's, for the writer's own use; it is removed in the end
    // whatever happens (the raw sound of --wav).
    bool add_scratch(const std::string& flag, std::string& path, std::string& error);
    // The file an output is written to during the run, when it was asked for.
    std::optional<std::string> file(const std::string& flag) const;
    // The scratch file added for an output.
    std::optional<std::string> scratch(const std::string& flag) const;

    // Puts every output in place: standard output gets its copy, then each file is replaced by
    // its temporary. The user's old files are kept aside (a hard link, or a rename where links
    // are not possible) until every rename has succeeded; on a failure they are put back and
    // files that did not exist before are removed again.
    bool commit(std::string& error);
    // Removes the temporaries that are left.
    void discard();
    // A message with each temporary's name replaced by the name the user gave.
    std::string with_user_names(std::string text) const;

  private:
    struct OUTPUT {
        std::string flag;
        std::string name;   // as given
        std::string target; // the file replaced ("" for standard output)
        std::string temp;
        std::string backup; // the user's old file while the renames run
        bool moved_aside = false;
        bool renamed = false;
        bool scratch = false;
    };
    bool copy_to_standard_output(const OUTPUT& o, std::string& error);
    bool keep_old_file(OUTPUT& o, std::string& error);
    void roll_back(std::string& error);
    std::vector<OUTPUT> outputs;
};
