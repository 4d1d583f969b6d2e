// Test helper: UTF-8 text through a romanizer instance with the given
// annotations-in-text and erhua switches, all its sentences in UTF-8.
#ifndef ROM_CONVERT_TEXT_H
#define ROM_CONVERT_TEXT_H

#include <string>

#include <gtest/gtest.h>
#include <ulxmodule.h>

#include "utf8text.h"

struct RomConversion {
    std::string out;
    int errors = 0;  // the instance's error bits after the text
};

inline RomConversion romConvertText(RomInstance *rom, const char *utf8, int annotations,
                                    int erhua) {
    RomConversion c;
    rom->clearErrors();
    rom->setParam(15, erhua);
    rom->setParam(0, annotations);
    std::string gb = gbText(utf8);
    EXPECT_FALSE(gb.empty()) << utf8;
    EXPECT_EQ(1, rom->addText(gb.data(), static_cast<int>(gb.size()), annotations));
    for (size_t n = 0; n <= gb.size() + 2; ++n) {
        char *out = nullptr;
        if (rom->processSentence(&out, 1) != 2) break;
        if (out) c.out += utf8Text(out);
    }
    c.errors = rom->progStatus();
    return c;
}

#endif
