// The language hooks: which target each calls for every language code, what
// it does with the target's result, its preconditions and its arguments.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "driver_test_util.h"

using namespace univ_test;

namespace {

struct Call {
    char lang = 0;  // 'c', 'e' or 0: no target ran
    int nargs = 0;
};
thread_local Call lastCall;
thread_local int targetResult = 0;
thread_local int argsSeen = 0;

// A target that writes every argument it receives and answers targetResult.
template <char L>
int target(Rulix_This_Struct *rx, VarStruct *const *a) {
    lastCall.lang = L;
    int n = 0;
    for (int i = 0; i < argsSeen; i++)
        if (a[i]) {
            n++;
            if (a[i]->kind == VK_POINTER)
                univ::setPtr(rx, *a[i], univ::ptrOf(ruleGlobals(rx)->chart_last));
            else
                univ::setShort(*a[i], 77);
        }
    lastCall.nargs = n;
    return targetResult;
}

using HookCall = int (*)(Rulix_This_Struct *, VarStruct **);
struct HookRef {
    const char *name;
    int nargs;
    unsigned numbers;
    HookCall call;
};
#define CALL_0(n) [](Rulix_This_Struct *s, VarStruct **) { return n(s); }
#define CALL_1(n) [](Rulix_This_Struct *s, VarStruct **a) { return n(s, a[0]); }
#define CALL_2(n) [](Rulix_This_Struct *s, VarStruct **a) { return n(s, a[0], a[1]); }
#define CALL_3(n) [](Rulix_This_Struct *s, VarStruct **a) { return n(s, a[0], a[1], a[2]); }
#define CALL_4(n) [](Rulix_This_Struct *s, VarStruct **a) { return n(s, a[0], a[1], a[2], a[3]); }
#define HOOK_REF(n, k, num, ...) {#n, k, num, CALL_##k(n)},
const HookRef kRefs[] = {UNIV_HOOKS(HOOK_REF)};

// Independent of the hook list: what the dispatch tables say.
const std::set<std::string> kNoChinese = {"find_enclitic_to_left",
                                          "find_enclitic_to_right",
                                          "insert_lang_large_number",
                                          "convert_single_digit",
                                          "convert_hundreds",
                                          "add_point_digits",
                                          "strip_clitics",
                                          "gramm_cat_dict_lookup",
                                          "mark_function_word",
                                          "mark_content_word",
                                          "disambiguate_functword",
                                          "disambiguate_content_word",
                                          "mark_subcategory",
                                          "isitWH",
                                          "isitAlt",
                                          "estimate_lang_nsylls",
                                          "do_h_amps"};
const std::set<std::string> kNoEnglish = {"get_lang_nuclear_accent", "which_get_non_vowels"};
const std::set<std::string> kPassed = {"tok_dict",
                                       "find_enclitic_to_left",
                                       "find_enclitic_to_right",
                                       "char_name",
                                       "abbr",
                                       "acrotest",
                                       "convert_monetary_exp",
                                       "insert_spr_phone",
                                       "lang_specific_SPR",
                                       "gramm_cat_dict_lookup",
                                       "mark_function_word",
                                       "find_lang_obligatory_phrase",
                                       "apply_lang_comma_rules",
                                       "isitWH",
                                       "isitAlt"};
const std::set<std::string> kGA = {"get_nuc_AV", "nucleus_vals"};
bool isTone(const std::string &n) {
    return n.find("tone") != std::string::npos || n == "prenucl_f0" || n == "postnucl_f0" ||
           n == "phr_initial_F0" || n == "position_t_ptrs";
}

struct HookRig : Rig {
    HookRig() {
        for (auto &t : plugins.hook) t = {target<'c'>, target<'e'>};
    }
    void lang(int code, int dialect = 0) {
        univ::setShort(g().current_language, code);
        univ::setShort(g().current_dialect, dialect);
    }
    // Runs hook i with fresh arguments; true when it answered 0.
    bool run(const HookRef &h, VarStruct *args) {
        VarStruct *ptrs[4];
        for (int i = 0; i < 4; i++) {
            if (h.numbers & (1u << i))
                univ::setShort(args[i], 5);
            else
                univ::setPtr(rx, args[i], univ::ptrOf(g().chart_first));
            ptrs[i] = &args[i];
        }
        lastCall = Call{};
        argsSeen = h.nargs;
        return h.call(rx, ptrs) == 0;
    }
};

}  // namespace

TEST(Hooks, EveryHookUnderEveryLanguageCode) {
    HookRig r;
    ASSERT_TRUE(r.started);
    ASSERT_EQ(sizeof kRefs / sizeof kRefs[0], 61u);  // and the three set-up hooks
    for (const HookRef &h : kRefs) {
        const std::string n = h.name;
        struct Case {
            int code, dialect;
            char expect;
        };
        const Case cases[] = {
            {6, 0, isTone(n) || kNoChinese.count(n) ? '\0' : 'c'},
            {1, 0, kNoEnglish.count(n) ? '\0' : 'e'},
            {1, 1, kNoEnglish.count(n) || kGA.count(n) ? '\0' : 'e'},
            {4, 0, isTone(n) ? 'e' : '\0'},
            {2, 0, '\0'},
            {9, 0, '\0'},
        };
        for (const Case &c : cases) {
            VarStruct args[4];
            r.lang(c.code, c.dialect);
            targetResult = 0;
            EXPECT_TRUE(r.run(h, args)) << n << " code " << c.code;
            EXPECT_EQ(lastCall.lang, c.expect) << n << " code " << c.code << "/" << c.dialect;
            if (!c.expect) {
                // Nothing ran: the arguments are as they were.
                for (int i = 0; i < h.nargs; i++)
                    EXPECT_TRUE((h.numbers & (1u << i))
                                    ? args[i].sval == 5
                                    : univ::ptrOf(args[i]) == univ::ptrOf(r.g().chart_first))
                        << n;
                continue;
            }
            // A failing target: passed on or ignored; nothing written back.
            targetResult = 94;
            EXPECT_EQ(r.run(h, args), kPassed.count(n) == 0) << n << " code " << c.code;
            for (int i = 0; i < h.nargs; i++) {
                if (!kPassed.count(n)) continue;
                EXPECT_TRUE((h.numbers & (1u << i))
                                ? args[i].sval == 5
                                : univ::ptrOf(args[i]) == univ::ptrOf(r.g().chart_first))
                    << n;
            }
        }
    }
}

TEST(Hooks, InOutArgumentsComeBackOnSuccessOnly) {
    HookRig r;
    struct Case {
        const char *hook;
        int code;
        unsigned written;  // arguments changed after a successful target
        int targetArgs;
    };
    const Case cases[] = {
        {"abbr", 6, 2, 2},
        {"find_enclitic_to_left", 1, 14, 4},
        {"strip_clitics", 1, 4, 3},  // b in/out but not passed on: unchanged
        // Both targets take the word's ends and the priority and hand
        // them back.
        {"find_lang_potential_phrase", 1, 7, 3},
        {"find_lang_potential_phrase", 6, 7, 3},
        {"estimate_lang_nsylls", 1, 1, 3},
        {"get_trans_dur", 6, 1, 1},
        {"tok_dict", 1, 0, 2},
    };
    for (const Case &c : cases) {
        const HookRef *h = nullptr;
        for (const HookRef &x : kRefs)
            if (std::string(x.name) == c.hook) h = &x;
        ASSERT_TRUE(h) << c.hook;
        VarStruct args[4];
        r.lang(c.code);
        targetResult = 0;
        EXPECT_TRUE(r.run(*h, args)) << c.hook;
        EXPECT_EQ(lastCall.nargs, c.targetArgs) << c.hook;
        for (int i = 0; i < h->nargs; i++) {
            bool changed = (h->numbers & (1u << i))
                               ? args[i].sval != 5
                               : univ::ptrOf(args[i]) != univ::ptrOf(r.g().chart_first);
            EXPECT_EQ(changed, ((c.written >> i) & 1) != 0) << c.hook << " argument " << i;
        }
    }
}

TEST(Hooks, PreconditionsOfTheProsodyHooks) {
    HookRig r;
    const HookRef *pre = nullptr, *post = nullptr;
    for (const HookRef &x : kRefs) {
        if (std::string(x.name) == "prenucl_f0") pre = &x;
        if (std::string(x.name) == "postnucl_f0") post = &x;
    }
    ASSERT_TRUE(pre && post);
    targetResult = 0;
    for (int code : {1, 2, 4, 6}) {
        VarStruct args[4];
        r.lang(code);
        univ::setShort(r.g().syll_position, r.g().position_at.sval);
        EXPECT_FALSE(r.run(*pre, args)) << code;
        EXPECT_TRUE(r.run(*post, args)) << code;
        univ::setShort(r.g().syll_position, r.g().position_before.sval);
        univ::setShort(r.g().nuclear_tone_code, 2);
        EXPECT_TRUE(r.run(*pre, args)) << code;
        EXPECT_FALSE(r.run(*post, args)) << code;
        EXPECT_EQ(lastCall.lang, '\0');
        univ::setShort(r.g().nuclear_tone_code, 0);
        EXPECT_TRUE(r.run(*post, args)) << code;
    }
}

TEST(Hooks, MissingTargetsActAsFailedOnes) {
    Rig r;  // the module's table: no language family plugged in yet
    VarStruct a{}, b{}, c{}, d{};
    univ::setPtr(r.rx, a, nullptr);
    univ::setPtr(r.rx, b, nullptr);
    univ::setShort(c, 0);
    univ::setShort(d, 0);
    univ::setShort(r.g().current_language, 6);
    EXPECT_NE(tok_dict(r.rx, &a, &b), 0);
    EXPECT_EQ(normalize_letters(r.rx, &a, &b), 0);
    EXPECT_NE(convert_monetary_exp(r.rx, &a, &b, &c, &d), 0);
    EXPECT_EQ(lang_non_phrasal_comma(r.rx, &a), 0);
    univ::setShort(r.g().current_language, 2);
    EXPECT_EQ(tok_dict(r.rx, &a, &b), 0);
}

TEST(SetUpHooks, InitLangVarsFallsBackInOrder) {
    static thread_local std::string order;
    auto fails = [](Rulix_This_Struct *, VarStruct *const *) {
        order += "f";
        return 94;
    };
    auto holds = [](Rulix_This_Struct *, VarStruct *const *) {
        order += "h";
        return 0;
    };
    struct Case {
        PlugFn both, eng, chi;
        const char *order;
    };
    const Case cases[] = {{holds, holds, holds, "h"},
                          {fails, holds, holds, "fh"},
                          {fails, fails, holds, "ffh"},
                          {fails, fails, fails, "fff"}};
    for (const Case &c : cases) {
        Rig r;
        r.plugins.service[svc::init_chi_eng_vars] = c.both;
        r.plugins.service[svc::init_eng_vars] = c.eng;
        r.plugins.service[svc::init_chi_vars] = c.chi;
        order.clear();
        EXPECT_EQ(init_lang_vars(r.rx), 0);
        EXPECT_EQ(order, c.order);
    }
}
