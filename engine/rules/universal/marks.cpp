// Quote, hyphen and letter-case marks: small tests and markings of input
// characters that the token classes and the language rules share.
#include <front_literals.h>

#include "front_procs.h"
#include "front_support.h"

namespace univ {
namespace {

// Tests and rewrites input tokens at or between two sync positions. Most of the procedures hand a
// lambda to marks, which builds the frame and turns the lambda's bool into success or failure. The
// lambdas read neighbouring symbols through symLeft and symRight, or walk token by token towards
// the right end. The chart and the rule globals are shared state, so a marking made here is seen
// by later rules.
int symRight(Rulix_This_Struct *self, RObj x) {
    return inpSymbol(inpRight(self, x));
}
int symLeft(Rulix_This_Struct *self, RObj x) {
    return inpSymbol(inpLeft(self, x));
}

// Exactly one hyphen right of x.
bool oneHyphenRight(Rulix_This_Struct *self, RObj x) {
    // inpRight sets after to the far side of the first token, so the second test looks one symbol
    // further: "x-y" passes, "x--y" fails.
    RObj after = nullptr;
    if (inpSymbol(inpRight(self, x, &after)) != val::inp_name::hyphen) return false;
    return symRight(self, after) != val::inp_name::hyphen;
}

void putField(RObj token, int f, int value) {
    rulixPutField(stm::inp, f, TFLDS(token), value);
}

// Native work over a procedure frame with pointer copies of its arguments.
template <class F>
int marks(Rulix_This_Struct *self, FV *a_arg, FV *b_arg, F f) {
    // One-position procedures pass the same argument twice and ignore the second.
    rk::Proc p(self, {});
    rk::Ptr a(p, a_arg), b(p, b_arg);
    return p.run(rk::action(rk::when([&] { return f(a.sync(), b.sync()); }), rk::succeed()));
}

}  // namespace
}  // namespace univ

using namespace univ;

int in_quotes(Rulix_This_Struct *self, FV *a_arg, FV *b_arg) {
    return marks(self, a_arg, b_arg, [&](RObj a, RObj b) {
        namespace n = val::inp_name;
        // The quotes lie outside the span: one ends at a, the other starts at b.
        const int l = symLeft(self, a), r = symRight(self, b);
        if (l == n::quote1 && r == n::quote1) return true;
        if (l == n::quote2 && r == n::quote2) return true;
        if (l == n::quote3 && r == n::quote4) return true;
        RuleGlobals &g = G(self);
        const int lang = g.current_language.sval;
        // quote5 and quote6 count as a pair only in these four languages; elsewhere the test
        // fails.
        const bool guillemets = lang == g.lang_chinese.sval || lang == g.lang_code_3.sval ||
                                lang == g.lang_code_5.sval || lang == g.lang_code_2.sval;
        return guillemets && l == n::quote5 && r == n::quote6;
    });
}

int is_hyphenated_word(Rulix_This_Struct *self, FV *p_arg) {
    return marks(self, p_arg, p_arg, [&](RObj p, RObj) { return oneHyphenRight(self, p); });
}

int followed_by_hyphen(Rulix_This_Struct *self, FV *a_arg, FV *b_arg) {
    return marks(self, a_arg, b_arg, [&](RObj a, RObj b) {
        // The check left of a rejects a span that is itself preceded by a hyphen, as in "-x-".
        return oneHyphenRight(self, b) && symLeft(self, a) != val::inp_name::hyphen;
    });
}

int delete_comma_sync(Rulix_This_Struct *self, FV *p_arg) {
    return marks(self, p_arg, p_arg, [&](RObj p, RObj) {
        RuleGlobals &g = G(self);
        // This comes before any change, so prev1_right and the chart stay untouched on failure.
        if (g.phrase_prediction.sval == g.rule_no.sval) return false;
        RObj w = syncAtOrLeft(self, stm::word, p);
        // Set before the tests below, so it is updated even when no sync is deleted, and is null
        // when no word sync is found.
        setPtr(self, g.prev1_right, w);
        if (!w || !rxMember(self, w, stm::inton_phr)) return true;
        RObj l = rxLeftOf(self, w, stm::inton_phr);
        // A phrase that ends here, and the chart's start, keep the boundary.
        if ((l && !rxIsSync(l)) || w == ptrOf(g.chart_start)) return true;
        vdel_1pt(self, stm::inton_phr, w);
        return true;
    });
}

int mark_uppercase(Rulix_This_Struct *self, FV *p_arg, FV *flag) {
    // A null flag counts as 0; any value but 1 succeeds without marking.
    const int f = flag ? flag->sval : 0;
    return marks(self, p_arg, p_arg, [&](RObj p, RObj) {
        if (f != 1) return true;
        if (RObj t = inpRight(self, p)) putField(t, fld::inp::letcase, val::inp_letcase::upper);
        return true;
    });
}

int mark_non_letter(Rulix_This_Struct *self, FV *a_arg, FV *b_arg) {
    return marks(self, a_arg, b_arg, [&](RObj a, RObj b) {
        // settleRight runs again after each token, so x is a settled position whenever it is
        // compared with b. An empty span succeeds unchanged.
        for (RObj x = settleRight(self, a); x && leftOfPosition(self, x, b);) {
            RObj after = nullptr;
            RObj t = inpRight(self, x, &after);
            // A gap before b fails here, whereas convert_to_lowercase merely stops and succeeds.
            if (!t) return false;
            putField(t, fld::inp::character_type, val::inp_character_type::undefined);
            putField(t, fld::inp::letter_type, val::inp_letter_type::undefined);
            putField(t, fld::inp::letcase, val::inp_letcase::undefined);
            x = settleRight(self, after);
        }
        return true;
    });
}

int inside_orig_inp_token(Rulix_This_Struct *self, FV *p_arg) {
    return marks(self, p_arg, p_arg, [&](RObj p, RObj) {
        // Left across char_count syncs with no char_count token between.
        RObj t = syncAtOrLeft(self, stm::char_count, p);
        // Stops at the leftmost sync of the run: the next item left is a token or nothing.
        while (t) {
            RObj l = rxLeftOf(self, t, stm::char_count);
            if (!l || !rxIsSync(l)) break;
            t = l;
        }
        if (!t) return false;
        RObj w = syncAtOrRight(self, stm::word, t);
        if (!w || w == p) return false;
        // The word sync must lie before p, strictly or by visleft; one at p itself was already
        // refused.
        if (!leftOfPosition(self, w, p) && !visleft(self, w, p)) return false;
        RObj r = rxRightOf(self, w, stm::word);
        // Succeeds only if a word token, not another sync, starts at w.
        return r && !rxIsSync(r);
    });
}

int convert_to_lowercase(Rulix_This_Struct *self, FV *a_arg, FV *b_arg) {
    return marks(self, a_arg, b_arg, [&](RObj a, RObj b) {
        const rk::FirstMatch &pairs = front::F::convert_to_lowercase::pairs;
        for (RObj x = settleRight(self, a); x && leftOfPosition(self, x, b);) {
            RObj after = nullptr;
            RObj t = inpRight(self, x, &after);
            if (!t) break;
            if (charType(t) == val::inp_character_type::letter &&
                fieldOf(stm::inp, fld::inp::letcase, t) == val::inp_letcase::upper) {
                const int c = inpSymbol(t);
                for (int i = 0; i < pairs.count; i++) {
                    // The first pair whose value 0 equals the symbol wins; a letter with no pair
                    // keeps its symbol.
                    if (pairs.entries[i].value(0) != c) continue;
                    // The lower-case letter with the fields the chart gives
                    // it; letcase keeps that it was written upper.
                    uint8_t lower = static_cast<uint8_t>(pairs.entries[i].value(1));
                    vinitflds(self, stm::inp, TFLDS(t), &lower);
                    break;
                }
                // Must follow vinitflds, which refills the token's fields and would overwrite the
                // mark.
                putField(t, fld::inp::letcase, val::inp_letcase::upper);
            }
            x = settleRight(self, after);
        }
        return true;
    });
}

int lowercase_and_normalize(Rulix_This_Struct *self, FV *a, FV *b) {
    rk::Proc p(self, {});
    rk::Ptr from(p, a), to(p, b);
    return p.run_through(rk::action(rk::run([&] {
        // Lowercasing runs first, so normalize_letters sees the replaced letters. Neither result
        // is checked.
        convert_to_lowercase(self, from.v(), to.v());
        normalize_letters(self, from.v(), to.v());
    })));
}
