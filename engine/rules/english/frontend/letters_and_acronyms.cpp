// Letters and acronyms of English text: the letters of borrowed words
// rewritten into the ones the letter rules spell with, the u of qu made
// the consonant it sounds, and whether a word of capitals is spelled or
// read (the clusters English allows at a word's ends decide what the
// acronym sets do not; the prefix strippers ask the initial ones too).
#include <mandarin/dict_numbers.h>
#include <rules_english/frontend.h>
#include <rules_universal/front_procs.h>
#include <rulix/rulekit_pick.h>

#include "affix_rules.h"
#include "normalisation_literals.h"

using namespace rk;
using namespace english_affix;

namespace {

namespace N = normalisation::L::normalize_letters;
namespace NF = normalisation::F::normalize_letters;
namespace U = normalisation::L::mark_u_con;
namespace A = normalisation::L::eng_acrotest;
namespace C = normalisation::L::final_cons;
namespace CF = normalisation::F::final_cons;
namespace R = normalisation::L::regnal;
namespace RF = normalisation::F::regnal;
namespace st = dict_no::set;
namespace O = normalisation::L::onset;
namespace OF = normalisation::F::onset;

// x is at or left of e.
auto notPast(VarStruct *x, VarStruct *e) {
    // Equality has to be a case of its own: in eng_acrotest a word of exactly seven letters, such
    // as xqzvbka, puts x right on e and must still count.
    return alt(same_place(kInp, x, e), left_of(x, e, kInp));
}

// Every letter from a to e is what `each` passes.
template <class E>
auto allAre(VarStruct *a, VarStruct *e, VarStruct *x, E each) {
    // The run is taken as a whole and must stop on e itself: bbc passes as consonants with x at 3,
    // while nasa stops at 1 and fails. A run that goes on past e fails too, and at least one
    // letter is needed. x is the caller's scratch pointer and is overwritten.
    return seq(
        scan_from(a, kInp), once(many(1, 254, each)), scan_position(x), same_place(kInp, x, e));
}

}  // namespace

namespace {
// State of one walk over a word. normalize_eng_letters enters the members, and the statements
// built below work through references to them.
struct NormalizeEngLettersLocals {
    // x stands before the letter being tested, y just behind it, and end closes the word.
    KeptPtr x, end, y;
    // Number of the replacement chosen for the letter at x; 0 when no rule names that letter.
    KeptShort rule;
};
// Each turn picks a rule number for one letter, writes that rule's letters over x to y, and moves
// x one token on. The number goes back to 0 every turn; otherwise a letter no rule names could
// carry the 12 or 13 of the letter before it into mark_u_con. y is taken again before that call
// because rule 13 has just replaced the token it bounded.
auto normalizeEngLettersStatements(NormalizeEngLettersLocals &f) {
    KeptPtr &x = f.x, &end = f.end, &y = f.y;
    KeptShort &rule = f.rule;
    // The guard on rule means that at most one insertion is made for a letter. Rule 12 has no
    // insertion: its letter is kept as written and goes on to mark_u_con.
    auto to = [&](int n, const Lit &l) { return seq(is_eq(rule, n), range(x, y), insert(l)); };
    return std::make_tuple(
        test(alt(is_null(x), is_null(end)), succeed()),
        while_(seq(left_of(x, end, kInp), scan_from(x, kInp), pass_token(), scan_position(y)),
               action(put_i(rule, 0)),
               test(scan_from(x, kInp),
                    first_symbol<NF::rule>(rule),
                    alt(to(1, N::a),
                        to(2, N::ae),
                        to(3, N::c),
                        to(4, N::d),
                        to(5, N::e),
                        to(6, N::i),
                        to(7, N::n),
                        to(8, N::o),
                        to(9, N::oe),
                        to(10, N::s),
                        to(11, N::ss),
                        is_eq(rule, 12),
                        to(13, N::U),
                        to(14, N::y))),
               // The rewritten letter's own sync: a two-letter replacement
               // has its second letter tested next.
               test(alt(is_eq(rule, 12), is_eq(rule, 13)),
                    scan_from(x, kInp),
                    pass_token(),
                    scan_position(y),
                    call_ignoring(mark_u_con, x, y)),
               action(scan_from(x, kInp), pass_token(), scan_position(x))),
        action(succeed()));
}
}  // namespace

// Rewrites the word in place and succeeds whether or not a letter changed, so the result tells
// nothing about the text. A null start or end leaves everything as it was.
int normalize_eng_letters(Rulix_This_Struct *self, VarStruct *start, VarStruct *end_arg) {
    Proc p(self, {});
    return run_shared<NormalizeEngLettersLocals>(
        p,
        [&](NormalizeEngLettersLocals &f) {
            f.x.enter(p, start);
            f.end.enter(p, end_arg);
            // Neither y nor rule needs a value on entry: the loop sets both before it reads them.
            f.y.enter(p);
            f.rule.enter(p);
        },
        normalizeEngLettersStatements);
}

// In queen, at starts before the u: a q is on its left, the u is passed and the e is a vowel, so
// the u is marked. A letter at the start of a word has no letter on its left, so the loop does not
// run and nothing is marked. Success is returned in these cases and for null pointers alike.
int mark_u_con(Rulix_This_Struct *self, VarStruct *left_arg, VarStruct *right_arg) {
    Proc p(self, {});
    Ptr left(p, left_arg), right(p, right_arg), at(p, left_arg);
    // Ends the loop once the pattern is met, and is the condition for making the mark.
    Short found(p);
    // From at: a q before it, one letter passed, then a vowel or y.
    auto quHere =
        seq(scan_left_from(at, kInp),
            lit(U::q),
            scan_from(at, kInp),
            letter(),
            alt(field_is(kInp, fld::inp::letter_type, val::inp_letter_type::vow), lit(U::y)));
    return p.run(
        test(alt(is_null(left), is_null(right)), succeed()),
        while_(seq(is_eq(found, 0), scan_left_from(at, kInp), letter()),
               test(quHere, put_i(found, 1)),
               test(is_eq(found, 0), scan_left_from(at, kInp), letter(), scan_position(at))),
        test(is_eq(found, 1),
             range(left, right),
             mark(kInp, fld::inp::letter_type, val::inp_letter_type::con)),
        action(succeed()));
}

// Success (0) means spelled, failure (94) means read as a word; a null pointer or an empty span
// also fails. The order matters. The sets come before the patterns, so a listed word keeps the
// answer of its set, and the length test comes before the clusters, so xqzvbka is read in spite of
// its ends.
int eng_acrotest(Rulix_This_Struct *self, VarStruct *start, VarStruct *end_arg) {
    Proc p(self, {});
    Ptr a(p, start), e(p, end_arg), x(p);
    // fbiaae has six letters, so the seven-letter test stops at the blank; its opening fb is then
    // refused as a cluster and the word is spelled. nato meets none of the conditions and reaches
    // the closing fail, so it is read.
    return p.run(
        test(alt(is_null(a), is_null(e), no(left_of(a, e, kInp))), fail()),
        test(range(a, e), in_set(st::eng_word_acronyms, kInp), fail()),
        test(range(a, e), in_set(st::eng_acros, kInp), succeed()),
        test(allAre(a, e, x, alt(consonant(), lit(A::w))), succeed()),
        test(allAre(a, e, x, vowel()), succeed()),
        test(scan_from(a, kInp), many(7, 7, letter()), scan_position(x), notPast(x, e), fail()),
        test(scan_from(a, kInp),
             many(0, 5, letter()),
             lit(A::ap),
             scan_position(x),
             notPast(x, e),
             succeed()),
        test(no(call(eng_legal_initial_cons, a)), succeed()),
        test(no(call(eng_legal_final_cons, e)), succeed()),
        action(fail()));
}

// oak succeeds at once because it opens on no consonant. string is passed on and its str accepted;
// tsar is passed on and its ts refused, which gives 94. A null start fails.
int eng_legal_initial_cons(Rulix_This_Struct *self, VarStruct *start) {
    Proc p(self, {});
    Ptr a(p, start);
    // The check that a letter follows the run has to be made here, because
    // legal_initial_consonants does not look past the run and would accept a single consonant
    // standing alone.
    return p.run(test(is_null(a), fail()),
                 test(scan_from(a, kInp), no(consonant()), succeed()),
                 // Consonants only: no cluster opens a syllable.
                 test(scan_from(a, kInp), once(many(1, 254, consonant())), no(letter()), fail()),
                 test(call(legal_initial_consonants, a), succeed()),
                 action(fail()));
}

// Reads leftward from the end to find r, where the closing consonants begin, then forward from r,
// since the codas are matched in reading order. In acts r is 1 and cts must be used up exactly at
// 4. In filmk r is 2 and nothing takes lmk as far as 5, so it fails.
int eng_legal_final_cons(Rulix_This_Struct *self, VarStruct *end_arg) {
    Proc p(self, {});
    Ptr e(p, end_arg), r(p), x(p);
    // A word closing on no consonant succeeds first, and so does a single consonant: in oak one
    // step left from 3 reaches r at 2. A longer run must be a listed coda, with or without s, or
    // one consonant and s, like the ts of cats.
    return p.run(test(is_null(e), fail()),
                 test(scan_left_from(e, kInp), no(consonant()), succeed()),
                 action(scan_left_from(e, kInp), once(many(1, 254, consonant())), scan_position(r)),
                 // Consonants only: no cluster closes a syllable.
                 test(scan_left_from(r, kInp), no(letter()), fail()),
                 test(scan_left_from(e, kInp),
                      consonant(),
                      scan_position(x),
                      same_place(kInp, x, r),
                      succeed()),
                 test(scan_from(r, kInp),
                      alt(seq(first_match(CF::codas), opt(lit(C::s))), seq(consonant(), lit(C::s))),
                      scan_position(x),
                      same_place(kInp, x, e),
                      succeed()),
                 action(fail()));
}

// All checks come before any writing, so failure leaves the text untouched. The numeral must fill
// a to e exactly, which refuses a longer word that merely begins like one.
int eng_regnal_number(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *e_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), e(p, e_arg), ws(p), we(p), here(p);
    // hit is set by the last step of the first test, so it shows that the numeral and the name
    // before it both passed; n alone would not show that.
    Short n(p), hit(p);
    // With n at 8, R::the_eighth replaces everything from a to e. A value added to RF::numbers
    // needs its own entry in the list below as well.
    auto word = [&](int v, const Lit &l) { return seq(is_eq(n, v), range(a, e), insert(l)); };
    return p.run(test(scan_from(a, kInp),
                      first_match(RF::numbers, n),
                      scan_position(here),
                      same_place(kInp, here, e),
                      // After a capitalised given name: World War II, Super Bowl XX
                      // are cardinals.
                      call(find_previous_word, ws, we, a),
                      scan_from(ws, kInp),
                      field_is(kInp, fld::inp::letcase, val::inp_letcase::upper),
                      range(ws, we),
                      in_set(st::personal_names, kInp),
                      put_i(hit, 1)),
                 test(is_eq(hit, 0), fail()),
                 action(alt(word(2, R::the_second),
                            word(3, R::the_third),
                            word(4, R::the_fourth),
                            word(6, R::the_sixth),
                            word(7, R::the_seventh),
                            word(8, R::the_eighth),
                            word(9, R::the_ninth),
                            word(11, R::the_eleventh),
                            word(12, R::the_twelfth),
                            word(13, R::the_thirteenth),
                            word(14, R::the_fourteenth),
                            word(15, R::the_fifteenth),
                            word(16, R::the_sixteenth),
                            word(17, R::the_seventeenth),
                            word(18, R::the_eighteenth),
                            word(19, R::the_nineteenth),
                            word(20, R::the_twentieth)),
                        succeed()));
}

// Finds r, the end of the opening consonant run, then looks for a rule that takes the run up to r.
// For string r is 3, and s, t and r reach it; for tsar r is 2 and no rule takes ts. A start on no
// consonant, or a run of one, succeeds without the rules.
int legal_initial_consonants(Rulix_This_Struct *self, VarStruct *q_arg) {
    Proc p(self, {kMorph});
    Ptr q(p, q_arg), r(p), x(p);
    // A rule's letters, once matched, must end the run.
    auto rule = [&](auto... letters) {
        // Comparing x with r keeps a legal beginning from passing for the whole run: a rule that
        // takes just the st of str stops at 2, not 3, and fails.
        return seq(scan_from(q, kInp), once(letters...), scan_position(x), same_place(kInp, x, r));
    };
    return p.run(
        test(scan_from(q, kInp), no(consonant()), succeed()),
        test(scan_from(q, kInp), once(many(1, 254, consonant())), scan_position(r)),
        test(scan_from(q, kInp), consonant(), scan_position(x), same_place(kInp, x, r), succeed()),
        test(alt(rule(lit(O::s), first_match(OF::before_r), lit(O::r)),
                 rule(lit(O::s), lit(O::p), lit(O::l)),
                 rule(lit(O::s), lit(O::c), lit(O::h)),
                 rule(lit(O::sh), opt(lit(O::r))),
                 rule(lit(O::th), opt(lit(O::r))),
                 rule(lit(O::ch), opt(lit(O::r))),
                 rule(lit(O::ph), opt(lit(O::r))),
                 rule(first_match(OF::stop_or_f), first_match(OF::liquid)),
                 rule(first_match(OF::two_letter)),
                 rule(lit(O::s), first_match(OF::after_s)),
                 rule(lit(O::kn)),
                 rule(lit(O::wh)),
                 rule(lit(O::wr))),
             succeed()),
        action(fail()));
}
