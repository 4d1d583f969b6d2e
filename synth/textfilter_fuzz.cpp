// Application text through TextFilter::addText into one synthesis thread
// over the fake engine (kept for the process), and through the two UTF-8
// converters.  Byte 0: bit 0 annotations in text, bit 1 a double-byte
// language; the rest is the text.  What must hold: the caller's text is
// never written; the synthesis ends (code 7) with nothing left counted on
// the queue; the converters stay within their buffers, terminate them and
// give back the text unchanged when it is not valid UTF-8.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include <ulxfuzz.h>
#include <ulxsynth/textfilter.h>

#include <ulxsynth/textconvert.h>
#include "testdata/synthrig.h"

namespace {

const char kTarget[] = "textfilter_fuzz";

struct Speakers {
    FakeEngineModule fake;
    std::unique_ptr<SynthRig> rigs[2];
    const ULXLanguageDialect languages[2] = {0x10000, 0x60000};

    Speakers() {
        const std::string ini = ulxfuzz::scratchFile("ulx.ini");
        ulxfuzz::writeFile(ini, fakeSection("1.0") + fakeSection("6.0"));
        setenv("ULXINI", ini.c_str(), 1);
        for (int i = 0; i < 2; ++i) {
            rigs[i] = std::make_unique<SynthRig>();
            rigs[i]->state.setInitialState(&rigs[i]->thread, languages[i]);
            if (rigs[i]->thread.getCurrentEngine() == nullptr)
                ulxfuzz::fail(kTarget, "the fake engine did not start");
            rigs[i]->useBuffer(4000);
        }
    }
};

void checkConverters(const std::string &text) {
    const uint32_t n = static_cast<uint32_t>(text.size());
    // Exactly the room the callers give: an overrun shows under ASan.
    std::unique_ptr<char[]> in(new char[n > 0 ? n : 1]);
    memcpy(in.get(), text.data(), n);
    std::unique_ptr<char[]> narrow(new char[n + 1]);
    int valid = utf8ToCp1252(in.get(), n, narrow.get());
    size_t out = strnlen(narrow.get(), n + 1);
    if (out > n) ulxfuzz::fail(kTarget, "the code page text is not terminated");
    if (!valid && memcmp(narrow.get(), in.get(), n) != 0)
        ulxfuzz::fail(kTarget, "invalid text did not pass unchanged");
    std::unique_ptr<unsigned short[]> wide(new unsigned short[n + 1]);
    uint32_t units = utf8ToUcs2(in.get(), n, wide.get());
    if (units > n || wide[units] != 0) ulxfuzz::fail(kTarget, "the UCS-2 text overran");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    static Speakers speakers;
    const long annotations = data[0] & 1;
    const int which = (data[0] >> 1) & 1;
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    checkConverters(text);

    SynthRig &rig = *speakers.rigs[which];
    const std::string original = text;
    TextFilter filter;
    filter.addText(
        &text[0], static_cast<long>(text.size()), 0, annotations, 0, &rig.state, &rig.thread);
    if (text != original) ulxfuzz::fail(kTarget, "the caller's text was written");
    rig.thread.requests().synthesize();
    if (rig.thread.control().synchronize() != 4)
        ulxfuzz::fail(kTarget, "the synthesis did not end");
    if (rig.thread.requests().getCharsOnQueue() != 0)
        ulxfuzz::fail(kTarget, "units left on the queue");
    // A language annotation may have switched the language: back for the
    // next input.
    int32_t language = 0;
    rig.state.getParam(0, 2, &language);
    if (static_cast<ULXLanguageDialect>(language) != speakers.languages[which]) {
        rig.state.setParam(0, 2, static_cast<intptr_t>(speakers.languages[which]), &rig.thread, 0);
        rig.thread.requests().synthesize();
        rig.thread.control().synchronize();
    }
    rig.forget();
    return 0;
}
