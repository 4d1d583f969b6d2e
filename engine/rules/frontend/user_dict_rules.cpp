// The rules' look-ups in the user dictionaries: a word root from volume 1
// for the English morphology, an abbreviation's expansion from volume 2.
// A translation the checks refuse is undone at once.
#include <front_literals.h>
#include <mandarin/user_dict.h>

#include "front2_procs.h"

using namespace rk;
using namespace front2;
namespace n = val::inp_name;
namespace ct = val::inp_character_type;
namespace L = front::L;

namespace {
// Matches a single input symbol: one typed as a vowel, or either of the two named letters, which
// count whatever their type. isLegalWord uses it both to stop its leading run and to demand the
// vowel itself, so the two uses stay in step.
auto vowel_like() {
    return alt(pass_with(stm::inp, fld::inp::letter_type, val::inp_letter_type::vow),
               sym_in(stm::inp, {n::vowel_like_1, n::vowel_like_2}));
}
}  // namespace

// Fails early when user_root_done is 1 or a morph at left already carries the userdict mark, so a
// root is not looked up twice. A refused translation goes through user_dict_error and the
// procedure fails; an accepted one sets root_in_dict.
int user_rootdict(Rulix_This_Struct *self, FV *left_arg, FV *right_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr left(p, left_arg), right(p, right_arg);
    // The tests below compare spr and usable with 0 before anything clears them, so they rely on
    // starting at 0. A result of insert_userdict_root is ignored: once the letters are legal,
    // usable becomes 1 regardless.
    Short found(p), spr(p), usable(p);
    return p.run(
        require(is_ne(&g.user_root_done, 1)),
        require(no(
            seq(scan_from(left, stm::morph),
                field_is(
                    stm::morph, fld::morph::phonesAssigned, val::morph_phonesAssigned::userdict)))),
        test(call(callUserDictLookup, &g.dict_volume_roots, left, right), put_i(found, 1)),
        require(is_eq(found, 1)),
        // The translation is phonetic text or letters that form a word.
        test(call(service<svc::is_spr, FV>, left), put_i(spr, 1)),
        test(is_eq(spr, 1),
             call(service<svc::handle_SPR, FV, FV, FV>, left, right, &g.misc_code_1),
             put_i(usable, 1)),
        test(is_eq(spr, 0),
             call(isLegalWord, left, right),
             ignore(insert_userdict_root, left, right),
             put_i(usable, 1)),
        test(is_eq(usable, 0), ignore(user_dict_error, left, right, &g.dict_volume_roots), fail()),
        action(put_i(&g.user_root_done, 1), put_i(&g.root_in_dict, 1), succeed()));
}

// Gives the root one of three outcomes, first match wins: gcat_code 1 inserts a root marked
// userdict, the mark user_rootdict tests for; otherwise a built-in dictionary entry is used;
// otherwise a root marked as having no phones yet is inserted.
int insert_userdict_root(Rulix_This_Struct *self, FV *left_arg, FV *right_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr left(p, left_arg), right(p, right_arg);
    namespace pa = val::morph_phonesAssigned;
    return p.run(
        // Set first: the dictionary procedures below must not come back.
        action(put_i(&g.user_root_done, 1), ignore(convert_to_lowercase, left, right)),
        test(is_eq(&g.gcat_code, 1),
             range(left, right),
             insert(L::insert_userdict_root::root),
             mark(stm::morph, fld::morph::phonesAssigned, pa::userdict),
             succeed()),
        test(call(internal_dict_lookup, left, right), succeed()),
        // Unknown to the built-in dictionaries: letter-to-sound reads it.
        action(range(left, right),
               insert(L::insert_userdict_root::root),
               mark(stm::morph, fld::morph::phonesAssigned, pa::no),
               succeed()));
}

// Succeeds whatever callInsertLastDictString returns, so callers must signal the refusal
// themselves with fail(). Only the abbreviation volume raises user_dict_undone; a refused root
// leaves that flag alone.
int user_dict_error(Rulix_This_Struct *self, FV *left_arg, FV *right_arg, FV *volume_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr left(p, left_arg), right(p, right_arg);
    Short volume(p, volume_arg);
    return p.run(action(ignore(callInsertLastDictString, volume, left, right)),
                 test(equal(volume, &g.dict_volume_abbrevs), put_i(&g.user_dict_undone, 1)),
                 action(succeed()));
}

// A letter run such as "tree" passes: t and r are skipped, e is the required vowel, and the rest
// must end at right. "trs" has no vowel and fails, as does a run broken by a digit. Under
// lang_code_5 nothing passes, so there a root is usable only as phonetic text and an abbreviation
// is never accepted.
int isLegalWord(Rulix_This_Struct *self, FV *left_arg, FV *right_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr left(p, left_arg), right(p, right_arg), x(p);
    return p.run(require(no(lang_is(g, g.lang_code_5))),
                 // Letters with a vowel (or a vowel-like letter) among them, up to
                 // right exactly.
                 require(scan_from(left, stm::inp),
                         greedy(0, seq(no(vowel_like()), pass_char(ct::letter))),
                         vowel_like(),
                         greedy(0, pass_char(ct::letter)),
                         search(x),
                         same_place(stm::inp, x, right)),
                 // Not only vowel-like letters ("yy").
                 require(no(seq(scan_from(left, stm::inp),
                                greedy(1, sym_in(stm::inp, {n::vowel_like_1, n::vowel_like_2})),
                                search(x),
                                same_place(stm::inp, x, right)))),
                 action(succeed()));
}

// Walks a from left to right over the expansion, one separator or one legal word per pass. "doctor
// smith" takes three passes and is lowercased; "doctor 5" stops at the digit and is undone.
int user_abbr_dict(Rulix_This_Struct *self, FV *left_arg, FV *right_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr left(p, left_arg), right(p, right_arg), a(p, left_arg), b(p);
    // Both separator and part are cleared on each pass, while reached is set only when a word ends
    // exactly at right. An empty expansion, or one ending in a blank or hyphen, therefore leaves
    // the loop with reached at 0 and is refused.
    Short found(p), separator(p), part(p), reached(p);
    return p.run(
        test(call(callUserDictLookup, &g.dict_volume_abbrevs, left, right), put_i(found, 1)),
        require(is_eq(found, 1)),
        // The expansion, part by part: word separators, and letter runs
        // that are legal words.
        while_(
            no(same_place(stm::inp, a, right)),
            action(put_i(separator, 0), put_i(part, 0)),
            test(sym_right(a, {n::blank, n::hyphen}), search(a), put_i(separator, 1)),
            test(is_eq(separator, 0),
                 scan_from(a, stm::inp),
                 greedy(1, pass_char(ct::letter)),
                 search(b),
                 call(isLegalWord, a, b),
                 put(a, b),
                 put_i(part, 1)),
            // Neither: the expansion is bad.
            test(is_eq(separator, 0), is_eq(part, 0), break_loop()),
            test(is_eq(part, 1), same_place(stm::inp, a, right), put_i(reached, 1), break_loop())),
        test(is_eq(reached, 1), ignore(convert_to_lowercase, left, right), succeed()),
        action(ignore(user_dict_error, left, right, &g.dict_volume_abbrevs), fail()));
}

// Tries the English word dictionary before the internal one and stops at the first hit. In any
// other language it fails at once, which sends insert_userdict_root on to its letter-to-sound
// case.
int internal_dict_lookup(Rulix_This_Struct *self, FV *left_arg, FV *right_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr left(p, left_arg), right(p, right_arg);
    return p.run(require(lang_is(g, g.lang_english)),
                 test(call(service<svc::eng_words_dict_lookup, FV, FV>, left, right), succeed()),
                 test(call(service<svc::eng_internal_dict_lookup, FV, FV>, left, right), succeed()),
                 action(fail()));
}
