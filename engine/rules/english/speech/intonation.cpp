// English intonation: the pitch accents (two targets each, a prenuclear
// accent also a deferred third), the phrase-initial target, the level and
// accents after the nucleus, the phrase tone and the boundary tone. A
// target is an anchor, a time (percent of the anchor's range) and an F0
// (percent of the window above the declined baseline); insert_f0 places it.
#include <cmath>

#include <mandarin/engine_instance.h>
#include <rules_english/speech.h>
#include <rulix/rulekit.h>
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include "english_literals.h"
#include "vowel_rules.h"

// What the tone rules use of the intonation pass.
int insert_f0(Rulix_This_Struct *self, VarStruct *p, VarStruct *pos, VarStruct *level);
// Takes a target's time by pointer. The prenuclear rules call it after the opening has settled T1
// and before T1 is inserted, so the value it leaves in T1 is the one placed.
int shift_tone(Rulix_This_Struct *self, VarStruct *pos);
int realize_prenucl_tone(Rulix_This_Struct *self);

using namespace rk;

namespace {

namespace L = english::L::eton;
constexpr int kPhone = stm::phone;
constexpr int kSyll = stm::syllable;
constexpr int kWord = stm::word;
namespace cls = val::phone_class;
namespace man = val::phone_manner_of_artic;
// A null for put_ptr. eng_phr_initial_F0 clears `first` with it, so that not_null(first) can later
// tell whether a stressed syllable was found.
RObj none() {
    return nullptr;
}

// Arithmetic on the 16-bit locals and rule variables, in double, truncated.
auto let(VarStruct *v, int x) {
    // Builds a step and assigns nothing yet. The store happens when the rule reaches the step, so
    // its place in the list decides which value a later step sees.
    return put_i(v, x);
}
template <class F>
auto compute(VarStruct *v, F f) {
    // v->sval is read when the step runs, so f works on whatever earlier steps left there.
    // Truncation goes toward zero: 12.5 becomes 12 and -12.5 becomes -12.
    return run([v, f] { setShort(*v, static_cast<int>(std::trunc(f(v->sval)))); });
}

// The working values of one tone rule together with the pieces its rule text is built from. T1/F1
// to T3/F3 are time and F0 pairs private to the call; whatever must outlast the call goes into g.
// The methods return steps and conditions, which read g and the locals when the rule runs and not
// when it is built.
struct Tones {
    RuleGlobals &g;
    Short T1, F1, T2, F2, T3, F3;
    // Scratch shared by the counting conditions below. Each new count overwrites it, so a
    // comparison has to follow its count directly.
    Short n;  // a count

    Tones(Proc &p, RuleGlobals &globals)
        : g(globals), T1(p), F1(p), T2(p), F2(p), T3(p), F3(p), n(p) {}

    // Sets the first two targets and leaves T3 and F3 alone; a rule that uses the third pair sets
    // it itself, as eng_nucl_low_star_high_tone does.
    auto init(int t1, int f1, int t2, int f2) {
        return seq(let(T1, t1), let(F1, f1), let(T2, t2), let(F2, f2));
    }
    // The anchors.
    VarStruct *t1() { return &g.t1_ptr; }
    VarStruct *t2() { return &g.t2_ptr; }
    // The result of insert_f0 is dropped, so the steps after the insertion do not depend on it.
    // The time and F0 must be final by now: a later change to t or f needs another insert.
    auto insert(VarStruct *anchor, Short &t, Short &f) {
        return call_ignoring(insert_f0, anchor, t, f);
    }

    // Flags and codes.
    auto yes(VarStruct *flag) { return equal(flag, &g.rule_true); }
    auto initial_word() { return yes(&g.phrase_initial_word); }
    auto final_word() { return yes(&g.phrase_final_word); }
    // Compared with a code of its own and not with rule_true, so yes() does not fit here.
    auto final_syll() { return equal(&g.phrase_final_syll, &g.pf_syll_1); }
    auto kind(VarStruct *k) { return equal(&g.phrase_inton_class, k); }
    auto exclamation() { return kind(&g.phr_exclamative); }
    auto question() { return kind(&g.phr_interrogative); }
    auto continuation() { return kind(&g.phr_continuation); }
    auto nuclear(VarStruct *code) { return equal(&g.nuclear_tone_code, code); }
    auto no_nucleus() { return nuclear(&g.phr_none); }
    auto nuclear_word() { return equal(&g.nuc_word_position, &g.position_at); }
    auto postnuclear() { return equal(&g.syll_position, &g.position_after); }
    auto high_phrase_tone() { return equal(&g.phrase_tone_code, &g.tone_high); }
    auto break_index_above(int k) { return is_gt(&g.phrase_bk_index, k); }
    auto break_index(int k) { return is_eq(&g.phrase_bk_index, k); }
    auto word_stress_above(int k) { return is_gt(&g.word_stress_level, k); }
    auto word_stress(int k) { return is_eq(&g.word_stress_level, k); }

    // The common scalings of an F0 value.
    auto postnuclear_scaling(Short &f, double share = 1.0) {
        // The step outlives this call, so it captures a plain pointer to the globals and reads the
        // level and scale when it runs. With first_postnuc_value 25 and postnuc_level_scale 20, an
        // F0 of 100 becomes 25 + 100 * 20 / 100 = 45, and with share 0.5 it becomes 35. Before and
        // on the nucleus the value stays as it is.
        RuleGlobals *gp = &g;
        return opt(postnuclear(), compute(f.v(), [gp, share](double x) {
                       return gp->first_postnuc_value.sval +
                              x * (gp->postnuc_level_scale.sval * share) / 100.0;
                   }));
    }
    // From word stress level 3 up the F0 grows by a fifth: 100 becomes 120 and 115 becomes 138.
    // Callers scale for the postnuclear level first, so the fifth applies to the scaled value.
    auto emphasis(Short &f) {
        return opt(word_stress_above(2), compute(f.v(), [](double x) { return x * 12 / 10; }));
    }

    // A vowel begins at p (no gap) / right of p (syncs passed).
    auto vowel_at(VarStruct *p) {
        // token_at comes first because field_is tests the phone that the step before it found. The
        // same order holds wherever a field is tested in these rules.
        return seq(token_at(p, kPhone), field_is(kPhone, fld::phone::class_, cls::vow));
    }
    auto vowel_right_of(VarStruct *p) {
        return seq(scan_from(p, kPhone), field_is(kPhone, fld::phone::class_, cls::vow));
    }
    // The number of tokens of s from p to the phrase's end.
    auto count_to_end(int s, VarStruct *p) { return count_tokens(s, p, &g.phrase_end, n); }
    auto count_is(int s, VarStruct *p, int k) { return seq(count_to_end(s, p), is_eq(n, k)); }
    auto count_at_least(int s, VarStruct *p, int k) { return seq(count_to_end(s, p), is_ge(n, k)); }
    // The current word's stressed syllable is the phrase's last / is
    // followed by exactly one syllable.
    auto stressed_is_last() { return count_is(kSyll, &g.most_stressed_syll, 1); }
    // The count includes the stressed syllable itself, so 2 means one syllable after it, just as 1
    // in stressed_is_last means none.
    auto stressed_then_one() { return count_is(kSyll, &g.most_stressed_syll, 2); }
    auto nuclear_word_is_last() { return count_is(kWord, &g.nuc_word_start, 1); }

    // The opening of H*, L*, L*+H and H*+L. After a stressed syllable of a
    // stressed word the accent starts where that one left off (late; at the
    // previous accent's level when it was h or l); else at an edge: for H*
    // a phrase boundary at t1, for the others the sentence's start.
    struct Opening {
        // Zero stands for "keep F1", so an F1 of 0 cannot be asked for through these two fields.
        int after_high, after_low;  // F1 after an h / l accent (0: kept)
        // Picks between vowel_at and vowel_right_of in the test that sends T1 to 99. The other
        // variant is switched off by its `when`.
        bool vowel_at_t1;           // the vowel must begin at t1 itself
        bool phrase_edge;           // the edge is a phrase boundary at t1
        int edge_t1, edge_f1;
    };
    // Adjusts the T1 and F1 that init set; when neither a stressed predecessor nor the edge
    // matches, they stay as they were. For H*, init gives 20 and 50. After a word with an h accent
    // F1 becomes 75 and T1 becomes 99 before a vowel or 50 otherwise; after an l accent F1 stays
    // 50. At a phrase boundary the pair is 5 and 80. prev_word and level are the caller's scratch
    // variables.
    auto opening(const Opening o, VarStruct *prev_word, VarStruct *level) {
        namespace acc = val::word_acc_valu;
        // Optional, so a previous word with another accent value does not undo the branch. It
        // relies on prev_word, which the token_left_of step of the same branch fills, and so has
        // to come after that step.
        auto after_accent = [this, prev_word](int value, int f) {
            return opt(when([f] { return f != 0; }),
                       token_at(prev_word, kWord),
                       field_is(kWord, fld::word::acc_valu, value),
                       let(F1, f));
        };
        // The order of the alternatives matters: a stressed predecessor wins over the edge, so an
        // accent right after another one starts from that accent even where a phrase begins at t1.
        return test(alt(
            seq(token_left_of(&g.syll_start, kSyll),
                lit(L::prev_stressed),
                token_left_of(&g.word_start, kWord, prev_word),
                read_field(kWord, fld::word::stress_level, level),
                is_gt(level, 0),
                alt(seq(when([o] { return o.vowel_at_t1; }), vowel_at(t1()), let(T1, 99)),
                    seq(when([o] { return !o.vowel_at_t1; }), vowel_right_of(t1()), let(T1, 99)),
                    let(T1, 50)),
                after_accent(acc::h, o.after_high),
                after_accent(acc::l, o.after_low)),
            seq(when([o] { return o.phrase_edge; }),
                in_stream(t1(), stm::inton_phr),
                let(T1, o.edge_t1),
                let(F1, o.edge_f1)),
            seq(when([o] { return !o.phrase_edge; }),
                same_position(t1(), &g.sentence_start, kPhone),
                let(T1, o.edge_t1),
                let(F1, o.edge_f1))));
    }
    // The first-high boost of H*+L and L+H*: an exclamation's first accent
    // peaks late and high, a statement's at 130.
    auto first_high_boost() {
        // The `opt` lets a question pass with F2 unchanged and still reach the last step, which
        // clears the flag. So the boost is spent on the first accent that comes through here,
        // whether or not it changed F2. It belongs before the step that inserts the second target.
        return test(equal(&g.first_accent_flag, &g.rule_true),
                    opt(alt(seq(exclamation(), let(F2, 150), let(T2, 90)),
                            seq(no(question()), let(F2, 130)))),
                    put_i(&g.first_accent_flag, 0));
    }
    // Stores just the time and F0 of the third target and inserts nothing. Its anchor is
    // g.target_ptr, which eng_position_t_ptrs chooses separately.
    auto deferred(int time, int f0) {
        return seq(put_i(&g.target_pos, time), put_i(&g.target_level, f0));
    }
};

}  // namespace

// ---- anchors -------------------------------------------------------------------

int eng_position_t_ptrs(Rulix_This_Struct *self) {
    // Sets the anchors that the accent rules insert at. t2_ptr is the nucleus start; t1_ptr is the
    // start of a transition, of a consonant before a glide, or of the previous phone, with the
    // nucleus start as the last resort. The rest looks for an anchor for the deferred third
    // target. Each test that ends in succeed() leaves at once, with t1_ptr and t2_ptr set and
    // target_ptr untouched; target_ptr is written in the final step alone.
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Tones t(p, g);
    // l and r take the two ends of the phone before the nucleus. cand holds a candidate position
    // and step the next one; both are reused for t1, for the word search in a question and for the
    // third target, so no part may count on a value left by another.
    Ptr l(p), r(p), cand(p), step(p);
    // Scratch for two different readings: the stress level of a word, and the name field of a
    // syllable, where 1 is taken as primary stress.
    Short stress(p);
    // A lambda because three alternatives need the step. Each use refills l and r, so a failed
    // alternative leaves nothing that the next one depends on.
    auto before_nucleus = [&] { return prev_token(&g.nucleus_start, kPhone, l, r); };
    // Tests the phone that begins at the nucleus start. The h is a property of that phone and not
    // a phone of its own, which is why the gap before the nucleus is then looked for by comparing
    // r with the nucleus start.
    auto own_after_h = seq(scan_from(&g.nucleus_start, kPhone),
                           field_is(kPhone, fld::phone::after, val::phone_after::h));
    // In a question with a low nuclear tone, cand walks right over words of stress 0 or less;
    // arriving at the nuclear word means no accent lies between, and the third target is dropped.
    // Otherwise cand restarts at the nucleus end, moves past a nasal inside the word and then past
    // an empty transition. An exclamation drops the target in the nuclear word, or when the next
    // syllable ends where the nuclear word begins and that word's first syllable matches
    // nuc_first.
    return p.run_through(action(put(&g.t2_ptr, &g.nucleus_start)),
                         // Before the nucleus an h lies in the transition: t1 at its start.
                         test(alt(seq(own_after_h,
                                      before_nucleus(),
                                      no(same_sync(r, &g.nucleus_start)),
                                      put(&g.t1_ptr, r)),
                                  seq(t.nuclear_word(),
                                      scan_left_from_fenced(&g.nucleus_start, kPhone),
                                      field_is(kPhone, fld::phone::manner_of_artic, man::glid),
                                      before_nucleus(),
                                      no(in_stream(l, kSyll)),
                                      prev_token(l, kPhone, cand, step),
                                      scan_left_from_fenced(l, kPhone),
                                      field_is(kPhone, fld::phone::class_, cls::con),
                                      put(&g.t1_ptr, cand)),
                                  seq(scan_left_from_fenced(&g.nucleus_start, kPhone),
                                      no(lit(L::t1_on_vowel)),
                                      before_nucleus(),
                                      put(&g.t1_ptr, l)),
                                  put(&g.t1_ptr, &g.nucleus_start))),
                         // The deferred third target: not on the nucleus, the phrase's last
                         // syllable or an unaccented word; not when a stressed syllable of a
                         // stressed word follows at once.
                         test(equal(&g.syll_position, &g.position_at), succeed()),
                         test(t.final_syll(), succeed()),
                         test(t.no_nucleus(), succeed()),
                         test(is_le(&g.word_stress_level, 0), succeed()),
                         test(t.question(),
                              t.nuclear(&g.tone_low),
                              put(cand, &g.word_end),
                              while_(seq(no(same_position(cand, &g.nuc_word_start, kWord)),
                                         token_at(cand, kWord, step),
                                         read_field(kWord, fld::word::stress_level, stress),
                                         is_le(stress, 0)),
                                     action(put(cand, step))),
                              same_position(cand, &g.nuc_word_start, kWord),
                              succeed()),
                         test(token_at(&g.syll_end, kSyll),
                              read_field(kSyll, fld::syllable::name, stress),
                              is_eq(stress, 1),
                              no(seq(token_at(&g.word_end, kWord),
                                     read_field(kWord, fld::word::stress_level, stress),
                                     is_le(stress, 0))),
                              succeed()),
                         action(put(cand, &g.nucleus_end)),
                         // Past a nasal inside the word (over the transition before it), then
                         // over the transition after it.
                         test(no(gavow::boundary_at(&g.nucleus_end, kWord)),
                              scan_from(cand, kPhone),
                              field_is(kPhone, fld::phone::manner_of_artic, man::nas),
                              next_token(cand, kPhone, nullptr, step),
                              put(cand, step)),
                         test(empty_step(cand, kPhone, step), put(cand, step)),
                         test(t.exclamation(),
                              alt(t.nuclear_word(),
                                  seq(start_at_or_after(cand, kSyll, step),
                                      token_at(step, kSyll, l),
                                      same_position(l, &g.nuc_word_start, kWord),
                                      token_at(&g.nuc_word_start, kSyll),
                                      lit(L::nuc_first))),
                              succeed()),
                         action(put(&g.target_ptr, cand)));
}

// ---- prenuclear accents --------------------------------------------------------

int eng_prenucl_f0(Rulix_This_Struct *self) {
    // The anchors have to be placed before the tone is realized, because the tone rules insert at
    // t1_ptr and t2_ptr without setting them. A word of stress 0 or less gets neither step and
    // keeps the anchors of an earlier call.
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run_through(test(is_gt(&g.word_stress_level, 0),
                              call_ignoring(eng_position_t_ptrs),
                              call_ignoring(realize_prenucl_tone)));
}

// H*: a mid start at t1 and a peak at t2. The first target is inserted before F2 is worked out, as
// nothing later changes T1 or F1. F2 then passes through the first-accent choice, the postnuclear
// scaling and the emphasis, in that order: a first accent on a verb with word stress 3 goes from
// 100 to 115 and then to 138.
int eng_high_tone(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Tones t(p, g);
    Ptr prev_word(p);
    Short level(p);
    // Tests the category of the word that starts at word_start, whichever syllable is being worked
    // on.
    auto category = [&](int c) {
        return seq(token_at(&g.word_start, kWord), field_is(kWord, fld::word::category, c));
    };
    // The alternatives without a `let` are there to stop the search with F2 still 100: questions,
    // phrases without a nucleus, conj and wh words, and the word right before the nuclear one.
    // Verbs take 115, and other words with at most two words before them in the phrase take 130.
    // The flag is cleared even when F2 did not change, but it stays set when the language is not
    // English.
    return p.run_through(
        action(t.init(20, 50, 75, 100), t.deferred(80, 50)),
        t.opening({75, 0, true, true, 5, 80}, prev_word, level),
        action(call_ignoring(shift_tone, t.T1), t.insert(t.t1(), t.T1, t.F1)),
        // The first high accent of an English phrase peaks by the word's
        // place and kind.
        test(equal(&g.first_accent_flag, &g.rule_true),
             equal(&g.current_language, &g.lang_english),
             opt(alt(seq(t.exclamation(), let(t.F2, 150), let(t.T2, 90)),
                     t.question(),
                     t.no_nucleus(),
                     category(val::word_category::conj),
                     category(val::word_category::wh),
                     same_position(&g.word_end, &g.nuc_word_start, kWord),
                     seq(category(val::word_category::verb), let(t.F2, 115)),
                     seq(count_tokens(kWord, &g.phrase_start, &g.word_start, t.n),
                         is_le(t.n, 2),
                         let(t.F2, 130)))),
             put_i(&g.first_accent_flag, 0)),
        action(t.postnuclear_scaling(t.F2), t.emphasis(t.F2), t.insert(t.t2(), t.T2, t.F2)));
}

namespace {

// L* and L*+H: both targets scaled after the nucleus.
int low_prenuclear(Rulix_This_Struct *self, int t3_f0) {
    // The opening gives F1 25 after an l accent and 20 at the sentence's start, and leaves 50
    // elsewhere. F2 is 0, so after the nucleus the scaling puts it exactly at first_postnuc_value.
    // first_accent_flag is not touched, so the boost waits for a later high accent. t3_f0 is the
    // one difference between the two callers.
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Tones t(p, g);
    Ptr prev_word(p);
    Short level(p);
    return p.run_through(action(t.init(20, 50, 75, 0), t.deferred(80, t3_f0)),
                         t.opening({0, 25, false, false, 10, 20}, prev_word, level),
                         action(call_ignoring(shift_tone, t.T1),
                                t.postnuclear_scaling(t.F1),
                                t.insert(t.t1(), t.T1, t.F1),
                                t.postnuclear_scaling(t.F2),
                                t.insert(t.t2(), t.T2, t.F2)));
}

}  // namespace

// The third target returns to the middle of the window after the low.
int eng_low_tone(Rulix_This_Struct *self) {
    return low_prenuclear(self, 50);
}

// Same two low targets as L*; the third at 85 makes the rise.
int eng_low_star_high_tone(Rulix_This_Struct *self) {
    return low_prenuclear(self, 85);
}

// H*+L: opens and peaks like H*, but the deferred third target falls to 0. After the nucleus F1 is
// scaled with half the share, so the start stays below the peak: at level 25 and scale 20, an F1
// of 50 gives 30 and an F2 of 100 gives 45. The boost comes before the scaling, which therefore
// shrinks it too: 130 gives 51.
int eng_high_star_low_tone(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Tones t(p, g);
    Ptr prev_word(p);
    Short level(p);
    return p.run_through(action(t.init(20, 50, 75, 100), t.deferred(80, 0)),
                         t.opening({75, 0, false, false, 10, 80}, prev_word, level),
                         action(call_ignoring(shift_tone, t.T1),
                                t.postnuclear_scaling(t.F1, 0.5),
                                t.insert(t.t1(), t.T1, t.F1)),
                         t.first_high_boost(),
                         action(t.postnuclear_scaling(t.F2), t.insert(t.t2(), t.T2, t.F2)));
}

// L+H*: the low comes late, at 60 percent of the t1 range, to lead straight into the peak. It
// takes no opening from the previous accent and does not call shift_tone. After the nucleus the
// low is moved to the postnuclear level, while the peak keeps its full height.
int eng_low_high_star_tone(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Tones t(p, g);
    return p.run_through(action(t.init(60, 0, 75, 100),
                                t.deferred(80, 50),
                                t.postnuclear_scaling(t.F1),
                                t.insert(t.t1(), t.T1, t.F1)),
                         t.first_high_boost(),
                         action(t.insert(t.t2(), t.T2, t.F2)));
}

// H+L*: a high of 100 at t1 falls to 0 at t2, and both are scaled after the nucleus. It skips the
// first-accent boost and leaves the flag set for a later accent.
int eng_high_low_star_tone(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Tones t(p, g);
    return p.run_through(action(t.init(30, 100, 75, 0),
                                t.deferred(80, 50),
                                call_ignoring(shift_tone, t.T1),
                                t.postnuclear_scaling(t.F1),
                                t.insert(t.t1(), t.T1, t.F1),
                                t.postnuclear_scaling(t.F2),
                                t.insert(t.t2(), t.T2, t.F2)));
}

// ---- nuclear accents -----------------------------------------------------------

int nucl_acc_t1pos(Rulix_This_Struct *self, VarStruct *time) {
    // Corrects the T1 a nuclear rule proposes. If t1 fell back on the nucleus start, T1 becomes 2,
    // which leaves room for T2 on the same anchor; on another vowel it becomes 50; on anything
    // else the proposal stands, 10 for most callers and 100 for H+L*. The nucleus test has to come
    // first, since a vowel nucleus would also match the second.
    Proc p(self, {});
    RuleGlobals &g = G(self);
    InOutShort T(p, time);
    return p.run_through(test(alt(seq(same_sync(&g.t1_ptr, &g.nucleus_start), let(T, 2)),
                                  seq(token_at(&g.t1_ptr, kPhone),
                                      field_is(kPhone, fld::phone::class_, cls::vow),
                                      let(T, 50)))));
}

// Moves the peak later the more syllables follow the stressed one: 10 when it is the last, 50 with
// one after it, 90 with more. A word that starts with a vowel and has no syllable after the
// stressed one also gets F0 80. Outside a continuation phrase it fails before writing, so the
// caller's values stand.
int starTone_continuation_phr(Rulix_This_Struct *self, VarStruct *time, VarStruct *f0) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Tones t(p, g);
    InOutShort T(p, time), F(p, f0);
    return p.run(
        test(no(t.continuation()), fail()),
        action(
            alt(seq(t.stressed_is_last(), let(T, 10), opt(t.vowel_at(&g.word_start), let(F, 80))),
                seq(t.stressed_then_one(), let(T, 50)),
                let(T, 90))),
        succeed());
}

namespace {

// T2 by the word's place in its phrase; `last_syllable` is the test that
// lets a phrase-final word's peak come early (15).
template <class LastSyllable>
auto t2_by_position(Tones &t, LastSyllable last_syllable) {
    // The first match wins, so stress counts only for words that are neither first nor last in the
    // phrase: 85 above level 3, 70 at level 3, and the caller's T2 below that. A one-word phrase
    // gets 35 and does not reach the last_syllable test.
    RuleGlobals &g = t.g;
    return test(alt(seq(t.initial_word(), alt(seq(t.final_word(), let(t.T2, 35)), let(t.T2, 60))),
                    seq(t.final_word(), alt(seq(last_syllable, let(t.T2, 15)), let(t.T2, 50))),
                    seq(is_gt(&g.word_stress_level, 3), let(t.T2, 85)),
                    seq(is_eq(&g.word_stress_level, 3), let(t.T2, 70))));
}
// The word's last syllable, a break above 1 after it, and no deferred
// target right after the nucleus.
auto early_peak(Tones &t) {
    RuleGlobals &g = t.g;
    // Reads target_ptr, which eng_position_t_ptrs writes only when it finds a place for a third
    // target.
    return seq(t.yes(&g.word_final_syll),
               t.break_index_above(1),
               no(same_position(&g.nucleus_end, &g.target_ptr, kPhone)));
}

}  // namespace

// Nuclear H*. The steps on F2 build on each other and their order counts: break index 3, word
// stress 3 and a first accent give 75, then 95, then 95 * 120 / 100 = 114. The continuation rule
// comes after the position rule and overrides its T2; where it also sets F2 to 80, a first accent
// raises that to 96. The first-accent flag is read here but not cleared.
int eng_nucl_high_tone(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Tones t(p, g);
    return p.run_through(action(t.init(10, 50, 40, 100), call_ignoring(nucl_acc_t1pos, t.T1)),
                         test(same_sync(t.t1(), &g.nucleus_start), let(t.F1, 98)),
                         action(t.insert(t.t1(), t.T1, t.F1)),
                         t2_by_position(t, equal(&g.syll_end, &g.phrase_end)),
                         test(t.break_index_above(2), let(t.F2, 75)),
                         test(t.word_stress(3), compute(t.F2.v(), [](double x) { return x + 20; })),
                         action(call_ignoring(starTone_continuation_phr, t.T2, t.F2)),
                         test(equal(&g.first_accent_flag, &g.rule_true),
                              compute(t.F2.v(), [](double x) { return x * 120 / 100; })),
                         action(t.insert(t.t2(), t.T2, t.F2)));
}

// Nuclear L*: from 50 down to 25. T2 is 20 unless the word begins the phrase; then it is 15, or 60
// when the word is the whole phrase, which holds the fall back longer.
int eng_nucl_low_tone(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Tones t(p, g);
    return p.run_through(
        action(t.init(10, 50, 20, 25),
               call_ignoring(nucl_acc_t1pos, t.T1),
               t.insert(t.t1(), t.T1, t.F1)),
        test(t.initial_word(), alt(seq(t.final_word(), let(t.T2, 60)), let(t.T2, 15))),
        action(t.insert(t.t2(), t.T2, t.F2)));
}

// Nuclear L*+H: both the low and the rise are inserted at t2, so T2 must stay below T3. On the
// phrase's last syllable T3 drops from 99 to 45, and T2 is then 15 for a word that is both first
// and last, or 20 for one that is last but not first. A T2 of 60 belongs to a first word with
// others after it.
int eng_nucl_low_star_high_tone(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Tones t(p, g);
    return p.run_through(
        action(t.init(10, 50, 20, 25),
               let(t.T3, 99),
               let(t.F3, 100),
               call_ignoring(nucl_acc_t1pos, t.T1),
               t.insert(t.t1(), t.T1, t.F1)),
        test(t.initial_word(), alt(seq(t.final_word(), let(t.T2, 15)), let(t.T2, 60))),
        action(t.insert(t.t2(), t.T2, t.F2)),
        // The rise after the low nucleus: at its end, or earlier when the
        // phrase ends on this syllable.
        test(t.final_syll(), let(t.T3, 45)),
        action(t.insert(t.t2(), t.T3, t.F3)));
}

// Nuclear L+H*: the low F1 is 15 deep in the phrase, 40 near its beginning and 50 when both
// targets share one anchor. T2 is set twice on purpose of order: the test for a final word runs
// second and replaces the value for an initial word, so a one-word phrase ends with 15 or 50. Word
// stress 4 lifts the peak from 130 to 160 at the phrase's end and to 170 elsewhere.
int eng_nucl_low_high_star_tone(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Tones t(p, g);
    Ptr x(p), left(p);
    Short level(p);
    // Leftward from the syllable: an optional secondary-stressed syllable,
    // then an unstressed one, and no primary stress before them in the
    // phrase.
    Short stressed(p);
    // Once the two patterns match, the loop steps left one syllable at a time until it reaches
    // phrase_start or finds a syllable whose name is 1. If the unstressed syllable already begins
    // the phrase, the loop body does not run and the condition holds. `stressed` is reset inside
    // the expression, before the loop, because the final comparison needs a fresh value.
    auto early_in_phrase =
        seq(put(x, &g.syll_start),
            opt(token_left_of(x, kSyll, left), lit(L::lhs_optional), put(x, left)),
            token_left_of(x, kSyll, left),
            lit(L::lhs_before),
            put_i(stressed, 0),
            while_(seq(left_of(&g.phrase_start, left, kSyll), token_left_of(left, kSyll, x)),
                   test(read_field(kSyll, fld::syllable::name, level),
                        is_eq(level, 1),
                        put_i(stressed, 1),
                        break_loop()),
                   action(put(left, x))),
            is_eq(stressed, 0));
    return p.run_through(
        action(t.init(10, 15, 90, 130), call_ignoring(nucl_acc_t1pos, t.T1)),
        test(alt(seq(same_sync(t.t1(), t.t2()), let(t.F1, 50)),
                 seq(early_in_phrase, let(t.F1, 40)),
                 seq(t.initial_word(), let(t.F1, 40)))),
        action(t.insert(t.t1(), t.T1, t.F1)),
        test(t.initial_word(), alt(seq(t.final_word(), let(t.T2, 15)), let(t.T2, 60))),
        test(t.final_word(), alt(seq(early_peak(t), let(t.T2, 15)), let(t.T2, 50))),
        test(t.word_stress(4),
             alt(seq(t.final_word(), compute(t.F2.v(), [](double v) { return v + 30; })),
                 compute(t.F2.v(), [](double v) { return v + 40; }))),
        action(t.insert(t.t2(), t.T2, t.F2)));
}

// Nuclear H+L*: the high sits at the very end of t1's phone, T1 100, unless nucl_acc_t1pos moves
// it to 50 on a vowel or to 2 on the nucleus itself. The fall to 25 comes at a T2 chosen by
// position, and early_peak decides between 15 and 50 for a phrase-final word.
int eng_nucl_high_low_star_tone(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Tones t(p, g);
    return p.run_through(action(t.init(100, 95, 20, 25), call_ignoring(nucl_acc_t1pos, t.T1)),
                         test(same_sync(t.t1(), t.t2()), let(t.F1, 98)),
                         action(t.insert(t.t1(), t.T1, t.F1)),
                         t2_by_position(t, early_peak(t)),
                         action(t.insert(t.t2(), t.T2, t.F2)));
}

// Nuclear H*+L: starts like nuclear H*, but the peak stays at 40 percent. Word position, stress,
// continuation and the first accent do not enter; a break index above 2 alone lowers F2 from 100
// to 75.
int eng_nucl_high_star_low_tone(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Tones t(p, g);
    return p.run_through(action(t.init(10, 50, 40, 100), call_ignoring(nucl_acc_t1pos, t.T1)),
                         test(same_sync(t.t1(), t.t2()), let(t.F1, 98)),
                         action(t.insert(t.t1(), t.T1, t.F1)),
                         test(t.break_index_above(2), let(t.F2, 75)),
                         action(t.insert(t.t2(), t.T2, t.F2)));
}

// ---- after the nucleus ---------------------------------------------------------

int postnucl_high_tone(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Tones t(p, g);
    // Used in two alternatives, which have to agree: the same phrases take the larger share for
    // both targets.
    auto long_unaccented = seq(t.no_nucleus(), is_gt(&g.phrase_word_flag, 5));
    RuleGlobals *gp = &g;
    // Like postnuclear_scaling but without the postnuclear test, so it also applies in a phrase
    // with no nucleus. The globals are read when the step runs.
    auto level_plus = [gp](double share) {
        return [gp, share](double x) {
            return gp->first_postnuc_value.sval + x * gp->postnuc_level_scale.sval * share / 100.0;
        };
    };
    // In a long phrase without a nucleus the scale is set to 20 before the first computation reads
    // it, and it stays 20 in g for later words. With a first_postnuc_value of 25, F1 is 25 + 50 *
    // 20 / 100 = 35 and F2 is 25 + 100 * 20 * 2 / 100 = 65, or 45 for the final word, whose F2
    // starts from 50. Other phrases use half of each share.
    return p.run_through(action(t.init(10, 50, 40, 100), call_ignoring(nucl_acc_t1pos, t.T1)),
                         action(alt(seq(long_unaccented,
                                        put_i(&g.postnuc_level_scale, 20),
                                        compute(t.F1.v(), level_plus(1))),
                                    compute(t.F1.v(), level_plus(0.5))),
                                t.insert(t.t1(), t.T1, t.F1)),
                         test(t.final_word(), let(t.F2, 50)),
                         action(alt(seq(long_unaccented, compute(t.F2.v(), level_plus(2))),
                                    compute(t.F2.v(), level_plus(1))),
                                t.insert(t.t2(), t.T2, t.F2)));
}

// Chooses the base on which F0 after the nucleus is built, first match first: a high phrase tone
// beats a strong break, and a strong break beats an exclamation. Minus 25 lies below the declined
// baseline. At break index 2 a stretch of four or more syllables from the nuclear word's start
// gets 35 and a shorter one 10. The writing goes through `value`, so callers pass the global
// itself.
int set_first_postnuc_value(Rulix_This_Struct *self, VarStruct *value) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Tones t(p, g);
    InOutShort V(p, value);
    return p.run_through(action(
        alt(seq(t.high_phrase_tone(), let(V, 70)),
            seq(t.break_index_above(2), let(V, -25)),
            seq(t.exclamation(), t.count_at_least(kWord, &g.nuc_word_start, 2), let(V, 45)),
            seq(t.break_index(2),
                alt(seq(t.count_at_least(kSyll, &g.nuc_word_start, 4), let(V, 35)), let(V, 10))),
            let(V, 25))));
}

int eng_phr_initial_F0(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Tones t(p, g);
    Ptr x(p), next(p), first(p);
    Short level(p), weak(p);
    RuleGlobals *gp = &g;
    // Each successful case leaves through succeed(), so at most one target is inserted. The
    // syllable loop adds 1 to weak until it meets a syllable named 1, which it stores in first
    // before leaving, uncounted. Weak, weak, primary gives weak 2 and a target at the nucleus
    // start; weak, primary gives 1 and none. If no primary stress turns up, first stays null and
    // nothing is inserted.
    return p.run(
        action(let(t.T1, 5), let(t.F1, 70)),
        test(t.no_nucleus(),
             call_ignoring(set_first_postnuc_value, &g.first_postnuc_value),
             compute(t.F1.v(),
                     [gp](double) {
                         // The argument is ignored because 70 is written out here, the same value
                         // F1 starts with. first_postnuc_value has to be set by the step before:
                         // at 25 with a scale of 20 the result is 25 + 14 = 39.
                         return gp->first_postnuc_value.sval +
                                70.0 * gp->postnuc_level_scale.sval / 100;
                     }),
             t.insert(&g.phrase_start, t.T1, t.F1),
             succeed()),
        test(is_le(&g.word_stress_level, 0), t.insert(&g.phrase_start, t.T1, t.F1), succeed()),
        // A stressed first word: only a phrase inside the sentence whose
        // first primary stress, on the word's stressed syllable, comes after
        // two weaker syllables.
        test(same_position(&g.phrase_start, &g.sentence_start, kSyll), fail()),
        action(put(x, &g.syll_start), put_i(weak, 0), put_ptr(first, none)),
        each_token(x,
                   next,
                   &g.phrase_end,
                   tokens_right(kSyll),
                   test(token_at(x, kSyll),
                        read_field(kSyll, fld::syllable::name, level),
                        is_eq(level, 1),
                        put(first, x),
                        break_loop()),
                   action(run([&weak] { setShort(*weak.v(), weak.value() + 1); }))),
        test(is_ge(weak, 2),
             not_null(first),
             same_position(first, &g.most_stressed_syll, kSyll),
             t.insert(&g.nucleus_start, t.T1, t.F1),
             succeed()));
}

int eng_postnucl_f0(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Tones t(p, g);
    Ptr second(p), end(p);
    Short level(p), words(p);
    // The anchors are placed anew for this word before the accent uses them, and succeed() ends
    // the whole rule, so no later test runs once an accent is made.
    auto accent =
        seq(call_ignoring(eng_position_t_ptrs), call_ignoring(postnucl_high_tone), succeed());
    // The word at postnuc_ptr is refused first. With a nucleus the second test settles everything:
    // a stressed word gets the accent and the rest fail. The tests below it therefore concern
    // phrases without a nucleus, where the last word is accented whatever its stress and earlier
    // words need a stress above 0.
    return p.run(test(same_position(&g.word_start, &g.postnuc_ptr, kSyll), fail()),
                 test(no(t.no_nucleus()), alt(seq(is_gt(&g.word_stress_level, 0), accent), fail())),
                 // Two words, the first reduced, and this word's first syllable ends
                 // the phrase: no accent.
                 test(count_tokens(kWord, &g.phrase_start, &g.phrase_end, words),
                      is_eq(words, 2),
                      token_at(&g.phrase_start, kWord, second),
                      read_field(kWord, fld::word::stress_level, level),
                      is_lt(level, 0),
                      token_at(&g.word_start, kSyll, end),
                      same_position(end, &g.phrase_end, kSyll),
                      fail()),
                 test(t.final_word(), accent),
                 test(is_gt(&g.word_stress_level, 0), accent));
}

// Succeeds when the accent is to be left out: in a continuation phrase whose nuclear word is the
// last, or when the syllable right before this word is most_stressed_syll, which leaves no room
// between the two.
int no_acc_in_continuation_phr(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Tones t(p, g);
    Ptr left(p);
    return p.run(test(t.continuation(),
                      alt(t.nuclear_word_is_last(),
                          seq(token_left_of(&g.word_start, kSyll, left),
                              same_position(left, &g.most_stressed_syll, kSyll))),
                      succeed()));
}

int eng_first_postnucl_accent(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Tones t(p, g);
    // first_postnuc_value is computed before the test that may refuse the accent, because the
    // postnuclear scalings read it for later words even when no target is placed here. F1 is then
    // copied from it, so the target lies exactly on the postnuclear level.
    return p.run(
        action(alt(seq(t.high_phrase_tone(), let(t.T1, 7)),
                   seq(t.exclamation(),
                       alt(seq(t.nuclear_word_is_last(), let(t.T1, 90)), let(t.T1, 40))),
                   let(t.T1, 50)),
               call_ignoring(set_first_postnuc_value, &g.first_postnuc_value)),
        test(call(no_acc_in_continuation_phr), fail()),
        action(
            put(t.F1, &g.first_postnuc_value), t.insert(&g.nucleus_start, t.T1, t.F1), succeed()));
}

// ---- the end of the phrase -----------------------------------------------------

int continuation_phr_phrase_tone(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Tones t(p, g);
    Ptr next(p), gap(p);
    // Inserts nothing: it stores position, level and anchor in the preset_tone globals. In the
    // nuclear word the anchor changes only when the stressed syllable is last or one syllable and
    // a gap follow; otherwise preset_tone_ptr keeps its value. Other words use their start. The
    // last test refines the position from 95 to 70 or 5 by the syllables left, so it has to follow
    // the default.
    return p.run(
        test(no(t.continuation()), fail()),
        action(put_i(&g.preset_tone_pos, 95), put_i(&g.preset_tone_level, 25)),
        test(t.nuclear_word(),
             opt(alt(seq(t.stressed_is_last(), put(&g.preset_tone_ptr, &g.most_stressed_syll)),
                     // The stressed syllable, one more, then a gap of the
                     // syllable stream: the tone goes after the gap.
                     seq(token_at(&g.most_stressed_syll, kSyll, next),
                         token_at(next, kSyll, next),
                         empty_step(next, kSyll, gap),
                         put(&g.preset_tone_ptr, gap))))),
        test(no(t.nuclear_word()), put(&g.preset_tone_ptr, &g.word_start)),
        test(alt(seq(t.stressed_is_last(), put_i(&g.preset_tone_pos, 70)),
                 seq(t.stressed_then_one(), put_i(&g.preset_tone_pos, 5)))),
        succeed());
}

int eng_phrase_tone(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Tones t(p, g);
    Ptr x(p), next(p);
    Short others(p);
    // True when no phone but nasals lies between acoustic_nuc_end and the phrase's end, which
    // includes the case of no phone at all, since `others` then stays 0. One other phone ends the
    // search.
    auto only_nasals =
        seq(put(x, &g.acoustic_nuc_end),
            put_i(others, 0),
            each_token(x,
                       next,
                       &g.phrase_end,
                       tokens_right(kPhone),
                       test(token_at(x, kPhone),
                            no(field_is(kPhone, fld::phone::manner_of_artic, man::nas)),
                            put_i(others, 1),
                            break_loop())),
            is_eq(others, 0));
    // The continuation rule runs first, and its success means the tone is already stored, so this
    // rule fails without a target. Time and level are then chosen independently. For the level the
    // order counts: an exclamation with a break index above 2 gets -25 and not -10. A low nucleus
    // with a high phrase tone reaches 100 where others reach 80.
    return p.run(test(call(continuation_phr_phrase_tone), fail()),
                 test(no(t.final_syll()), fail()),
                 action(alt(seq(t.nuclear_word(),
                                alt(seq(equal(&g.word_stress_position, &g.position_at),
                                        t.nuclear(&g.tone_low),
                                        t.high_phrase_tone(),
                                        let(t.T1, 90)),
                                    let(t.T1, 70))),
                            seq(t.exclamation(), let(t.T1, 10)),
                            seq(only_nasals, let(t.T1, 85)),
                            let(t.T1, 55)),
                        alt(seq(t.high_phrase_tone(),
                                alt(seq(t.nuclear(&g.tone_low), let(t.F1, 100)), let(t.F1, 80))),
                            seq(t.break_index_above(2), let(t.F1, -25)),
                            seq(t.exclamation(), let(t.F1, -10)),
                            seq(t.break_index(2), let(t.F1, -20)),
                            seq(t.nuclear_word(), let(t.F1, 20)),
                            let(t.F1, 25)),
                        t.insert(&g.nucleus_start, t.T1, t.F1),
                        succeed()));
}

// Places the last target at 99, later than the phrase tone, whose T1 is at most 90 on the same
// kind of anchor, so the two form a final movement. With break index 3 and no high tones in a
// statement, the phrase tone is -25 and this one -50, a continued fall.
int eng_boundary_tone(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Tones t(p, g);
    auto boundary = [&](VarStruct *code) { return equal(&g.boundary_tone_code, code); };
    // A question is settled before the boundary code is looked at: 120 after a high nucleus or
    // tone_code_5, 150 otherwise. A high boundary gives 100 after a high phrase tone and 35
    // without one. A low boundary takes 70 after a high phrase tone; without one it falls through
    // to the break index, and to 0 when the index is below 2.
    return p.run_through(
        action(let(t.T1, 99),
               alt(seq(t.question(),
                       alt(t.nuclear(&g.tone_high), t.nuclear(&g.tone_code_5)),
                       let(t.F1, 120)),
                   seq(t.question(), let(t.F1, 150)),
                   seq(boundary(&g.tone_high), t.high_phrase_tone(), let(t.F1, 100)),
                   seq(boundary(&g.tone_high), let(t.F1, 35)),
                   seq(boundary(&g.tone_low), t.high_phrase_tone(), let(t.F1, 70)),
                   seq(t.break_index_above(2), let(t.F1, -50)),
                   seq(t.break_index(2), let(t.F1, -35)),
                   let(t.F1, 0)),
               t.insert(&g.nucleus_start, t.T1, t.F1)));
}
