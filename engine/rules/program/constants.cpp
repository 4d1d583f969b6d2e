// The rule constants, written once per start.
#include <type_traits>

#include "constant_list.h"
#include "rule_support.h"

using namespace univ;
using namespace rk;

namespace {

// The constants as data: a rule variable of RuleGlobals and its value.
struct ShortConstant {
    // A pointer to member names the variable without an instance, so the tables can be constexpr
    // and serve whichever RuleGlobals is passed in.
    VarStruct RuleGlobals::*var;
    int16_t value;
};
struct DoubleConstant {
    VarStruct RuleGlobals::*var;
    double value;
};
// X(track_F1, 1) becomes the row {&RuleGlobals::track_F1, 1}. The braces refuse a constant that
// does not fit int16_t at compile time.
#define UNIV_SHORT_ROW(n, v) {&RuleGlobals::n, v},
constexpr ShortConstant kTrackConstants[] = {UNIV_TRACK_CONSTANTS(UNIV_SHORT_ROW)};
constexpr ShortConstant kOtherConstants[] = {UNIV_OTHER_CONSTANTS(UNIV_SHORT_ROW)};
#undef UNIV_SHORT_ROW
#define UNIV_DOUBLE_ROW(n, v) {&RuleGlobals::n, v},
constexpr DoubleConstant kDoubleConstants[] = {UNIV_DOUBLE_CONSTANTS(UNIV_DOUBLE_ROW)};
#undef UNIV_DOUBLE_ROW

// Every constant of a table := its value (direct, never undone).
template <class Row, size_t N>
auto put_constants(RuleGlobals &g, const Row (&rows)[N]) {
    // The step holds references to g and rows, so both must outlive the run; the tables at
    // namespace scope do.
    return run([&g, &rows] {
        for (const Row &r : rows) {
            VarStruct &v = g.*r.var;
            if constexpr (std::is_same_v<Row, DoubleConstant>) {
                v.kind = VK_DOUBLE;
                v.value.d = r.value;
            } else {
                setShort(v, r.value);
            }
        }
    });
}

}  // namespace

// Order matters: set_lang_global_constants follows the general tables so that its values replace
// theirs, and min_phrase_tokens is summed last from whatever then stands, 3 + 4 = 7 with the
// general values.
int set_global_constants(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(put_constants(g, kTrackConstants), step(set_voice_param_constants)),
                 // The input limits: half the forced cut, and a token read at most
                 // half of that.
                 action(put_i(&g.forced_synthesis_limit, 1200),
                        run([&] {
                            // Worked out inside the step, after put_i has stored the forced limit:
                            // 1200 gives 600.
                            setShort(g.input_read_limit,
                                     static_cast<int>(g.forced_synthesis_limit.sval * 0.5));
                        }),
                        put_i(&g.token_read_limit, 100),
                        run([&] {
                            // Only ever lowers the limit: 600 gives 300, so 100 stays; an input
                            // limit of 150 would bring it down to 75.
                            int half = static_cast<int>(g.input_read_limit.sval * 0.5);
                            if (half < g.token_read_limit.sval) setShort(g.token_read_limit, half);
                        })),
                 action(put_constants(g, kOtherConstants),
                        put_constants(g, kDoubleConstants),
                        put_l(&g.min_dur_long, 3),
                        step(set_lang_global_constants),
                        run([&] {
                            setShort(g.min_phrase_tokens,
                                     g.min_phrase_tokens_a.sval + g.min_phrase_tokens_b.sval);
                        }),
                        succeed()));
}
