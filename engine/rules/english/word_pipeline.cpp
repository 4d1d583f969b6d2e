// The English word pipeline: one word's letters or notation to phones,
// syllables and stress, and last the realisation of the diaphones the
// letter rules wrote (english.lit gives each row's phones and why).
#include <mandarin/engine_instance.h>
#include <mandarin/rule_trace.h>
#include <rules_english/morphology.h>
#include <rules_english/procedures.h>
#include <rules_english/pronunciation.h>
#include <rules_english/stress.h>
#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulekit_pick.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include "english_literals.h"

using namespace rk;

namespace {

namespace L = english::L::bip;
namespace F = english::F::bip;

constexpr int kPhone = stm::phone;
constexpr int kWord = stm::word;

}  // namespace

int eng_symbolic_rules(Rulix_This_Struct *self, VarStruct *left_arg, VarStruct *right_arg) {
    Proc p(self, {kWord});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr left(p, left_arg), right(p, right_arg);
    // The morph analysis makes the word's syncs the current word's; the
    // caller's loop (the Chinese word-level rules step by them) gets its
    // own back.
    Ptr callerStart(p, &g.word_start), callerEnd(p, &g.word_end);
    // Every pass runs on what the chart holds, whatever the one before
    // answered.
    return p.run(action(call_ignoring(init_eng_symbolic_vars),
                        call_ignoring(analyze_morphs2, left, right),
                        call_ignoring(generate_diaphones, left, right),
                        call_ignoring(pre_syll_phone_adjustments, left, right),
                        call_ignoring(create_eng_syllables, left, right),
                        traced(kTraceWordStress, call_ignoring(assign_eng_stress, left, right)),
                        call_ignoring(post_syll_adjustments, left, right),
                        call_ignoring(break_into_phones, left, right),
                        put(&g.word_start, callerStart),
                        put(&g.word_end, callerEnd),
                        succeed()));
}

namespace {
struct PhonesLocals {
    KeptPtr left, right, end, x;
    KeptShort row, stress;
    KeptToken glide;
};
auto breakIntoPhones(RuleGlobals &g, PhonesLocals &f) {
    KeptPtr &left = f.left, &right = f.right, &end = f.end, &x = f.x;
    KeptShort &row = f.row, &stress = f.stress;
    KeptToken &glide = f.glide;
    VarStruct *ls = &g.letter_start, *le = &g.letter_end;
    auto ga = [&] { return equal(&g.current_dialect, &g.dialect_ga); };
    // The phones of `with` in place of the token; they keep its stress.
    auto replace = [&](const Lit &with) {
        return seq(
            range(ls, le), insert(with), range(ls, le), mark(kPhone, fld::phone::stress, stress));
    };
    // A second token written: it is the next one examined.
    auto secondNext = [&] { return seq(scan_from(ls, kPhone), pass_token(), scan_position(le)); };
    // The vowel and its offglide: a glide token of its own directly before
    // the span's end, with the vowel's stress.
    auto withOffglide = [&](const Lit &vowel, int name) {
        return seq(
            replace(vowel),
            name_token(glide, static_cast<int16_t>(name)),
            put_var_field(glide, kPhone, fld::phone::class_, val::phone_class::glide),
            put_var_field(
                glide, kPhone, fld::phone::place_of_artic, val::phone_place_of_artic::undefined),
            put_var_field(glide, kPhone, fld::phone::stress, stress),
            insert_left_of(le, kPhone, glide, x),
            secondNext());
    };
    // The token's end is no boundary of s, and the context phone follows.
    auto insideBeforeR = [&](int s) {
        return seq(
            ga(), set(x, le), no(position_sync(x, kPhone, s)), scan_from(le, kPhone), lit(L::N));
    };
    return std::make_tuple(
        test(sync_at_or_right(left, kPhone, ls),
             sync_at_or_right(right, kPhone, end),
             each_token(ls,
                        le,
                        end,
                        tokens_right(kPhone),
                        test(settle(ls, kPhone),
                             scan_from(ls, kPhone),
                             no(lit(L::skip)),
                             first_match(F::rows, row),
                             field_at(ls, kPhone, fld::phone::stress, stress),
                             pick(row,
                                  // Rows 1 to 5: the dialect's vowel, under General
                                  // American; another dialect keeps the diaphone.
                                  opt(ga(), replace(L::phone_a_R1)),
                                  opt(ga(), replace(L::phone_c)),
                                  opt(ga(), replace(L::phone_A)),
                                  opt(ga(), replace(L::phone_R)),
                                  opt(ga(), replace(L::phone_X)),
                                  // Rows 6 to 8: the diphthongs; 9 and 10: the
                                  // affricates.
                                  withOffglide(L::phone_a_R6, val::phone_name::y),
                                  withOffglide(L::phone_a_R1, val::phone_name::w),
                                  withOffglide(L::phone_c, val::phone_name::y),
                                  seq(replace(L::phone_t_S), secondNext()),
                                  seq(replace(L::phone_d_Z), secondNext()),
                                  // Rows 11 to 13: vowels before r.
                                  seq(insideBeforeR(kWord), replace(L::phone_E)),
                                  seq(insideBeforeR(stm::morph), replace(L::phone_c)),
                                  seq(insideBeforeR(kWord), replace(L::phone_U)))))),
        action(succeed()));
}
}  // namespace

int break_into_phones(Rulix_This_Struct *self, VarStruct *left_arg, VarStruct *right_arg) {
    Proc p(self, {kWord});
    return run_shared<PhonesLocals>(
        p,
        [&](PhonesLocals &f) {
            f.left.enter(p, left_arg), f.right.enter(p, right_arg), f.end.enter(p), f.x.enter(p);
            f.row.enter(p), f.stress.enter(p), f.glide.enter(p, kPhone);
        },
        [](Rulix_This_Struct *proto, PhonesLocals &f) {
            return breakIntoPhones(*ruleGlobals(proto), f);
        });
}
