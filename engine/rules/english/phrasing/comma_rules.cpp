// English commas: which commas make no break (a city and its state, a
// series of adjectives before a noun, a repeated intensifier, a few fixed
// pairs), and, for a comma that does, whether the phrase before it leads
// on (an opening conjunction, an introductory clause or short phrase, a
// day before a month): a high boundary tone, after a day a short pause.
#include <rules_english/phrasing.h>
#include <rules_english/word_classes.h>

#include "phrase_rules.h"

using namespace rk;
using namespace english_phrasing;

namespace {

// The phrase being built gets a high boundary tone.
auto highBoundary(RuleGlobals &g) {
    // Writes only the tone field of the current phrase's token. The short pause after a day is set
    // apart from it, in day_month.
    return put_var_field(g.cur_phrase_token.ptr(),
                         stm::inton_phr,
                         fld::inton_phr::bound_tone,
                         val::inton_phr_bound_tone::hb);
}

// K leaves the phrase stream (the words on both sides are one phrase).
auto joinAt(VarStruct *k) {
    // Deletes the boundary from the phrase stream only. K stays usable as a position afterwards,
    // and prenom_adj_series relies on that when it goes on searching rightward from K.
    return seq(left_at(k), delete_sync(kPhrase));
}

}  // namespace

// Both calls ignore their result, so a stretch that does not lead on still goes to
// insert_comma_phrase, and the rule as a whole succeeds either way. The order matters:
// continuation_phrase sets the tone and the pause before insert_comma_phrase runs.
int apply_eng_comma_rules(Rulix_This_Struct *self, VarStruct *stretch_left,
                          VarStruct *stretch_right) {
    Proc p(self, {});
    Ptr a(p, stretch_left), b(p, stretch_right);
    return p.run(action(call_ignoring(continuation_phrase, a, b),
                        call_ignoring(insert_comma_phrase, a, b),
                        succeed()));
}

// Decides from the first words of the stretch a .. b, b being the comma, whether the phrase leads
// on. An empty stretch fails at once. A conjunction must fill the stretch, alone ("but,") or with
// one wh word after it ("and why,"), while day_month looks only at the words next to b.
int continuation_phrase(Rulix_This_Struct *self, VarStruct *stretch_left,
                        VarStruct *stretch_right) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr a(p, stretch_left), b(p, stretch_right), fl(p), fr(p), nl(p), nr(p);
    Short found(p);
    // After a pick-up word F moves on by one word, but a still marks the start of the stretch.
    // subordinate_clause needs both: it tests the position of a and the class of F. If no word
    // follows the pick-up word, F stays where it was.
    return p.run(
        test(nextWord(a, fl, fr), set_i(found, 1)),
        test(is_eq(found, 0), fail()),
        test(alt(seq(at(fl, cat(wc::conj)),
                     alt(same_position(fr, b, kWord),
                         seq(nextWord(fr, nl, nr),
                             at(nl, cat(wc::wh)),
                             same_position(nr, b, kWord)))),
                 call(day_month, b)),
             highBoundary(g),
             succeed()),
        // F: the first word, or the one after a pick-up word.
        test(call(is_pick_up_word, fl, fr), nextWord(fr, nl, nr), put(fl, nl), put(fr, nr)),
        test(alt(call(subordinate_clause, a, fl, fr, b),
                 call(short_continuation_phrase, a, fl, fr, b)),
             highBoundary(g),
             succeed()));
}

// Matches a day that ends right at the comma and a month right after it, as in "on Tuesday,
// March"; words before the day do not matter. The pause is written last, so a partial match leaves
// phrase_pause alone. The high tone is left to the caller.
int day_month(Rulix_This_Struct *self, VarStruct *stretch_right) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr b(p, stretch_right), dl(p), dr(p), ml(p), mr(p);
    return p.run(test(prevWord(b, dl, dr),
                      same_position(dr, b, kWord),
                      inSet(dl, dr, st::days_of_the_week),
                      nextWord(b, ml, mr),
                      inSet(ml, mr, st::months),
                      put(&g.phrase_pause, &g.pause_short),
                      succeed()));
}

// Judges the clause by its opening word alone, so its length up to the comma plays no part. The
// stretch must begin where the word scan began, which rules out a subordinate clause that comes
// after an earlier stretch.
int subordinate_clause(Rulix_This_Struct *self, VarStruct *stretch_left, VarStruct *first_left,
                       VarStruct *first_right, VarStruct *) {
    namespace L = et_phr::L::subordinate_clause;
    namespace F = et_phr::F::subordinate_clause;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr a(p, stretch_left), fl(p, first_left), fr(p, first_right), t(p), x(p);
    return p.run(test(no(same_position(a, &g.word_scan_start, kWord)), fail()),
                 test(alt(at(fl, sub(wsub::subord)),
                          spelledOneOf(fl, fr, t, F::openers),
                          seq(at(fl, cat(wc::wh)), endsWith(fr, x, t, L::ever))),
                      succeed()));
}

// Sorts the stretch by its length from F to the comma: one, two or three words, and a longer one
// matches nothing. One or two words are settled in their own test, by success or failure; three
// words must start with a preposition and be in the table as a whole.
int short_continuation_phrase(Rulix_This_Struct *self, VarStruct *, VarStruct *first_left,
                              VarStruct *first_right, VarStruct *stretch_right) {
    namespace L = et_phr::L::short_continuation_phrase;
    namespace F = et_phr::F::short_continuation_phrase;
    Proc p(self, {kPhrase});
    Ptr fl(p, first_left), fr(p, first_right), b(p, stretch_right), t(p), gl(p), gr(p), hl(p),
        hr(p);
    auto f = [&](const Lit &l) { return spelled(fl, fr, t, l); };
    auto object = [&] { return at(gl, sub(wsub::obj)); };
    auto objects = [&] { return alt(object(), at(gl, sub(wsub::subj_obj))); };
    // In the two-word case "for", "to" and "in" each decide alone: "for me," succeeds by the
    // pronoun's class, and a pair that fails there is not looked up in the two-word table. The
    // table lookups run from fl to gr or hr, so they match the phrase as one entry.
    return p.run(
        test(same_position(fr, b, kWord),
             alt(seq(inSet(fl, fr, st::one_word_continuation_phrases), succeed()), fail())),
        test(nextWord(fr, gl, gr),
             same_position(gr, b, kWord),
             alt(seq(f(L::w_for),
                     alt(seq(alt(objects(), spelledOneOf(gl, gr, t, F::for_what)), succeed()),
                         fail())),
                 seq(f(L::to), alt(seq(objects(), succeed()), fail())),
                 seq(f(L::in),
                     alt(seq(inSet(gl, gr, st::in_continuation_phrases), succeed()), fail())),
                 seq(inSet(fl, gr, st::two_word_continuation_phrases), succeed()),
                 fail())),
        test(at(fl, cat(wc::prep)),
             nextWord(fr, gl, gr),
             nextWord(gr, hl, hr),
             same_position(hr, b, kWord),
             inSet(fl, hr, st::three_word_continuation_phrases),
             succeed()));
}

// Tries the three rules in turn and stops at the first that succeeds. Success does not prove that
// the boundary is gone: prenom_adj_series and city_state also succeed in cases where they leave it
// in place.
int eng_non_phrasal_comma(Rulix_This_Struct *self, VarStruct *boundary) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr k(p, boundary), bl(p), br(p), al(p), ar(p);
    // These point into the globals, so the neighbours found here outlast the call. They are nulled
    // first and filled only when both words exist and the left one ends at K; a null nl then keeps
    // the first and last rules from running.
    VarStruct *pl = &g.prev1_left, *nl = &g.next1_left, *nr = &g.next1_right;
    return p.run(action(put_null(pl), put_null(nl), put_null(nr)),
                 test(prevWord(k, bl, br),
                      same_position(br, k, kWord),
                      nextWord(k, al, ar),
                      put(pl, bl),
                      put(nl, al),
                      put(nr, ar)),
                 test(alt(seq(not_null(nl), call(misc_non_phrasal_comma, k, nl, nr)),
                          call(prenom_adj_series, k),
                          seq(not_null(nl), call(city_state, pl, k, nl, nr))),
                      succeed()));
}

// Each rule that matches joins at K by itself; the rest fail, so the caller can try its next rule.
// Once the word before K is an intensifier, "oh" or "well", the word after it settles the matter:
// "very, very" joins, "very, old" fails.
int misc_non_phrasal_comma(Rulix_This_Struct *self, VarStruct *boundary, VarStruct *after_left,
                           VarStruct *after_right) {
    namespace L = et_phr::L::misc_non_phrasal_comma;
    namespace F = et_phr::F::misc_non_phrasal_comma;
    Proc p(self, {});
    Ptr k(p, boundary), al(p, after_left), ar(p, after_right), t(p), bl(p), br(p), e(p);
    auto wa = [&](const Lit &l) { return spelled(al, ar, t, l); };
    auto wb = [&](const Lit &l) { return spelled(bl, br, t, l); };
    // Wa is the whole rest of the phrase.
    auto endsPhrase = [&] {
        // Takes the first phrase boundary at or after the end of Wa and requires it to be at that
        // very end; one more word in between makes the test fail.
        return seq(sync_at_or_right(ar, kPhrase, e), same_position(ar, e, kWord));
    };
    // The word before K is optional here, because the first two rules look only at what follows K.
    return p.run(action(opt(prevWord(k, bl, br))),
                 test(spelledOneOf(al, ar, t, F::rest), endsPhrase(), joinAt(k), succeed()),
                 test(scan_from(al, kInp),
                      field_is(kInp, fld::inp::letcase, val::inp_letcase::upper),
                      inSet(al, ar, st::non_phrasal_qualifiers),
                      joinAt(k),
                      succeed()),
                 test(at(bl, sub(wsub::very)),
                      alt(seq(at(al, sub(wsub::very)), joinAt(k), succeed()), fail())),
                 test(wb(L::oh), alt(seq(wa(L::no), joinAt(k), succeed()), fail())),
                 test(wb(L::well), alt(seq(wa(L::well), joinAt(k), succeed()), fail())),
                 action(fail()));
}

// Handles the whole series from its first comma. In "big, old, red house" K follows "big", last
// moves from the end of "old" to the end of "red", the noun "house" confirms the series, and both
// boundaries go in one call. It fails only when no adjective ends at K; a series that is not
// confirmed succeeds with its boundaries kept.
int prenom_adj_series(Rulix_This_Struct *self, VarStruct *boundary) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr k(p, boundary), bl(p), br(p), al(p), ar(p), last(p), t(p), q(p), nl(p), nr(p);
    // Nothing is deleted until the noun, or a word of category undef, is found with no boundary
    // before it. q, the first phrase boundary after the last adjective, must be found before the
    // deletions, since it is what stops the final loop: each pass deletes the nearest boundary t
    // until t is q itself.
    return p.run(
        test(no(seq(prevWord(k, bl, br), same_position(br, k, kWord), at(bl, cat(wc::adj)))),
             fail()),
        test(nextWord(k, al, ar)),
        test(no(at(al, cat(wc::adj))), succeed()),
        action(put(last, ar)),
        // The series: each adjective after a boundary inside the major
        // phrase joins it.
        while_(seq(atBoundary(last, t),
                   no(same_position(last, &g.major_phrase_end, kWord)),
                   nextWord(last, nl, nr),
                   at(nl, cat(wc::adj))),
               action(put(last, nr))),
        test(atBoundary(last, t), succeed()),
        test(nextWord(last, nl, nr),
             at(nl, alt(cat(wc::noun), cat(wc::undef))),
             sync_at_or_right(last, kPhrase, q),
             joinAt(k),
             // Then every boundary after K and before q.
             while_(seq(sync_at_or_right(k, kPhrase, t), left_of(t, q)),
                    action(left_at(t), delete_sync(kPhrase)))),
        action(succeed()));
}

// Fails only if no state name follows K. Otherwise it succeeds, and the boundary is removed only
// in the last action, as for "Boston, Massachusetts"; each test before that is an exception that
// keeps the break.
int city_state(Rulix_This_Struct *self, VarStruct *before_left, VarStruct *boundary,
               VarStruct *after_left, VarStruct *after_right) {
    namespace L = et_phr::L::city_state;
    Proc p(self, {});
    Ptr bl(p, before_left), k(p, boundary), al(p, after_left), ar(p, after_right), t(p), xl(p),
        xr(p), yl(p), yr(p);
    auto wa = [&](const Lit &l) { return spelled(al, ar, t, l); };
    // The exceptions must come before the join: no capitalised word before K, "Washington"
    // followed by "Post" or preceded by "mister", "Georgia Tech", a state name before K as in a
    // list of states ("Texas, Georgia"), and a word before K that follows "dear", as in a
    // greeting.
    return p.run(test(no(call(state_name_rightward, al, ar)), fail()),
                 test(no(seq(not_null(bl),
                             scan_from(bl, kInp),
                             field_is(kInp, fld::inp::letcase, val::inp_letcase::upper))),
                      succeed()),
                 test(wa(L::washington),
                      alt(seq(nextWord(ar, xl, xr), spelled(xl, xr, t, L::post)),
                          spelled(bl, k, t, L::mister)),
                      succeed()),
                 test(wa(L::georgia), nextWord(ar, xl, xr), spelled(xl, xr, t, L::tech), succeed()),
                 test(call(state_name_leftward, bl, k), succeed()),
                 test(prevWord(bl, yl, yr), spelled(yl, yr, t, L::dear), succeed()),
                 action(joinAt(k), succeed()));
}
