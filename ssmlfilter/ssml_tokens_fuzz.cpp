// Any bytes through the token loop, the token stream recorded through the
// handler seam. What must hold: every element is closed exactly once,
// innermost first, and only after its start; names and attribute lists are
// well formed; nesting stays within its limit; text is never longer than
// the input; and the loop reads all of it (END: whatever is not well
// formed is mended, never a stop).
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include <ssmlcore/ssmltok.h>
#include <ulxfuzz.h>
#include <vukdev/vukstring.h>

namespace {

const char kTarget[] = "ssml_tokens";

struct Recorder {
    std::vector<std::string> open;
    size_t maxDepth = 0;
    size_t textBytes = 0;
};

void require(bool ok, const char *what) {
    if (!ok) ulxfuzz::fail(kTarget, what);
}

bool tagName(const char *name) {
    if (!name || !*name) return false;
    for (const char *p = name; *p; ++p) {
        const char c = *p;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == ':' || c == '_' || c == '-' || c == '?'))
            return false;
    }
    return strlen(name) <= kSSMLMaxMatch;
}

void onStart(void *data, const char *name, const char **atts) {
    Recorder *r = static_cast<Recorder *>(data);
    require(tagName(name), "start tag name");
    require(atts != nullptr, "no attribute list");
    size_t n = 0;
    while (atts[n]) ++n;
    require(n % 2 == 0, "attribute without value");
    for (size_t i = 0; i < n; i += 2) require(atts[i][0] != '\0', "empty attribute name");
    r->open.push_back(name);
    if (r->open.size() > r->maxDepth) r->maxDepth = r->open.size();
    require(r->open.size() <= static_cast<size_t>(kSSMLMaxOpen), "nesting beyond the limit");
}

void onEnd(void *data, const char *name) {
    Recorder *r = static_cast<Recorder *>(data);
    require(tagName(name), "end tag name");
    require(!r->open.empty() && strcasecmp(r->open.back().c_str(), name) == 0,
            "an end that is not the innermost open element's");
    r->open.pop_back();
}

void onText(void *data, char *text, size_t length) {
    Recorder *r = static_cast<Recorder *>(data);
    require(text != nullptr, "null text");
    if (length > 0 && text[0] != '\0') r->textBytes += length;
}

const SSMLHandlers kRecorder = {onStart, onEnd, onText};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<char> text(data, data + size);
    Recorder r;
    const int end = SSMLRunTokens(text.data(), size, nullptr, kRecorder, &r);
    require(end == END, "the loop stopped before the end");
    require(r.open.empty(), "an element left open");
    require(r.textBytes <= size, "more text than input");
    return 0;
}
