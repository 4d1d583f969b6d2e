// English syllables: a word's phones cut into syllable tokens, each
// prefix on its own and each root with the suffixes after it, the onset
// of every syllable as long as English lets a syllable begin; and the
// syllable count of a word that has no phones yet, from its spelling.
#include <mandarin/engine_instance.h>
#include <rules_english/pronunciation.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulekit_tokens.h>

#include "chart_tests.h"
#include "english_literals.h"

using namespace rk;
using namespace english_rules;

namespace {

// The consonant phone ahead, passed.
auto consonant() {
    return seq(phoneClass(val::phone_class::con), pass_token());
}
auto bump(VarStruct *v) {
    return run_on([](VarStruct *n) { setShort(*n, n->sval + 1.0); }, v);
}

}  // namespace

int create_eng_syllables(Rulix_This_Struct *self, SV *left_arg, SV *right_arg) {
    namespace L = english::L::create_eng_syllables;
    Proc p(self, {stm::word});
    RuleGlobals *g = ruleGlobals(self);
    Ptr left(p, left_arg), right(p, right_arg), cur(p, left_arg), next(p), end(p);
    VarStruct *root = &g->root_start;
    return p.run(
        // The prefixes count from the word's start: a root of the word
        // before must not decide their onsets.
        action(put_i(&g->syll_count, 0), put(root, left)),
        each_token(cur,
                   next,
                   right,
                   tokens_right(kMorph),
                   test(is_ne(&g->prefix_count, 0),
                        scan_from(cur, kMorph),
                        lit(L::morph_pre),
                        call_ignoring(break_into_eng_syllables, cur, next))),
        // Each root with the suffixes that follow it.
        action(set(cur, left)),
        each_token(cur,
                   next,
                   right,
                   tokens_right(kMorph),
                   test(scan_from(cur, kMorph),
                        morphName(val::morph_name::root),
                        put(root, cur),
                        scan_from(next, kMorph),
                        many(0, -1, seq(morphName(val::morph_name::suf), pass_token())),
                        scan_position(end),
                        call_ignoring(break_into_eng_syllables, cur, end),
                        set(next, end))),
        action(succeed()));
}

int break_into_eng_syllables(Rulix_This_Struct *self, SV *from_arg, SV *to_arg) {
    Proc p(self, {});
    RuleGlobals *g = ruleGlobals(self);
    Ptr from(p, from_arg), to(p, to_arg), cur(p), next(p), lim(p), onset(p), x(p, to_arg), y(p);
    Short value(p);
    return p.run(
        // The onset found for one vowel stays for the next. (The loops
        // here are statements: a loop inside a test statement breaks the
        // return of a procedure it calls that keeps a choice point.)
        action(set(cur, to), set(lim, to)),
        test(sync_at_or_right(from, kPhone, cur), sync_at_or_right(to, kPhone, lim)),
        each_token(cur,
                   next,
                   lim,
                   tokens_right(kPhone),
                   // Only the group's own vowels: past its end (the loop's
                   // end is a phone sync right of it) lie the next word's
                   // phones, a function word's since the category pass,
                   // and no vowel of theirs begins a syllable here (make
                   // it is no m e . k).
                   test(left_of(cur, to, kPhone),
                        scan_from(cur, kPhone),
                        phoneClass(val::phone_class::vow),
                        call_ignoring(assign_eng_syll_init_con, cur, onset),
                        opt(project_into(onset, {kSyll})),
                        bump(&g->syll_count))),
        // The group's own ends bound its syllables: a group without a
        // vowel is one syllable, never joined to what lies left of it.
        action(opt(project_into(to, {kSyll})), opt(project_into(from, {kSyll}))),
        test(is_eq(&g->syll_count, 1), set_i(value, 1)),
        until_(no(left_of(from, x)),
               test(scan_left_from(x, kSyll),
                    advance(),
                    scan_position(y),
                    no(no_token_between(kPhone, y, x)),
                    call(insert_stress, y, x, value)),
               or_break(scan_left_from(x, kSyll), alt(advance(), pass_token()), scan_position(x))),
        action(succeed()));
}

int assign_eng_syll_init_con(Rulix_This_Struct *self, SV *vowel_arg, SV *onset_arg) {
    namespace L = english::L::assign_eng_syll_init_con;
    namespace F = english::F::assign_eng_syll_init_con;
    Proc p(self, {stm::word});
    RuleGlobals *g = ruleGlobals(self);
    Ptr vowel(p, vowel_arg), prefixEnd(p), first(p);
    InOut onset(p, onset_arg);
    // Only consonants from the scan's start up to the vowel.
    auto reaches = [&] { return seq(many(0, -1, consonant()), at_end(vowel)); };
    auto liquidOrW =
        alt(seq(manner(val::phone_manner_of_artic::liq), pass_token()), lit(L::phone_w));
    auto voiceless = no(field_is(kPhone, fld::phone::voicing, val::phone_voicing::voic));
    auto stop = manner(val::phone_manner_of_artic::stop);
    return p.run(
        // A syllabic nasal or liquid (button, bottle) begins its syllable
        // itself: the consonant before it closes the syllable before. Added
        // before the onset rules, which were made for vowels: taking the
        // consonant in would cut butt.on's t away from the flap and glottal
        // rules that read it at the end of the stressed syllable.
        test(scan_from(vowel, kPhone),
             alt(manner(val::phone_manner_of_artic::nas), manner(val::phone_manner_of_artic::liq)),
             set(onset, vowel),
             succeed()),
        // The consonants that begin a root all begin its first syllable.
        test(scan_from(&g->root_start, kPhone), reaches(), set(onset, &g->root_start), succeed()),
        // Consonants after a prefix belong to the syllable after it.
        test(scan_from(&g->word_start, kMorph),
             many(0, -1, pass_token()),
             morphName(val::morph_name::pre),
             pass_token(),
             scan_position(prefixEnd),
             scan_from(prefixEnd, kPhone),
             reaches(),
             set(onset, prefixEnd),
             succeed()),
        // The longest onset read leftward from the vowel that English
        // allows.
        test(left_at(vowel),
             scan_left_fenced(kPhone),
             alt(seq(liquidOrW, stop, voiceless, pass_token(), lit(L::phone_s)),
                 seq(liquidOrW, manner(val::phone_manner_of_artic::fric), voiceless, pass_token()),
                 seq(liquidOrW, stop, pass_token()),
                 seq(lit(L::phone_y), no(manner(val::phone_manner_of_artic::liq)), consonant()),
                 consonant()),
             scan_position(first),
             scan_from(first, kPhone),
             no(first_match(F::banned)),
             set(onset, first),
             succeed()),
        // None: the syllable begins with its vowel (after a vowel, or after
        // a consonant no syllable begins with).
        action(set(onset, vowel), succeed()));
}

namespace {
struct NsyllsLocals {
    KeptShort count;
    KeptPtr cur, right, next, x;
};
auto engNsylls(NsyllsLocals &f) {
    namespace L = english::L::estimate_eng_nsylls;
    namespace F = english::F::estimate_eng_nsylls;
    KeptShort &count = f.count;
    KeptPtr &cur = f.cur, &right = f.right, &next = f.next, &x = f.x;
    auto counted = [&] { return bump(count); };
    auto vowelLetter = [] { return letterType(val::inp_letter_type::vow); };
    auto consonantLetter = [] { return letterType(val::inp_letter_type::con); };
    // The letters left of the current one, nearest first.
    auto before = [&](auto... e) { return seq(left_at(cur), scan_left_fenced(kInp), e...); };
    auto vowelEarlier = before(many(0, -1, seq(no(vowelLetter()), pass_token())), vowelLetter());
    auto atWordEnd = at_end(right);
    // The letters from cur, by case; the first that applies.
    auto letter = alt(
        consonantLetter(),
        // e: sounded in -le, -les, -led after a consonant; then the end.
        seq(lit(L::e),
            alt(atWordEnd, seq(alt(lit(L::d_B3), lit(L::s)), atWordEnd)),
            before(lit(L::l), no(lit(L::l)), consonantLetter()),
            counted(),
            break_loop()),
        // A final e after a vowel is silent, and so is -ed or -es after
        // all but the letters that sound it.
        seq(lit(L::e), atWordEnd, vowelEarlier, break_loop()),
        seq(lit(L::e),
            lit(L::d_B3),
            atWordEnd,
            vowelEarlier,
            opt(alt(before(lit(L::d_B6)),
                    before(lit(L::r), lit(L::d_B6)),
                    before(alt(lit(L::d_B3), lit(L::t)))),
                counted()),
            break_loop()),
        seq(lit(L::e),
            lit(L::s),
            atWordEnd,
            vowelEarlier,
            opt(alt(before(one_of_lit(L::cgxz)),
                    before(lit(L::s)),
                    before(lit(L::h), one_of_lit(L::cs))),
                counted()),
            break_loop()),
        // -tion: the i belongs to the o.
        seq(lit(L::IO), scan_position(x), before(one_of_lit(L::tscgx)), set(next, x), counted()),
        // A vowel pair spelling one vowel, unless -ing follows its first
        // letter (being, going). One table of the pairs where the letter
        // tests took e, a, o, i after their vowel one by one: the same
        // answers, and a vowel with w or y after it (day, law, new) is one
        // vowel here, where counting the final w or y alone gave day two
        // syllables.
        seq(not_ahead(seq(pass_token(), lit(L::ING))),
            first_match(F::vowel_pairs),
            scan_position(x),
            set(next, x),
            counted()),
        seq(vowelLetter(), counted()),
        // w and y: vowels at the end, before a final e, and y after a
        // consonant.
        seq(field_is(kInp, fld::inp::character_type, val::inp_character_type::letter),
            pass_token(),
            alt(atWordEnd, seq(lit(L::e), scan_position(x), atWordEnd, set(next, x))),
            counted()),
        seq(lit(L::y), before(consonantLetter()), counted()));
    return std::make_tuple(
        each_token(cur, next, right, tokens_right(kInp), test(scan_from(cur, kInp), letter)),
        action(succeed()));
}
}  // namespace

int estimate_eng_nsylls(Rulix_This_Struct *self, SV *count_arg, SV *left_arg, SV *right_arg) {
    Proc p(self, {stm::word});
    return run_shared<NsyllsLocals>(
        p,
        [&](NsyllsLocals &f) {
            // The count starts as the argument's and is written back on
            // success, as an InOutShort is.
            f.count.enter(p, count_arg);
            p.give_back(f.count.v(), count_arg);
            f.cur.enter(p, left_arg), f.right.enter(p, right_arg), f.next.enter(p), f.x.enter(p);
        },
        engNsylls);
}
