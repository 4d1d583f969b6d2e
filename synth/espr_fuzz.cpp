// Enhanced phonetic text as the engine hands it to the concatenative
// manager: phrases cut into pieces of at most 100 bytes through bufferSPR,
// spoken through modifyPauseValueAndSynthesize with pause factor 10, 20 or
// a large one, and a dataset entry through getDataSetName.
//
// Byte 0: pause factor (value % 3: 10, 20, 2^30). Byte 1: bit 0 language 6
// (else 1), bit 1 a dual dataset, bit 2 library version 0 (else 31). Then
// phrases separated by line feeds; after a NUL byte, the value of a
// dataset entry.
//
// What must hold: each phrase is spoken at most once, by the dataset it
// belongs to, and exactly as an independent model of the rules says (the
// pause item scaled, "e " dropped for version 0); a phrase without '{' is
// never spoken and reports each "ui" token; a dataset path is the rest of
// the entry after eight integers and version 31, or nothing.
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <ulxfuzz.h>
#include <ulxmodule.h>
#include <ulxsynth/concatmanager.h>

namespace {

const char kTarget[] = "espr_fuzz";

class Recorder final : public ZembrelWrap {
public:
    std::vector<std::string> spoken;
    int queryInterface(unsigned long, void **) override { return 0; }
    int addRef() override { return 1; }
    int release() override { return 1; }
    void setSampleCallback(SampleCallback, void *) override {}
    void setWordCallback(IntCallback, void *) override {}
    void setWordIndexCallback(IntCallback, void *) override {}
    void setPhonemeCallback(IntCallback, void *) override {}
    void setUserIndexCallback(DataCallback, void *) override {}
    int zembrelDSInit(const char *, int32_t, void *, int) override { return 0; }
    int synthesizeText(const char *text) override {
        spoken.push_back(text);
        return 0;
    }
    int setParameter(int32_t, double) override { return 0; }
    int reserved() override { return 0; }
    int getVoiceAttributes(void *, ULXLanguageDialect *, int32_t *) override { return 1; }
    void setBreakCallback(IntCallback, void *) override {}
};

int g_indices = 0;
void countIndex(void *) {
    ++g_indices;
}

// The model of the pause rule: the phrase with its last pause item scaled,
// or the phrase itself when that item is not well formed.
std::string scaledModel(const std::string &p, long long factor) {
    size_t at = p.rfind('#');
    if (at == std::string::npos || p.compare(at, 3, "#(p") != 0) return p;
    size_t q = at + 3;
    long long d = 0;
    bool digits = false;
    while (q < p.size() && p[q] >= '0' && p[q] <= '9') {
        d = std::min<long long>(d * 10 + (p[q] - '0'), INT_MAX);
        ++q;
        digits = true;
    }
    size_t close = p.find(')', at);
    if (!digits || close == std::string::npos) return p;
    long long scaled = (d * factor * 2 + 10) / 20;
    if (scaled > INT_MAX) scaled = INT_MAX;
    return p.substr(0, at) + "#(p" + std::to_string(scaled) + p.substr(close);
}

std::string withoutE(const std::string &s, unsigned version) {
    return version == 0 && s.size() > 1 && s[0] == 'e' && s[1] == ' ' ? s.substr(2) : s;
}

int uiTokens(const std::string &p) {
    int n = 0;
    size_t i = 0;
    while (i < p.size()) {
        while (i < p.size() && p[i] == ' ') ++i;
        size_t start = i;
        while (i < p.size() && p[i] != ' ') ++i;
        n += i - start == 2 && p.compare(start, 2, "ui") == 0;
    }
    return n;
}

void checkPhrase(ConcatenationManager &cm, Recorder &active, Recorder &dual, bool hasDual,
                 bool chinese, long long factor, unsigned version, const std::string &p) {
    active.spoken.clear();
    dual.spoken.clear();
    g_indices = 0;
    for (size_t i = 0; i < p.size(); i += 100)
        cm.bufferSPR(p.data() + i, static_cast<int>(std::min<size_t>(100, p.size() - i)));
    cm.bufferSPR("", 0);
    if (active.spoken.size() + dual.spoken.size() > 1) ulxfuzz::fail(kTarget, "spoken twice");
    bool toDual = chinese && p.find("<+") != std::string::npos;
    Recorder &target = toDual ? dual : active;
    Recorder &other = toDual ? active : dual;
    if (!other.spoken.empty()) ulxfuzz::fail(kTarget, "spoken by the wrong dataset");
    bool phonetic = p.find('{') != std::string::npos;
    if (p.empty() || (toDual && !hasDual) || !phonetic) {
        if (!target.spoken.empty()) ulxfuzz::fail(kTarget, "spoken without being due");
        bool plain = factor == 10 || p.find('$') == std::string::npos;
        int expected = !p.empty() && !(toDual && !hasDual) && plain ? uiTokens(p) : 0;
        if (!phonetic && g_indices != expected) ulxfuzz::fail(kTarget, "user indices");
        return;
    }
    if (target.spoken.size() != 1) ulxfuzz::fail(kTarget, "not spoken");
    std::string expected = factor == 10 || p.find('$') == std::string::npos
                               ? withoutE(p, version)
                               : withoutE(scaledModel(p, factor), version);
    if (target.spoken[0] != expected) ulxfuzz::fail(kTarget, "spoken text differs");
}

// The model of a dataset entry's path.
bool pathModel(const std::string &value, std::string *path) {
    size_t i = 0;
    int read = 0;
    long long version = 0;
    while (read < 9) {
        while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
        size_t start = i;
        size_t j = i;
        if (j < value.size() && (value[j] == '+' || value[j] == '-')) ++j;
        size_t digits = j;
        while (j < value.size() && value[j] >= '0' && value[j] <= '9') ++j;
        if (j == digits || (j < value.size() && value[j] != ' ' && value[j] != '\t')) {
            i = start;
            break;
        }
        if (read == 8) version = strtoll(value.c_str() + start, nullptr, 10);
        ++read;
        i = j;
    }
    if (read < 8 || (read == 9 ? version : 0) != 31) return false;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
    if (i >= value.size()) return false;
    *path = value.substr(i);
    return true;
}

const std::string &libraryPath() {
#ifdef ULX_BINARY_DIR
    static const std::string path = std::string(ULX_BINARY_DIR) + "/synth/concatlib/concatlib.so";
#else
    static const std::string path;
#endif
    return path;
}

bool libraryThere() {
    static const bool there = !libraryPath().empty() && access(libraryPath().c_str(), R_OK) == 0;
    return there;
}

const std::string &iniPath() {
    static const std::string *path = [] {
        std::string *p = new std::string(ulxfuzz::scratchDir() + "/ulx.ini");
        setenv("ULXINI", p->c_str(), 1);
        return p;
    }();
    return *path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const long long factors[3] = {10, 20, 1LL << 30};
    long long factor = factors[data[0] % 3];
    bool chinese = data[1] & 1;
    bool hasDual = data[1] & 2;
    unsigned version = data[1] & 4 ? 0 : 31;
    std::string rest(reinterpret_cast<const char *>(data) + 2, size - 2);
    size_t nul = rest.find('\0');
    std::string phrases = rest.substr(0, nul);
    std::string entry = nul == std::string::npos ? "" : rest.substr(nul + 1);

    // The dataset entry: one line of the configuration.
    for (char &c : entry)
        if (c == '\n' || c == '\r') c = ' ';
    std::string ini = "[6.0]\nVoice2Dataset6.0.11025=" + entry + "\n[LanguageIndependent]\n";
    if (libraryThere()) ini += "Path_Cat31=" + libraryPath() + "\n";
    ulxfuzz::writeFile(iniPath(), ini);

    ConcatenationManager cm(nullptr);
    Recorder active, dual;
    cm.useDatasets(&active, hasDual ? &dual : nullptr, version);
    if (chinese) cm.setParam(2, 0x60000, 0);  // no dataset: only the language is kept
    cm.useDatasets(&active, hasDual ? &dual : nullptr, version);
    cm.setZembrelParam(18, static_cast<int32_t>(factor));
    cm.registerCallback(4, reinterpret_cast<void *>(&countIndex), nullptr);

    size_t start = 0;
    while (start <= phrases.size()) {
        size_t end = phrases.find('\n', start);
        if (end == std::string::npos) end = phrases.size();
        checkPhrase(cm,
                    active,
                    dual,
                    hasDual,
                    chinese,
                    factor,
                    version,
                    phrases.substr(start, end - start));
        start = end + 1;
    }

    if (!entry.empty()) {
        char *path = cm.getDataSetName("6.0", 2, 11025, 0, 0, 0);
        const char *value = cm.getString("6.0", "Voice2Dataset6.0.11025");
        std::string expected;
        bool due = value != nullptr && pathModel(value, &expected);
        if (path != nullptr && (!due || expected != path))
            ulxfuzz::fail(kTarget, "dataset path differs from the entry's rest");
        // With the library there, a well-formed entry always gives its path.
        if (path == nullptr && due && libraryThere())
            ulxfuzz::fail(kTarget, "well-formed dataset entry refused");
        free(path);
    }
    return 0;
}
