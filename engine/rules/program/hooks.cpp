// The language hooks: one table of what each hook varies, one procedure
// that dispatches on it, and the three set-up hooks written out.
#include <optional>

#include "rule_support.h"

namespace {

using namespace univ;

enum : unsigned {
    PASSED = 1,
    ENG_FIRST = 2,
    GA = 4,
    TONE = 8,
    PRE_PRENUCL = 16,
    PRE_POSTNUCL = 32,
};
constexpr int NONE = -1;

struct HookDef {
    const char *name;
    int nargs;
    unsigned numbers;  // arguments that are numbers (the rest positions)
    unsigned inout;    // arguments written back on success
    bool hasChi, hasEng;
    unsigned chiArgs, engArgs;
    unsigned flags;
};

#define UNIV_HAS(t) (#t[0] != 'N' || #t[1] != 'O' || #t[2] != 'N' || #t[3] != 'E' || #t[4] != 0)
#define UNIV_HOOK_DEF(n, k, num, io, chi, ca, eng, ea, fl) \
    {#n, k, num, io, UNIV_HAS(chi), UNIV_HAS(eng), ca, ea, fl},
const HookDef kHooks[hook::kCount] = {UNIV_HOOKS(UNIV_HOOK_DEF)};
#undef UNIV_HOOK_DEF
#undef UNIV_HAS

// Which target the language selects: 'c', 'e' or 0 (none: succeed).
char selectTarget(Rulix_This_Struct *self, const HookDef &h) {
    RuleGlobals &g = G(self);
    int lang = g.current_language.sval;
    bool chi = lang == g.lang_chinese.sval;
    bool eng = lang == g.lang_english.sval;
    if (h.flags & TONE) return eng || lang == g.lang_code_4.sval ? 'e' : 0;
    if (eng && (h.flags & GA) && g.current_dialect.sval != g.dialect_ga.sval) return 0;
    if (h.flags & ENG_FIRST) {
        if (eng) return h.hasEng ? 'e' : 0;
        if (chi) return h.hasChi ? 'c' : 0;
    } else {
        if (chi) return h.hasChi ? 'c' : 0;
        if (eng) return h.hasEng ? 'e' : 0;
    }
    return 0;
}

bool preconditionHolds(Rulix_This_Struct *self, const HookDef &h) {
    RuleGlobals &g = G(self);
    bool before = g.syll_position.sval == g.position_before.sval;
    if (h.flags & PRE_PRENUCL) return before;
    if (h.flags & PRE_POSTNUCL) return !(before && g.nuclear_tone_code.sval != 0);
    return true;
}

// The hook's target called with the arguments it receives; holds by the
// hook's result rule (a passed-on result, or always).
struct HookTarget : rk::Elem {
    int which;
    VarStruct *const *copies;
    template <class K>
    rk::Res run(rk::Proc &p, K &k) const {
        return callTarget(p.self(), which, copies) ? k() : p.back();
    }
    static bool callTarget(Rulix_This_Struct *self, int which, VarStruct *const *copies) {
        const HookDef &h = kHooks[which];
        char t = selectTarget(self, h);
        if (!t) return true;
        const HookTargets &targets = rulePlugins(self)->hook[which];
        PlugFn fn = t == 'c' ? targets.chi : targets.eng;
        bool passed = h.flags & PASSED;
        // A target still to be built acts as one that failed.
        if (!fn) return !passed;
        unsigned mask = t == 'c' ? h.chiArgs : h.engArgs;
        VarStruct *pass[4] = {};
        int n = 0;
        for (int i = 0; i < h.nargs; i++)
            if (mask & (1u << i)) pass[n++] = copies[i];
        int r = fn(self, pass);
        return !passed || r == 0;
    }
};

int runHook(Rulix_This_Struct *self, int which, VarStruct *const *args) {
    const HookDef &h = kHooks[which];
    rk::Proc p(self, {});
    // Private copies; in/out ones go back to the caller on success only.
    std::optional<rk::Ptr> ptrs[4];
    std::optional<rk::Short> nums[4];
    VarStruct *copies[4] = {};
    for (int i = 0; i < h.nargs; i++) {
        if (h.numbers & (1u << i)) {
            nums[i].emplace(p, args[i]);
            copies[i] = nums[i]->v();
        } else {
            ptrs[i].emplace(p, args[i]);
            copies[i] = ptrs[i]->v();
        }
        if ((h.inout & (1u << i)) && args[i]) p.give_back(copies[i], args[i]);
    }
    return p.run(rk::action(rk::when([&] { return preconditionHolds(self, h); }),
                            HookTarget{{}, which, copies},
                            rk::succeed()));
}

}  // namespace

#define UNIV_HOOK_FN_0(n)                       \
    int n(Rulix_This_Struct *self) {            \
        return runHook(self, hook::n, nullptr); \
    }
#define UNIV_HOOK_FN_1(n)                    \
    int n(Rulix_This_Struct *self, V *a) {   \
        VarStruct *args[] = {a};             \
        return runHook(self, hook::n, args); \
    }
#define UNIV_HOOK_FN_2(n)                        \
    int n(Rulix_This_Struct *self, V *a, V *b) { \
        VarStruct *args[] = {a, b};              \
        return runHook(self, hook::n, args);     \
    }
#define UNIV_HOOK_FN_3(n)                              \
    int n(Rulix_This_Struct *self, V *a, V *b, V *c) { \
        VarStruct *args[] = {a, b, c};                 \
        return runHook(self, hook::n, args);           \
    }
#define UNIV_HOOK_FN_4(n)                                    \
    int n(Rulix_This_Struct *self, V *a, V *b, V *c, V *d) { \
        VarStruct *args[] = {a, b, c, d};                    \
        return runHook(self, hook::n, args);                 \
    }
#define UNIV_HOOK_FN(n, k, ...) UNIV_HOOK_FN_##k(n)
UNIV_HOOKS(UNIV_HOOK_FN)

int init_lang_vars(Rulix_This_Struct *self) {
    rk::Proc p(self, {});
    // The first set-up that a family provides.
    return p.run(rk::action(rk::alt(service(svc::init_chi_eng_vars),
                                    service(svc::init_eng_vars),
                                    service_step(svc::init_chi_vars)),
                            rk::succeed()));
}

int reset_lang_sent_vars(Rulix_This_Struct *self) {
    rk::Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run_through(rk::test(rk::equal(&g.current_language, &g.lang_chinese),
                                  service_step(svc::reset_chi_sent_vars)));
}

int set_lang_global_constants(Rulix_This_Struct *self) {
    rk::Proc p(self, {});
    return p.run(rk::action(service_step(svc::set_eng_global_constants),
                            service_step(svc::set_chi_global_constants),
                            rk::succeed()));
}
