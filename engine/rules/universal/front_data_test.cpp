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
        {"period", n::period, t::punct},         {"apostrophe", n::apostrophe, t::punct},
        {"open_paren", n::open_paren, t::punct}, {"close_paren", n::close_paren, t::punct},
        {"slash", n::slash, t::punct},           {"ellipsis_char", n::ellipsis_char, t::punct},
        {"hyphen", n::hyphen, t::punct},         {"quote1", n::quote1, t::punct},
        {"quote2", n::quote2, t::punct},         {"quote3", n::quote3, t::punct},
        {"quote4", n::quote4, t::punct},         {"quote5", n::quote5, t::punct},
        {"quote6", n::quote6, t::punct},         {"backquote", n::backquote, t::punct},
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
