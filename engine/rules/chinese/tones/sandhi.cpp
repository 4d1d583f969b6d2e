// Tone sandhi and pitch codes: every syllable of a Chinese word gets the
// code of its pitch movement (start, middle and end levels 0 to 5), and
// the tone changes of connected speech are applied on the way.
#include <mandarin/dict_numbers.h>
#include <rules_chinese/tones.h>
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_time.h>

#include "chinese_literals.h"
#include "word_rules.h"

using namespace rk;
using namespace chinese_rules;

namespace {

namespace L = chinese::L::sandhi;

constexpr int kPhone = stm::phone;
constexpr int kSyll = stm::syllable;
constexpr int kWord = stm::word;
constexpr int kPhrase = stm::inton_phr;

// Writes pitch code c on the syllable ss..se and lets the procedure go on, so a later rule may
// write another code over it. fourth() relies on this.
auto code(VarStruct *ss, VarStruct *se, int c) {
    return seq(range(ss, se), mark(kSyll, fld::syllable::f0level, c));
}
// Writes the code and ends the procedure with success, which is what makes the first matching rule
// the final one. A rule that should leave room for later ones uses code() instead.
auto give(VarStruct *ss, VarStruct *se, int c) {
    return seq(code(ss, se, c), succeed());
}
// The flag is tested first because the tone variable may still hold the value read for an earlier
// syllable when this one has no neighbour on that side.
auto toneIs(VarStruct *has, VarStruct *tone, int c) {
    return seq(is_eq(has, 1), is_eq(tone, c));
}
// The syllable ends at an intonation phrase's end (of that type).
auto closesPhrase(VarStruct *se, VarStruct *tmp) {
    // The boundary test alone is also true where a phrase begins. Scanning left from se turns to
    // the phrase that ends there, so that closes() reads the type of that phrase and not of the
    // one that follows.
    return seq(phraseBoundary(se, tmp), scan_left_from(se, kPhrase));
}
auto closes(VarStruct *se, VarStruct *tmp, int type) {
    return seq(closesPhrase(se, tmp), field_is(kPhrase, fld::inton_phr::type, type));
}
// Leaves the scan at w on the word stream, so a rule that goes on to match phones or text must
// place the scan anew, as particle() does.
auto wordIs(VarStruct *w, int field, int value) {
    return seq(scan_from(w, kWord), field_is(kWord, field, value));
}
// Holds only for the first syllable of a particle word: ss must be the word's start, and the text
// is matched from there.
auto particle(VarStruct *ss, VarStruct *w, const Lit &l) {
    return seq(same_position(ss, w, stm::inp),
               wordIs(w, fld::word::category, val::word_category::par),
               scan_from(ss, stm::inp),
               lit(l));
}

// The pitch rules of one syllable (syll_start..syll_end) of the word
// w..w2: a procedure per tone, its rules tried in order, the first that
// holds writing the code. They read the word, the start of the syllable
// before, the tones before and after and the end level before: one frame
// of copies of those arguments, whose member function the tone's
// procedure runs (pitch<> below).
struct Pitch {
    // Declared first because members are initialised in order of declaration and the variables
    // below are built on p.
    Proc p;
    RuleGlobals &g;
    Ptr w, w2, prevStart, t;
    Short prevTone, nextTone, last, hasPrev, hasNext;
    // Not copies: these point at the global syllable syncs that the walk in tone_sandhi moves,
    // which is why the current syllable is not among the arguments.
    VarStruct *ss, *se;
    Pitch(Rulix_This_Struct *self, SV *w_arg, SV *w2_arg, SV *prev_start_arg, SV *prev_tone_arg,
          SV *next_tone_arg, SV *last_arg, SV *has_prev_arg, SV *has_next_arg)
        : p(self, {}),
          g(G(self)),
          w(p, w_arg),
          w2(p, w2_arg),
          prevStart(p, prev_start_arg),
          t(p),
          prevTone(p, prev_tone_arg),
          nextTone(p, next_tone_arg),
          last(p, last_arg),
          hasPrev(p, has_prev_arg),
          hasNext(p, has_next_arg),
          ss(&g.syll_start),
          se(&g.syll_end) {}
    int neutral();
    int second();
    int third();
    int fourth();
};

// Turns a member function into a plain function that call() can run. Each tone gets its own
// instance, with a new frame per call, so the parameter order here must match the argument list in
// block().
template <int (Pitch::*Rules)()>
int pitch(Rulix_This_Struct *self, SV *w, SV *w2, SV *prev_start, SV *prev_tone, SV *next_tone,
          SV *last, SV *has_prev, SV *has_next) {
    Pitch frame(self, w, w2, prev_start, prev_tone, next_tone, last, has_prev, has_next);
    return (frame.*Rules)();
}

// The neutral tone takes its pitch from what precedes it: particles first, then the tone before
// and the level where it ended. After a third tone a run of neutral syllables falls step by step:
// the first gets 33, the next sees end level 3 and gets 21, the one after sees 1 and gets 10.
// After tone 1 or 2 with an end level other than 5 or 4, or with no syllable before, no code is
// written and the old one stays.
int Pitch::neutral() {
    return p.run(test(particle(ss, w, L::ma), give(ss, se, 35)),
                 test(wordIs(w, fld::word::subcat, val::word_subcat::de),
                      toneIs(hasPrev, prevTone, 3),
                      give(ss, se, 33)),
                 test(particle(ss, w, L::a), give(ss, se, 203)),
                 test(scan_from(ss, kPhone),
                      alt(lit(L::ne), lit(L::ba)),
                      closes(se, t, val::inton_phr_type::u_qm),
                      give(ss, se, 10)),
                 test(toneIs(hasPrev, prevTone, 1), is_eq(last, 5), give(ss, se, 53)),
                 test(toneIs(hasPrev, prevTone, 1), is_eq(last, 4), give(ss, se, 42)),
                 test(toneIs(hasPrev, prevTone, 1), succeed()),
                 test(toneIs(hasPrev, prevTone, 2), is_eq(last, 5), give(ss, se, 52)),
                 test(toneIs(hasPrev, prevTone, 2),
                      is_eq(last, 4),
                      equal(se, &g.sentence_last_word_end),
                      give(ss, se, 52)),
                 test(toneIs(hasPrev, prevTone, 2), is_eq(last, 4), give(ss, se, 41)),
                 test(toneIs(hasPrev, prevTone, 2), succeed()),
                 test(toneIs(hasPrev, prevTone, 3), give(ss, se, 33)),
                 test(toneIs(hasPrev, prevTone, 4), give(ss, se, 30)),
                 test(toneIs(hasPrev, prevTone, 0), is_eq(last, 3), give(ss, se, 21)),
                 test(toneIs(hasPrev, prevTone, 0), is_eq(last, 2), give(ss, se, 11)),
                 test(toneIs(hasPrev, prevTone, 0), give(ss, se, 10)),
                 action(succeed()));
}

// The tone before is read from the chart, so a third tone that third() has already turned into a
// second counts here too and gives 224.
int Pitch::second() {
    return p.run(test(closes(se, t, val::inton_phr_type::u_qm), give(ss, se, 115)),
                 test(toneIs(hasPrev, prevTone, 2), give(ss, se, 224)),
                 action(give(ss, se, 114)));
}

// The order matters: the phrase-end rules come before the sandhi rules, so a third tone that
// closes a phrase keeps its tone even if the next phrase opens with another third. Inside a word a
// third before a third becomes a second. At a word's end only an adverb's does; other words keep
// tone 3 and take the low code 202.
int Pitch::third() {
    Ptr x(p), s1(p), s2(p);
    Short t1(p);
    namespace T = val::inton_phr_type;
    auto endsWord = [&] { return same_position(se, w2, stm::inp); };
    // Reads the syllable at the scan without moving past it; the rule needs pass_token() to reach
    // the next one.
    auto tone3 = [&] { return seq(read_field(kSyll, fld::syllable::tone, t1), is_eq(t1, 3)); };
    // Changes the tone as well as the code, so that the following syllable finds a second tone
    // before it. With the code alone it would still be treated as following a third.
    auto toTwo = [&](VarStruct *a, VarStruct *b, int c) {
        return seq(range(a, b),
                   mark(kSyll, fld::syllable::f0level, c),
                   mark(kSyll, fld::syllable::tone, 2));
    };
    return p.run(
        // The sentence is this one syllable.
        test(scan_from(&g.chart_first, kSyll), pass_token(), no(pass_token()), give(ss, se, 203)),
        test(closes(se, t, T::u_comma), give(ss, se, 210)),
        test(closes(se, t, T::u_qm), give(ss, se, 104)),
        // Closing a phrase as the second syllable of its word.
        test(closesPhrase(se, t),
             toneIs(hasPrev, prevTone, 4),
             same_position(prevStart, w, stm::inp),
             endsWord(),
             give(ss, se, 302)),
        test(closesPhrase(se, t), give(ss, se, 202)),
        // Three third tones in one word: 2, 2, 3 with their codes at once.
        test(scan_from(w, kSyll),
             tone3(),
             pass_token(),
             scan_position(s1),
             tone3(),
             pass_token(),
             scan_position(s2),
             tone3(),
             pass_token(),
             scan_position(x),
             same_position(x, w2, stm::inp),
             toTwo(w, s1, 204),
             toTwo(s1, s2, 15),
             range(s2, x),
             mark(kSyll, fld::syllable::f0level, 210),
             succeed()),
        test(no(endsWord()), toneIs(hasNext, nextTone, 3), toTwo(ss, se, 15), succeed()),
        test(endsWord(),
             toneIs(hasNext, nextTone, 3),
             wordIs(w, fld::word::category, val::word_category::adv),
             toTwo(ss, se, 25),
             succeed()),
        test(endsWord(), toneIs(hasNext, nextTone, 3), give(ss, se, 202)),
        test(scan_from(se, kPhone), lit(L::pause), give(ss, se, 203)),
        action(give(ss, se, 210)));
}

// Unlike the other tones, this one starts with 50 and refines it. A following fourth tone lowers
// it less far (51) even across a word boundary, while tones 1 to 3 count only inside the word. A
// fourth tone before overrides all that: of two in a stressed word the first ends with 51 and the
// second with 50, or 30 if the word's stress level is below 1.
int Pitch::fourth() {
    Short level(p), done(p);
    auto inside = [&](int tn) {
        return seq(
            is_eq(done, 0), no(same_position(se, w2, stm::inp)), toneIs(hasNext, nextTone, tn));
    };
    return p.run(action(code(ss, se, 50)),
                 test(toneIs(hasNext, nextTone, 4), code(ss, se, 51), set_i(done, 1)),
                 test(inside(2), code(ss, se, 51), set_i(done, 1)),
                 test(inside(1), code(ss, se, 52), set_i(done, 1)),
                 test(inside(3), code(ss, se, 51), set_i(done, 1)),
                 // After another fourth tone an unstressed word starts lower.
                 test(toneIs(hasPrev, prevTone, 4),
                      scan_from(w, kWord),
                      read_field(kWord, fld::word::stress_level, level),
                      is_lt(level, 1),
                      give(ss, se, 30)),
                 test(toneIs(hasPrev, prevTone, 4), give(ss, se, 50)),
                 action(succeed()));
}

}  // namespace

// Splits a code into its decimal digits: 224 gives 2, 2 and 4, and 35 gives 3 and 5. The last
// digit is what neutral() compares as the end level of the syllable before.
int get_tone_level(Rulix_This_Struct *self, SV *code_arg, SV *first_arg, SV *middle_arg,
                   SV *last_arg) {
    Proc p(self, {});
    Short code(p, code_arg);
    InOutShort first(p, first_arg), middle(p, middle_arg), last(p, last_arg);
    return p.run(action(run([&] {
                            // A code of one digit has start level 0 and is its own end level. The
                            // middle level keeps the caller's value unless the code has three
                            // digits.
                            int c = code.value(), f = 0, m = middle.value(), l = c;
                            // For 203: f is 2, m is (203 - 200) / 10 = 0, and l is 203 - 200 - 0 =
                            // 3.
                            if (c > 99) {
                                f = c / 100;
                                m = (c - 100 * f) / 10;
                                l = c - 100 * f - 10 * m;
                            } else if (c >= 10) {
                                f = c / 10;
                                l = c - 10 * f;
                            }
                            first.v()->sval = static_cast<int16_t>(f);
                            middle.v()->sval = static_cast<int16_t>(m);
                            last.v()->sval = static_cast<int16_t>(l);
                        }),
                        succeed()));
}

// Walks the word from left to right, so each syllable sees the tone and code already settled for
// the one before, which may belong to the previous word. The next syllable may likewise lie beyond
// w2, hence the word-end tests in the tone rules.
int tone_sandhi(Rulix_This_Struct *self, SV *w_arg, SV *w2_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr w(p, w_arg), w2(p, w2_arg), prevStart(p), t(p), last(p);
    Short prevTone(p), nextTone(p), prevCode(p), first(p), middle(p), lastLevel(p), hasPrev(p),
        hasNext(p), tone(p);
    VarStruct *ss = &g.syll_start, *se = &g.syll_end;
    // The tone is read once per syllable before the blocks, so a third tone that third() changes
    // to a second is not run through second() in the same step.
    auto block = [&](int which, auto fn) {
        return seq(
            is_eq(tone, which),
            opt(call(fn, w, w2, prevStart, prevTone, nextTone, lastLevel, hasPrev, hasNext)));
    };
    // The copula's tone is cleared before the walk starts, so its last syllable goes to neutral()
    // and takes its pitch from the syllable before. Both neighbour flags are reset for each
    // syllable and set only if the scan finds a syllable there. Tone 1 needs no procedure: it is
    // level at 55 whatever surrounds it.
    return p.run(
        // A copula inside a phrase loses its tone.
        test(scan_from(w, kWord),
             field_is(kWord, fld::word::subcat, val::word_subcat::be),
             no(phraseBoundary(w2, t)),
             scan_left_from(w2, kSyll),
             pass_token(),
             scan_position(last),
             range(last, w2),
             mark(kSyll, fld::syllable::tone, 0)),
        action(put(ss, w)),
        eachSyllable(ss,
                     se,
                     w2,
                     seq(put_i(hasPrev, 0), put_i(hasNext, 0)),
                     // The syllable before (maybe the last word's) and its levels.
                     seq(scan_left_from(ss, kSyll),
                         read_field(kSyll, fld::syllable::tone, prevTone),
                         read_field(kSyll, fld::syllable::f0level, prevCode),
                         pass_token(),
                         scan_position(prevStart),
                         put_i(hasPrev, 1),
                         call(get_tone_level, prevCode, first, middle, lastLevel)),
                     seq(scan_from(se, kSyll),
                         read_field(kSyll, fld::syllable::tone, nextTone),
                         put_i(hasNext, 1)),
                     seq(scan_from(ss, kSyll), read_field(kSyll, fld::syllable::tone, tone)),
                     block(0, pitch<&Pitch::neutral>),
                     seq(is_eq(tone, 1), code(ss, se, 55)),
                     block(2, pitch<&Pitch::second>),
                     block(3, pitch<&Pitch::third>),
                     block(4, pitch<&Pitch::fourth>)),
        action(succeed()));
}

// Handles words of exactly two syllables (the second must end at w2) whose second tone is 0 and
// whose whole text is in the dictionary set; numerals are left out. Only the pitch codes are
// written, 113 and then 21, and the tones stay. Any other word passes unchanged, and the procedure
// still succeeds.
int multisyll_sandhi(Rulix_This_Struct *self, SV *w_arg, SV *w2_arg) {
    Proc p(self, {kWord});
    Ptr w(p, w_arg), w2(p, w2_arg), s1(p), s2(p);
    Short n(p), second(p);
    return p.run(test(scan_from(w, kWord),
                      no(field_is(kWord, fld::word::category, val::word_category::numb)),
                      scan_from(w, kSyll),
                      pass_token(),
                      scan_position(s1),
                      read_field(kSyll, fld::syllable::tone, second),
                      is_eq(second, 0),
                      pass_token(),
                      scan_position(s2),
                      same_position(s2, w2, stm::inp),
                      range(w, w2),
                      in_set(dict_no::set::Tone3BecomeTone0, stm::inp),
                      range(w, s1),
                      mark(kSyll, fld::syllable::f0level, 113),
                      range(s1, s2),
                      mark(kSyll, fld::syllable::f0level, 21)),
                 action(succeed()));
}
