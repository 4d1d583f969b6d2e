// Compound stress: the second word of a two-word compound loses its stress
// (the fire engine), leftward through a chain of compounds; the noun
// compound dictionaries and the compound word sets decide which pairs are
// compounds, a few fixed names and expressions set their own levels.
#include <array>

#include <mandarin/engine_instance.h>
#include <rules_english/phrase_stress.h>
#include <rules_english/word_classes.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_pick.h>

#include "et_cmpnd_literals.h"
#include "phrase_rules.h"
#include "phrase_stress_rules.h"

using namespace rk;
using namespace english_word_classes;
using english_phrase_stress::levelAt;
using english_phrasing::at;
using english_phrasing::begins;
using english_phrasing::spelled;

namespace {

// The partner sets of a dictionary action, tested in this order (a short
// row repeats its last set).
using Sets = std::array<int, 3>;
constexpr Sets one(int a) {
    return {a, a, a};
}
constexpr Sets two(int a, int b) {
    return {a, b, b};
}

// noun_cmpnd1: action k tests set 5 + k (air2 .. welfare2).
constexpr int kCmpnd1Actions = 38;
constexpr int kCmpnd1FirstSet = st::air2 - 1;

// noun_cmpnd2: actions 1 to 26 by their table; action k of 27 to 159 tests
// set k + 39, but 79 (business1, industry1) and 140 (story1, animal1).
constexpr int kCmpnd2Actions = 159;
constexpr int kCmpnd2SetOffset = st::alert1 - 27;
const std::array<Sets, 27> kCmpnd2Table = {{
    one(0),
    two(st::school1, st::book1),
    two(st::school1, st::building1),
    one(st::school1),
    {st::school1, st::person1, st::business1},
    two(st::school1, st::school1a),
    one(st::school1),
    one(st::plant1),
    two(st::plant1, st::animal1),
    one(st::plant1),
    one(st::plant1),
    one(st::plant1),
    two(st::sports1, st::court1),
    two(st::sports1, st::game1),
    two(st::sports1, st::player1),
    two(st::sports1, st::season1),
    two(st::sports1, st::shoe1),
    two(st::sports1, st::star1),
    one(st::star1),
    two(st::sports1, st::suit1),
    {st::sports1, st::plant1, st::shoe1},
    two(st::sports1, st::table1),
    one(st::sports1),
    two(st::business1, st::company1),
    {st::business1, st::star1, st::drugs1},
    {st::business1, st::company1, st::shop1},
    two(st::disease1, st::ring1),
}};

Sets cmpnd1Sets(int action) {
    return one(kCmpnd1FirstSet + action);
}

Sets cmpnd2Sets(int action) {
    if (action < static_cast<int>(kCmpnd2Table.size())) return kCmpnd2Table[action];
    if (action == 79) return two(st::business1, st::industry1);
    if (action == 140) return two(st::story1, st::animal1);
    return one(kCmpnd2SetOffset + action);
}

// The common form of the two dictionaries: the key looked up, the partner
// handed to the action through dict_arg_ptr1 and 2, the action's sets
// tried in order; found or not, the key's procedure succeeds.
int nounCompoundDictionary(Rulix_This_Struct *self, int dict, int actions, Sets (*sets)(int),
                           VarStruct *key_left, VarStruct *key_right, VarStruct *partner_left,
                           VarStruct *partner_right, VarStruct *flag_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr kl(p, key_left), kr(p, key_right), pl(p, partner_left), pr(p, partner_right);
    InOutShort flag(p, flag_arg);
    VarStruct *d1 = &g.dict_arg_ptr1, *d2 = &g.dict_arg_ptr2;
    auto partnerIn = [self, sets, actions, d1, d2] {
        const int action = rulixMatchedAction(self);
        const Sets s = action >= 1 && action <= actions ? sets(action) : one(-1);
        return alt(member(d1, d2, s[0]), member(d1, d2, s[1]), member(d1, d2, s[2]));
    };
    return p.run(test(range(kl, kr), alt(in_actions(dict), fail()), put(d1, pl), put(d2, pr)),
                 test(made(partnerIn), set_i(flag, 1)),
                 action(succeed()));
}

// The word that begins at l is capitalised: an upper-case letter, then a
// lower-case one.
auto capitalised(VarStruct *l) {
    return seq(scan_from(l, kInp),
               field_is(kInp, fld::inp::letcase, val::inp_letcase::upper),
               pass_token(),
               field_is(kInp, fld::inp::letcase, val::inp_letcase::lower));
}

}  // namespace

int noun_cmpnd1(Rulix_This_Struct *self, VarStruct *key_left, VarStruct *key_right,
                VarStruct *partner_left, VarStruct *partner_right, VarStruct *flag) {
    return nounCompoundDictionary(self,
                                  dict_no::action::noun_cmpnd1,
                                  kCmpnd1Actions,
                                  cmpnd1Sets,
                                  key_left,
                                  key_right,
                                  partner_left,
                                  partner_right,
                                  flag);
}

int noun_cmpnd2(Rulix_This_Struct *self, VarStruct *key_left, VarStruct *key_right,
                VarStruct *partner_left, VarStruct *partner_right, VarStruct *flag) {
    return nounCompoundDictionary(self,
                                  dict_no::action::noun_cmpnd2,
                                  kCmpnd2Actions,
                                  cmpnd2Sets,
                                  key_left,
                                  key_right,
                                  partner_left,
                                  partner_right,
                                  flag);
}

namespace {
struct SetsLookupLocals {
    KeptPtr fl, fr, sl, x, t, sr, stem;
    KeptShort flag;
};
auto compoundSetsLookup(RuleGlobals &g, SetsLookupLocals &f) {
    namespace P = et_cmpnd::L::compound_sets_lookup;
    KeptPtr &fl = f.fl, &fr = f.fr, &sl = f.sl, &x = f.x, &t = f.t, &sr = f.sr, &stem = f.stem;
    KeptShort &flag = f.flag;
    auto fIn = [&](int set) { return member(fl, fr, set); };
    auto sBegins = [&](const Lit &l) { return seq(scan_from(sl, kInp), lit(l)); };
    // A second-word set, and what of F makes the pair a compound: S in the
    // set ends the lookup, lowered or not.
    auto pair = [&](int second, auto first) {
        return test(member(sl, stem, second), opt(first, set_i(flag, 1)), succeed());
    };
    return std::make_tuple(
        test(member(fl, stem, st::sg_or_pl_exceptions), set_i(flag, 1), succeed()),
        // A plural s morph: looked up without it, but a plural-only noun
        // (trousers) keeps it and a stem whose s is none ends the lookup.
        test(lastMorph(stem, mt::s),
             pass_token(),
             scan_position(x),
             alt(seq(member(sl, x, st::sg_only), fail()),
                 member(sl, stem, st::pl_only),
                 put(stem, x))),
        test(member(fl, stem, st::noun_compounds1), set_i(flag, 1), succeed()),
        test(equal(&g.current_dialect, &g.dialect_ga),
             member(fl, stem, st::ga_noun_compounds),
             set_i(flag, 1),
             succeed()),
        pair(st::school2, fIn(st::school1)),
        pair(st::club2, alt(fIn(st::school1), fIn(st::club1), fIn(st::business1))),
        pair(st::plant2,
             seq(fIn(st::plant1), no(seq(sBegins(P::pro), exactly(fl, fr, t, P::chemical))))),
        pair(st::bowl2, alt(fIn(st::plant1), fIn(st::bowl1))),
        pair(st::sports2, fIn(st::sports1)),
        // drug after a plant word, and then the noun.
        pair(st::drugs2,
             seq(alt(fIn(st::drugs1), seq(sBegins(P::drug), fIn(st::plant1))),
                 opt(exactly(sl, stem, t, P::drugs),
                     next_token(sl, kWord, nullptr, sr),
                     markOn(sl, sr, fld::word::category, wc::noun)))),
        pair(st::person2, alt(fIn(st::business1), fIn(st::person1))),
        pair(st::business2,
             alt(fIn(st::business1),
                 seq(sBegins(P::office),
                     alt(endsWith(sl, x, t, P::post),
                         endsWith(sl, x, t, P::head),
                         endsWith(sl, x, t, P::box))),
                 seq(sBegins(P::agent), fIn(st::date1)))),
        pair(st::disease2, alt(fIn(st::disease1), seq(sBegins(P::disease), fIn(st::animal1)))),
        pair(st::animal2,
             alt(fIn(st::animal1),
                 seq(sBegins(P::oil), fIn(st::tank1)),
                 seq(sBegins(P::psych), fIn(st::lover1)))),
        test(call(noun_cmpnd2, sl, stem, fl, fr, flag), succeed()),
        test(call(noun_cmpnd1, fl, fr, sl, stem, flag), succeed()),
        test(member(fl, stem, st::noun_compounds2), set_i(flag, 1), succeed()),
        action(fail()));
}
}  // namespace

// A long list: its statements are kept with the instance.
int compound_sets_lookup(Rulix_This_Struct *self, VarStruct *f_left, VarStruct *f_right,
                         VarStruct *s_left, VarStruct *stem_arg, VarStruct *flag_arg) {
    Proc p(self, {});
    return run_kept<SetsLookupLocals>(
        p,
        [&](SetsLookupLocals &f) {
            f.fl.enter(p, f_left), f.fr.enter(p, f_right), f.sl.enter(p, s_left);
            f.x.enter(p), f.t.enter(p), f.sr.enter(p);
            // Copies written back on success, as InOut and InOutShort are.
            f.stem.enter(p, stem_arg);
            p.give_back(f.stem.v(), stem_arg);
            f.flag.enter(p, flag_arg);
            p.give_back(f.flag.v(), flag_arg);
        },
        [&g = *ruleGlobals(self)](SetsLookupLocals &f) { return compoundSetsLookup(g, f); });
}

namespace {
auto specialCompounds(RuleGlobals &g, KeptLocals<13, 4> &f) {
    namespace S = et_cmpnd::L::special_compounds;
    KeptPtr &fl = f.ptr[0], &fr = f.ptr[1], &sl = f.ptr[2], &stem = f.ptr[3], &t = f.ptr[4],
            &x = f.ptr[5], &sr = f.ptr[6], &w2l = f.ptr[7], &w2r = f.ptr[8], &w3l = f.ptr[9],
            &w3r = f.ptr[10], &n1l = f.ptr[11], &n1r = f.ptr[12];
    KeptShort &v = f.num[0], &zero = f.num[1], &one_ = f.num[2], &minus1 = f.num[3];
    VarStruct *found = &g.found_word_ptr;
    auto give = [&](VarStruct *at, Short &level) {
        return call_ignoring(mark_word_stress, at, level);
    };
    auto firstWordStress = [&] { return seq(give(sl, zero), give(fl, one_)); };
    auto pairIs = [&](const Lit &l) { return exactly(fl, stem, t, l); };
    auto spelledW2 = [&](const Lit &l) { return spelled(w2l, w2r, t, l); };
    return std::make_tuple(
        action(put_i(zero, 0), put_i(one_, 1), put_i(minus1, -1)),
        // The words around the pair: W-2, W-3 before F, W+1 after S.
        test(prevWord(fl, w2l, w2r)),
        test(not_null(w2l), prevWord(w2l, w3l, w3r)),
        test(next_token(sl, kWord, nullptr, sr)),
        test(nextWord(sr, n1l, n1r)),
        // Two capitalised words of a name stressed on the first (White House).
        test(capitalised(sl),
             capitalised(fl),
             member(fl, stem, st::capital12),
             set(found, fl),
             firstWordStress(),
             succeed()),
        // A name before a capitalised word that leaves it the stress (Main
        // Street).
        test(capitalised(sl),
             call(is_proper_name, fl),
             levelAt(fl, v),
             is_ge(v, 0),
             member(sl, stem, st::capital2),
             set(found, fl),
             // but High Street, Upper Street and Lower Street keep the
             // stress on Street: they say where, as a description does.
             alt(exactly(fl, fr, t, S::high),
                 seq(scan_from(fl, kInp), alt(lit(S::upp), lit(S::low)), lit(S::er)),
                 firstWordStress()),
             succeed()),
        // An ordinal before Street (Fifth Street).
        test(capitalised(sl),
             exactly(sl, stem, t, S::street),
             member(fl, fr, st::ordinals),
             firstWordStress(),
             succeed()),
        // The last of three capitalised words (the Empire State Building).
        test(capitalised(sl),
             not_null(w2l),
             capitalised(w2l),
             alt(pairIs(S::state_building), pairIs(S::trade_center)),
             set(found, w2l),
             give(sl, zero),
             succeed()),
        // A building after a stressed capitalised name.
        test(scan_from(sl, kInp),
             lit(S::building),
             capitalised(fl),
             levelAt(fl, v),
             is_gt(v, 0),
             set(found, fl),
             firstWordStress(),
             succeed()),
        // A river after its name and an article; no state's name.
        test(capitalised(sl),
             exactly(sl, stem, t, S::river),
             alt(at(w2l, sub(wsub::def)), at(w3l, sub(wsub::def))),
             capitalised(fl),
             no(call(state_name_leftward, fl, fr)),
             alt(seq(exactly(fl, fr, t, S::red),
                     begins(n1l, S::valley),
                     set(found, fl),
                     give(fl, zero)),
                 firstWordStress()),
             succeed()),
        // New York: the stress on the second word, also over a stressed
        // capitalised word before (East New York).
        test(alt(exactly(sl, stem, t, S::york),
                 exactly(sl, stem, t, S::jersey),
                 exactly(sl, stem, t, S::orleans)),
             capitalised(fl),
             capitalised(sl),
             set(found, fl),
             give(fl, zero),
             opt(levelAt(w2l, v), is_gt(v, 0), capitalised(w2l), set(found, w2l), give(w2l, zero)),
             succeed()),
        test(pairIs(S::hot_dog), set(found, fl), firstWordStress(), succeed()),
        test(alt(pairIs(S::fast_lane), pairIs(S::hot_seat)),
             at(w2l, sub(wsub::def)),
             set(found, w2l),
             firstWordStress(),
             succeed()),
        // After ice cream (ice cream cone).
        test(endsWith(fr, x, t, S::ice_cream),
             position_sync(x, kInp, kWord),
             scan_from(sl, kInp),
             lit(S::cone),
             firstWordStress(),
             succeed()),
        test(not_null(w2l),
             exactly(w2l, stem, t, S::kind_of_thing),
             set(found, w2l),
             give(sl, zero),
             give(fl, zero),
             succeed()),
        // A title before a name.
        test(scan_from(fl, kInp), lit(S::mr), set(found, fl), give(fl, minus1), succeed()),
        // Both words keep their stress (ice cream), or the pair is left as
        // it is (apple pie).
        test(pairIs(S::ice_cream), set(found, fl), give(sl, one_), give(fl, one_), succeed()),
        test(pairIs(S::apple_pie), set(found, fl), succeed()),
        // so-called against so called.
        test(exactly(fl, fr, t, S::so),
             exactly(sl, stem, t, S::called),
             set(found, fl),
             alt(seq(scan_from(fr, kInp), lit(S::hyphen), firstWordStress()), give(fl, zero)),
             succeed()),
        // thank you, unstressed before very, after no thank is.
        test(
            pairIs(S::thank_you),
            set(found, fl),
            alt(seq(scan_from(stem, kInp), lit(S::very), give(fl, zero), give(sl, zero)),
                seq(alt(spelledW2(S::no), spelledW2(S::oh), spelledW2(S::and_), spelledW2(S::but_)),
                    set(found, w2l),
                    alt(begins(w2l, S::no_begin), give(w2l, zero)),
                    give(fl, zero)),
                firstWordStress()),
            succeed()),
        // A phrase of the pair alone (or after a conjunction, a preposition
        // or so): F is dealt with whether a case applies or not. A tag of an
        // auxiliary and a subject (can't he?, did you?) is left to the word
        // stress of tags, which stresses the auxiliary; skipped here, it
        // would never be reached.
        test(alt(atBoundary(fl, t),
                 seq(at(w2l, alt(catIn({wc::conj, wc::prep}), sub(wsub::so))), atBoundary(w2l, t))),
             not_null(sr),
             atBoundary(sr, t),
             no(seq(at(fl, cat(wc::aux), no(contr(wk::auxil))),
                    at(sl, alt(subIn({wsub::subj, wsub::subj_obj}), cat(wc::there))))),
             put(found, fl),
             alt(seq(at(fl, cat(wc::prep)),
                     alt(at(sl, cat(wc::dem)),
                         at(sl, sub(wsub::obj)),
                         exactly(sl, stem, t, S::home)),
                     give(fl, zero),
                     give(sl, one_)),
                 seq(alt(pairIs(S::bless_you), pairIs(S::excuse_me)),
                     no(spelledW2(S::to)),
                     firstWordStress())),
             succeed()),
        action(fail()));
}

}  // namespace

// A long list: its statements are kept with the instance.
int special_compounds(Rulix_This_Struct *self, VarStruct *f_left, VarStruct *f_right,
                      VarStruct *s_left, VarStruct *stem_arg) {
    Proc p(self, {kPhrase});
    return run_kept<13, 4>(
        p, {f_left, f_right, s_left, stem_arg}, [&g = *ruleGlobals(self)](KeptLocals<13, 4> &f) {
            return specialCompounds(g, f);
        });
}

namespace {
struct DestressLocals {
    KeptPtr fl, fr, sl, sr, stem, x, y, t, a, b;
    KeptShort count, flag, v, zero;
};
auto compoundDestress(RuleGlobals &g, DestressLocals &f) {
    namespace C = et_cmpnd::L::compound_destress;
    KeptPtr &fl = f.fl, &fr = f.fr, &sl = f.sl, &sr = f.sr, &stem = f.stem, &x = f.x, &y = f.y,
            &t = f.t, &a = f.a, &b = f.b;
    KeptShort &count = f.count, &flag = f.flag, &v = f.v, &zero = f.zero;
    auto setCategory = [&](VarStruct *l, VarStruct *r) {
        return seq(markOn(l, r, fld::word::category, wc::noun),
                   markOn(l, r, fld::word::subcat, wsub::non));
    };
    return std::make_tuple(
        test(is_null(fl), fail()),
        action(put_i(zero, 0), put(sl, &g.word_left), put(sr, &g.word_right)),
        repeat(action(put_i(flag, 0), put(stem, sr)),
               // The possessive or plural-possessive ending or a contraction
               // is no part of the stem (a word longer than it).
               test(alt(endsWith(sr, x, t, C::x27),
                        seq(endsWith(sr, y, t, C::s_C1), endsWith(y, x, t, C::x27)),
                        seq(endsWith(sr, y, t, C::d), endsWith(y, x, t, C::x27)),
                        seq(endsWith(sr, y, t, C::ll), endsWith(y, x, t, C::x27)),
                        seq(endsWith(sr, y, t, C::ve), endsWith(y, x, t, C::x27))),
                    left_of(sl, x, kInp),
                    put(stem, x)),
               test(call(special_compounds, fl, fr, sl, stem), add_i(count, 1), succeed()),
               test(levelAt(sl, v), is_le(v, 0), break_loop()),
               // e-mail; a suffix-like word or a particle joined to the word
               // before (child-like, water-proof, cover-up, go-betweens,
               // stand-by).
               test(alt(exactly(fl, sl, t, C::e_x2D),
                        seq(endsWith(sl, x, t, C::J),
                            alt(exactly(sl, stem, t, C::like),
                                exactly(sl, stem, t, C::wise),
                                exactly(sl, stem, t, C::fold),
                                seq(scan_from(sl, kInp), lit(C::proof)),
                                seq(scan_from(sl, kWord), cat(wc::prep)),
                                seq(endsWith(stem, x, t, C::s_C10),
                                    left_of(sl, x, kInp),
                                    member(sl, x, st::stress1_prepositions)),
                                exactly(sl, stem, t, C::by),
                                seq(endsWith(stem, x, t, C::s_C10), exactly(sl, x, t, C::by))))),
                    set_i(flag, 1)),
               or_break(alt(is_eq(flag, 1), call(compound_sets_lookup, fl, fr, sl, stem, flag))),
               test(is_ne(flag, 1), break_loop()),
               action(call_ignoring(mark_word_stress, sl, zero), add_i(count, 1)),
               test(member(sl, stem, st::nouns_in_compounds), setCategory(sl, sr)),
               // log in: the first word is the verb.
               test(alt(seq(scan_from(fl, kInp),
                            lit(C::log),
                            pass_token(),
                            alt(lit(C::in), lit(C::on)),
                            scan_position(t),
                            same_place(kInp, t, stem),
                            markOn(fl, fr, fld::word::category, wc::verb)),
                        seq(member(fl, fr, st::nouns_in_compounds), setCategory(fl, fr)))),
               // On to the pair before: F is the second word now.
               action(put(&g.found_word_ptr, fl),
                      put(&g.word_left, fl),
                      put(&g.word_right, fr),
                      put(sl, fl),
                      put(sr, fr)),
               test(no(prevWord(sl, a, b, true)), succeed()),
               test(prevWord(sl, a, b, true), put(fl, a), put(fr, b))),
        test(is_gt(count, 0), succeed()),
        action(fail()));
}
}  // namespace

// A long list: its statements are kept with the instance.
int compound_destress(Rulix_This_Struct *self, VarStruct *f_left, VarStruct *f_right,
                      VarStruct *count_arg) {
    Proc p(self, {kPhrase});
    return run_kept<DestressLocals>(
        p,
        [&](DestressLocals &f) {
            f.fl.enter(p, f_left), f.fr.enter(p, f_right);
            for (KeptPtr *local : {&f.sl, &f.sr, &f.stem, &f.x, &f.y, &f.t, &f.a, &f.b})
                local->enter(p);
            // The count starts as the argument's and is written back on
            // success, as an InOutShort is.
            f.count.enter(p, count_arg);
            p.give_back(f.count.v(), count_arg);
            for (KeptShort *local : {&f.flag, &f.v, &f.zero}) local->enter(p);
        },
        [&g = *ruleGlobals(self)](DestressLocals &f) { return compoundDestress(g, f); });
}
