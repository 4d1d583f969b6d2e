// Any bytes (up to the first NUL) through SSMLFilter::filterText, in US
// English and in Chinese as a UCS-2 instance holds it. What must hold: a defined status and a
// terminated output; at status 0 the input was well-formed UTF-8 without BEL and the output is
// well-formed UTF-8 and without BEL; outside phonetic notation every backquote of the output starts
// an annotation form the handlers write (a document's own backquotes become blanks); every
// non-ASCII character of the output stands in the input or is referenced there; no "<" appears that
// the input did not write or reference; a second call gives the same; escaping a text without
// references gives it back when restored; a repaired call (status 1)
// names its first repair, a clean one none; without a phoneme element, no
// pause annotation longer than a break can ask (digits after it never
// join it); and every character of text
// content outside markup reaches the output, in order (the text content as
// a small reference reader of this target's own sees it: the non-ASCII
// characters, written or referenced, outside tags, comments, instructions,
// declarations and the elements whose content is replaced, read only as
// far as the markup is unambiguous).
#include <ctype.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <set>
#include <string>
#include <vector>

#include <ssmlcore/ssmlescape.h>
#include <ssmlcore/ssmlfilter.h>
#include <ssmlcore/ssmlmap.h>
#include <ulxfuzz.h>

namespace {

const char kTarget[] = "ssml_filter";

void require(bool ok, const char *what) {
    if (!ok) ulxfuzz::fail(kTarget, what);
}

// US English, and Chinese in UCS-2 (every UTF-8 application's language).
class Environment : public ULXEnvironment {
public:
    explicit Environment(int language) : m_language(language) {}
    bool chinese() const { return (m_language >> 16) == 6; }
    int getVoiceParam(ULXVoiceParam parameter) override { return parameter == 7 ? 92 : -1; }
    int getParam(ULXParam parameter) override {
        return parameter == 9 ? m_language : parameter == 17 ? 1 : -1;
    }

private:
    int m_language;
};

// Every pause annotation's length is one the markup can ask for: digits
// of the text after it never join it.
bool pausesBounded(const std::string &output) {
    for (size_t at = output.find(" `p"); at != std::string::npos; at = output.find(" `p", at + 3)) {
        size_t i = at + 3;
        long long ms = 0;
        while (i < output.size() && output[i] >= '0' && output[i] <= '9' && ms <= kSSMLMaxPause)
            ms = ms * 10 + (output[i++] - '0');
        if (ms > kSSMLMaxPause) return false;
    }
    return true;
}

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
        // An ill-formed byte is dropped; the text goes on.
        if (n == 0) {
            ++i;
            continue;
        }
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

bool tagNameChar(char c) {
    return isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '_' || c == '-' || c == '?';
}

bool attributeNameChar(char c) {
    return tagNameChar(c) && c != '?';
}

bool white(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A character a numeric reference may give (the filter drops the rest).
bool referable(uint32_t c) {
    return c >= 0xA0 && !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF &&
           c <= 0x10FFFF;
}

bool sameName(const std::string &a, const std::string &b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The elements whose content the filter replaces or transforms.
bool replacesContent(const std::string &name) {
    for (const char *n : {"sub", "phoneme", "metadata", "say-as"})
        if (sameName(name, n)) return true;
    return false;
}

// The non-ASCII characters of the text content, in order. Reading stops
// where the markup turns ambiguous (a tag the reader cannot parse, an
// unclosed comment, deep nesting): what follows is not required.
std::vector<uint32_t> textContent(const std::string &in) {
    std::vector<uint32_t> out;
    std::vector<std::string> open;
    int replaced = 0;
    auto recount = [&] {
        replaced = 0;
        for (const std::string &n : open) replaced += replacesContent(n);
    };
    const unsigned char *s = reinterpret_cast<const unsigned char *>(in.c_str());
    const size_t n = in.size();
    for (size_t i = 0; i < n;) {
        const char c = in[i];
        if (c == '<' && i + 1 < n) {
            const char d = in[i + 1];
            auto skipTo = [&](const char *end) {
                // The closer stands after the opener ("<!-->" closes nothing).
                const size_t at = in.find(end, i + 4);
                if (at == std::string::npos) return false;
                i = at + strlen(end);
                return true;
            };
            if (in.compare(i, 4, "<!--") == 0) {
                if (!skipTo("-->")) return out;
                continue;
            }
            if (in.compare(i, 9, "<![CDATA[") == 0) {
                const size_t end = in.find("]]>", i + 9);
                if (end == std::string::npos) return out;
                for (size_t k = i + 9; k < end;) {
                    uint32_t cp;
                    const size_t m = decode(s + k, end - k, &cp);
                    if (m == 0) {
                        ++k;
                        continue;
                    }
                    if (cp >= 0x80 && !replaced) out.push_back(cp);
                    k += m;
                }
                i = end + 3;
                continue;
            }
            // "<?" before no name is no instruction but a tag named "?",
            // whose quoted values may hold ">": not read further.
            if (d == '?' && !(i + 2 < n && tagNameChar(in[i + 2]))) return out;
            if (d == '!' || d == '?') {
                const size_t end = in.find('>', i);
                if (end == std::string::npos) return out;
                if (d == '!' && in.find_first_of("\"'[", i) < end) return out;
                i = end + 1;
                continue;
            }
            if (d == '/' && i + 2 < n && tagNameChar(in[i + 2])) {
                size_t k = i + 2;
                while (k < n && tagNameChar(in[k])) ++k;
                const std::string name = in.substr(i + 2, k - i - 2);
                while (k < n && white(in[k])) ++k;
                if (k >= n || in[k] != '>') return out;
                i = k + 1;
                for (size_t j = open.size(); j-- > 0;)
                    if (sameName(open[j], name)) {
                        open.resize(j);
                        break;
                    }
                recount();
                continue;
            }
            if (tagNameChar(d)) {
                size_t k = i + 1;
                while (k < n && tagNameChar(in[k])) ++k;
                const std::string name = in.substr(i + 1, k - i - 1);
                if (name.size() > 1000) return out;
                for (;;) {
                    while (k < n && white(in[k])) ++k;
                    if (k >= n) return out;
                    if (in[k] == '>' || in.compare(k, 2, "/>") == 0) break;
                    if (!attributeNameChar(in[k])) return out;
                    while (k < n && attributeNameChar(in[k])) ++k;
                    while (k < n && white(in[k])) ++k;
                    if (k >= n || in[k] != '=') return out;
                    ++k;
                    while (k < n && white(in[k])) ++k;
                    if (k >= n || (in[k] != '"' && in[k] != '\'')) return out;
                    const size_t close = in.find(in[k], k + 1);
                    if (close == std::string::npos || in.find('<', k) < close) return out;
                    k = close + 1;
                }
                if (in[k] == '>') {
                    open.push_back(name);
                    if (open.size() > 200) return out;
                    recount();
                    i = k + 1;
                } else {
                    i = k + 2;
                }
                continue;
            }
        }
        if (c == '&' && i + 2 < n && in[i + 1] == '#') {
            const bool hex = in[i + 2] == 'x';
            const size_t from = i + (hex ? 3 : 2);
            size_t k = from;
            uint32_t v = 0;
            while (k < n && (hex ? isxdigit(static_cast<unsigned char>(in[k]))
                                 : isdigit(static_cast<unsigned char>(in[k])))) {
                const unsigned char h = static_cast<unsigned char>(in[k]);
                const uint32_t digit = isdigit(h) ? h - '0' : (tolower(h) - 'a' + 10);
                v = v > 0x10FFFF ? v : v * (hex ? 16 : 10) + digit;
                ++k;
            }
            if (k > from && k < n && in[k] == ';') {
                if (referable(v) && !replaced) out.push_back(v);
                i = k + 1;
                continue;
            }
        }
        uint32_t cp;
        const size_t m = decode(s + i, n - i, &cp);
        if (m == 0) {
            ++i;
            continue;
        }
        if (cp >= 0x80 && !replaced) out.push_back(cp);
        i += m;
    }
    return out;
}

// Whether the non-ASCII characters of text hold wanted as a subsequence.
bool holdsInOrder(const std::string &text, const std::vector<uint32_t> &wanted) {
    const unsigned char *s = reinterpret_cast<const unsigned char *>(text.c_str());
    size_t w = 0;
    for (size_t i = 0; i < text.size() && w < wanted.size();) {
        uint32_t cp;
        const size_t m = decode(s + i, text.size() - i, &cp);
        if (m == 0) {
            ++i;
            continue;
        }
        if (cp == wanted[w]) ++w;
        i += m;
    }
    return w == wanted.size();
}

void filterOnce(const std::string &input, Environment &environment) {
    SSMLFilter *filter = new SSMLFilter();
    filter->setEnvironment(&environment);
    filter->activateFilter();
    char *out = nullptr;
    const int status = filter->filterText(input.c_str(), &out, false);
    require(status >= 0 && status <= 3, "undefined status");
    require(out != nullptr, "no output");
    const std::string output(out);
    require((status == 0) == (filter->report()[0] == '\0') || status > 1,
            "a repair without report, or a report of none");
    require(
        status != 1 || (filter->repairCount() > 0 && strncmp(filter->report(), "SSML: ", 6) == 0),
        "status 1 without its repairs");
    if (status != 2)
        require(holdsInOrder(output, textContent(input)), "text content lost or out of order");
    const bool inputValid = SSMLValidUTF8(input.data(), input.size());
    const bool outputValid = SSMLValidUTF8(output.data(), output.size());
    if (status == 0) {
        require(inputValid, "status 0 for ill-formed input");
        require(input.find('\a') == std::string::npos, "status 0 with a BEL in the input");
        require(outputValid, "status 0 with ill-formed output");
        require(output.find('\a') == std::string::npos, "an escape left in the output");
    }
    // In Chinese a phoneme's default alphabet is nuv, whose value goes out
    // as written, "]" and backquotes too: there the check needs no phoneme.
    const bool phoneme = mentions(input, "phoneme");
    if ((status == 0 || status == 3) && !(phoneme && environment.chinese()))
        require(annotationsKnown(output, phoneme),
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
    // A nuv phoneme's value goes out as written, annotations and all.
    if (!mentions(input, "phoneme"))
        require(pausesBounded(output), "a pause longer than the markup can ask");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Environment english(0x10000), chinese(0x60800);
    const std::string input(reinterpret_cast<const char *>(data),
                            strnlen(reinterpret_cast<const char *>(data), size));
    filterOnce(input, english);
    filterOnce(input, chinese);

    const bool inputValid = SSMLValidUTF8(input.data(), input.size());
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
