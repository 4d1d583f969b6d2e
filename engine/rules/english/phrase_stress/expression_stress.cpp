// Phrase stress of fixed expressions around W: either before or, named
// before a name, and so forth, that sort of thing, a friend of mine, and a
// title or given name before a capitalised word (Professor Smith).
#include <mandarin/engine_instance.h>
#include <rules_english/phrase_stress.h>
#include <rules_english/word_classes.h>
#include <rules_universal/structure_procs.h>

#include "et_tshv_literals.h"
#include "phrase_rules.h"

using namespace rk;
using namespace english_phrasing;

namespace {

// The word that begins at l is capitalised: an upper-case letter, then a
// lower-case one.
auto capitalisedAt(VarStruct *l) {
    // The null test comes first so that the scan never starts from a missing word. Passing one
    // token between the two field tests makes the second read the second letter: Smith passes on S
    // and m, while USA stops at its S.
    return seq(not_null(l),
               scan_from(l, kInp),
               field_is(kInp, fld::inp::letcase, val::inp_letcase::upper),
               pass_token(),
               field_is(kInp, fld::inp::letcase, val::inp_letcase::lower));
}

// Every caller must have put 0 into zero before this runs, because the helper passes the variable
// on without setting it. The result of mark_word_stress is ignored, so it cannot decide whether
// the surrounding test holds.
auto lower(VarStruct *at, VarStruct *zero) {
    return call_ignoring(mark_word_stress, at, zero);
}

// l .. r spells the two literals one after the other.
auto spelledPair(VarStruct *l, VarStruct *r, VarStruct *t, const Lit &a, const Lit &b) {
    // The second literal has to start where the first one stops, and the scan must then stand
    // exactly at r. A longer word that merely begins with both pieces leaves t short of r and is
    // refused. t is overwritten on each try, so callers can share one scratch pointer among
    // alternatives.
    return seq(
        not_null(l), scan_from(l, kInp), lit(a), lit(b), scan_position(t), same_place(kInp, t, r));
}

}  // namespace

// Fails unless W is one of the two either forms. After that it succeeds whether or not an or turns
// up; finding one only decides if W drops to 0.
int handle_either_or(Rulix_This_Struct *self) {
    namespace L = et_tshv::L::handle_either_or;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *wl = &g.word_left, *wr = &g.word_right;
    // a and b hold the edges of the word being tested, c and d those of the word after it, which
    // move into a and b at the end of each round.
    Ptr t(p), a(p), b(p), c(p), d(p);
    Short zero(p);
    auto orWord = [&] {
        return alt(spelled(a, b, t, L::or_), spelledPair(a, b, t, L::n_E4, L::or_));
    };
    // In "either tea or coffee" the walk starts at or, so W is lowered in the first round. With no
    // W+2, a is null and the loop ends at once; later it ends when nextWord finds no further word.
    // Both ways lead to the final succeed with W unchanged.
    return p.run(
        test(no(alt(spelled(wl, wr, t, L::either), spelledPair(wl, wr, t, L::n_E2, L::either))),
             fail()),
        // From W+2 rightward to the end of the phrase (W+1 is passed over).
        action(put_i(zero, 0), put(a, &g.next2_left), put(b, &g.next2_right)),
        repeat(test(is_null(a), break_loop()),
               test(orWord(), lower(wl, zero), break_loop()),
               or_break(nextWord(b, c, d, true)),
               action(put(a, c), put(b, d))),
        action(succeed()));
}

// Accepts termed, named, or name after a word of subclass def, and fails for other words. When the
// next word is missing or not capitalised, the rule still succeeds but leaves the stress of W
// alone.
int handle_named(Rulix_This_Struct *self) {
    namespace L = et_tshv::L::handle_named;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *wl = &g.word_left, *wr = &g.word_right;
    Ptr t(p);
    Short zero(p);
    // named, also as the analysis left it with its stem's e.
    auto nameWord = [&] {
        // The e has to stay optional: named reads as nam and ed, and taking the e first would
        // leave only d. The stem form nameed uses all three pieces.
        return seq(scan_from(wl, kInp),
                   lit(L::nam),
                   opt(lit(L::e)),
                   lit(L::ed),
                   scan_position(t),
                   same_place(kInp, t, wr));
    };
    return p.run(test(no(alt(spelledPair(wl, wr, t, L::term, L::ed),
                             nameWord(),
                             seq(at(&g.prev1_left, sub(wsub::def)), spelled(wl, wr, t, L::name)))),
                      fail()),
                 test(capitalisedAt(&g.next1_left), put_i(zero, 0), lower(wl, zero)),
                 action(succeed()));
}

int handle_so_forth(Rulix_This_Struct *self) {
    namespace L = et_tshv::L::handle_so_forth;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *wl = &g.word_left, *wr = &g.word_right;
    Ptr t(p);
    Short zero(p), one(p);
    // All conditions must hold before any stress changes: "and so forth" ends with so at 1 and
    // forth at 0. Forth must close the phrase or stand before a conjunction, an adverb or a word
    // of subclass lik; otherwise the rule fails and both words keep their levels.
    return p.run(test(at(&g.prev1_left, sub(wsub::so)),
                      spelled(&g.prev2_left, &g.prev2_right, t, L::and_),
                      set(&g.found_word_ptr, &g.prev2_left),
                      spelled(wl, wr, t, L::forth),
                      alt(atBoundary(wr, t),
                          at(&g.next1_left, alt(catIn({wc::conj, wc::adv}), sub(wsub::lik)))),
                      put_i(zero, 0),
                      put_i(one, 1),
                      call_ignoring(mark_word_stress, &g.prev1_left, static_cast<VarStruct *>(one)),
                      lower(wl, zero),
                      succeed()),
                 action(fail()));
}

namespace {
// Builds the statements for handle_things, which are tried in order. A test that ends in neither
// succeed nor fail lets control go on to the next one, even after it has lowered W.
auto things(RuleGlobals &g, KeptLocals<4, 2> &f) {
    namespace L = et_tshv::L::handle_things;
    VarStruct *wl = &g.word_left, *wr = &g.word_right, *p1l = &g.prev1_left, *p1r = &g.prev1_right,
              *p2l = &g.prev2_left, *p2r = &g.prev2_right, *p3l = &g.prev3_left,
              *n1l = &g.next1_left, *found = &g.found_word_ptr;
    // pr is the phrase's right end, handed in by handle_things as the first argument, so it must
    // stay in slot 0. The other three are scratch.
    KeptPtr &pr = f.ptr[0], &t = f.ptr[1], &a = f.ptr[2], &b = f.ptr[3];
    KeptShort &zero = f.num[0], &one = f.num[1];
    auto reachesEnd = [&] { return same_position(wr, pr, kWord); };
    // The counterpart of lower, with level 1. It relies on the first action having filled one.
    auto raise = [&](VarStruct *at) {
        return call_ignoring(mark_word_stress, at, static_cast<VarStruct *>(one));
    };
    // The order matters. Plural forms are handled before the test that fails for words other than
    // thing. The three tests on a def word at W-2 then work as a group: the first records that
    // word in found, the second may lower W, and the third stops the rule either way. So "the"
    // plus a word from pre_thing_words plus "thing" succeeds with the stress of W unchanged. The
    // last test lowers W after words such as single or other, and any remaining thing succeeds
    // untouched.
    return std::make_tuple(
        action(put_i(zero, 0), put_i(one, 1)),
        // That sort of thing.
        test(
            alt(spelled(wl, wr, t, L::thing_G1), spelledPair(wl, wr, t, L::thing_G1, L::s)),
            at(p1l, sub(wsub::of)),
            not_null(p2l),
            at(p3l, alt(sub(wsub::def), cat(wc::dem))),
            set(found, p3l),
            inSet(p2l, p2r, st::sort_words),
            lower(p2l, zero),
            lower(wl, zero),
            markOn(wl, wr, fld::word::annot, val::word_annot::str),
            opt(at(p3l, cat(wc::dem)),
                alt(atBoundary(p3l, t),
                    seq(prevWord(p3l, a, b), at(a, catIn({wc::conj, wc::prep})), atBoundary(a, t))),
                raise(p3l)),
            succeed()),
        // things inside the phrase.
        test(no(atBoundary(wl, t)),
             spelled(wl, wr, t, L::things),
             markOn(wl, wr, fld::word::category, wc::noun),
             alt(seq(at(p1l, sub(wsub::be)), reachesEnd()),
                 spelled(p1l, p1r, t, L::all),
                 spelled(p1l, p1r, t, L::living),
                 at(p1l, alt(cat(wc::adj), subIn({wsub::poss, wsub::num}))),
                 seq(at(p1l, cat(wc::dem)),
                     at(p2l, sub(wsub::of)),
                     at(p3l, sub(wsub::one)),
                     reachesEnd()),
                 seq(lower(wl, zero),
                     opt(alt(atBoundary(p1l, t),
                             at(p2l, alt(catIn({wc::conj, wc::wh}), sub(wsub::that)))),
                         spelled(p1l, p1r, t, L::some),
                         set(found, p1l),
                         no(reachesEnd()),
                         raise(p1l)))),
             succeed()),
        test(no(spelled(wl, wr, t, L::thing_G6)), fail()),
        // thing after the, this or that.
        test(at(p1l, alt(sub(wsub::def), cat(wc::dem))), reachesEnd(), lower(wl, zero), succeed()),
        test(not_null(p1l), at(p2l, sub(wsub::def)), put(found, p2l)),
        test(not_null(p1l),
             at(p2l, sub(wsub::def)),
             no(inSet(p1l, p1r, st::pre_thing_words)),
             alt(no(call(is_superlative_adj, p1l, p1r)),
                 at(n1l,
                    subIn({wsub::be, wsub::does, wsub::modal}),
                    no(contr(val::word_contrac::auxil)))),
             lower(wl, zero)),
        test(not_null(p1l), at(p2l, sub(wsub::def)), succeed()),
        test(alt(spelled(p1l, p1r, t, L::single),
                 spelledPair(p1l, p1r, t, L::anot, L::her),
                 spelledPair(p1l, p1r, t, L::furt, L::her),
                 spelledPair(p1l, p1r, t, L::neit, L::her),
                 spelled(p1l, p1r, t, L::other)),
             put(found, p1l),
             lower(wl, zero)),
        action(succeed()));
}
}  // namespace

int handle_things(Rulix_This_Struct *self, VarStruct *phrase_right) {
    Proc p(self, {kPhrase});
    return run_shared<4, 2>(p, {phrase_right}, [](Rulix_This_Struct *proto, KeptLocals<4, 2> &f) {
        return things(G(proto), f);
    });
}

int handle_of_mine(Rulix_This_Struct *self) {
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Short zero(p), v(p);
    // Mine loses its stress only if W-2 has some: in "a friend of mine", friend at 1 puts mine at
    // 0, while friend at 0 makes the rule fail. The level is read as it stands now, so changes to
    // W-2 have to come earlier.
    return p.run(test(at(&g.prev1_left, sub(wsub::of)),
                      not_null(&g.prev2_left),
                      field_at(&g.prev2_left, kWord, fld::word::stress_level, v),
                      is_gt(v, 0),
                      at(&g.word_left, cat(wc::pro), sub(wsub::nomposs)),
                      put_i(zero, 0),
                      lower(&g.word_left, zero),
                      succeed()),
                 action(fail()));
}

int handle_titles(Rulix_This_Struct *self) {
    namespace L = et_tshv::L::handle_titles;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *wl = &g.word_left, *wr = &g.word_right, *n1l = &g.next1_left, *n1r = &g.next1_right;
    Ptr t(p);
    Short zero(p);
    // Success means that W was lowered; every other way out fails and leaves it as it was.
    // Professor before Smith drops to 0. A word beginning with queen, prince, judge or king fails
    // instead, and so keeps its stress, unless the next word is itself in title_words; then the
    // second alternative lowers it. The null test on W+1 comes first because the later tests read
    // that word.
    return p.run(
        test(is_null(n1r), fail()),
        test(alt(spelledPair(wl, wr, t, L::nor, L::th), spelledPair(wl, wr, t, L::sou, L::th)),
             inSet(n1l, n1r, st::north_words),
             fail()),
        test(alt(inSet(wl, wr, st::title_words), inSet(wl, wr, st::pname_words)),
             capitalisedAt(wl),
             capitalisedAt(n1l),
             alt(seq(alt(begins(wl, L::queen),
                         begins(wl, L::prince),
                         begins(wl, L::judge),
                         begins(wl, L::king)),
                     no(inSet(n1l, n1r, st::title_words)),
                     fail()),
                 seq(put_i(zero, 0), lower(wl, zero), succeed()))),
        action(fail()));
}
