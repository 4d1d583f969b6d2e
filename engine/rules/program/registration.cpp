// Registration procedures: the module's language and voices as the
// configuration file records them, and the voice parameter constants.
#include <tuple>

#include <rulix/chart.h>
#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulix_scan.h>

#include <mandarin/engine_instance.h>
#include <mandarin/module_registration.h>

#include "literals.h"
#include "rule_support.h"
#include "universal_procs.h"

namespace {

// Stored order of a group: vocal tract (0 male, 1 female), pitch baseline,
// speed, volume, head size, pitch fluctuation, roughness, breathiness.
enum GroupIndex { kTract, kBaseline, kSpeed, kVolume, kHead, kFluct, kRough, kBreath };

// Couples an array of voice variables with the constants that go into it. The array is reached
// through a function of RuleGlobals because the globals come from the running instance, while this
// table is constant and shared.
struct VoiceGroup {
    VarStruct *(*of)(RuleGlobals *);
    // Held in GroupIndex order and copied by position, so a change to the enum needs the same
    // change in every row below.
    int16_t values[8];
};

// Rows are chosen by their place here, which is not the number in the variable's name: index 8 is
// voice_group_7. A row added in the middle or moved shifts the group numbers used by kVoiceLines
// and register_SAPI_voices.
const VoiceGroup kVoiceGroups[] = {
    {[](RuleGlobals *g) { return g->voice_group_1a; }, {0, 65, 50, 92, 50, 30, 0, 0}},
    {[](RuleGlobals *g) { return g->voice_group_1b; }, {0, 69, 50, 92, 50, 30, 0, 0}},
    {[](RuleGlobals *g) { return g->voice_group_1c; }, {0, 74, 50, 92, 50, 35, 0, 0}},
    {[](RuleGlobals *g) { return g->voice_group_2; }, {1, 81, 50, 100, 50, 30, 0, 50}},
    {[](RuleGlobals *g) { return g->voice_group_3; }, {1, 93, 50, 90, 22, 35, 0, 0}},
    {[](RuleGlobals *g) { return g->voice_group_4; }, {0, 56, 50, 93, 86, 47, 0, 0}},
    {[](RuleGlobals *g) { return g->voice_group_5; }, {0, 69, 70, 92, 50, 34, 0, 0}},
    {[](RuleGlobals *g) { return g->voice_group_6; }, {1, 89, 70, 95, 56, 35, 0, 40}},
    {[](RuleGlobals *g) { return g->voice_group_7; }, {1, 68, 50, 90, 45, 30, 3, 40}},
    {[](RuleGlobals *g) { return g->voice_group_8; }, {0, 61, 50, 90, 30, 44, 18, 20}},
};
// Copied by position into zembrel_voice_group. The four do not follow GroupIndex, so kTract and
// the others must not index that array.
const int16_t kZembrelVoiceGroup[4] = {80, 50, 92, 30};

namespace L = universal::L;

// The text of a literal inserted into inp between the chart's boundaries.
auto insertName(RuleGlobals *g, const rk::Lit &name) {
    return rk::seq(rk::range(&g->chart_first, &g->chart_last), rk::insert(name));
}

auto reinitChart() {
    return rk::reinit_all();
}

// Makes a rule variable of a plain number. The braces zero the other members, so nothing undefined
// is copied along when the value is assigned into the globals.
VarStruct shortValue(int16_t v) {
    VarStruct s{};
    s.kind = VK_SHORT;
    s.sval = v;
    return s;
}

// A voice line: the voice number, its group (index into kVoiceGroups)
// and the literals of its name.
struct VoiceLine {
    int16_t number;
    int group;
    // References, so the literals must outlive the table.
    const rk::Lit &first, &second;
};
namespace V = L::register_voices;
// The order here is the order in which the voices are written: 1, 2, 3, 7, 8, 4, 5, 6. Voice 7
// takes group index 8, which is voice_group_7; indices 0 and 2 serve the SAPI calls alone.
const VoiceLine kVoiceLines[8] = {
    {1, 1, V::V1a, V::V1b},
    {2, 3, V::V2a, V::V2b},
    {3, 4, V::V3a, V::V3b},
    {7, 8, V::V7a, V::V7b},
    {8, 9, V::V8a, V::V8b},
    {4, 5, V::V4a, V::V4b},
    {5, 6, V::V5a, V::V5b},
    {6, 7, V::V6a, V::V6b},
};

}  // namespace

// Has to run before either voice registration, since those pass the addresses of these variables
// and rely on the values being there. It also calls the procedure for the zembrel group, so one
// call sets both.
int set_voice_param_constants(Rulix_This_Struct *self) {
    rk::Proc p(self, {});
    RuleGlobals *g = ruleGlobals(self);
    return p.run(rk::action(rk::run([g] {
                                for (const VoiceGroup &vg : kVoiceGroups) {
                                    VarStruct *group = vg.of(g);
                                    // The whole variable is replaced, kind as well as number. For
                                    // voice_group_4 the pass with i = 4 stores 86, which is later
                                    // read as v[kHead].
                                    for (int i = 0; i < 8; i++) group[i] = shortValue(vg.values[i]);
                                }
                            }),
                            rk::call(set_zembrel_voice_param_constants),
                            rk::succeed()));
}

int set_zembrel_voice_param_constants(Rulix_This_Struct *self) {
    rk::Proc p(self, {});
    RuleGlobals *g = ruleGlobals(self);
    return p.run(rk::action(rk::run([g] {
                                for (int i = 0; i < 4; i++)
                                    g->zembrel_voice_group[i] = shortValue(kZembrelVoiceGroup[i]);
                            }),
                            rk::succeed()));
}

// Hands out the numbers that name the section, after both insertions into the chart have gone
// through. A null language or dialect is passed over.
int setup_lang_reg(Rulix_This_Struct *self, VarStruct *language, VarStruct *dialect) {
    rk::Proc p(self, {});
    RuleGlobals *g = ruleGlobals(self);
    return p.run(rk::test(insertName(g, L::setup_lang_reg::ChineseMandarin),
                          insertName(g, L::setup_lang_reg::ChineseMandarin),
                          rk::run([language, dialect] {
                              // Language 6 and dialect 0 give the section its heading, [6.0].
                              if (language) *language = shortValue(6);
                              if (dialect) *dialect = shortValue(0);
                          }),
                          rk::succeed()));
}

// The chart's ends and a voice group's values, as both register calls take them.
static auto voiceArgs(RuleGlobals *g, VarStruct *v) {
    // The order differs from the stored one and matches the fields of a written voice line. Stored
    // 0 61 50 90 30 44 18 20 becomes 0 30 61 44 18 20 50 90, the text of Voice8.
    return std::make_tuple(&g->chart_first,
                           &g->chart_last,
                           &v[kTract],
                           &v[kHead],
                           &v[kBaseline],
                           &v[kFluct],
                           &v[kRough],
                           &v[kBreath],
                           &v[kSpeed],
                           &v[kVolume]);
}

// Builds one step per voice, each putting its two names into the chart before the register call
// that gets the chart's ends. The closing step succeeds whatever became of the single voices.
int register_voices(Rulix_This_Struct *self, VarStruct *language, VarStruct *dialect, VarStruct *,
                    VarStruct *) {
    rk::Proc p(self, {});
    RuleGlobals *g = ruleGlobals(self);
    // The steps keep pointers into this array, so it is filled before they are built and must live
    // until the run is over.
    VarStruct numbers[8];
    for (int i = 0; i < 8; i++) numbers[i] = shortValue(kVoiceLines[i].number);
    // A voice whose line cannot be written is passed over.
    auto voice = [&](int i) {
        const VoiceLine &line = kVoiceLines[i];
        VarStruct *v = kVoiceGroups[line.group].of(g);
        return rk::test(insertName(g, line.first),
                        insertName(g, line.second),
                        std::apply(
                            [&](auto... a) {
                                return rk::T(registerVoice, language, dialect, &numbers[i], a...);
                            },
                            voiceArgs(g, v)));
    };
    return p.run(voice(0),
                 voice(1),
                 voice(2),
                 voice(3),
                 voice(4),
                 voice(5),
                 voice(6),
                 voice(7),
                 rk::action(rk::succeed()));
}

// The name is inserted once and serves all seven calls. The chart is then set up anew, so that the
// name is gone before setup_lang_reg inserts its own.
int register_SAPI_voices(Rulix_This_Struct *self) {
    rk::Proc p(self, {});
    RuleGlobals *g = ruleGlobals(self);
    struct SapiCall {
        // An index into kVoiceGroups, as in VoiceLine. Of the other three, x is passed ahead of
        // the voice's values and y and z after them.
        int group;
        int16_t x, y, z;
    };
    static const SapiCall kCalls[7] = {{0, 1, 30, 1},
                                       {1, 1, 30, 2},
                                       {2, 3, 30, 1},
                                       {3, 1, 30, 1},
                                       {4, 1, 6, 1},
                                       {9, 1, 70, 1},
                                       {8, 1, 70, 1}};
    // Rule variables for x, y and z, one row per call. The steps hold their addresses, so the
    // array has to outlast the run.
    VarStruct args[7][3];
    for (int i = 0; i < 7; i++) {
        args[i][0] = shortValue(kCalls[i].x);
        args[i][1] = shortValue(kCalls[i].y);
        args[i][2] = shortValue(kCalls[i].z);
    }
    auto call = [&](int i) {
        VarStruct *v = kVoiceGroups[kCalls[i].group].of(g);
        return std::apply(
            [&](auto... a) {
                return rk::T(registerSAPIVoice, &args[i][0], a..., &args[i][1], &args[i][2]);
            },
            voiceArgs(g, v));
    };
    return p.run(rk::action(insertName(g, L::register_SAPI_voices::Hanyu),
                            call(0),
                            call(1),
                            call(2),
                            call(3),
                            call(4),
                            call(5),
                            call(6),
                            reinitChart(),
                            rk::succeed()));
}

// The order matters: the constants come before the calls that pass them, and setup_lang_reg comes
// before the steps that need the language and dialect. The chart is set up anew between the
// language and the voices, so that the voice names do not join the language's.
int RulixProc_registerLanguages(Rulix_This_Struct *self) {
    rk::Proc p(self, {});
    RuleGlobals *g = ruleGlobals(self);
    // Filled by setup_lang_reg during the run. The later steps are built before that, so they are
    // given the variables and not their values.
    rk::Short language(p), dialect(p);
    // Written as Version=5.0; the pair below it becomes Concatenative=1.0.
    VarStruct version[2] = {shortValue(5), shortValue(0)};
    VarStruct concat[2] = {shortValue(1), shortValue(0)};
    VarStruct one = shortValue(1);
    // Each step's result is passed over; a rule error still ends the run.
    return p.run(
        rk::action(rk::opt(rk::call(set_voice_param_constants)),
                   rk::opt(rk::call(register_SAPI_voices)),
                   rk::opt(rk::call(setup_lang_reg, language, dialect)),
                   rk::opt(rk::T(registerLanguage,
                                 language.v(),
                                 dialect.v(),
                                 &version[0],
                                 &version[1],
                                 &concat[0],
                                 &concat[1],
                                 &g->chart_first,
                                 &g->chart_last,
                                 &one,
                                 &one,
                                 &one,
                                 &one,
                                 &one)),
                   reinitChart(),
                   rk::opt(rk::call(register_voices, language, dialect, &version[0], &version[1])),
                   // Both inventories under the same section, the Chinese one last so
                   // its records stand for the names the two share.
                   univ::service_step(svc::register_eng_phones, language, dialect),
                   univ::service_step(svc::register_chi_phones, language, dialect),
                   reinitChart(),
                   rk::succeed()));
}
