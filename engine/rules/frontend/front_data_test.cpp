// The character table as the front end reads it: the characters it names
// by number and by role, with the character type each use needs.
#include <gtest/gtest.h>

#include <rulix/chart.h>
#include <rulix/chart_schema.h>

namespace {

int field(int value, int f) {
    unsigned char area[8] = {};
    uint8_t v = static_cast<uint8_t>(value);
    vinitflds(nullptr, stm::inp, area, &v);
    return rulixGetField(stm::inp, f, area);
}

}  // namespace

TEST(FrontData, CharactersNamedByNumber) {
    namespace n = val::inp_name;
    EXPECT_EQ(n::s, 25);
    EXPECT_EQ(n::period, 65);
    EXPECT_EQ(chartValueIndex(stm::inp, 0, "."), 65);
    EXPECT_EQ(n::separator, 72);
    EXPECT_EQ(n::soft_hyphen, 73);
    EXPECT_EQ(field(n::s, fld::inp::letcase), val::inp_letcase::lower);
    // Digits in ascending order.
    const int digits[] = {n::d0, n::d1, n::d2, n::d3, n::d4, n::d5, n::d6, n::d7, n::d8, n::d9};
    for (int i = 1; i < 10; i++) EXPECT_LT(digits[i - 1], digits[i]) << i;
    for (int d : digits)
        EXPECT_EQ(field(d, fld::inp::character_type), val::inp_character_type::digit);
}

TEST(FrontData, RolesHaveTheTypeTheirUseNeeds) {
    namespace n = val::inp_name;
    namespace t = val::inp_character_type;
    struct Role {
        const char *name;
        int value, type;
    };
    const Role roles[] = {
        {"period", n::period, t::punct},
        {"apostrophe", n::apostrophe, t::punct},
        {"open_paren", n::open_paren, t::punct},
        {"close_paren", n::close_paren, t::punct},
        {"slash", n::slash, t::punct},
        {"ellipsis_char", n::ellipsis_char, t::punct},
        {"hyphen", n::hyphen, t::punct},
        {"quote1", n::quote1, t::punct},
        {"quote2", n::quote2, t::punct},
        {"quote3", n::quote3, t::punct},
        {"quote4", n::quote4, t::punct},
        {"quote5", n::quote5, t::punct},
        {"quote6", n::quote6, t::punct},
        {"backquote", n::backquote, t::punct},
        {"spr_open", n::spr_open, t::punct},
    };
    for (const Role &r : roles)
        EXPECT_EQ(field(r.value, fld::inp::character_type), r.type) << r.name;
    // The space of the front end has no type: no class takes it for
    // punctuation.
    EXPECT_EQ(field(n::separator, fld::inp::character_type), t::undefined);
    // The reader's sentence marks include the period.
    EXPECT_EQ(n::sentence_mark_1, n::period);
}

// The one-character roles of the boundaries, word searches and the last
// class, each with the type its use needs: sentence marks, parentheses and
// the brackets that end or open words are punctuation (a word ends before
// punctuation, and the punctuation class reads them); the possessive and
// parenthesised-ending letters are letters of their case; Q3, B5 and the
// word-end signs W1 to W6 are no punctuation (they end a word by name only);
// the currency characters are symbols, which no class before the last one
// takes.
TEST(FrontData, BoundaryRolesAndTheirTypes) {
    namespace n = val::inp_name;
    namespace t = val::inp_character_type;
    namespace lc = val::inp_letcase;
    struct Role {
        const char *name;
        int value, type, letcase;
    };
    const Role roles[] = {
        {"M1", n::M1, t::punct, -1},
        {"M2", n::M2, t::punct, -1},
        {"M3", n::M3, t::punct, -1},
        {"M4", n::M4, t::punct, -1},
        {"B1", n::B1, t::punct, -1},
        {"B2", n::B2, t::punct, -1},
        {"B3", n::B3, t::punct, -1},
        {"B4", n::B4, t::punct, -1},
        {"B5", n::B5, t::symbol, -1},
        {"Q1", n::Q1, t::punct, -1},
        {"Q2", n::Q2, t::punct, -1},
        {"Q3", n::Q3, t::symbol, -1},
        {"Q4", n::Q4, t::punct, -1},
        {"Q5", n::Q5, t::punct, -1},
        {"H1", n::H1, t::punct, -1},
        {"H2", n::H2, t::punct, -1},
        {"H3", n::H3, t::punct, -1},
        {"H4", n::H4, t::symbol, -1},
        {"L1", n::L1, t::letter, lc::lower},
        {"L2", n::L2, t::letter, lc::lower},
        {"L3", n::L3, t::letter, lc::lower},
        {"L4", n::L4, t::letter, lc::lower},
        {"W1", n::W1, t::symbol, -1},
        {"W2", n::W2, t::symbol, -1},
        {"W3", n::W3, t::symbol, -1},
        {"W4", n::W4, t::symbol, -1},
        {"W5", n::W5, t::symbol, -1},
        {"W6", n::W6, t::symbol, -1},
        {"currency_1", n::currency_1, t::symbol, -1},
        {"currency_4", n::currency_4, t::symbol, -1},
        {"currency_7", n::currency_7, t::symbol, -1},
        {"silent_char", n::silent_char, t::symbol, -1},
    };
    for (const Role &r : roles) {
        EXPECT_EQ(field(r.value, fld::inp::character_type), r.type) << r.name;
        if (r.letcase >= 0) {
            EXPECT_EQ(field(r.value, fld::inp::letcase), r.letcase) << r.name;
        }
    }
    // The input reader's four sentence marks are among the period and M1 to M4.
    for (int m : {n::sentence_mark_1, n::sentence_mark_2, n::sentence_mark_3, n::sentence_mark_4})
        EXPECT_TRUE(m == n::period || m == n::M1 || m == n::M2 || m == n::M3 || m == n::M4) << m;
    // The gap follower is the end of a line, a character of no type.
    EXPECT_EQ(n::gap_follower, n::end_of_line);
}
