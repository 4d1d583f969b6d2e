// The letter, number, punctuation and symbol classes through the whole
// normaliser: for each text, in the language given, the hooks called (the
// names read, the words and digits handed on) and the phrase codes left.
#include <gtest/gtest.h>

#include "front2_test_util.h"

using namespace front2_test;

namespace {

// Rows are filled by position, so a new field belongs at the end with a default, or the values of
// existing rows shift into the wrong fields. To set a late field a row writes out those before it,
// as the 4 x row does to reach stall.
struct Row {
    const char *text;
    int language;
    // The whole record as one string, compared exactly: events in the order they happened, one
    // space between them. An empty string expects none, as for (...) in English.
    const char *events;
    // Handed to read with the text. With 2 the row a... b is spelled right through, its three
    // periods included.
    int mode = 0;
    // The answer the acronym test gives. The test is recorded either way: with true the letters of
    // NASA are named before word(nasa), with false the word follows at once.
    bool acronym = false;
    // The text accepted as an abbreviation, written without its closing period. U.S. inside the
    // sentence then leaves abbr(U.S) alone, while the row with the empty default goes on to
    // name(u) and word(u.).
    const char *abbreviation = "";
    // With true the digits event is empty and the digit is read by name instead: 4 x gives
    // name(4), and x is then a letter, not the "times" of 7 x.
    bool stall = false;  // the digit reader moves nothing
};

// Each row gets a rig of its own, so the answers set for one row do not reach the next. A failed
// start leaves this function through ASSERT_TRUE and the later rows are not read; a wrong record
// fails the test but the loop goes on.
void readRows(const std::vector<Row> &rows) {
    for (const Row &row : rows) {
        ClassRig r(row.language);
        ASSERT_TRUE(r.started);
        r.log.acronym = row.acronym;
        r.log.abbreviation = row.abbreviation;
        r.log.digitsMove = !row.stall;
        const std::string got = r.read(row.text, row.mode);
        EXPECT_EQ(got, row.events) << "\"" << row.text << "\" in " << row.language;
    }
}

}  // namespace

// One row per text: the language it is read in, the names read (":2"
// spelled in mode 2), words handed to the letter rules, digit readings by
// the frame, the phrase codes left and the pauses asked for.
TEST(Front2, TokenTable) {
    // The number rows show the grouping: 12345678 splits from the right into 12, 345 and 678,
    // giving double(12), then large and hundreds for each group of three. Sixteen digits still
    // group in English but are named one by one in Chinese; nineteen are named singly in English
    // too. A hex escape takes in every hex digit that follows it, so a string with \xab before the
    // letter b has to be split between the two.
    readRows({
        {"3.14", kEnglish, "single(3) digits(3) point(.14)"},
        {"1,234,567",
         kEnglish,
         "name(1) large hundreds(234) large hundreds(567) digits(1,234,567)"},
        {"U.S.", kEnglish, "abbr(U.S) name(u) word(u.) abbr(S) name(s) word(s) phr=13"},
        {"In the end the U.S. said",
         kEnglish,
         "word(in) word(the) word(end) word(the) abbr(U.S) abbr(said) word(said)",
         0,
         false,
         "U.S"},
        {"file.com", kEnglish, "word(file) word(dot) word(com)"},
        {"file.qzx",
         kEnglish,
         "word(file) name(q:2) name(z:2) name(x:2) word(dot) name(q) word(q) name(z:2) name(x:2) "
         "word(zx)"},
        {"4 x", kEnglish, "digits() name(4) name(x) word(x)", 0, false, "", true},
        {"NASA",
         kEnglish,
         "acrotest(nasa) name(n:2) name(a:2) name(s:2) name(a:2) word(nasa)",
         0,
         true},
        {"NASA", kEnglish, "acrotest(nasa) word(nasa)", 0, false},
        {"CDs", kEnglish, "acrotest(cds) name(c:2) name(d:2) word(cds)", 0, true},
        {"a b", kEnglish, "name(a) word(a) name(b) word(b)"},
        {"disk c: now", kEnglish, "word(disk) name(c) word(c:) word(now)"},
        {"a/b", kEnglish, "name(a) word(a) name(/) stress(a,1) name(b) word(b)"},
        {"40 km/h",
         kEnglish,
         "double(40) digits(40) name(k:2) name(m:2) word(km) stress(km,1) name(h) word(h)"},
        {"Go?! Now", kEnglish, "word(go) phr=15 word(now)"},
        {"Go!! Now", kEnglish, "word(go) phr=17 word(now)"},
        {"so? yes", kEnglish, "word(so) phr=3 word(yes)"},
        {"; a", kEnglish, "name(;) name(a) word(a)"},
        {"a \"?\" b", kEnglish, "name(a) word(a) name(?) name(\") name(b) word(b)"},
        {"a ?b", kEnglish, "name(a) word(a) name(?) name(b) word(b)"},
        {"a,b", kEnglish, "name(a) word(a) name(,) name(b) word(b)"},
        {"(...)", kEnglish, ""},
        {"... a", kEnglish, "name(a) word(a)"},
        {"a ... b", kEnglish, "name(a) word(a) phr=1 name(b) word(b)"},
        {"a... b", kEnglish, "name(a:2) name(.:2) name(.:2) name(.:2) name(b:2)", 2},
        {"a, b", kEnglish, "name(a) word(a) name(b) word(b)"},
        {"a,", kEnglish, "name(a) word(a) phr=1"},
        {"a (b) c", kEnglish, "name(a) word(a) phr=1 name(b) word(b) phr=1 name(c) word(c)"},
        {"a (b) c", kChinese, "name(a) word(a) phr=2 name(b) word(b) phr=2 name(c) word(c)"},
        {"a - b", kEnglish, "name(a) word(a) phr=1 name(b) word(b)"},
        {"a-b", kEnglish, "name(a) word(a) name(b) word(b)"},
        {"U.S.-led", kEnglish, "abbr(U.S) name(u) word(u.) abbr(S) name(s) word(s.) word(led)"},
        {"x -5", kEnglish, "name(x) word(x) name(-) single(5) digits(5)"},
        {"a -- b", kEnglish, "name(a) word(a) phr=1 name(b) word(b)"},
        {"say \"hi\" now", kEnglish, "word(say) word(hi) word(now)"},
        {"a \" b", kEnglish, "name(a) word(a) name(\") name(b) word(b)"},
        {"a \" b", kChinese, "name(a) word(a) pause(100) name(b) word(b)"},
        {"a \xab\xab"
         "b\xbb\xbb c",
         kChinese,
         "name(a) word(a) pause(25) name(b) word(b) name(c) word(c)"},
        {"\xab"
         "a\xbb \xab"
         "b\xbb",
         kEnglish,
         "name(a) word(a) name(b) word(b)"},
        {"a \xa7 b", kEnglish, "name(a) word(a) name(\xa7) name(b) word(b)"},
        // x right after a number is a token of its own ("times").
        {"7 x", kEnglish, "single(7) digits(7) word(times)"},
        {"1234567", kEnglish, "name(1) large hundreds(234) large hundreds(567) digits(1234567)"},
        {"12345678",
         kEnglish,
         "double(12) large hundreds(345) large hundreds(678) digits(12345678)"},
        {"1234567890123456",
         kEnglish,
         "name(1) large hundreds(234) large hundreds(567) large hundreds(890) large hundreds(123) "
         "large hundreds(456) digits(1234567890123456)"},
        {"1234567890123456",
         kChinese,
         "name(1:1) name(2:1) name(3:1) name(4:1) name(5:1) name(6:1) name(7:1) name(8:1) "
         "name(9:1) name(0:1) name(1:1) name(2:1) name(3:1) name(4:1) name(5:1) name(6:1) "
         "digits(1234567890123456)"},
        {"1234567890123456789",
         kEnglish,
         "name(1:1) name(2:1) name(3:1) name(4:1) name(5:1) name(6:1) name(7:1) name(8:1) "
         "name(9:1) name(0:1) name(1:1) name(2:1) name(3:1) name(4:1) name(5:1) name(6:1) "
         "name(7:1) name(8:1) name(9:1) digits(1234567890123456789)"},
        {"1234567890123456789", kCode9, ""},
        {"5AB x", kEnglish, "single(5) digits(5) name(A:2) name(B:2) name(x) word(x)"},
        {"5kg x", kEnglish, "single(5) digits(5) abbr(kg) word(times)", 0, false, "kg"},
        {"5ab x", kEnglish, "single(5) digits(5) abbr(ab) word(ab) name(x) word(x)"},
        // Two numbers closing the text: a range, its hyphen read "to".
        {"3-5", kEnglish, "single(3) digits(3) name(-!1) single(5) digits(5)"},
        {"3-5 boxes", kEnglish, "single(3) digits(3) name(-) single(5) digits(5) word(boxes)"},
    });
}
