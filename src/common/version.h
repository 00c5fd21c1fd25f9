#pragma once

// The program's version, given by the build (the project's version in CMakeLists.txt).
constexpr const char* program_version = X07_VERSION;
