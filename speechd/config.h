// sd_ulx's configuration file (ulx.conf), read without an instance so that
// the fuzz target drives it alone.
#ifndef SPEECHD_CONFIG_H
#define SPEECHD_CONFIG_H

#include <string>
#include <vector>

namespace sdulx {

// What ulx.conf gives (the module's argument names it).
struct Config {
    std::string ulxIni;    // ULXINI when the environment has none
    std::string logFile;   // "" standard error
    int defaultVoice = 1;  // standard voice 1..8
    // One line for each line that was not taken ("NAME:LINE: what"), for
    // the module's log.
    std::vector<std::string> warnings;
    // Reads "Name value" lines ('#' comments, a value in double quotes
    // loses them); unknown names are ignored, a line without a value or
    // with a bad one keeps what was there and gives a warning; only the
    // whole lines of the first megabyte are read. False when the file
    // cannot be read.
    bool read(const std::string &path, std::string *error);
    // The same over the file's bytes; `name` starts the warnings.
    void parse(const std::string &text, const std::string &name);
};

}  // namespace sdulx

#endif
