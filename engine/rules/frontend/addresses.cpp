// E-mail addresses: every sign of one read by its name ("dot", "at",
// "underscore", "dash" in English; the Chinese rules' names in Chinese),
// the parts between them words of their own, so that no point is taken
// for an abbreviation's or a sentence's, no part for a file extension,
// and no dash or underscore is passed over in silence. A part of one
// letter, and a last part of two (a country: "uk"), is spelled.
#include <front_literals.h>
#include <rulix/rulekit_anno.h>

#include "front2_procs.h"

using namespace rk;
using namespace front2;
namespace n = val::inp_name;
namespace ct = val::inp_character_type;

namespace {
auto letter_or_digit() {
    return alt(pass_char(ct::letter), pass_char(ct::digit));
}
auto sign() {
    return sym_in(stm::inp, {n::address_point, n::address_under, n::address_dash});
}
// The user's name: letters and digits, with points, underscores and
// dashes between them.
auto user_part() {
    return seq(letter_or_digit(),
               greedy(0, alt(letter_or_digit(), seq(sign(), letter_or_digit()))));
}
// A label of the domain: letters and digits, with dashes between them.
auto domain_label() {
    return seq(letter_or_digit(),
               greedy(0, alt(letter_or_digit(), seq(is_char(n::address_dash), letter_or_digit()))));
}
// The scan has reached p.
auto reached(VarStruct *p, VarStruct *here) {
    return seq(scan_position(here), same_place(stm::inp, here, p));
}
}  // namespace

int address(Rulix_This_Struct *self, FV *cur_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr cur(p, cur_arg), x(p), y(p), end(p), here(p);
    Short kind(p);
    // Spelled as single characters, by the language's names.
    auto spell = [&] {
        return seq(
            put_i(&g.spellout_mode, 2), ignore(single_chars, x, y), put_i(&g.spellout_mode, 0));
    };
    return p.run(
        require(is_eq(&g.spellout_mode, 0)),
        test(scan_from(cur, stm::inp),
             user_part(),
             is_char(n::address_at),
             domain_label(),
             many(1, -1, seq(is_char(n::address_point), domain_label())),
             scan_position(end),
             call(end_of_word, end),
             put_i(kind, 1)),
        test(is_eq(kind, 0), fail()),
        // Left to right, a sign or a part at a time; each rewrite keeps the
        // position after it.
        action(set(x, cur)),
        while_(left_of(x, end, stm::inp),
               action(put_i(kind, 0)),
               test(scan_from(x, stm::inp),
                    alt(sign(), is_char(n::address_at)),
                    scan_position(y),
                    spell(),
                    put_i(kind, 1)),
               test(is_eq(kind, 0),
                    scan_from(x, stm::inp),
                    greedy(1, letter_or_digit()),
                    scan_position(y),
                    put_i(kind, 2)),
               test(is_eq(kind, 2),
                    alt(seq(scan_from(x, stm::inp), pass_char(ct::letter), reached(y, here)),
                        seq(scan_from(x, stm::inp),
                            pass_char(ct::letter),
                            pass_char(ct::letter),
                            reached(end, here))),
                    spell()),
               // Nothing this loop knows: the rest is left to the classes.
               test(is_eq(kind, 0), set(y, end)),
               action(set(x, y))),
        action(put(&g.reproc_end_ptr, end), succeed()));
}
