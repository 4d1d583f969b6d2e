// The kit's value elements: the field of the token next to the scan, the
// fields of token variables, and the scan position kept without a choice
// point.
#include <gtest/gtest.h>

#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>
#include "chart_test_util.h"

namespace {

using namespace rk;

int ch(char c) {
    char name[2] = {c, 0};
    return chartValueIndex(stm::inp, 0, name);
}

// inp: a 7 between L, s1, R.
struct Values : TestChart {
    std::vector<RObj> in;
    VarStruct left{};
    Values() {
        in = fill(stm::inp, {ch('a'), ch('7')});
        left.kind = VK_POINTER;
        left.value.p = rxAddr(L());
    }
};

TEST(KitValues, FieldOfTheNextToken) {
    Values k;
    VarStruct name{}, type{};
    name.kind = type.kind = VK_SHORT;
    // A symbol field reaches a short as its value number, in both directions.
    auto rightward = [&](VarStruct *from) {
        Proc p(k.rx, {});
        Ptr at(p, from);
        Short n(p), t(p);
        p.give_back(n.v(), &name);
        p.give_back(t.v(), &type);
        return p.run(test(scan_from(at, stm::inp),
                          pass_token(),
                          read_field(stm::inp, fld::inp::name, n),
                          read_field(stm::inp, fld::inp::character_type, t),
                          succeed()));
    };
    EXPECT_EQ(rightward(&k.left), 0);
    EXPECT_EQ(name.sval, ch('7'));
    EXPECT_EQ(type.sval, val::inp_character_type::digit);
    // No token after the last one: the element fails.
    VarStruct end{};
    end.kind = VK_POINTER;
    end.value.p = rxAddr(k.in[1]);
    EXPECT_EQ(rightward(&end), 94);
    Proc p(k.rx, {});
    Ptr at(p, &end);
    Short n(p);
    p.give_back(n.v(), &name);
    EXPECT_EQ(
        p.run(
            test(scan_left_from(at, stm::inp), read_field(stm::inp, fld::inp::name, n), succeed())),
        0);
    EXPECT_EQ(name.sval, ch('a'));
}

TEST(KitValues, MarkANumberInTheFieldsOwnKind) {
    Values k;
    VarStruct left{}, right{};
    left.kind = right.kind = VK_POINTER;
    left.value.p = rxAddr(k.L());
    right.value.p = rxAddr(k.in[1]);
    RObj a = rxRightOf(k.rx, k.L(), stm::inp);
    auto marked = [&](auto element) {
        Proc p(k.rx, {});
        Ptr a(p, &left), b(p, &right);
        return p.run(action(range(a, b), element, succeed()));
    };
    VarStruct type{};
    type.kind = VK_SHORT;
    type.sval = val::inp_character_type::digit;
    // A short's bytes are no symbol: mark() leaves the field as it was.
    EXPECT_EQ(marked(mark(stm::inp, fld::inp::character_type, &type)), 0);
    EXPECT_EQ(rulixGetField(stm::inp, fld::inp::character_type, TFLDS(a)),
              val::inp_character_type::letter);
    EXPECT_EQ(marked(mark_number(stm::inp, fld::inp::character_type, &type)), 0);
    EXPECT_EQ(rulixGetField(stm::inp, fld::inp::character_type, TFLDS(a)),
              val::inp_character_type::digit);
}

TEST(KitValues, FieldsOfTokenVariablesAndTheirBacktracking) {
    Values k;
    VarStruct level{}, forgn{};
    level.kind = forgn.kind = VK_SHORT;
    Proc p(k.rx, {});
    Token w(p, stm::word);
    Short l(p), f(p), seven(p);
    p.give_back(l.v(), &level);
    p.give_back(f.v(), &forgn);
    EXPECT_EQ(p.run(action(set_i(seven, 7),
                           set_field(w, fld::word::stress_level, seven),
                           set_field(w, fld::word::forgn, val::word_forgn::yes)),
                    // A failing test gives the field its old value back.
                    test(set_field(w, fld::word::stress_level, 3), backtrack()),
                    action(get_field(l, w, fld::word::stress_level),
                           get_field(f, w, fld::word::forgn),
                           succeed())),
              0);
    EXPECT_EQ(level.sval, 7);
    EXPECT_EQ(forgn.sval, val::word_forgn::yes);
}

TEST(KitValues, ScanPositionWithoutAChoicePoint) {
    Values k;
    VarStruct where{};
    where.kind = VK_POINTER;
    // search() would move on to a later sync on the failure; scan_position() keeps
    // the position, so the test fails and nothing is given back.
    Proc p(k.rx, {});
    Ptr at(p, &k.left);
    Out got(p, &where);
    EXPECT_EQ(p.run(test(scan_from(at, stm::inp),
                         pass_token(),
                         scan_position(got),
                         when([&] { return got.sync() == k.in[1]; }),
                         succeed())),
              0);
    EXPECT_EQ(reinterpret_cast<RObj>(where.value.p), k.in[1]);
}

}  // namespace
