// The English text dictionaries: the name of a character. The look-up
// jumps to the entry's action; a plain action inserts its name (a
// literal generated from data/rules/dictionaries/eng_char_name.tsv beside
// its keys), a letter its name or its spelling-alphabet word, and the
// others choose by context here. The words are read again as text.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/normalisation.h>
#include <rules_universal/front_procs.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_actlit.h>
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include "normalisation_literals.h"
#include "textdict_actions.h"
#include "textdict_literals.h"

using namespace rk;

namespace {

namespace CN = normalisation::L::char_name;
namespace TD = textdict::L;
namespace ct = val::inp_character_type;

constexpr int kInp = stm::inp;
constexpr int kCharNameDict = dict_no::action::eng_char_name;

// The names of a dictionary's actions by action number, one table per
// part of their expansions.
template <int N>
struct ActionLiterals {
    const Lit *at[N];
};
#define ENG_TEXT_ENTRY(dict, part, n) t.at[n] = &TD::dict::part##n;
#define ENG_CHAR_NAME_A(n) ENG_TEXT_ENTRY(eng_char_name, A, n)
#define ENG_CHAR_NAME_B(n) ENG_TEXT_ENTRY(eng_char_name, B, n)
constexpr ActionLiterals<ENG_CHAR_NAME_ACTIONS> charNames() {
    ActionLiterals<ENG_CHAR_NAME_ACTIONS> t{};
    ENG_CHAR_NAME_PLAIN(ENG_CHAR_NAME_A)
    return t;
}
constexpr ActionLiterals<ENG_CHAR_NAME_ACTIONS> letterNames() {
    ActionLiterals<ENG_CHAR_NAME_ACTIONS> t{};
    ENG_CHAR_NAME_SPELL3(ENG_CHAR_NAME_A)
    return t;
}
constexpr ActionLiterals<ENG_CHAR_NAME_ACTIONS> spellingWords() {
    ActionLiterals<ENG_CHAR_NAME_ACTIONS> t{};
    ENG_CHAR_NAME_SPELL3(ENG_CHAR_NAME_B)
    return t;
}
#undef ENG_CHAR_NAME_A
#undef ENG_CHAR_NAME_B
#undef ENG_TEXT_ENTRY
constexpr auto kCharNames = charNames();
constexpr auto kLetterNames = letterNames();
constexpr auto kSpellingWords = spellingWords();

// Something to look up: a is left of e in inp.
auto text(VarStruct *a, VarStruct *e) {
    return seq(not_null(a), not_null(e), left_of(a, e, kInp));
}

auto upper() {
    return field_is(kInp, fld::inp::letcase, val::inp_letcase::upper);
}
auto lower() {
    return field_is(kInp, fld::inp::letcase, val::inp_letcase::lower);
}

}  // namespace

int eng_char_name(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *e_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr a(p, a_arg), e(p, e_arg), ws(p), we(p), x(p);
    VarStruct *mode = &g.spellout_mode, *context = &g.number_format;
    auto name = [&](const Lit &l) { return alt(seq(range(a, e), insert(l)), fail()); };
    // A name stands apart from what precedes it.
    auto close = [&] { return seq(call_ignoring(insert_space, a), succeed()); };
    auto after = [&](auto... es) { return seq(scan_from(e, kInp), es...); };
    auto before = [&](auto... es) { return seq(scan_left_from(a, kInp), es...); };
    auto self_ = [&](auto... es) { return seq(scan_from(a, kInp), es...); };
    auto ga = [&] { return equal(&g.current_dialect, &g.dialect_ga); };
    // A file extension of two or three letters follows the period.
    auto extension = [&] {
        return seq(after(many(2, 3, pass_char(ct::letter))),
                   scan_position(x),
                   call(end_of_word, x),
                   range(e, x),
                   in_set(dict_no::set::three_letter_extensions, kInp));
    };
    // A doubled sign: the first of two is not named, the second is.
    auto doubled = [&](const Lit &sign, const Lit &second, const Lit &single) {
        return action(
            alt(seq(after(lit(sign)), fail()), seq(before(lit(sign)), name(second)), name(single)),
            close());
    };
    return p.run(
        test(alt(text(a, e), fail()),
             range(a, e),
             alt(in_actions(kCharNameDict), fail()),
             // Spelled out in mode 1, only digits, letters and fractions
             // have names.
             opt(is_eq(mode, 1),
                 self_(
                     alt(char_is(ct::digit), char_is(ct::letter), char_is(ct::fraction), fail())))),
        test(has_action_literal(kCharNames.at),
             alt(seq(range(a, e), insert_action_literal(kCharNames.at)), fail()),
             close()),
        test(has_action_literal(kLetterNames.at),
             alt(seq(is_eq(mode, 3), range(a, e), insert_action_literal(kSpellingWords.at)),
                 seq(range(a, e), insert_action_literal(kLetterNames.at)),
                 fail()),
             close()),
        dispatch(),
        label(2,
              action(
                  alt(seq(after(alt(char_is(ct::letter), char_is(ct::digit))), name(CN::and_short)),
                      name(CN::and_long)),
                  close())),
        label(7,
              action(alt(seq(before(lit(CN::blank)), after(lit(CN::blank)), name(CN::bar)),
                         name(CN::pipe)),
                     close())),
        label(8, action(alt(seq(extension(), name(CN::dot)), name(CN::period)), close())),
        label(11,
              action(alt(seq(equal(&g.hyphen_number_reading, &g.hyph_code_1), name(CN::to)),
                         seq(equal(context, &g.numf_char_name), name(CN::minus)),
                         name(CN::dash)),
                     close())),
        label(25,
              action(alt(seq(self_(field_is(
                                 kInp, fld::inp::letter_type, val::inp_letter_type::acute_acc)),
                             name(CN::e_acute)),
                         name(CN::E_acute)),
                     close())),
        label(42,
              action(alt(seq(ga(),
                             alt(equal(context, &g.numf_phone),
                                 equal(context, &g.numf_point),
                                 equal(context, &g.numf_zip),
                                 equal(context, &g.numf_ssn)),
                             name(CN::o)),
                         name(CN::zero)),
                     close())),
        // The letter a: spelled, or the article unless its context makes
        // it a letter (vitamin A is).
        label(
            43,
            action(
                alt(seq(is_eq(mode, 3), name(CN::alpha)),
                    seq(alt(is_eq(mode, 1), is_eq(mode, 2)), name(CN::ay)),
                    seq(before(lit(CN::hyphen)),
                        after(
                            lit(CN::hyphen), char_is(ct::digit), pass_token(), char_is(ct::digit)),
                        fail()),
                    seq(no(after(lit(CN::blank))), name(CN::ay)),
                    seq(self_(upper()),
                        no(before(alt(lit(CN::hyphen), lit(CN::apostrophe), lit(CN::period_mark)))),
                        alt(seq(sync_at_or_left(a, stm::word, x),
                                no(position_sync(x, stm::word, stm::inton_phr))),
                            seq(no(sync_at_or_left(a, stm::word, x)))),
                        not_equal(&g.prev_token_kind, &g.tok_number),
                        call(find_previous_word, ws, we, a),
                        scan_left_from(we, kInp),
                        lower(),
                        name(CN::ay)),
                    fail()),
                close())),
        // The letter i: a capital I outside quotes is the pronoun.
        label(51,
              action(alt(seq(is_eq(mode, 3), name(CN::india)),
                         seq(self_(no(lower())), no(call(in_quotes, a, e)), is_eq(mode, 0), fail()),
                         name(CN::eye)),
                     close())),
        // z has a name under General American only (kept so).
        label(68,
              action(alt(seq(is_eq(mode, 3), name(CN::zulu)), seq(ga(), name(CN::zee)), seq()),
                     close())),
        label(109, action(succeed())),
        label(117, doubled(CN::eq, CN::equal_to, CN::equals)),
        label(131, doubled(CN::star, CN::power, CN::asterisk)),
        action(fail()));
}
