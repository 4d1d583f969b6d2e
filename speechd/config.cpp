// sd_ulx's configuration file (see config.h).
#include "config.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "protocol.h"

namespace sdulx {

namespace {

const char kBlanks[] = " \t\r";

// A configuration is a few lines: what is beyond this (a device, a wrong
// file) is not read.
const size_t kMaxBytes = 1 << 20;

// 1..8 written in digits, or a voice name of the server (MALE1 ...);
// 0 when neither.
int voiceOf(const std::string &value) {
    if (!value.empty() && value.size() <= 9 &&
        value.find_first_not_of("0123456789") == std::string::npos)
        return atoi(value.c_str());
    return standardVoice(value, nullptr);
}

}  // namespace

bool Config::read(const std::string &path, std::string *error) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) {
        if (error) *error = path + ": " + strerror(errno);
        return false;
    }
    std::string text;
    char buffer[65536];
    size_t n;
    bool tooLong = false;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) {
        if (text.size() + n > kMaxBytes) {
            text.append(buffer, kMaxBytes - text.size());
            tooLong = true;
            break;
        }
        text.append(buffer, n);
    }
    const bool failed = ferror(f) != 0;
    const int readError = errno;
    fclose(f);
    if (failed) {
        if (error) *error = path + ": " + strerror(readError);
        return false;
    }
    // A line cut off at the limit is not read.
    if (tooLong) text.erase(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    parse(text, path);
    if (tooLong)
        warnings.push_back(path + ": longer than " + std::to_string(kMaxBytes) +
                           " bytes, the rest ignored");
    return true;
}

void Config::parse(const std::string &text, const std::string &name) {
    size_t number = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string l = text.substr(at, end - at);
        at = end + 1;
        ++number;
        auto warn = [&](const std::string &what) {
            warnings.push_back(name + ":" + std::to_string(number) + ": " + what +
                               ", line ignored");
        };
        const size_t start = l.find_first_not_of(kBlanks);
        if (start == std::string::npos || l[start] == '#') continue;
        l.erase(l.find_last_not_of(kBlanks) + 1);
        if (l.find('\0') != std::string::npos) {
            warn("a NUL byte");
            continue;
        }
        const size_t blank = l.find_first_of(kBlanks, start);
        const std::string key = l.substr(start, blank == std::string::npos ? blank : blank - start);
        std::string *target = nullptr;
        const bool voice = strcasecmp(key.c_str(), "DefaultVoice") == 0;
        if (strcasecmp(key.c_str(), "UlxIni") == 0)
            target = &ulxIni;
        else if (strcasecmp(key.c_str(), "LogFile") == 0)
            target = &logFile;
        else if (!voice) {
            // Misspelt, or a setting of a later version: said, so that a
            // setting that does nothing is not a mystery.
            warn("unknown setting \"" + key.substr(0, 40) +
                 "\" (sd_ulx reads UlxIni, LogFile and DefaultVoice)");
            continue;
        }
        if (blank == std::string::npos) {
            warn(key.substr(0, 40) + " has no value");
            continue;
        }
        // Trailing blanks are gone, so a value follows the blank.
        std::string value = l.substr(l.find_first_not_of(kBlanks, blank));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (target) {
            *target = value;
            continue;
        }
        const int v = voiceOf(value);
        if (v >= 1 && v <= 8)
            defaultVoice = v;
        else
            warn("DefaultVoice \"" + value.substr(0, 40) + "\" names no voice");
    }
}

}  // namespace sdulx
