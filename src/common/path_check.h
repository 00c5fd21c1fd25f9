#pragma once

#include <string>

// Why a path cannot serve as a tape file: empty when it can. Folders, pipes, sockets and devices
// are refused by looking at the path only, without opening it (opening a pipe waits for its
// other end); a tape to play must exist, a tape to record may be new.
std::string tape_path_problem(const std::string& path, bool for_recording);
