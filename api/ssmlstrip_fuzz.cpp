// libulx's own tag stripper over any text (up to the first NUL). What must
// hold: the result is never longer than the text and terminated, holds no
// backquote (it issues no annotation) and no byte above 0x7F that the text
// did not hold in that order; a text without "<" and "&" comes back as it
// is, backquotes blanked.
#include <stdint.h>
#include <string.h>

#include <string>

#include <ulxfuzz.h>

#include "ssmlfallback.h"

namespace {

void require(bool ok, const char *what) {
    if (!ok) ulxfuzz::fail("ssmlstrip", what);
}

std::string strip(const std::string &in) {
    std::string out(in.size() + 1, '\0');
    const size_t n = ulxapi::stripMarkup(in.c_str(), &out[0]);
    require(n <= in.size() && out[n] == '\0', "longer than the text, or not terminated");
    out.resize(n);
    return out;
}

// Whether the bytes above 0x7F of part stand in whole in that order.
bool highBytesWithin(const std::string &part, const std::string &whole) {
    size_t w = 0;
    for (unsigned char c : part) {
        if (c < 0x80) continue;
        while (w < whole.size() && static_cast<unsigned char>(whole[w]) != c) ++w;
        if (w == whole.size()) return false;
        ++w;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string in(reinterpret_cast<const char *>(data),
                         strnlen(reinterpret_cast<const char *>(data), size));
    const std::string out = strip(in);
    require(out.find('`') == std::string::npos, "a backquote left");
    require(highBytesWithin(out, in), "a byte the text did not hold");
    if (in.find_first_of("<&") == std::string::npos) {
        std::string blanked(in);
        for (char &c : blanked)
            if (c == '`') c = ' ';
        require(out == blanked, "plain text changed");
    }
    return 0;
}
