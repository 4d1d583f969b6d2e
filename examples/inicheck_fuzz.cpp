// What keeps a configuration from giving a language, for any bytes: one
// line within the room given, in any room; and "a language's section"
// only where a header of a number starts a line.
#include "inicheck.h"

#include <ulxfuzz.h>

#include <stdint.h>
#include <string.h>
#include <algorithm>

#include <string>

namespace {

void fail(const char *what) {
    ulxfuzz::fail("inicheck_fuzz", what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    for (size_t room : {size_t(1), size_t(9), size_t(512)}) {
        std::string out(room + 8, 'X');
        int found = iniWhyNoLanguage(text.data(), text.size(), &out[0], room);
        size_t length = strnlen(out.c_str(), room + 8);
        if (length >= room) fail("the reason overruns its room");
        if (out.compare(room, 8, "XXXXXXXX") != 0) fail("written past the room");
        if (out.find('\n') < length) fail("the reason is more than one line");
        if (room == 512 && length == 0) fail("no reason given");
        if (!found) {
            bool header = false;
            size_t start = 0;
            while (text.compare(start, 3, "\xEF\xBB\xBF") == 0) start += 3;
            for (size_t i = start; i + 1 < text.size() && !header; ++i)
                header = (i == start || text[i - 1] == '\n') && text[i] == '[' &&
                         text[i + 1] >= '0' && text[i + 1] <= '9';
            if (!header) fail("a language's section where no header of a number starts a line");
        }
        // The bad line of section 6.0: a line of the text, said in one line.
        std::fill(out.begin(), out.end(), 'X');
        int line = iniBadLine(text.data(), text.size(), "6.0", &out[0], room);
        length = strnlen(out.c_str(), room + 8);
        if (line < 0 || (size_t)line > text.size() + 1) fail("a bad line beyond the text");
        if (line > 0 && (length >= room || out.compare(room, 8, "XXXXXXXX") != 0))
            fail("the bad line's reason overruns its room");
        if (line > 0 && out.find('\n') < length)
            fail("the bad line's reason is more than one line");
        char value[16];
        int key = iniKeyLine(text.data(), text.size(), "6.0", "Path", value, sizeof value);
        if (key < 0 || (size_t)key > text.size() + 1 || (key > 0 && strnlen(value, 16) >= 16))
            fail("a key's line beyond the text, or its value beyond its room");
    }
    return 0;
}
