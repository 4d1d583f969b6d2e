// Compound splitting: a word no dictionary knows may be two words. The
// span under analysis (root_start .. root_end) is split at a listed
// compound's point, where a word that may begin a compound meets one that
// may end one (the longest final part first, later the longest first
// part), or before an inner capital; each part becomes a root morph
// of its own, looked up in the root dictionaries, the final part first.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/morphology.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulekit_tokens.h>

#include "english_literals.h"

using namespace rk;

namespace {

namespace L = english::L::compounds;
namespace lt = val::inp_letter_type;
namespace lc = val::inp_letcase;

constexpr int kInp = stm::inp, kMorph = stm::morph;

auto letter() {
    return pass_char(val::inp_character_type::letter);
}
// Exactly the letters from a reach b, at least `least` of them.
auto lettersTo(VarStruct *a, VarStruct *b, VarStruct *x, int least) {
    return seq(scan_from(a, kInp), many(least, 254, letter()), search(x), same_place(kInp, x, b));
}
// Every letter from a to b is a consonant or the letter that counts with
// them: the part has no vowel.
auto noVowel(VarStruct *a, VarStruct *b, VarStruct *x) {
    return seq(scan_from(a, kInp),
               many(1, 254, alt(pass_with(kInp, fld::inp::letter_type, lt::con), lit(L::no_vowel))),
               search(x),
               same_place(kInp, x, b));
}

// Both parts are words: a..t may begin a compound, t..e end one.
auto bothParts(VarStruct *a, VarStruct *t, VarStruct *e) {
    return seq(range(t, e),
               in_set(dict_no::set::final_compound_word, kInp),
               range(a, t),
               in_set(dict_no::set::initial_compound_word, kInp));
}

}  // namespace

int potential_compound(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start, *e = &g.root_end;
    return p.run(test(is_eq(&g.compound_split_allowed, 0), fail()),
                 test(no(seq(scan_from(a, kInp), many(5, 5, letter()))), fail()),
                 test(call(one_eng_syllable, a, e), fail()),
                 test(range(a, e), in_set(dict_no::set::not_compound, kInp), fail()),
                 action(succeed()));
}

int split_final_compound(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start, *e = &g.root_end;
    Ptr t(p), x(p);
    Short found(p);
    return p.run(test(no(call(potential_compound)), fail()),
                 test(call(compounds, a, e), succeed()),
                 // The longest final part first: three letters at least on each side,
                 // and a word that may begin a compound before it.
                 action(must(scan_from(a, kInp), many(3, 3, letter()), scan_position(t))),
                 while_(seq(is_eq(found, 0), lettersTo(t, e, x, 3)),
                        test(bothParts(a, t, e), put_i(found, 1), break_loop()),
                        action(scan_from(t, kInp), letter(), scan_position(t))),
                 test(is_eq(found, 0), fail()),
                 // The first part found has no vowel: no other is tried.
                 test(noVowel(a, t, x), fail()),
                 action(call_ignoring(insert_compound, t), succeed()));
}

int splitCompoundAtUppercase(Rulix_This_Struct *self, VarStruct *split_arg) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start, *e = &g.root_end;
    Out split(p, split_arg);
    Ptr t(p), x(p);
    auto lower = [] { return pass_with(kInp, fld::inp::letcase, lc::lower); };
    return p.run(test(scan_from(a, kInp),
                      letter(),
                      many(2, 254, lower()),
                      scan_position(t),
                      pass_with(kInp, fld::inp::letcase, lc::upper),
                      lower(),
                      lower(),
                      no(noVowel(a, t, x)),
                      no(noVowel(t, e, x)),
                      put(split, t),
                      succeed()),
                 action(fail()));
}

int split_initial_compound(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start, *e = &g.root_end;
    Ptr t(p), x(p), best(p);
    Short found(p);
    auto vowelOrGlide = [] {
        return alt(pass_with(kInp, fld::inp::letter_type, lt::vow),
                   pass_with(kInp, fld::inp::letter_type, lt::glid));
    };
    return p.run(test(no(call(potential_compound)), fail()),
                 // Every first part of three letters or more with three letters
                 // after it, left to right: the last that qualifies is the longest.
                 action(must(scan_from(a, kInp), many(3, 3, letter()), scan_position(t))),
                 while_(lettersTo(t, e, x, 3),
                        test(bothParts(a, t, e),
                             scan_from(t, kInp),
                             many(0, 254, seq(no(vowelOrGlide()), letter())),
                             vowelOrGlide(),
                             put(best, t),
                             put_i(found, 1)),
                        action(scan_from(t, kInp), letter(), scan_position(t))),
                 test(is_eq(found, 1), put(t, best)),
                 test(is_eq(found, 0), call(splitCompoundAtUppercase, t), put_i(found, 1)),
                 test(is_eq(found, 0), fail()),
                 action(call_ignoring(insert_compound, t), succeed()));
}

int insert_compound(Rulix_This_Struct *self, VarStruct *split_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start, *e = &g.root_end;
    Ptr split(p, split_arg);
    // The final part first; then the first, which may lose an ending.
    return p.run(action(put_i(&g.morph_mode, 2),
                        put_i(&g.root_lookup_needed, 1),
                        call_ignoring(insert_root, split, e),
                        put(e, split),
                        put_i(&g.root_lookup_needed, 1),
                        put_i(&g.root_in_dict, 0)),
                 test(call(eng_roots_dict_lookup, a, e), succeed()),
                 test(alt(call(strip_s), call(strip_er), call(strip_ing))),
                 action(call_ignoring(insert_root, a, e), succeed()));
}
