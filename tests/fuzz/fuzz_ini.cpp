// x07.ini on arbitrary files: what loads saves, and what that saved file holds loads back to the
// same lines; typed reads stay within their range; a pair that set() takes saves and loads
// back.
//
// Input: the file; its first bytes also choose a key and a value to set.

#include "fuzz_host.h"

#include "common/ini_file.h"

#include <climits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FUZZ_HOST host;
    host.write_file("x07.ini", data, size);
    INI_FILE ini;
    std::string error;
    fuzz_check(ini.load(host.path("x07.ini"), error), "a settings file of any bytes loads");
    const std::string text = ini.text();

    INI_FILE again;
    again.parse(text);
    fuzz_check(again.text() == text, "the lines written parse back to the same lines");

    FUZZ_INPUT input(data, size);
    const std::string key = input.take(input.next() % 16);
    const std::string value = input.take(input.next() % 16);
    const int number = ini.get_int(key, INT_MIN, -1000, 1000);
    fuzz_check(number == INT_MIN || (number >= -1000 && number <= 1000),
               "a number read lies within its range");
    if (ini.set(key, value)) {
        fuzz_check(ini.save(host.path("x07.ini"), error), "the settings save");
        INI_FILE saved;
        fuzz_check(saved.load(host.path("x07.ini"), error), "the saved settings load");
        fuzz_check(saved.text() == ini.text(), "the saved settings load as they were");
    }
    return 0;
}
