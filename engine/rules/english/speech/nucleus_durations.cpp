// English nucleus durations: the nucleus of a syllable (its vowel, and
// under General American the glide or liquids after it), its start value
// from the vowel class, the phrase-medial or phrase-final lengthening, the
// adjustments, and the spread over the acoustic nucleus. Values in ms,
// factors as numerator/denominator; the contexts are the enuc and eq
// literals of english.lit.
#include <rules_english/speech.h>

#include "consonant_context.h"

using namespace engcons;

namespace {

namespace L = english::L::enuc;
namespace Q = english::L::eq;
namespace bk = val::phone_backness;

constexpr int kBack = fld::phone::backness;

// nucleus_dur := nucleus_dur * num / den.
auto times(RuleGlobals &g, double num, double den) {
    // Factors compound: a call scales whatever the rules before it left in nucleus_dur, so the
    // order of statements and the choice of a single alternative both matter. From 100, a factor
    // 12/10 followed by 75/100 leaves 90.
    return scale(&g.nucleus_dur, num, den);
}
auto start(RuleGlobals &g, double ms) {
    // This overwrites instead of scaling, so factors applied earlier are lost. start_dur needs
    // that because the previous syllable's value may still be there; dur_adjustments uses it once,
    // late, to fix 85 ms whatever the lengthening rules made of the value.
    return put_d(&g.nucleus_dur, ms);
}
// The nucleus's first phone (right of nucleus_start) / last phone (left of
// nucleus_end) / the phone after the nucleus / the one before it.
auto first_is(RuleGlobals &g, const Lit &l) {
    return right_is(&g.nucleus_start, l);
}
auto first_has(RuleGlobals &g, int field, int v) {
    return right_has(&g.nucleus_start, field, v);
}
auto last_is(RuleGlobals &g, const Lit &l) {
    // The scan goes leftward, so after a match it stands before the last phone. startDur relies on
    // this: it takes scan_position(at) straight after last_is to learn where a final r or l
    // begins.
    return left_is(&g.nucleus_end, l);
}
auto last_has(RuleGlobals &g, int field, int v) {
    return left_has(&g.nucleus_end, field, v);
}
auto at_last(RuleGlobals &g) {
    return scan_left_from(&g.nucleus_end, kPhone);
}
auto after_is(RuleGlobals &g, const Lit &l) {
    return right_is(&g.nucleus_end, l);
}
auto after_has(RuleGlobals &g, int field, int v) {
    return right_has(&g.nucleus_end, field, v);
}
auto at_after(RuleGlobals &g) {
    return scan_from(&g.nucleus_end, kPhone);
}
// The scan, leftward from nucleus_end, passes n phones and stands at the
// nucleus start: the nucleus is exactly n phones.
auto phones(RuleGlobals &g, VarStruct *w, int n) {
    // The count is exact because both bounds of many are n and the place reached is then compared
    // with nucleus_start. For the nucleus a y, two steps left from nucleus_end reach the start,
    // while one step stops before y and does not match. w is scratch and is written before the
    // comparison, so callers must not need its earlier value.
    return seq(at_last(g),
               many(n, n, pass_token()),
               scan_position(w),
               same_position(w, &g.nucleus_start, kPhone));
}
// A boundary of s directly after the nucleus.
auto boundary_after(RuleGlobals &g, VarStruct *tmp, int s) {
    return edge_right(&g.nucleus_end, tmp, s);
}
auto tense() {
    return field_is(kPhone, kManner, man::tense);
}
auto low() {
    return field_is(kPhone, kPlace, place::low);
}
auto vowel() {
    return field_is(kPhone, kClass, cls::vow);
}
// The phone at the scan is a consonant that is not voiced (passed).
auto voiceless_con() {
    return seq(field_is(kPhone, kClass, cls::con), without(kVoicing, kVoic));
}

}  // namespace

// Sets nucleus_start and nucleus_end by walking x from the start of the syllable to its first
// vowel, and records in dur_phrase_final which family of lengthening rules applies. It has to run
// before assign_eng_nuc_durs, which reads all three. Under General American the end pointer then
// moves right over a glide or a liquid and over one more liquid, so a nucleus found here has at
// most three phones.
int find_eng_nucleus(Rulix_This_Struct *self) {
    Proc p(self, {kSyll});
    RuleGlobals &g = G(self);
    Ptr x(p), e(p);
    // Besides testing that x lies before syll_end, this leaves the end of the phone at x in e. The
    // vowel search steps on from e, and take makes e the new nucleus_end, so neither may use e
    // before this test has matched. The bound also keeps out the r of k a r A when the syllable
    // ends after a.
    auto inSyllable = [&] {
        return seq(not_null(x), left_of(x, &g.syll_end), token_at(x, kPhone, e));
    };
    // Takes in the phone at x when it is of manner m.
    auto take = [&](int m) {
        return seq(next_start(&g.nucleus_end, kPhone, x),
                   inSyllable(),
                   phone_is(kManner, m),
                   put(&g.nucleus_end, e));
    };
    // Statements run in order: succeed() and fail() end the procedure, while a test that does not
    // match only leads on to the next statement. So a vowel with nothing to take in still reaches
    // the final succeed(). In b a y r d the alt takes y and the opt takes r; in b E r l the alt
    // takes r and the opt takes l. A glide after a liquid is not taken.
    return p.run(
        // A word before a pause is phrase-final for the nucleus timing: the
        // word set-up tested the phone after it (before the transitions,
        // which may put a transition phone there at the sentence's end).
        action(put_i(&g.dur_phrase_final, 0),
               opt(equal(&g.next_phone_match, &g.rule_true), put_i(&g.dur_phrase_final, 1)),
               next_start(&g.syll_start, kPhone, x)),
        while_(seq(inSyllable(), no(phone_is(kClass, cls::vow))), action(next_start(e, kPhone, x))),
        // No vowel (a consonant-only word): no nucleus to time, both
        // pointers at the syllable's start.
        test(no(inSyllable()),
             put(&g.nucleus_start, &g.syll_start),
             put(&g.nucleus_end, &g.syll_start),
             succeed()),
        action(put(&g.nucleus_start, x), token_at(x, kPhone, e), put(&g.nucleus_end, e)),
        test(equal(&g.current_dialect, &g.dialect_ga),
             alt(take(man::glid), take(man::liq)),
             opt(take(man::liq))),
        action(succeed()));
}

namespace {
// startDur builds its statements around references to these members, so the struct has to live as
// long as the statements do.
struct StartDurLocals {
    KeptPtr e, w, at, q1, q2, tmp;
    KeptDouble gd, md;
};
// A nucleus of one vowel gets its value from the first statement, which ends the procedure. A
// longer one gets a total and the length of its last phone from the second statement, and the last
// statement lays that length between at and nucleus_end. For a y r the total is 180, y is laid
// with 10 ms at once and r with 40 ms at the end.
auto startDur(RuleGlobals &g, StartDurLocals &f) {
    KeptPtr &e = f.e, &w = f.w, &at = f.at, &q1 = f.q1, &q2 = f.q2, &tmp = f.tmp;
    // The glide or liquid's part and the middle phone's, as insert_dur
    // takes them (doubles).
    KeptDouble &gd = f.gd, &md = f.md;
    VarStruct *kind = &g.dur_kind_pause;
    // This only notes the length; the last statement lays it. An alternative that calls it must
    // therefore also set at to the left edge of the nucleus's last phone. When no part was noted,
    // gd is zero and nothing is laid.
    auto glide_part = [&](double ms) { return put_d(gd, ms); };
    return std::make_tuple(
        // One vowel: its class.
        test(token_at(&g.nucleus_start, kPhone, e),
             phone_is(kClass, cls::vow),
             same_sync(e, &g.nucleus_end),
             made([&g, &tmp] {
                 // The order decides where classes overlap. x and X come first, so they get 70
                 // whatever their height and manner. Unstressed R gets 100 before the tense mid
                 // test, which gives stressed R its 120. The low test does not look at tenseness.
                 // A syllabic n or m gets 40 only when an n follows within the same word, as in b
                 // n n, and otherwise 100.
                 return alt(
                     seq(alt(first_is(g, L::phone_x), first_is(g, L::phone_X)), start(g, 70)),
                     seq(scan_from(&g.nucleus_start, kPhone),
                         no(tense()),
                         alt(seq(phone_is(kPlace, place::high), start(g, 75)),
                             seq(phone_is(kPlace, place::mid), start(g, 85)))),
                     seq(alt(seq(scan_from(&g.nucleus_start, kPhone),
                                 tense(),
                                 phone_is(kPlace, place::high)),
                             seq(first_is(g, Q::phone_R),
                                 scan_left_from(&g.nucleus_end, kPhone),
                                 phone_is(kStress, 0))),
                         start(g, 100)),
                     seq(scan_from(&g.nucleus_start, kPhone),
                         tense(),
                         phone_is(kPlace, place::mid),
                         start(g, 120)),
                     seq(first_has(g, kPlace, place::low), start(g, 130)),
                     seq(alt(first_is(g, L::phone_n), first_is(g, L::phone_m)),
                         alt(seq(no(boundary_after(g, tmp, kWord)),
                                 after_is(g, L::phone_n),
                                 start(g, 40)),
                             start(g, 100))));
             }),
             succeed()),
        // Otherwise the first of: a vowel and a glide; three phones (the
        // middle one 10 ms); a final r, a final l (by the vowel before it).
        test(alt(
            seq(phones(g, w, 2),
                at_last(g),
                phone_is(kManner, man::glid),
                pass_token(),
                scan_position(at),
                alt(seq(no(last_is(g, L::phone_w)), start(g, 130), glide_part(10)),
                    seq(start(g, 140), glide_part(20)))),
            seq(phones(g, w, 3),
                at_last(g),
                pass_token(),
                scan_position(at),
                prev_token(at, kPhone, q1, q2),
                put_d(md, 10),
                call(insert_dur, md.v(), q1.v(), q2.v(), kind),
                start(g, 180),
                glide_part(40)),
            seq(last_is(g, L::phone_r),
                scan_position(at),
                glide_part(40),
                alt(seq(alt(first_is(g, L::phone_I_L7), first_is(g, L::phone_U)), start(g, 125)),
                    seq(alt(first_is(g, L::phone_i),
                            first_is(g, L::phone_x),
                            first_is(g, L::phone_X),
                            first_is(g, L::phone_E)),
                        start(g, 130)),
                    seq(first_is(g, L::phone_A), start(g, 165)),
                    seq(alt(first_is(g, L::phone_a), first_is(g, L::phone_c)), start(g, 160)),
                    start(g, 150))),
            seq(last_is(g, L::phone_l),
                scan_position(at),
                glide_part(30),
                alt(seq(alt(first_is(g, L::phone_a), first_is(g, L::phone_E)), start(g, 160)),
                    seq(alt(first_is(g, L::phone_I_L15), first_is(g, L::phone_U)), start(g, 130)),
                    start(g, 140))))),
        // The glide or liquid that ends the nucleus lasts its part.
        test(when_on([](VarStruct *d) { return d->value.d != 0; }, gd.v()),
             call_ignoring(insert_dur, gd.v(), at.v(), &g.nucleus_end, kind)),
        action(succeed()));
}
}  // namespace

int start_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    return run_shared<StartDurLocals>(
        p,
        [&](StartDurLocals &f) {
            // The list has to name every KeptPtr of StartDurLocals: a pointer added to the struct
            // must be entered here too before the statements use it.
            for (KeptPtr *local : {&f.e, &f.w, &f.at, &f.q1, &f.q2, &f.tmp}) local->enter(p);
            f.gd.enter(p), f.md.enter(p);
        },
        [](Rulix_This_Struct *proto, StartDurLocals &f) {
            // The builder captures nothing and takes its globals from proto and its locals from f,
            // so no pointer that belongs to a single call of start_dur gets into the shared
            // statements.
            return startDur(*ruleGlobals(proto), f);
        });
}

// Lengthens the nucleus before a voiced consonant, or one marked plus_d in diaph_ghost, and fails
// without touching nucleus_dur before anything else. At most one factor is applied, because each
// matching test ends the procedure. A final A in a reduced word is left as it is, which is a
// success, not a failure.
int pre_voice_lengthening(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr tmp(p), w(p);
    // Syllables inside a word are tried first, so o, a low vowel or a final non-vowel there gets
    // 12/10 whether or not a coda follows. Before a coda the alternatives go from special to
    // general and end in 15/10: b E n t gives 12/10, b e n t 13/10, b A n d 14/10 and b E d 15/10.
    // For the 12/10 of an open syllable the stressed vowel must be the whole syllable: E1 before d
    // A gets it, while b E before d A falls to 11/10.
    return p.run(
        test(no(seq(at_after(g),
                    phone_is(kClass, cls::con),
                    alt(phone_is(kVoicing, kVoic),
                        phone_is(fld::phone::diaph_ghost, val::phone_diaph_ghost::plus_d)))),
             fail()),
        test(reduced_word(g), last_is(g, L::phone_A), succeed()),
        test(is_eq(&g.word_final_syll, 0),
             alt(last_is(g, Q::phone_o),
                 last_has(g, kPlace, place::low),
                 seq(at_last(g), no(vowel()))),
             times(g, 12, 10),
             succeed()),
        // A coda follows the nucleus.
        test(
            no(boundary_after(g, tmp, kSyll)),
            alt(seq(is_ne(&g.syll_stress, 1), times(g, 13, 10)),
                seq(is_le(&g.word_stress_level, 0),
                    right_is(&g.nucleus_start, L::phone_c_r),
                    scan_position(w),
                    same_position(w, &g.nucleus_end, kPhone),
                    times(g, 12, 10)),
                seq(at_after(g),
                    phone_is(kManner, man::nas),
                    pass_token(),
                    scan_position(w),
                    no(edge_right(w, tmp, kWord)),
                    voiceless_con(),
                    alt(seq(last_has(g, kManner, man::tense), times(g, 13, 10)), times(g, 12, 10))),
                seq(last_is(g, L::phone_A), after_has(g, kManner, man::nas), times(g, 14, 10)),
                times(g, 15, 10)),
            succeed()),
        // The nucleus ends the syllable: a stressed open syllable of one
        // lax vowel lengthens most.
        test(scan_from(&g.syll_start, kPhone),
             phone_is(kStress, 1),
             no(tense()),
             no(low()),
             pass_token(),
             scan_position(w),
             same_position(w, &g.syll_end, kPhone),
             times(g, 12, 10),
             succeed()),
        action(times(g, 11, 10), succeed()));
}

// Applies only when the nucleus itself ends the word, so a coda such as the d of b E d makes it
// fail. The tests exclude one another through succeed(), which leaves at most one factor: a tense
// vowel is settled before the offglide, the stressed liquid and c are looked at.
int word_final_lengthening(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // A last vowel that is lax and is neither c nor R matches none of the tests and keeps its
    // duration, as in b E1. For tense vowels 14/10 is the general case; no stress, or stress 2 on
    // u, lowers it to 12/10.
    return p.run(
        test(no(same_position(&g.nucleus_end, &g.syll_word_end, kPhone)), fail()),
        test(last_has(g, kManner, man::tense),
             alt(seq(last_has(g, kStress, 0), times(g, 12, 10)),
                 seq(last_has(g, kStress, 2), last_is(g, Q::phone_u), times(g, 12, 10)),
                 times(g, 14, 10)),
             succeed()),
        test(alt(last_has(g, kClass, cls::glide), last_is(g, Q::phone_R)),
             times(g, 15, 10),
             succeed()),
        test(at_last(g), no(phone_is(kStress, 0)), no(vowel()), times(g, 14, 10), succeed()),
        test(last_is(g, L::phone_c), times(g, 12, 10)),
        action(succeed()));
}

// Fails at once in a phrase-final word, which lets assign_eng_nuc_durs go on to phrase_final_dur.
// The unstressed syllable of a reduced word also ends in fail(), although its factor may have been
// applied and stays. phrase_final_dur is then tried, but dur_phrase_final is 0 and it changes
// nothing.
int phrase_medial_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr tmp(p);
    // The results of the two lengthening procedures are ignored because each fails when its
    // context is absent, and that must not stop the other. Their factors multiply where both
    // apply. The 75/100 for a reduced word comes on top, so a final E1 without lengthening goes
    // from 100 to 75.
    return p.run(
        test(is_eq(&g.dur_phrase_final, 1), fail()),
        // An unstressed syllable of a reduced word: one factor at most, and
        // the phrase-final rules do not apply either.
        test(is_eq(&g.syll_stress, 0),
             reduced_word(g),
             opt(alt(seq(at_after(g), phone_is(kVoicing, kVoic), phone_is(kClass, cls::con)),
                     after_is(g, Q::phone_F),
                     boundary_after(g, tmp, kWord)),
                 times(g, 12, 10)),
             fail()),
        action(call_ignoring(pre_voice_lengthening), call_ignoring(word_final_lengthening)),
        test(reduced_word(g), times(g, 75, 100)),
        action(succeed()));
}

namespace {

// The word goes on for two more syllables after this one.
auto two_more(RuleGlobals &g, VarStruct *w, VarStruct *tmp) {
    // Syllables are scanned in their own stream, so the word edge has to be checked before each
    // step; without that, a syllable of the next word would count. In b E t x t A, seen from b E,
    // both steps succeed; in b E t x the second check finds the word's end.
    return seq(no(edge_right(&g.syll_end, tmp, kWord)),
               scan_from(&g.syll_end, kSyll),
               pass_token(),
               scan_position(w),
               no(edge_right(w, tmp, kWord)),
               pass_token());
}

}  // namespace

namespace {
struct PfWordFinalSyllLocals {
    // at marks the left edge of a final r, and fifty holds the 50 ms that stretch_to receives as a
    // variable.
    KeptPtr w, tmp, at;
    KeptDouble fifty;
};
// Fails only for a syllable that does not end its word. An unstressed one is settled by the second
// statement, and any other by the first matching alternative of the third, whose last entry is an
// unconditional 20/10. So past the first statement the procedure always applies exactly one factor
// and succeeds.
auto pfWordFinalSyllStatements(RuleGlobals &g, PfWordFinalSyllLocals &f) {
    KeptPtr &w = f.w, &tmp = f.tmp, &at = f.at;
    KeptDouble &fifty = f.fifty;
    // By the time this is asked, an earlier alternative has taken the nuclei that begin with a lax
    // vowel that is not low. What still matches here is a single low lax vowel under stress 2,
    // which gets 17/10 instead of 19/10.
    auto one_lax = [&] {
        return seq(phones(g, w, 1),
                   first_has(g, kClass, cls::vow),
                   no(seq(scan_from(&g.nucleus_start, kPhone), tense())));
    };
    // The order is part of the rule. A voiceless coda, also after a nasal, is tested before the
    // general lax case, so b E t gets 18/10 and not the 25/10 of b E d. Before r at the word's
    // end, or before a voiced obstruent that ends it, a low vowel that is not front gets 20/10 and
    // others 19/10: a r gives 200 from 100, A r and E r d give 190.
    return std::make_tuple(
        test(is_eq(&g.word_final_syll, 0), fail()),
        test(is_eq(&g.syll_stress, 0),
             alt(seq(phones(g, w, 2), times(g, 12, 10)),
                 seq(alt(seq(at_after(g), phone_is(kVoicing, kVoic), stop_or_fric()),
                         after_has(g, kManner, man::nas)),
                     times(g, 16, 10)),
                 times(g, 14, 10)),
             // A final r of a longer nucleus keeps 50 ms of it.
             opt(last_is(g, L::phone_r),
                 scan_position(at),
                 no(same_position(at, &g.nucleus_start, kPhone)),
                 put_d(fifty, 50),
                 stretch_to(stm::Ms, at, &g.nucleus_end, fifty)),
             succeed()),
        test(alt(
            seq(reduced_word(g),
                alt(no(in_stream(&g.nucleus_end, kWord)),
                    seq(first_is(g, L::phone_u), edge_here(w, tmp, kWord))),
                times(g, 17, 10)),
            seq(alt(seq(at_after(g), voiceless_con()),
                    seq(at_after(g), phone_is(kManner, man::nas), pass_token(), voiceless_con())),
                alt(seq(phones(g, w, 1),
                        scan_from(&g.nucleus_start, kPhone),
                        no(tense()),
                        no(low()),
                        times(g, 18, 10)),
                    times(g, 16, 10))),
            seq(alt(last_is(g, L::phone_r), last_is(g, L::phone_l)),
                alt(phones(g, w, 2), phones(g, w, 3)),
                alt(seq(phones(g, w, 2),
                        last_is(g, L::phone_r),
                        alt(boundary_after(g, tmp, kWord),
                            seq(at_after(g),
                                phone_is(kVoicing, kVoic),
                                without(kSonority, kSon),
                                edge_here(w, tmp, kWord))),
                        alt(seq(scan_from(&g.nucleus_start, kPhone),
                                low(),
                                no(phone_is(kBack, bk::front)),
                                times(g, 20, 10)),
                            times(g, 19, 10))),
                    seq(last_is(g, L::phone_l),
                        alt(seq(at_last(g), pass_token(), phone_is(kStress, 1), tense()),
                            seq(at_last(g), pass_token(), low())),
                        times(g, 18, 10)),
                    times(g, 17, 10))),
            seq(scan_from(&g.nucleus_start, kPhone),
                no(tense()),
                no(low()),
                alt(seq(is_eq(&g.syll_stress, 1), times(g, 25, 10)), times(g, 22, 10))),
            seq(is_eq(&g.syll_stress, 2), alt(seq(one_lax(), times(g, 17, 10)), times(g, 19, 10))),
            times(g, 20, 10))),
        action(succeed()));
}
}  // namespace

int pf_word_final_syll(Rulix_This_Struct *self) {
    Proc p(self, {});
    return run_shared<PfWordFinalSyllLocals>(
        p,
        [&](PfWordFinalSyllLocals &f) {
            for (KeptPtr *local : {&f.w, &f.tmp, &f.at}) local->enter(p);
            f.fifty.enter(p);
        },
        [](Rulix_This_Struct *proto, PfWordFinalSyllLocals &f) {
            return pfWordFinalSyllStatements(*ruleGlobals(proto), f);
        });
}

// Meant to be called after pf_word_final_syll has failed, since it tests only the stress and not
// the place in the word. It fails for any stress but 1 before changing anything, and otherwise
// succeeds with at most one factor.
int pf_non_final_1stress_syll(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr w(p), w2(p), tmp(p);
    // In the second alternative, a stressed first vowel with r, l or w after it and two more
    // syllables matches without any factor: a1 r t x t A stays at 100, while a1 r t x becomes 120.
    // That empty match keeps the later alternatives from lengthening it. Likewise b E gets 13/10
    // with two syllables to come but 14/10 with one.
    return p.run(
        test(is_ne(&g.syll_stress, 1), fail()),
        test(alt(seq(phones(g, w, 1),
                     scan_from(&g.nucleus_start, kPhone),
                     no(tense()),
                     no(phone_is(kBack, bk::cent)),
                     no(low()),
                     alt(seq(two_more(g, w2, tmp), times(g, 13, 10)), times(g, 14, 10))),
                 seq(scan_from(&g.nucleus_start, kPhone),
                     pass_token(),
                     alt(lit(L::phone_r), lit(L::phone_l), lit(L::phone_w)),
                     alt(seq(first_has(g, kStress, 1), two_more(g, w2, tmp)), times(g, 12, 10))),
                 seq(last_is(g, L::phone_y),
                     alt(seq(after_has(g, kVoicing, kVoic), times(g, 14, 10)), times(g, 11, 10))),
                 seq(phones(g, w, 1),
                     first_has(g, kPlace, place::low),
                     no(after_has(g, kVoicing, kVoic)),
                     times(g, 12, 10)),
                 seq(at_last(g), phone_is(kPlace, place::mid), tense(), times(g, 12, 10)),
                 seq(at_last(g), alt(tense(), low()), two_more(g, w2, tmp), times(g, 11, 10)),
                 seq(phones(g, w, 3), times(g, 12, 10)),
                 times(g, 14, 10))),
        action(succeed()));
}

int phrase_final_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // A called procedure must not change nucleus_dur before it fails, or two factors would add up
    // here. Both keep to this, as their only fail() is in their first statement. The 11/10 is left
    // for syllables that are neither word-final nor of stress 1.
    return p.run(test(is_eq(&g.dur_phrase_final, 0), fail()),
                 test(call(pf_word_final_syll), succeed()),
                 test(call(pf_non_final_1stress_syll), succeed()),
                 action(times(g, 11, 10), succeed()));
}

namespace {
// Unlike the lengthening procedures, these three tests do not end the procedure, so their factors
// can combine: a destressed word's vowel after an aspirated release goes from 100 to 90 and then
// to 81. Within a test only the first matching alternative counts.
auto durAdjustments(RuleGlobals &g, KeptLocals<2> &f) {
    KeptPtr &w = f.ptr[0], &tmp = f.ptr[1];
    // In the last test the order again goes from special to general: the x of the word matched by
    // L::from is reset to 85, A of a reduced word gets 8/10, and only the rest gets 9/10. Because
    // of that reset, a factor meant to hold for this x would have to come after it.
    return std::make_tuple(
        test(alt(seq(is_eq(&g.syll_stress, 1),
                     no(boundary_after(g, tmp, kSyll)),
                     at_after(g),
                     phone_is(kVoicing, kVoic),
                     phone_is(kManner, man::fric),
                     times(g, 11, 10)),
                 seq(phones(g, w, 2), first_has(g, kStress, 2), times(g, 9, 10)),
                 seq(at_last(g),
                     low(),
                     phone_is(kStress, 0),
                     no(edge_right(&g.syll_end, tmp, kWord)),
                     scan_from(&g.syll_end, kSyll),
                     lit(L::syllable_1_0),
                     scan_position(w),
                     no(edge_right(w, tmp, kWord)),
                     pass_token(),
                     times(g, 9, 10)),
                 seq(alt(last_has(g, kStress, 1), last_is(g, L::phone_u)),
                     no(boundary_after(g, tmp, kWord)),
                     at_after(g),
                     alt(vowel(), phone_is(kManner, man::glid)),
                     phone_is(kStress, 0),
                     alt(seq(last_has(g, kStress, 0), last_is(g, Q::phone_R), times(g, 11, 10)),
                         seq(at_last(g), phone_is(kPlace, place::high), tense(), times(g, 11, 10)),
                         seq(phones(g, w, 2),
                             scan_from(&g.nucleus_start, kPhone),
                             no(phone_is(kPlace, place::high)),
                             last_is(g, L::phone_l),
                             times(g, 11, 10)),
                         times(g, 12, 10))))),
        // After an aspirated release the vowel is shorter.
        test(left_has(&g.nucleus_start, fld::phone::transition, val::phone_transition::asp),
             times(g, 9, 10)),
        test(is_le(&g.word_stress_level, 0),
             alt(seq(last_is(g, L::phone_x),
                     scan_from(&g.word_start, kInp),
                     lit(L::from),
                     start(g, 85)),
                 seq(reduced_word(g), last_is(g, L::phone_A), times(g, 8, 10)),
                 times(g, 9, 10))),
        action(succeed()));
}
}  // namespace

int dur_adjustments(Rulix_This_Struct *self) {
    Proc p(self, {});
    return run_shared<2>(p, {}, [](Rulix_This_Struct *proto, KeptLocals<2> &f) {
        return durAdjustments(G(proto), f);
    });
}

// Needs the pointers and dur_phrase_final from find_eng_nucleus, and the syllable and word
// variables that the rules read. When that procedure found no vowel, both pointers are at the same
// place and this one succeeds without touching nucleus_dur.
int assign_eng_nuc_durs(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // The order is fixed: start_dur sets the value, one family of rules scales it, the adjustments
    // scale or reset it, and distribute_nucdur comes last so that it works on the final value. A
    // stressed b E d starts at 85 and becomes 127.5 inside a phrase (15/10) or 212.5 at its end
    // (25/10).
    return p.run(
        // No vowel: nothing to time.
        test(alt(is_null(&g.nucleus_start), same_sync(&g.nucleus_start, &g.nucleus_end)),
             succeed()),
        action(call_ignoring(start_dur),
               alt(call(phrase_medial_dur), call_ignoring(phrase_final_dur)),
               call_ignoring(dur_adjustments),
               call_ignoring(distribute_nucdur),
               succeed()));
}
