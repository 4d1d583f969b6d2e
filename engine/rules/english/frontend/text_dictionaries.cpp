// The English text dictionaries: the name of a character and the words of
// an abbreviation. The look-up jumps to the entry's action; an action of a
// shape inserts its words (literals generated from data/rules/dictionaries/english/
// frontend/eng_char_name.tsv and eng_abbr.tsv beside their keys) when its test
// holds, and the others choose by context here. The words are read again
// as text.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/frontend.h>
#include <rules_universal/front_procs.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_actlit.h>
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulekit_tokens.h>

#include "normalisation_literals.h"
#include "number_forms.h"
#include "textdict_actions.h"
#include "textdict_literals.h"

using namespace rk;

namespace {

namespace CN = normalisation::L::char_name;
namespace AB = normalisation::L::abbr;
namespace TK = normalisation::L::tok_dict;
namespace TD = textdict::L;
namespace ct = val::inp_character_type;

constexpr int kInp = stm::inp;
constexpr int kCharNameDict = dict_no::action::eng_char_name;
constexpr int kAbbrDict = dict_no::action::eng_abbr;
constexpr int kTokDict = dict_no::action::eng_tok_dict;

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
// eng_abbr: one table per shape, the parts of the shapes that insert
// pieces or choose between two readings.
#define ENG_ABBR_A(n) ENG_TEXT_ENTRY(eng_abbr, A, n)
#define ENG_ABBR_B(n) ENG_TEXT_ENTRY(eng_abbr, B, n)
#define ENG_ABBR_C(n) ENG_TEXT_ENTRY(eng_abbr, C, n)
#define ENG_ABBR_TABLE(fn, KIND, PART)                \
    constexpr ActionLiterals<ENG_ABBR_ACTIONS> fn() { \
        ActionLiterals<ENG_ABBR_ACTIONS> t{};         \
        ENG_ABBR_##KIND(ENG_ABBR_##PART) return t;    \
    }
ENG_ABBR_TABLE(abbrPlain, PLAIN, A)
ENG_ABBR_TABLE(abbrClass1, CLASS1, A)
ENG_ABBR_TABLE(abbrClass2, CLASS2, A)
ENG_ABBR_TABLE(abbrClass3, CLASS3, A)
ENG_ABBR_TABLE(abbrPlural, PLURAL, A)
ENG_ABBR_TABLE(abbrState, STATE, A)
ENG_ABBR_TABLE(abbrStateOrUnambig, STATE_OR_UNAMBIG, A)
ENG_ABBR_TABLE(abbrTitle, TITLE, A)
ENG_ABBR_TABLE(abbrUnambig, UNAMBIG, A)
ENG_ABBR_TABLE(abbrAfterSlash, AFTER_SLASH, A)
ENG_ABBR_TABLE(abbrDirection, DIRECTION, A)
ENG_ABBR_TABLE(abbrStateOrNotInitials, STATE_OR_NOT_INITIALS, A)
ENG_ABBR_TABLE(abbrWeekday, WEEKDAY, A)
ENG_ABBR_TABLE(abbrPieceA, TWOPIECE, A)
ENG_ABBR_TABLE(abbrPieceB, TWOPIECE, B)
ENG_ABBR_TABLE(abbrVariantA, STATE_VARIANT, A)
ENG_ABBR_TABLE(abbrVariantB, STATE_VARIANT, B)
ENG_ABBR_TABLE(abbrFirstWord, CAPSECOND, A)
ENG_ABBR_TABLE(abbrCapital, CAPSECOND, B)
ENG_ABBR_TABLE(abbrRest, CAPSECOND, C)
ENG_ABBR_TABLE(abbrStateFirstWord, CAPSECOND_STATE, A)
ENG_ABBR_TABLE(abbrStateCapital, CAPSECOND_STATE, B)
ENG_ABBR_TABLE(abbrStateRest, CAPSECOND_STATE, C)
#undef ENG_ABBR_TABLE
#undef ENG_ABBR_A
#undef ENG_ABBR_B
#undef ENG_ABBR_C
#define ENG_TOK_DICT_A(n) ENG_TEXT_ENTRY(eng_tok_dict, A, n)
constexpr ActionLiterals<ENG_TOK_DICT_ACTIONS> tokenWords() {
    ActionLiterals<ENG_TOK_DICT_ACTIONS> t{};
    ENG_TOK_DICT_PLAIN(ENG_TOK_DICT_A)
    return t;
}
#undef ENG_TOK_DICT_A
#undef ENG_TEXT_ENTRY
constexpr auto kTokenWords = tokenWords();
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
        // Between two letters or digits (docs.python.org, a.b) it is a dot
        // as well: a sentence's period has a blank or the end after it.
        label(8,
              action(alt(seq(extension(), name(CN::dot)),
                         seq(before(alt(char_is(ct::letter), char_is(ct::digit))),
                             after(alt(char_is(ct::letter), char_is(ct::digit))),
                             name(CN::dot)),
                         name(CN::period)),
                     close())),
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
                    // No article follows a Chinese word (这是A4纸, 中A国).
                    seq(self_(upper()),
                        call(find_previous_word, ws, we, a),
                        scan_from(ws, stm::word),
                        field_is(stm::word, fld::word::forgn, val::word_forgn::not_yes),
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

namespace {
struct AbbrLocals {
    KeptPtr a, zip, piece, ws, we, vs, ve, x, q, y_, e;
    KeptShort upperFirst, evidence, day;
};
auto abbrStatements(RuleGlobals &g, AbbrLocals &f) {
    static constexpr auto kPlain = abbrPlain(), kClass1 = abbrClass1(), kClass2 = abbrClass2(),
                          kClass3 = abbrClass3(), kPlural = abbrPlural(), kState = abbrState(),
                          kStateOrUnambig = abbrStateOrUnambig(), kTitle = abbrTitle(),
                          kUnambig = abbrUnambig(), kAfterSlash = abbrAfterSlash(),
                          kDirection = abbrDirection(),
                          kStateOrNotInitials = abbrStateOrNotInitials(), kWeekday = abbrWeekday(),
                          kPieceA = abbrPieceA(), kPieceB = abbrPieceB(),
                          kVariantA = abbrVariantA(), kVariantB = abbrVariantB(),
                          kFirst = abbrFirstWord(), kCapital = abbrCapital(), kRest = abbrRest(),
                          kStateFirst = abbrStateFirstWord(), kStateCapital = abbrStateCapital(),
                          kStateRest = abbrStateRest();
    KeptPtr &a = f.a, &zip = f.zip, &piece = f.piece, &ws = f.ws, &we = f.we, &vs = f.vs,
            &ve = f.ve, &x = f.x, &q = f.q, &y_ = f.y_, &e = f.e;
    KeptShort &upperFirst = f.upperFirst, &evidence = f.evidence, &day = f.day;
    VarStruct *p1 = &g.dict_arg_ptr1, *p2 = &g.dict_arg_ptr2, *cls = &g.abbr_type;
    // The abbreviation's letters replaced by l (a literal or an action's).
    auto put_words = [&](const Lit &l) { return alt(seq(range(p1, p2), insert(l)), fail()); };
    auto put_action = [&](const auto &t) {
        return alt(seq(range(p1, p2), insert_action_literal(t.at)), fail());
    };
    auto kind = [&](const auto &t) { return has_action_literal(t.at); };
    // What follows the abbreviation: its period, the separators, a word.
    auto after = [&](auto... es) { return seq(scan_from(p2, kInp), es...); };
    // The separators after it, and the romanizer's mark of the next word's
    // group among them ("St. `gFu.4_Paul"): the next word is still the name.
    auto gap = [&] { return greedy(1, alt(lit(AB::Q), engnum_forms::category_mark())); };
    // Reading the ZIP code names its digits, a look-up of their own: the
    // abbreviation's entry is looked up again for its action.
    auto state = [&] {
        return seq(call(is_state_abbr, p1, p2, zip), range(p1, p2), in_actions(kAbbrDict));
    };
    auto ambiguous = [&] { return call(ambig_abbr, p2); };
    auto prevWord = [&] { return call(find_previous_word, ws, we, p1); };
    auto prevIs = [&](const Lit &l) {
        return seq(
            prevWord(), scan_from(ws, kInp), lit(l), scan_position(x), same_place(kInp, x, we));
    };
    // A piece put left of the abbreviation's end: a placeholder, with a
    // sync of its own before it, replaced by the piece.
    auto placeholder = [&] {
        return seq(right_at(p2),
                   insert_before(AB::Q),
                   scan_left_from(p2, kInp),
                   pass_token(),
                   scan_position(piece),
                   range(piece, p2));
    };
    auto then_put = [&](const auto &t) { return seq(placeholder(), insert_action_literal(t.at)); };
    // Shape 9: a first piece, a sync after it, the second piece; the
    // plural ending on the first.
    auto twoPieces = [&](auto first, auto second) {
        return seq(first, placeholder(), second, call_ignoring(add_eng_plural, p1, piece));
    };
    // The end of every action but the early ones.
    auto close = [&] {
        return seq(
            call_ignoring(mark_uppercase, p1, upperFirst),
            alt(seq(equal(cls, &g.abbr_state),
                    alt(seq(has_sync(zip), put(p2, zip)), call_ignoring(process_zip_code, p2, p2)),
                    call_ignoring(delete_comma_sync, p1)),
                seq(equal(cls, &g.abbr_code_3), call_ignoring(delete_comma_sync, p1)),
                seq()),
            put(e, p2),
            succeed());
    };
    // A title read only before one of two names (Ft. Stockton, Pt. Barrow).
    auto titleBefore = [&](const Lit &words, const Lit &name1, const Lit &name2) {
        return action(alt(after(opt(lit(AB::P)), gap(), alt(lit(name1), lit(name2))), fail()),
                      put_words(words),
                      put(cls, &g.abbr_title),
                      close());
    };
    auto byDay = [&](int n) {
        return action(put_i(day, static_cast<int16_t>(n)),
                      alt(call(is_day_of_week_abbr, p1, p2, day), fail()),
                      put_action(kWeekday),
                      close());
    };
    return std::make_tuple(
        test(alt(text(a, e), fail()),
             range(a, e),
             alt(in_actions(kAbbrDict), fail()),
             put(p1, a),
             put(p2, e)),
        // Capitals before a hyphen and a digit are no abbreviation (NJ-7).
        test(after(lit(AB::guard), char_is(ct::digit)),
             scan_from(p1, kInp),
             once(many(1, 254, upper())),
             scan_position(x),
             same_place(kInp, x, p2),
             fail()),
        test(scan_from(p1, kInp), upper(), put_i(upperFirst, 1)),
        test(kind(kPlain), put_action(kPlain), close()),
        test(kind(kClass1), put_action(kClass1), put(cls, &g.abbr_title), close()),
        test(kind(kClass2), put_action(kClass2), put(cls, &g.abbr_state), close()),
        test(kind(kClass3), put_action(kClass3), put(cls, &g.abbr_code_3), close()),
        test(kind(kPlural), put_action(kPlural), call_ignoring(add_eng_plural, p1, p2), close()),
        test(kind(kState), alt(state(), fail()), put_action(kState), close()),
        test(kind(kStateOrUnambig),
             alt(state(), no(ambiguous()), fail()),
             put_action(kStateOrUnambig),
             put(cls, &g.abbr_state),
             close()),
        test(kind(kTitle), alt(call(is_title_abbr, p2), fail()), put_action(kTitle), close()),
        test(kind(kUnambig), alt(seq(ambiguous(), fail()), put_action(kUnambig)), close()),
        test(kind(kAfterSlash),
             alt(equal(&g.prev_token_kind, &g.tok_slash), fail()),
             put_action(kAfterSlash),
             close()),
        test(kind(kDirection),
             alt(call(is_direction_abbr, p1), fail()),
             put_action(kDirection),
             close()),
        test(kind(kStateOrNotInitials),
             alt(state(), call(state_abbr_not_initials, p1, p2), fail()),
             put_action(kStateOrNotInitials),
             close()),
        test(kind(kVariantA),
             alt(seq(state(), put_action(kVariantA)), put_action(kVariantB)),
             close()),
        test(kind(kPieceA),
             twoPieces(put_action(kPieceA), insert_action_literal(kPieceB.at)),
             succeed()),
        test(kind(kFirst),
             put_action(kFirst),
             then_put(kCapital),
             then_put(kRest),
             put(cls, &g.abbr_state),
             close()),
        test(kind(kStateFirst),
             alt(state(), call(state_abbr_not_initials, p1, p2), fail()),
             put_action(kStateFirst),
             then_put(kStateCapital),
             then_put(kStateRest),
             close()),
        dispatch(),
        label(131, byDay(2)),
        label(192, byDay(7)),
        label(204, byDay(1)),
        label(221, byDay(4)),
        // Ave, unless Ave Maria.
        label(12,
              action(alt(seq(after(gap(), lit(AB::maria), scan_position(x)),
                             call(end_of_word, x),
                             fail()),
                         put_words(AB::avenue)),
                     close())),
        label(21, action(twoPieces(put_words(AB::byte), insert(AB::per_second)), close())),
        label(28,
              action(alt(seq(call(is_hyphenated_word, p2), fail()), put_words(AB::company)),
                     close())),
        // D.C., and after Washington a state's.
        label(39,
              action(put_words(AB::dee_see),
                     opt(call(find_prev_word_optional_comma, ws, we, p1),
                         scan_from(ws, kInp),
                         lit(AB::washington),
                         scan_position(x),
                         same_place(kInp, x, we),
                         put(cls, &g.abbr_state)),
                     close())),
        // Dr.: drive where the context says a street, else doctor.
        label(
            51,
            action(put_i(evidence, 0),
                   alt(seq(no(prevWord())),
                       seq(prevIs(AB::visiting)),
                       seq(prevWord(),
                           range(ws, we),
                           in_set(dict_no::set::ordinals, kInp),
                           put_i(evidence, 1)),
                       // A mark after it and its period, or the end of the text.
                       // The period itself is no such mark (opt would give it
                       // back to the test), and the end of what was read is the
                       // text's end only once the input has ended: the reader
                       // stops after a period and a blank, so what was read ends
                       // after every "Dr." that a name follows.
                       seq(after(opt(lit(AB::P)),
                                 alt(seq(no(lit(AB::P)), char_is(ct::punct)),
                                     seq(is_eq(&g.input_exhausted, 1), at_end(&g.input_end_ptr)))),
                           put_i(evidence, 1)),
                       seq(prevWord(),
                           scan_from(ws, kInp),
                           upper(),
                           call(find_previous_word, vs, ve, ws),
                           put_i(evidence, 1)),
                       seq()),
                   alt(seq(is_eq(evidence, 0), put_words(AB::doctor), put(cls, &g.abbr_title)),
                       put_words(AB::drive)),
                   close())),
        label(59,
              action(alt(seq(call(is_sg_abbr, p1), put_words(AB::foot)), put_words(AB::feet)),
                     close())),
        // in after a number (5 in.), with its plural unless one.
        label(77,
              action(alt(equal(&g.token_kind, &g.tok_number), no(ambiguous()), fail()),
                     put_words(AB::inch),
                     opt(no(call(is_sg_abbr, p1)), right_at(p2), insert_before(AB::es)),
                     put(e, p2),
                     succeed())),
        label(
            82,
            action(alt(seq(scan_left_from(p1, kInp),
                           many(4, 4, pass_token()),
                           scan_position(x),
                           scan_from(x, kInp),
                           lit(AB::the),
                           scan_position(q),
                           same_place(kInp, q, p1)),
                       no(ambiguous()),
                       seq(equal(&g.prev_token_kind, &g.tok_number), call(precedes_number, p2, q)),
                       fail()),
                   put_words(AB::number),
                   close())),
        label(137,
              action(alt(seq(after(opt(pass_token()), gap(), upper()),
                             put_words(AB::mount),
                             put(cls, &g.abbr_title)),
                         put_words(AB::mountain)),
                     close())),
        label(140, titleBefore(AB::fort, AB::stockton, AB::pierce)),
        label(191, titleBefore(AB::point, AB::pleasant, AB::barrow)),
        label(157,
              action(alt(call(precedes_number, p2, q), fail()), put_words(AB::route), close())),
        label(171,
              action(alt(seq(ambiguous(), fail()), put_words(AB::texas)),
                     put(cls, &g.abbr_state),
                     close())),
        label(173, action(alt(call(abbr_before_num, p2), fail()), put_words(AB::page), close())),
        label(186,
              action(alt(prevIs(AB::army),
                         prevIs(AB::chief),
                         after(opt(lit(AB::P)), gap(), alt(lit(AB::O), lit(AB::M)), lit(AB::mark)),
                         fail()),
                     put_words(AB::colonel),
                     put(cls, &g.abbr_title),
                     close())),
        label(197,
              action(alt(after(gap(), lit(AB::side)), call(is_direction_abbr, p1), fail()),
                     put_words(AB::northeast),
                     close())),
        // St.: saint before a name, street after one.
        label(202,
              action(
                  alt(seq(no(prevWord()), put_words(AB::saint), put(cls, &g.abbr_title)),
                      seq(prevWord(),
                          range(ws, we),
                          in_set(dict_no::set::ordinals, kInp),
                          put_words(AB::street)),
                      seq(scan_left_from(p2, kInp),
                          upper(),
                          after(opt(lit(AB::P)), gap(), upper()),
                          put_words(AB::saint),
                          put(cls, &g.abbr_title)),
                      seq(scan_left_from(p2, kInp),
                          lower(),
                          after(opt(lit(AB::P)),
                                gap(),
                                scan_position(x),
                                upper(),
                                pass_token(),
                                lower(),
                                greedy(0, pass_char(ct::letter)),
                                scan_position(y_)),
                          no(seq(range(x, y_), in_set(dict_no::set::eng_sent_initial_words, kInp))),
                          put(&g.next_word_start, x),
                          put(&g.next_word_end, y_),
                          put_words(AB::saint),
                          put(cls, &g.abbr_title)),
                      put_words(AB::street)),
                  close())),
        action(fail()));
}

}  // namespace

// A long list: its statements are kept with the instance.
int eng_abbr(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *e_arg) {
    Proc p(self, {});
    return run_shared<AbbrLocals>(
        p,
        [&](AbbrLocals &f) {
            f.a.enter(p, a_arg);
            for (KeptPtr *local : {&f.zip, &f.piece, &f.ws, &f.we, &f.vs, &f.ve, &f.x, &f.q, &f.y_})
                local->enter(p);
            // A copy written back on success, as an InOut is.
            f.e.enter(p, e_arg);
            p.give_back(f.e.v(), e_arg);
            for (KeptShort *local : {&f.upperFirst, &f.evidence, &f.day}) local->enter(p);
        },
        [](Rulix_This_Struct *proto, AbbrLocals &f) {
            return abbrStatements(*ruleGlobals(proto), f);
        });
}

int eng_tok_dict(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *e_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr a(p, a_arg), e(p, e_arg), x(p);
    VarStruct *p1 = &g.dict_arg_ptr1, *p2 = &g.dict_arg_ptr2;
    auto put_words = [&](const Lit &l) { return alt(seq(range(p1, p2), insert(l)), fail()); };
    return p.run(
        test(call(eng_regnal_number, a, e), succeed()),
        test(alt(text(a, e), fail()),
             range(a, e),
             alt(in_actions(kTokDict), fail()),
             put(p1, a),
             put(p2, e)),
        test(has_action_literal(kTokenWords.at),
             alt(seq(range(p1, p2), insert_action_literal(kTokenWords.at)), fail()),
             succeed()),
        dispatch(),
        // x between numbers.
        label(2,
              action(alt(equal(&g.prev_token_kind, &g.tok_number), fail()),
                     put_words(TK::times),
                     succeed())),
        // Wham!: the mark goes with the name.
        label(49,
              action(alt(seq(scan_from(p2, kInp), lit(TK::bang), scan_position(x)), fail()),
                     put_words(TK::wham),
                     range(p2, x),
                     insert(TK::Q),
                     succeed())),
        action(fail()));
}
