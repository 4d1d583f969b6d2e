// The morph dictionaries the strippers call. compounds: a listed compound
// split at its entry's point. clitics: a contraction after
// its host, its phones by the host (the short form after a pronoun), a
// clitic morph, and for the word's last clitic the word's contraction and
// subcategory. The readings come from data/rules/dictionaries/clitics.tsv.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/lexicon.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulekit_tokens.h>

#include "engdict_literals.h"
#include "english_literals.h"

using namespace rk;

namespace {

namespace C = engdict::L::clitics;
namespace H = english::L::clitics;
namespace M = english::L::morph_tokens;
namespace sc = val::word_subcat;

constexpr int kInp = stm::inp, kMorph = stm::morph, kWord = stm::word;
constexpr int16_t kHostShort = 5, kHostWh = 26;

}  // namespace

int clitics(Rulix_This_Struct *self, VarStruct *left_arg, VarStruct *right_arg, VarStruct *host_arg,
            VarStruct *end_arg) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr left(p, left_arg), right(p, right_arg), host(p, host_arg), end(p, end_arg), longHost(p),
        x(p);
    Short hostClass(p), subcat(p);
    VarStruct *d1 = &g.dict_arg_ptr1, *d2 = &g.dict_arg_ptr2;
    // The host is exactly these letters, from the word's start to the clitic.
    auto hostIs = [&](auto... letters) {
        return seq(scan_from(host, kInp), letters..., search(x), same_place(kInp, x, d1));
    };
    auto phones = [&](const Lit &first, const Lit &second, auto when) {
        return alt(seq(when, range(d1, d2), insert(first)), seq(range(d1, d2), insert(second)));
    };
    // The clitic morph; the word's fields only for its last clitic.
    auto tail = [&] {
        return seq(range(d1, d2),
                   alt(seq(insert(M::suffix),
                           range(d1, d2),
                           mark(kMorph, fld::morph::type, val::morph_type::clitic)),
                       fail()),
                   opt(same_place(kInp, end, d2),
                       range(host, end),
                       mark(kWord, fld::word::contrac, val::word_contrac::auxil),
                       range(host, end),
                       mark(kWord, fld::word::subcat, subcat)),
                   succeed());
    };
    auto action_ = [&](int n, auto insertion, int value) {
        return label(n, action(insertion, put_i(subcat, static_cast<int16_t>(value)), tail()));
    };
    return p.run(
        test(range(left, right),
             alt(in_actions(dict_no::action::clitics), fail()),
             put(d1, left),
             put(d2, right),
             put_i(hostClass, 0)),
        test(alt(hostIs(lit(H::host_i)),
                 seq(hostIs(lit(H::host_you)), put(longHost, d1)),
                 hostIs(opt(lit(H::host_s)), lit(H::host_he)),
                 hostIs(lit(H::host_we)),
                 hostIs(lit(H::host_they))),
             put_i(hostClass, kHostShort)),
        test(is_eq(hostClass, 0),
             alt(hostIs(lit(H::host_how)),
                 hostIs(lit(H::host_wh), lit(H::host_y)),
                 hostIs(lit(H::host_wh), lit(H::host_o))),
             put_i(hostClass, kHostWh)),
        dispatch(),
        action_(1, phones(C::A1, C::B1, is_ne(hostClass, 0)), sc::hav_modal),
        action_(2, phones(C::A2, C::B2, is_eq(hostClass, kHostShort)), sc::modal),
        action_(
            3, phones(C::A3, C::B3, seq(is_eq(hostClass, kHostShort), is_null(longHost))), sc::be),
        action_(4, phones(C::A4, C::B4, is_eq(hostClass, kHostShort)), sc::hav),
        action(fail()));
}

// A listed compound: split after its first part, as many letters as the
// entry's left count.
int compounds(Rulix_This_Struct *self, VarStruct *left_arg, VarStruct *right_arg) {
    Proc p(self, {kMorph});
    Ptr left(p, left_arg), right(p, right_arg), split(p);
    return p.run(test(range(left, right),
                      alt(in_actions(dict_no::action::compounds, split.v(), nullptr), fail())),
                 action(call_ignoring(insert_compound, split), succeed()));
}
