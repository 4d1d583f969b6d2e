// An action-dictionary procedure written with the rule kit: lookup, the
// word-class pass convention and dispatch by action number.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <rulix/rulekit_actlit.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulix_dict.h>
#include <rulix/rulix_scan.h>
#include "rulix_rt_test_util.h"

using namespace rk;

namespace {

int code(char c) {
    char name[2] = {c, 0};
    return chartValueIndex(stm::inp, 0, name);
}

// One entry "dog" with action 7 and one "cat" with action 9; the block as
// the table generator writes it (little-endian, the index in key order).
struct ToyDict {
    std::vector<unsigned char> block;
    const unsigned char *list[1];
    ActDictStruct table[1];
    ToyDict(Rulix_This_Struct *rx) {
        std::vector<unsigned char> area;
        auto entry = [&](const char *key, int action) {
            int at = static_cast<int>(area.size());
            for (const char *c = key; *c; c++) area.push_back(static_cast<unsigned char>(code(*c)));
            area.push_back(0);
            area.push_back(255);
            area.push_back(255);
            area.push_back(static_cast<unsigned char>(action));
            area.push_back(0);
            return at;
        };
        int cat = entry("cat", 9), dog = entry("dog", 7);
        block = {static_cast<unsigned char>(cat), 0, static_cast<unsigned char>(dog), 0};
        block.insert(block.end(), area.begin(), area.end());
        list[0] = block.data();
        table[0] = ActDictStruct{};
        table[0].stream = stm::inp;
        table[0].count = 2;
        table[0].length = 8;
        rx->act_dict_table = table;
        rx->act_dict_list = list;
        rx->act_dict_count = 1;
        EXPECT_EQ(vdictinit(rx), 1);
    }
};

// The common form of a pronunciation dictionary: lookup; while the word
// classes are marked (gcat_pass) a match only reports; otherwise the
// matched action runs. Action 7 opens no test of its own and fails; action
// 9 succeeds.
int toyDictProc(Rulix_This_Struct *self, VarStruct *left, VarStruct *right, int gcat_pass,
                int *runs7) {
    Proc p(self, {});
    Ptr l(p, left), r(p, right);
    return p.run(
        // No match: the procedure fails at once.
        test(range(l, r), alt(in_actions(0), fail())),
        if_stmt(when([gcat_pass] { return gcat_pass == 1; }), succeed()),
        dispatch(),
        label(7, action(run([runs7] { ++*runs7; }), backtrack())),
        label(9, action(succeed())));
}

// The matched action's value from a table by action number into v.
template <int N>
int toyValueProc(Rulix_This_Struct *self, VarStruct *left, VarStruct *right, VarStruct *v,
                 const int16_t (&table)[N]) {
    Proc p(self, {});
    Ptr l(p, left), r(p, right);
    return p.run(test(range(l, r), alt(in_actions(0), fail())),
                 action(put_action_short(table, v), succeed()));
}

// Holds when the two tables name the same literal for the matched action.
template <int N>
int toySameProc(Rulix_This_Struct *self, VarStruct *left, VarStruct *right,
                const Lit *const (&a)[N], const Lit *const (&b)[N]) {
    Proc p(self, {});
    Ptr l(p, left), r(p, right);
    return p.run(test(range(l, r), alt(in_actions(0), fail())),
                 test(same_action_literal(a, b), succeed()),
                 action(fail()));
}

// The matched action's first literal over the key, its second after it.
template <int N>
int toyPiecesProc(Rulix_This_Struct *self, VarStruct *left, VarStruct *right,
                  const Lit *const (&first)[N], const Lit *const (&second)[N]) {
    Proc p(self, {});
    Ptr l(p, left), r(p, right);
    return p.run(test(range(l, r), alt(in_actions(0), fail())),
                 test(range(l, r),
                      insert_action_literal(first),
                      insert_before_action_literal(second),
                      succeed()),
                 action(fail()));
}

// The keys of stream s's tokens, left to right.
std::string keysOf(RtInstance &t, int s) {
    std::string out;
    for (RObj o = rxRightOf(t.rx, t.L(), s); o; o = rxRightOf(t.rx, o, s))
        if (!rxIsSync(o)) out += static_cast<char>(rulixGetField(s, 0, TFLDS(o)));
    return out;
}

}  // namespace

// The toy dictionary on an instance whose input holds "dog", with a and b
// around it; the instance lets the tables go at the end.
class ActionDictionaryProcedure : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(t.rx, nullptr);
        dict.emplace(t.rx);
        type("dog");
        a = ptrVar(t.L());
        b = ptrVar(t.R());
    }
    void TearDown() override {
        if (!t.rx) return;
        t.rx->act_dict_table = nullptr;
        t.rx->act_dict_list = nullptr;
        t.rx->act_dict_count = 0;
    }
    // The word's letters on the input stream, from its last letter leftwards.
    void type(const char *word) {
        RObj x = t.R();
        for (size_t i = std::strlen(word); i-- > 0;) x = t.insertLeftOf(stm::inp, x, code(word[i]));
    }
    // Another word in place of the input.
    void retype(const char *word) {
        vdel_2pt(t.rx, stm::inp, t.L(), t.R());
        type(word);
    }
    RtInstance t;
    std::optional<ToyDict> dict;
    VarStruct a{}, b{};
};

TEST_F(ActionDictionaryProcedure, AReadingInPieces) {
    const unsigned char one[] = {199, static_cast<unsigned char>(code('c'))};
    const unsigned char two[] = {
        199, static_cast<unsigned char>(code('a')), static_cast<unsigned char>(code('t'))};
    const Lit c{0, stm::inp, 1, one, 199}, at{1, stm::inp, 2, two, 199};
    const Lit *first[8] = {}, *second[8] = {}, *none[8] = {};
    first[7] = &c;
    second[7] = &at;
    // "dog" is action 7: c over the key, then at after it.
    EXPECT_EQ(toyPiecesProc(t.rx, &a, &b, first, second), 0);
    std::string want = {
        static_cast<char>(code('c')), static_cast<char>(code('a')), static_cast<char>(code('t'))};
    EXPECT_EQ(keysOf(t, stm::inp), want);
    // The key now spells cat, action 9, for which the tables name nothing.
    EXPECT_NE(toyPiecesProc(t.rx, &a, &b, none, second), 0);
    EXPECT_EQ(keysOf(t, stm::inp), want);
}

TEST_F(ActionDictionaryProcedure, TwoTablesNamingOneReading) {
    static const unsigned char bytes[] = {199, 1};
    const Lit first{0, stm::inp, 1, bytes, 199}, second{0, stm::inp, 1, bytes, 199};
    // "dog" is action 7: the same literal, another with the same bytes, none.
    const Lit *named[8] = {}, *same[8] = {}, *other[8] = {}, *none[8] = {};
    named[7] = same[7] = &first;
    other[7] = &second;
    EXPECT_EQ(toySameProc(t.rx, &a, &b, named, same), 0);
    EXPECT_NE(toySameProc(t.rx, &a, &b, named, other), 0);
    EXPECT_NE(toySameProc(t.rx, &a, &b, none, none), 0);
    // Another action's entry decides nothing for this one.
    const Lit *elsewhere[8] = {};
    elsewhere[6] = &first;
    EXPECT_NE(toySameProc(t.rx, &a, &b, named, elsewhere), 0);
}

TEST_F(ActionDictionaryProcedure, ValuesByActionNumberZeroIncluded) {
    VarStruct v{};
    v.kind = VK_SHORT;
    v.sval = 5;
    // "dog" is action 7: its value 0 is stored.
    constexpr int16_t upTo7[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(toyValueProc(t.rx, &a, &b, &v, upTo7), 0);
    EXPECT_EQ(v.sval, 0);
    constexpr int16_t negative[8] = {0, 0, 0, 0, 0, 0, 0, -2};
    EXPECT_EQ(toyValueProc(t.rx, &a, &b, &v, negative), 0);
    EXPECT_EQ(v.sval, -2);
    // "cat" is action 9, beyond the table: v stays.
    retype("cat");
    EXPECT_EQ(toyValueProc(t.rx, &a, &b, &v, upTo7), 0);
    EXPECT_EQ(v.sval, -2);
}

TEST_F(ActionDictionaryProcedure, DispatchAndSecondEntryOfAFailingAction) {
    int runs = 0;
    // The failing action is entered a second time through the dispatch, then
    // the procedure fails.
    EXPECT_EQ(toyDictProc(t.rx, &a, &b, 0, &runs), 94);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(rulixMatchedAction(t.rx), 7);
    // While word classes are marked the match alone answers 0.
    runs = 0;
    EXPECT_EQ(toyDictProc(t.rx, &a, &b, 1, &runs), 0);
    EXPECT_EQ(runs, 0);
    // A word that is not in the dictionary fails at the lookup.
    retype("cat");
    EXPECT_EQ(toyDictProc(t.rx, &a, &b, 0, &runs), 0);  // "cat": action 9 succeeds
    retype("ow");
    EXPECT_EQ(toyDictProc(t.rx, &a, &b, 0, &runs), 94);
    EXPECT_EQ(rulixErrorThrown(t.rx), 0);
}
