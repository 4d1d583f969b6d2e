// libulx's own tag stripper, for SSML without a filter to read it.
#include "ssmlfallback.h"

#include <string.h>

#include <string>

#include <gtest/gtest.h>

namespace {

std::string stripped(const char *in) {
    std::string out(strlen(in) + 1, '\0');
    out.resize(ulxapi::stripMarkup(in, &out[0]));
    return out;
}

TEST(StripMarkup, TagsGoTextStays) {
    const struct {
        const char *in, *out;
    } cases[] = {
        {"<speak>a<s>b</s>c</speak>", " a b c "},
        {"<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY e \">\">]><s>x</s>", "   x "},
        {"a<!-- <b> > -->b", "a b"},
        {"a<break time=\"1>2\"/>b", "a b"},
        {"<![CDATA[<b>&amp;`]]>c", "<b>&amp; c"},
        {"&lt;&gt;&amp;&apos;&quot;&#65;&#x42;", "<>&'\"AB"},
        // References the stripper cannot give are dropped; a bare "&" or "<" is text.
        {"a&nbsp;b&#20013;c&#7;d", "abcd"},
        {"a & b < c", "a & b < c"},
        // Backquotes issue no annotation.
        {"a`p900 &#96;b", "a p900 b"},
        // Markup never closed runs to the end.
        {"a<s", "a "},
        {"a<!-- b", "a "},
        {"", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(c.out, stripped(c.in)) << c.in;
}

}  // namespace
