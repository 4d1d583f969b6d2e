// The text elements over a fixture chart: character sets and classes with
// repetitions that give characters back, the end of a text, positions
// across coincident syncs, neighbouring syncs of other streams, counts,
// inserted symbols, commitment and the procedure table.
#include <gtest/gtest.h>

#include <rulix/rulekit_text.h>
#include "chart_test_util.h"

namespace {

using namespace rk;

int ch(char c) {
    char name[2] = {c, 0};
    return chartValueIndex(stm::inp, 0, name);
}
RObj syncOf(const VarStruct &v) {
    return reinterpret_cast<RObj>(v.value.p);
}
VarStruct at(RObj x) {
    VarStruct v{};
    v.kind = VK_POINTER;
    v.value.p = rxAddr(x);
    return v;
}

// inp: a b , ' ' C d between s0 (L) .. s6 (R), with a second sync s2b
// right after s2 (one position with it); word: [L s2] [s2 s4] gap [s5 R].
struct Text : TestChart {
    std::vector<RObj> in;
    RObj s2b;
    Text() {
        in = fill(stm::inp, {ch('a'), ch('b'), ch(','), ch(' '), ch('C'), ch('d')});
        s2b = syncRightOf(stm::inp, in[2]);
        namespace t = val::inp_character_type;
        const int types[] = {t::letter, t::letter, t::punct, t::undefined, t::letter, t::letter};
        int i = 0;
        for (RObj o = rxRightOf(rx, L(), stm::inp); o; o = rxRightOf(rx, o, stm::inp))
            if (!rxIsSync(o))
                rulixPutField(stm::inp, fld::inp::character_type, TFLDS(o), types[i++]);
        if (rxRightOf(rx, L(), stm::word) != R()) vdel_2pt(rx, stm::word, L(), R());
        for (int k : {2, 4, 5}) vdef_proj(rx, in[k], stm::word);
        tok(stm::word, L(), in[2], 1);
        tok(stm::word, in[2], in[4], 2);
        tok(stm::word, in[5], R(), 3);
    }
};

// Runs one test statement from the position v; true when it held.
template <class... E>
bool holds(Text &t, RObj from, E... e) {
    VarStruct v = at(from);
    Proc p(t.rx, {});
    Ptr x(p, &v);
    return p.run(test(scan_from(x, stm::inp), e..., succeed())) == 0;
}

}  // namespace

TEST(RuleKitText, CharacterSetsAndClassesAlongTheScan) {
    Text t;
    namespace ct = val::inp_character_type;
    const CharSet ab{ch('a'), ch('b')};
    EXPECT_TRUE(holds(t, t.L(), one_of(ab), one_of(ab), is_char(ch(','))));
    EXPECT_FALSE(holds(t, t.L(), one_of(ab), one_of(ab), one_of(ab)));
    EXPECT_TRUE(holds(t, t.L(), none_of({ch('b')}), none_of({ch('a')}), is_char(ch(','))));
    EXPECT_FALSE(holds(t, t.L(), none_of(ab)));
    // The longest run first, given back when the rest needs a character.
    EXPECT_TRUE(holds(t,
                      t.L(),
                      many(1, -1, pass_with(stm::inp, fld::inp::character_type, ct::letter)),
                      is_char(ch('b')),
                      pass_with(stm::inp, fld::inp::character_type, ct::punct)));
    // pass_without needs a token: at the stream's end it fails.
    EXPECT_TRUE(holds(t, t.in[4], pass_without(stm::inp, fld::inp::character_type, ct::punct)));
    EXPECT_FALSE(holds(t, t.R(), pass_without(stm::inp, fld::inp::character_type, ct::punct)));
    // Syncs on the way use up nothing: from s2 over s2b to the space.
    EXPECT_TRUE(holds(t, t.in[2], is_char(ch(',')), is_char(ch(' '))));
    // A literal's symbols as a set.
    static const uint8_t bytes[] = {
        199, static_cast<uint8_t>(ch('x')), static_cast<uint8_t>(ch('C'))};
    const Lit xc{0, stm::inp, 2, bytes, 199};
    EXPECT_TRUE(holds(t, t.in[4], one_of_lit(xc)));
    EXPECT_FALSE(holds(t, t.in[5], one_of_lit(xc)));
}

TEST(RuleKitText, TheEndOfATextAndPositions) {
    Text t;
    VarStruct end = at(t.in[3]), none{};
    // At end's position (the scan at s2b, end given as s2 and the reverse),
    // and where nothing follows; not before a token.
    EXPECT_TRUE(holds(t, t.in[1], is_char(ch('b')), at_end(&end)) == false);
    VarStruct e2 = at(t.in[2]);
    EXPECT_TRUE(holds(t, t.in[1], is_char(ch('b')), at_end(&e2)));
    VarStruct e2b = at(t.s2b);
    EXPECT_TRUE(holds(t, t.in[1], is_char(ch('b')), at_end(&e2b)));
    EXPECT_TRUE(holds(t, t.in[5], is_char(ch('d')), at_end(&none)));
    EXPECT_FALSE(holds(t, t.in[4], at_end(&none)));
    EXPECT_TRUE(holds(t, t.L(), one_of({ch('a')}), char_or_end(ch('b'), &end), at_end(&e2)));

    Proc p(t.rx, {});
    VarStruct a0 = at(t.in[2]), b0 = at(t.s2b), c0 = at(t.in[4]);
    Ptr a(p, &a0), b(p, &b0), c(p, &c0), w(p), s(p), n(p);
    Short count(p);
    int r = p.run(test(same_position(a, b, stm::inp),
                       no(left_of(a, b, stm::inp)),
                       left_of(b, c, stm::inp),
                       no(left_of(c, a, stm::inp)),
                       // settle: the last sync of a's position.
                       set(s, a),
                       settle(s, stm::inp),
                       equal(s, b),
                       // s2 and s2b: the one that is a word sync.
                       set(w, b),
                       position_sync(w, stm::inp, stm::word),
                       equal(w, a),
                       is_sync(a, stm::word),
                       no(is_sync(b, stm::word)),
                       has_sync(b),
                       no(has_sync(n)),
                       count_tokens(stm::inp, a, c, count),
                       is_eq(count, 2),
                       scan_from(a, stm::inp),
                       pass_token(),
                       scan_position(n)),
                  succeed());
    EXPECT_EQ(r, 0);
    EXPECT_EQ(syncOf(*n.v()), t.in[3]);
}

TEST(RuleKitText, NeighbouringSyncsOfAnotherStream) {
    Text t;
    VarStruct from = at(t.in[3]), out{}, start = at(t.in[1]);
    out.kind = VK_POINTER;
    {
        Proc p(t.rx, {});
        Ptr f(p, &from), o(p), st(p, &start);
        EXPECT_EQ(p.run(test(sync_at_or_left(f, stm::word, o), put(&out, o)), succeed()), 0);
    }
    EXPECT_EQ(syncOf(out), t.in[2]);
    {
        Proc p(t.rx, {});
        Ptr f(p, &from), o(p);
        EXPECT_EQ(p.run(test(sync_at_or_right(f, stm::word, o), put(&out, o)), succeed()), 0);
    }
    EXPECT_EQ(syncOf(out), t.in[4]);
    // Across: from the gap's right end (s5) left to s4, no word token between.
    VarStruct gapEnd = at(t.in[5]);
    {
        Proc p(t.rx, {});
        Ptr f(p, &gapEnd), o(p);
        EXPECT_EQ(p.run(test(sync_at_or_left(f, stm::word, o, true), put(&out, o)), succeed()), 0);
    }
    EXPECT_EQ(syncOf(out), t.in[4]);
}

TEST(RuleKitText, InsertedSymbolsAndNewSyncs) {
    Text t;
    VarStruct a0 = at(t.in[4]), b0 = at(t.in[5]);
    {
        Proc p(t.rx, {});
        Ptr a(p, &a0), b(p, &b0), q(p);
        Short code(p);
        int r = p.run(action(put_i(code, static_cast<int16_t>(ch('c'))),
                             range(a, b),
                             insert_symbol(stm::inp, code),
                             right_at(a),
                             new_sync_before(stm::inp),
                             store_left(q),
                             no(equal(q, a)),
                             succeed()));
        EXPECT_EQ(r, 0);
    }
    RObj c = nullptr;
    for (RObj o = rxRightOf(t.rx, t.in[4], stm::inp); o; o = rxRightOf(t.rx, o, stm::inp))
        if (!rxIsSync(o)) {
            c = o;
            break;
        }
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(t.key(c, stm::inp), ch('c'));
    // The fields the chart gives the lower-case c.
    EXPECT_EQ(rulixGetField(stm::inp, fld::inp::letcase, TFLDS(c)), val::inp_letcase::lower);
    // The new sync stands directly left of s4, before the space.
    RObj l = rxLeftOf(t.rx, t.in[4], stm::inp);
    ASSERT_TRUE(l && rxIsSync(l));
}

namespace {
int g_tries = 0;
int failing(Rulix_This_Struct *, VarStruct *, VarStruct *) {
    ++g_tries;
    return 94;
}
int holding(Rulix_This_Struct *self, VarStruct *a, VarStruct *b) {
    ++g_tries;
    storePointer(self, b, syncOf(*a), false);
    return 0;
}
int g_restarts = 0;
int restarting(Rulix_This_Struct *, VarStruct *) {
    ++g_restarts;
    return 0;
}
}  // namespace

namespace {
// Procedures of different argument lists for the call-row table: each
// notes which slot it was given.
VarStruct *g_seen[2];
int noArgsFails(Rulix_This_Struct *) {
    ++g_tries;
    return 94;
}
int secondSlotFails(Rulix_This_Struct *, VarStruct *a) {
    ++g_tries;
    g_seen[0] = a;
    return 94;
}
int slotsTwoOneHold(Rulix_This_Struct *, VarStruct *a, VarStruct *b) {
    ++g_tries;
    g_seen[0] = a;
    g_seen[1] = b;
    return 0;
}
}  // namespace

// The first row that succeeds ends the table, each row called with the
// slots it names; an empty row fails; no row holding fails the element.
TEST(RuleKitText, TheCallRowTable) {
    Text t;
    const CallRow rows[] = {call_row<noArgsFails>("none"),
                            {"empty", nullptr},
                            call_row<secondSlotFails, 1>("one"),
                            call_row<slotsTwoOneHold, 2, 0>("two"),
                            call_row<noArgsFails>("after")};
    VarStruct s0 = at(t.in[0]), s1 = at(t.in[1]), s2 = at(t.in[2]);
    VarStruct *slots[] = {&s0, &s1, &s2};
    g_tries = 0;
    Proc p(t.rx, {});
    Short row(p);
    EXPECT_EQ(p.run(test(first_call(rows, slots, row), is_eq(row, 3)), succeed()), 0);
    EXPECT_EQ(g_tries, 3);
    EXPECT_EQ(g_seen[0], &s2);
    EXPECT_EQ(g_seen[1], &s0);
    const CallRow none[] = {call_row<noArgsFails>("none"), {"empty", nullptr}};
    Proc q(t.rx, {});
    EXPECT_EQ(q.run(test(first_call(none, slots), succeed()), fail()), 94);
}

TEST(RuleKitText, OnceMustAndTheProcedureTable) {
    Text t;
    const CharSet letters{ch('a'), ch('b')};
    // Without once the run is given back to let 'b' match; with it, not.
    EXPECT_TRUE(holds(t, t.L(), many(1, -1, one_of(letters)), is_char(ch('b'))));
    EXPECT_FALSE(holds(t, t.L(), once(many(1, -1, one_of(letters))), is_char(ch('b'))));
    // must: a failure ends the procedure, the later statements do not run.
    {
        int later = 0;
        VarStruct v = at(t.L());
        Proc p(t.rx, {});
        Ptr x(p, &v);
        EXPECT_EQ(p.run(action(must(scan_from(x, stm::inp), is_char(ch('z')))),
                        action(run([&] { ++later; }), succeed())),
                  94);
        EXPECT_EQ(later, 0);
    }
    const ProcRow rows[] = {{"empty", nullptr, nullptr},
                            {"fails", failing, nullptr},
                            {"restarts", nullptr, restarting},
                            {"holds", holding, nullptr}};
    g_tries = g_restarts = 0;
    VarStruct a0 = at(t.in[1]);
    Proc p(t.rx, {});
    Ptr a(p, &a0), b(p);
    Short row(p);
    EXPECT_EQ(p.run(test(first_proc(rows, 3, a, b, row), is_eq(row, 3), equal(a, b)), succeed()),
              0);
    // Three restarts, each trying the failing row again: four tries of it and
    // one of the row that holds.
    EXPECT_EQ(g_restarts, 3);
    EXPECT_EQ(g_tries, 5);
}
