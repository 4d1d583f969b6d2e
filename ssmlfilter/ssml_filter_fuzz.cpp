// Any bytes (up to the first NUL) through SSMLFilter::filterText. What
// must hold: a defined status and a terminated output; at status 0 the
// input was well-formed UTF-8 without BEL and the output is well-formed
// UTF-8 and without BEL; outside phonetic notation every backquote of the
// output starts an annotation form the handlers write (a document's own
// backquotes become blanks); every non-ASCII character of the output stands in the input
// or is referenced there; no "<" appears that the input did not write or
// reference; a second call gives the same; and escaping a text without
// references gives it back when restored.
#include <ctype.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <set>
#include <string>

#include <ssmlcore/ssmlescape.h>
#include <ssmlcore/ssmlfilter.h>
#include <ulxfuzz.h>

namespace {

const char kTarget[] = "ssml_filter";

void require(bool ok, const char *what) {
    if (!ok) ulxfuzz::fail(kTarget, what);
}

class Environment : public ULXEnvironment {
public:
    int getVoiceParam(ULXVoiceParam parameter) override { return parameter == 7 ? 92 : -1; }
    int getParam(ULXParam parameter) override {
        return parameter == 9 ? 0x10000 : parameter == 17 ? 1 : -1;
    }
};

// Decodes one well-formed character at s (n bytes left); its length or 0.
size_t decode(const unsigned char *s, size_t n, uint32_t *cp) {
    const int len = getCharByteCount(s);
    if (len < 1 || static_cast<size_t>(len) > n ||
        !SSMLValidUTF8(reinterpret_cast<const char *>(s), len))
        return 0;
    static const unsigned char kMask[] = {0x7F, 0x1F, 0x0F, 0x07};
    uint32_t v = s[0] & kMask[len - 1];
    for (int i = 1; i < len; ++i) v = v << 6 | (s[i] & 0x3F);
    *cp = v;
    return static_cast<size_t>(len);
}

// Numeric references of the input, as many as could be read (a superset
// of what the filter accepts).
std::multiset<uint32_t> referencesOf(const std::string &in) {
    std::multiset<uint32_t> out;
    for (size_t at = in.find("&#"); at != std::string::npos; at = in.find("&#", at + 1)) {
        size_t i = at + 2;
        const int base = in[i] == 'x' ? 16 : 10;
        if (base == 16) ++i;
        char *end;
        const unsigned long v = strtoul(in.c_str() + i, &end, base);
        if (*end == ';' && end != in.c_str() + i && v <= 0x10FFFF)
            out.insert(static_cast<uint32_t>(v));
    }
    return out;
}

// The characters the input holds or references by number.
std::set<uint32_t> charactersOf(const std::string &in) {
    std::set<uint32_t> out;
    const unsigned char *s = reinterpret_cast<const unsigned char *>(in.c_str());
    for (size_t i = 0; i < in.size();) {
        uint32_t cp;
        const size_t n = decode(s + i, in.size() - i, &cp);
        if (n == 0) break;
        out.insert(cp);
        i += n;
    }
    for (uint32_t cp : referencesOf(in)) out.insert(cp);
    return out;
}

size_t count(const std::string &s, const char *what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

// Whether the text at p (just after a backquote) is an annotation form the
// handlers write.
bool knownAnnotation(const char *p) {
    static const char *const kForms[] = {"aud\"BEGIN_AUDIO:",
                                         "aud\"CLOSE_AUDIO:",
                                         "ui\"",
                                         "telpunc[",
                                         "tel[",
                                         "ord[",
                                         "card[",
                                         "bool[",
                                         "cur[",
                                         "time[",
                                         "date",
                                         "ts2 ",
                                         "ts0",
                                         "vbmed ",
                                         "vfmed ",
                                         "vsmed ",
                                         "vbst",
                                         "vfst",
                                         "vbhz",
                                         "vfhz",
                                         "vb%",
                                         "vf%",
                                         "vs%",
                                         "vswpm",
                                         "vv",
                                         "[",
                                         "0 ",
                                         "00 ",
                                         "2 ",
                                         "4 "};
    for (const char *form : kForms)
        if (strncmp(p, form, strlen(form)) == 0) return true;
    auto digitsThen = [](const char *q, const char *after) {
        if (*q < '0' || *q > '9') return false;
        while (*q >= '0' && *q <= '9') ++q;
        return after == nullptr || strchr(after, *q) != nullptr;
    };
    if (p[0] == 'p') return digitsThen(p + 1, nullptr);
    if (p[0] == 'v' && p[1] == 's') return digitsThen(p + 2, " ");
    if (p[0] == 'v') return digitsThen(p + 1, " ");
    if (p[0] == 'l') return digitsThen(p + 1, ".");
    return false;
}

// Backquotes outside " `[...]"; with a phoneme element in the input the
// notation may hold anything up to its "]".
bool annotationsKnown(const std::string &output, bool skipNotation) {
    for (size_t at = output.find('`'); at != std::string::npos; at = output.find('`', at + 1)) {
        if (!knownAnnotation(output.c_str() + at + 1)) return false;
        if (skipNotation && output[at + 1] == '[') {
            at = output.find(']', at);
            if (at == std::string::npos) return false;
        }
    }
    return true;
}

bool mentions(const std::string &input, const char *word) {
    std::string lower(input);
    for (char &c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return lower.find(word) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Environment environment;
    const std::string input(reinterpret_cast<const char *>(data),
                            strnlen(reinterpret_cast<const char *>(data), size));

    SSMLFilter *filter = new SSMLFilter();
    filter->setEnvironment(&environment);
    filter->activateFilter();
    char *out = nullptr;
    const int status = filter->filterText(input.c_str(), &out, false);
    require(status == 0 || status == 2 || status == 3, "undefined status");
    require(out != nullptr, "no output");
    const std::string output(out);
    const bool inputValid = SSMLValidUTF8(input.data(), input.size());
    const bool outputValid = SSMLValidUTF8(output.data(), output.size());
    if (status == 0) {
        require(inputValid, "status 0 for ill-formed input");
        require(input.find('\a') == std::string::npos, "status 0 with a BEL in the input");
        require(outputValid, "status 0 with ill-formed output");
        require(output.find('\a') == std::string::npos, "an escape left in the output");
    }
    if (status == 0 || status == 3)
        require(annotationsKnown(output, mentions(input, "phoneme")),
                "a backquote that starts no annotation of the handlers");
    if (outputValid && output != input) {
        const std::set<uint32_t> known = charactersOf(input);
        const unsigned char *s = reinterpret_cast<const unsigned char *>(output.c_str());
        for (size_t i = 0; i < output.size();) {
            uint32_t cp;
            const size_t n = decode(s + i, output.size() - i, &cp);
            if (cp >= 0x80) require(known.count(cp) > 0, "a character the input did not hold");
            i += n;
        }
        require(count(output, "<") <=
                    count(input, "<") + count(input, "&lt;") + referencesOf(input).count(60),
                "a \"<\" the input did not write");
    } else if (!outputValid) {
        std::string copy(input);
        for (char &c : copy)
            if (c == '`') c = ' ';
        require(status != 0 && output == copy, "ill-formed output that is not the input");
    }

    char *again = nullptr;
    const int second = filter->filterText(input.c_str(), &again, false);
    require(second == status && again && output == again, "a second call differs");
    filter->deleteFilter();

    if (inputValid && input.find('&') == std::string::npos &&
        input.find('\a') == std::string::npos) {
        std::string escaped(SSMLEscapedSize(input.size()), '\0');
        size_t length = 0;
        require(Mbcs2Sbcs(input.c_str(), &escaped[0], &length) == kEscapeDone, "escaping refused");
        for (size_t i = 0; i < length; ++i)
            require(static_cast<unsigned char>(escaped[i]) < 0x80, "a byte above 0x7F escaped");
        std::string restored(length + 1, '\0');
        size_t back = 0;
        require(Sbcs2Mbcs(escaped.c_str(), &restored[0], &back) == 0, "restoring refused");
        require(restored.compare(0, back, input) == 0 && back == input.size(), "no round trip");
    }
    return 0;
}
