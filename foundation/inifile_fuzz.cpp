// ulx.ini from any bytes: every look-up of the reader stays within the file
// and answers text the file holds; what IniFileWriter writes the reader
// reads back, and a refused write leaves the file as it was.
//
// Input: the file's bytes, then (when there are at least 3 bytes) a
// trailer of section, key and value taken from its end, their lengths in
// the last three bytes.
#include <vukdev/inifile.h>

#include <ulxfuzz.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const size_t kMaxInput = 64 * 1024;

std::string g_dir;
std::string g_file;

void fail(const char *what) {
    ulxfuzz::fail("inifile_fuzz", what);
}

using ulxfuzz::readFile;
using ulxfuzz::writeFile;

// The text a reader sees: up to the first 0xFF byte, without the
// byte-order marks at its start, the CRs before a LF or the end dropped.
std::string visible(const std::string &text) {
    size_t ff = text.find('\xff');
    std::string t = ff == std::string::npos ? text : text.substr(0, ff);
    while (t.compare(0, 3, "\xEF\xBB\xBF") == 0) t.erase(0, 3);
    std::string out;
    for (char c : t) {
        if (c == '\n')
            while (!out.empty() && out.back() == '\r') out.pop_back();
        out += c;
    }
    while (!out.empty() && out.back() == '\r') out.pop_back();
    return out;
}

bool contains(const std::string &text, const char *s) {
    return text.find(s) != std::string::npos;
}

// Section names (without brackets) and some keys the file offers.
void lookups(const std::string &text, std::vector<std::string> *sections,
             std::vector<std::string> *keys) {
    IniFileReader r(g_dir.c_str());
    if (strcmp(r.getPath(), g_file.c_str()) != 0) fail("reader did not load the file");
    const std::string seen = visible(text);
    size_t n = 0;
    for (const char *h = r.getFirstSection(); h; h = r.getNextSection()) {
        size_t hl = strlen(h);
        if (++n > seen.size()) fail("more sections than bytes");
        // A header runs to the first "]" before a line end, possibly on a
        // later line; a NUL byte on the way (a line end too) cuts the string.
        if (hl < 1 || h[0] != '[') fail("section header without its bracket");
        if (!contains(seen, h)) fail("section header not in the file");
        if (hl >= 2 && h[hl - 1] == ']' && sections->size() < 8)
            sections->push_back(std::string(h + 1, hl - 2));
    }
    size_t line = 0;
    while (line < seen.size() && keys->size() < 8) {
        size_t end = seen.find('\n', line);
        if (end == std::string::npos) end = seen.size();
        size_t eq = seen.find('=', line);
        if (eq != std::string::npos && eq > line && eq < end)
            keys->push_back(seen.substr(line, eq - line).c_str());
        line = end + 1;
    }
}

void checkValues(const std::string &text, const std::vector<std::string> &sections,
                 const std::vector<std::string> &keys) {
    IniFileReader r(g_dir.c_str());
    const std::string seen = visible(text);
    for (const auto &s : sections)
        for (const auto &k : keys) {
            const char *v = r.getString(s.c_str(), k.c_str());
            if (!v) continue;
            if (*v == '\0') fail("empty value returned");
            if (strchr(v, '\n')) fail("value runs over its line");
            std::string entry = k + "=" + v;
            if (!contains(seen, entry.c_str())) fail("value not in the file");
        }
}

void roundTrip(const std::string &text, const std::string &section, const std::string &key,
               const std::string &value) {
    if (!writeFile(g_file, text)) fail("cannot write the test file");
    IniFileWriter w(g_dir.c_str());
    int ok = w.writeString(section.c_str(), key.c_str(), value.c_str());
    std::string after = readFile(g_file);
    if (access((g_file + ".bak").c_str(), F_OK) == 0) fail("backup left behind");
    if (!ok) {
        if (after != text) fail("refused write changed the file");
        return;
    }
    // A reader stops at the first 0xFF byte: what lies behind it is not
    // its to check.
    if (text.find('\xff') != std::string::npos) return;
    IniFileReader r(g_dir.c_str());
    const char *v = r.getString(section.c_str(), key.c_str());
    if (value.empty()) {
        if (v) fail("deleted key still has a value");
    } else if (!v || value != v) {
        fail("written value does not read back");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    g_dir = ulxfuzz::scratchDir();
    g_file = g_dir + "/" + ULX_CONFIG_NAME;
    setenv("ULXINI", g_file.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (g_dir.empty()) LLVMFuzzerInitialize(nullptr, nullptr);
    if (size > kMaxInput) return 0;
    std::string text(reinterpret_cast<const char *>(data), size);
    std::string section = "s", key = "k", value = "v";
    if (size >= 3) {
        size_t sl = data[size - 3] % 16, kl = data[size - 2] % 16, vl = data[size - 1] % 32;
        text.resize(size - 3);
        if (sl + kl + vl <= text.size()) {
            size_t at = text.size() - sl - kl - vl;
            section = text.substr(at, sl).c_str();
            key = text.substr(at + sl, kl).c_str();
            value = text.substr(at + sl + kl, vl).c_str();
            text.resize(at);
        }
    }
    if (!writeFile(g_file, text)) fail("cannot write the test file");
    std::vector<std::string> sections, keys;
    lookups(text, &sections, &keys);
    sections.push_back(section);
    keys.push_back(key);
    checkValues(text, sections, keys);
    roundTrip(text, section, key, value);
    return 0;
}
