// ulx.conf's reader over any bytes: it never throws, the default voice
// stays a standard voice, every warning names a line of the file, and what
// it read, written out again as a file, reads back the same and without a
// warning.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>

#include "config.h"

namespace {

void require(bool ok, const char *what) {
    if (!ok) {
        fprintf(stderr, "config_fuzz: %s\n", what);
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    sdulx::Config config;
    config.parse(text, "c");
    require(config.defaultVoice >= 1 && config.defaultVoice <= 8, "a default voice out of range");
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    require(config.warnings.size() <= lines, "more warnings than lines");
    for (const std::string &w : config.warnings) {
        require(w.compare(0, 2, "c:") == 0, "a warning without the file's name");
        const long line = strtol(w.c_str() + 2, nullptr, 10);
        require(line >= 1 && static_cast<size_t>(line) <= lines, "a warning names no line");
    }
    for (const std::string *v : {&config.ulxIni, &config.logFile})
        require(v->find_first_of(std::string("\n\0", 2)) == std::string::npos,
                "a value holds a line end or a NUL");

    const std::string again = "UlxIni \"" + config.ulxIni + "\"\nLogFile \"" + config.logFile +
                              "\"\nDefaultVoice " + std::to_string(config.defaultVoice) + "\n";
    sdulx::Config back;
    back.parse(again, "c");
    require(back.warnings.empty(), "what was read does not read back without a warning");
    require(back.ulxIni == config.ulxIni && back.logFile == config.logFile &&
                back.defaultVoice == config.defaultVoice,
            "what was read does not read back the same");
    return 0;
}
