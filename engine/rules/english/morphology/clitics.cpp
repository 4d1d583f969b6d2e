// Clitic stripping, the English target of the strip_clitics hook: a
// possessive, or up to two contractions, at the end of a word's letters
// become clitic morphs with their phones, and the stem's end moves left of
// them, so that the later passes see only the stem. The possessive's
// phone and the contractions' (from the clitics dictionary) are in place
// before the stem is analysed.
#include <mandarin/engine_instance.h>
#include <rules_english/morphology.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulekit_tokens.h>

#include "english_literals.h"

using namespace rk;

namespace {

namespace L = english::L::strip_clitics;
namespace M = english::L::morph_tokens;
// The plural and possessive ending, one phone for both (its voicing is
// pass 4's).
namespace PS = english::L::presyll;

constexpr int kInp = stm::inp, kMorph = stm::morph, kWord = stm::word;

// The letters n tokens left of `end` up to it read as the literals; start
// := where they begin. (Literals are read rightward.)
template <class... Lits>
auto endsWith(VarStruct *end, VarStruct *start, VarStruct *x, int n, Lits... lits) {
    return seq(scan_left_from(end, kInp),
               many(n, n, pass_token()),
               scan_position(start),
               scan_from(start, kInp),
               lits...,
               search(x),
               same_place(kInp, x, end));
}
// A letter of the word (which begins at `word`) stands directly left of p.
auto letterBefore(VarStruct *p, VarStruct *word) {
    return seq(
        left_of(word, p, kInp), scan_left_from(p, kInp), char_is(val::inp_character_type::letter));
}

}  // namespace

int strip_possessive(Rulix_This_Struct *self, VarStruct *left_arg, VarStruct *stem_arg,
                     VarStruct *right_arg) {
    // The scans stay inside the word by their own tests.
    Proc p(self, {});
    Ptr left(p, left_arg), right(p, right_arg), at(p), x(p);
    InOut stem(p, stem_arg);
    return p.run(
        test(alt(seq(endsWith(right, at, x, 2, lit(L::possessive)), letterBefore(at, left)),
                 // The mark alone after an s (boys').
                 seq(endsWith(right, x, at, 2, lit(L::letter8), lit(L::mark)),
                     endsWith(right, at, x, 1, lit(L::mark)))),
             range(at, right),
             insert(PS::E),
             range(at, right),
             insert(M::suffix),
             range(at, right),
             mark(kMorph, fld::morph::type, val::morph_type::clitic),
             put(stem, at),
             succeed()),
        action(fail()));
}

namespace {
struct StripContractionsLocals {
    KeptPtr left, right, start, x, stem;
    KeptShort pass;
};
auto stripContractionsStatements(StripContractionsLocals &f) {
    KeptPtr &left = f.left, &right = f.right, &start = f.start, &x = f.x, &stem = f.stem;
    KeptShort &pass = f.pass;
    // The ending after the mark, in the order tried; a letter before the mark.
    auto contraction = [&] {
        return seq(
            alt(endsWith(stem, start, x, 3, lit(L::mark), lit(L::ending_ll)),
                endsWith(stem, start, x, 2, lit(L::mark), lit(L::ending_d)),
                endsWith(stem, start, x, 3, lit(L::mark), lit(L::before_re), lit(L::letter1)),
                endsWith(stem, start, x, 3, lit(L::mark), lit(L::before_ve), lit(L::letter1))),
            letterBefore(start, left));
    };
    return std::make_tuple(
        for_(pass,
             0,
             1,
             1,
             or_break(contraction()),
             action(call_ignoring(clitics, start, stem, left, right), put(stem, start))),
        action(succeed()));
}
}  // namespace

int strip_contractions(Rulix_This_Struct *self, VarStruct *left_arg, VarStruct *stem_arg,
                       VarStruct *right_arg) {
    Proc p(self, {});
    return run_shared<StripContractionsLocals>(
        p,
        [&](StripContractionsLocals &f) {
            f.left.enter(p, left_arg);
            f.right.enter(p, right_arg);
            f.start.enter(p);
            f.x.enter(p);
            f.stem.enter(p, stem_arg);
            p.give_back(f.stem.v(), stem_arg);
            f.pass.enter(p);
        },
        stripContractionsStatements);
}

int strip_eng_clitics(Rulix_This_Struct *self, VarStruct *left_arg, VarStruct *stem_arg,
                      VarStruct *right_arg) {
    Proc p(self, {});
    Ptr left(p, left_arg), right(p, right_arg);
    InOut stem(p, stem_arg);
    // A possessive, or else the contractions: never both.
    return p.run(test(call(strip_possessive, left, stem, right), succeed()),
                 action(call_ignoring(strip_contractions, left, stem, right), succeed()));
}
