// The module's plug-in table: every service and every Chinese hook target
// the product uses is filled. An empty entry fails quietly (the caller's
// step does nothing), so a procedure built but never entered here is lost
// without a word; the tests' own tables would not show it.
#include <gtest/gtest.h>
#include <mandarin_module/tables.h>

#include <cstring>
#include <string>
#include <vector>

#include <rules_universal/plugins.h>
#include <rules_universal/structure_procs.h>

namespace {

struct Named {
    const char *name;
    int index;
};

std::vector<Named> services() {
    std::vector<Named> out;
#define PLUGINS_TEST_SVC(n) out.push_back({#n, svc::n});
    UNIV_SERVICES(PLUGINS_TEST_SVC)
    UNIV_SPEECH_SERVICES(PLUGINS_TEST_SVC)
    UNIV_ANNO_SERVICES(PLUGINS_TEST_SVC)
    UNIV_NOTATION_SERVICES(PLUGINS_TEST_SVC)
    UNIV_STRUCTURE_SERVICES(PLUGINS_TEST_SVC)
    UNIV_FRONT2_SERVICES(PLUGINS_TEST_SVC)
    UNIV_CHI_CONS_SERVICES(PLUGINS_TEST_SVC)
    UNIV_PHRASING_SERVICES(PLUGINS_TEST_SVC)
    UNIV_TONE_SERVICES(PLUGINS_TEST_SVC)
    UNIV_ENG_STRESS_SERVICES(PLUGINS_TEST_SVC)
    UNIV_ENG_LOCI_SERVICES(PLUGINS_TEST_SVC)
#undef PLUGINS_TEST_SVC
    return out;
}

// The hooks with a Chinese target (the list names it, or NONE).
std::vector<Named> chineseHooks() {
    std::vector<Named> out;
#define PLUGINS_TEST_HOOK(n, a, b, c, chi, ...) \
    if (std::strcmp(#chi, "NONE") != 0) out.push_back({#n, hook::n});
    UNIV_HOOKS(PLUGINS_TEST_HOOK)
#undef PLUGINS_TEST_HOOK
    return out;
}

// The English rules are part of the product only as far as they are
// built (the foundation, below): their other services stay empty.
bool english(const std::string &name) {
    for (const char *n : {"register_eng_phones",
                          "set_eng_global_constants",
                          "convert_eng_phone_number",
                          "adjust_eng_word_stress"})
        if (name == n) return true;
    return name.compare(0, 4, "eng_") == 0;
}

}  // namespace

TEST(ModulePlugins, EveryServiceAndChineseHookTheProductUsesIsFilled) {
    const RulePlugins *t = modulePlugins();
    std::string empty;
    int checked = 0;
    for (const Named &s : services()) {
        if (english(s.name)) continue;
        checked++;
        if (!t->service[s.index]) empty += std::string(" service ") + s.name;
    }
    for (const Named &h : chineseHooks()) {
        checked++;
        if (!t->hook[h.index].chi) empty += std::string(" hook ") + h.name;
    }
    EXPECT_EQ(empty, "");
    EXPECT_GT(checked, 80);
}

// The chart edits come in pairs that differ only in the side the deletion
// closes on (where the sync is kept): a pair's entries swapped or doubled
// would speak the same text and move what the positions report, so each
// is the procedure of its own name.
TEST(ModulePlugins, EachChartEditIsTheProcedureOfItsSide) {
    const RulePlugins *t = modulePlugins();
    EXPECT_EQ(t->service[svc::delete_inp_from_left], &plug<&delete_inp_from_left>);
    EXPECT_EQ(t->service[svc::delete_inp_from_right], &plug<&delete_inp_from_right>);
    EXPECT_EQ(t->service[svc::delete_phone_from_left], &plug<&delete_phone_from_left>);
}

// The English foundation: its constants, variable set-up, inventory, word
// pipeline, the notation's three hooks and the syllable estimate.
TEST(ModulePlugins, TheEnglishFoundationIsFilled) {
    const RulePlugins *t = modulePlugins();
    for (int s : {svc::set_eng_global_constants,
                  svc::init_eng_vars,
                  svc::register_eng_phones,
                  svc::eng_symbolic_rules})
        EXPECT_NE(t->service[s], nullptr) << s;
    for (int h : {hook::insert_spr_phone,
                  hook::lang_specific_SPR,
                  hook::print_lang_espr_phone,
                  hook::estimate_lang_nsylls})
        EXPECT_NE(t->hook[h].eng, nullptr) << h;
}

// The English text forms: every hook of the text front end has its
// English target, and the two services the punctuation and letter
// classes call are filled.
TEST(ModulePlugins, TheEnglishTextFormsAreFilled) {
    const RulePlugins *t = modulePlugins();
    for (int h : {hook::tok_dict,
                  hook::find_enclitic_to_left,
                  hook::find_enclitic_to_right,
                  hook::char_name,
                  hook::abbr,
                  hook::normalize_letters,
                  hook::acrotest,
                  hook::convert_lang_digits_to_words,
                  hook::insert_lang_large_number,
                  hook::convert_single_digit,
                  hook::convert_double,
                  hook::convert_hundreds,
                  hook::convert_monetary_exp,
                  hook::add_point_digits,
                  hook::lang_hyphen_between_nums})
        EXPECT_NE(t->hook[h].eng, nullptr) << h;
    for (int s : {svc::convert_eng_phone_number, svc::eng_hyphenated_word})
        EXPECT_NE(t->service[s], nullptr) << s;
}

// The English durations: the four duration hooks.
TEST(ModulePlugins, TheEnglishDurationsAreFilled) {
    const RulePlugins *t = modulePlugins();
    for (int h :
         {hook::get_trans_dur, hook::find_nucleus, hook::assign_cons_durs, hook::assign_nuc_durs})
        EXPECT_NE(t->hook[h].eng, nullptr) << h;
}

// English vowel targets and intonation: the nucleus hooks (GA) and every
// tone hook (TONE) have their English targets, and the first target after
// the nucleus its service.
TEST(ModulePlugins, TheEnglishVowelsAndIntonationAreFilled) {
    const RulePlugins *t = modulePlugins();
    std::string empty;
#define PLUGINS_TEST_ENG(n, a, b, c, ct, ca, et, ea, flags)       \
    if (std::strstr(#flags, "TONE") || std::strstr(#flags, "GA")) \
        if (!t->hook[hook::n].eng) empty += " " #n;
    UNIV_HOOKS(PLUGINS_TEST_ENG)
#undef PLUGINS_TEST_ENG
    EXPECT_EQ(empty, "");
    EXPECT_NE(t->service[svc::eng_first_postnucl_accent], nullptr);
}

// The English consonant values: the consonant and h hooks, and the
// approximant loci the nucleus values reach as services.
TEST(ModulePlugins, TheEnglishConsonantValuesAreFilled) {
    const RulePlugins *t = modulePlugins();
    for (int h : {hook::con_vals, hook::do_h_amps}) EXPECT_NE(t->hook[h].eng, nullptr) << h;
    for (int s : {svc::eng_ret_Fv, svc::eng_lat_Fv, svc::eng_bilab_Fv, svc::eng_high_pal_Fv})
        EXPECT_NE(t->service[s], nullptr) << s;
}

// English phrasing: the comma, break and question hooks, the two
// post-comma services and the phrase stress.
TEST(ModulePlugins, TheEnglishPhrasingIsFilled) {
    const RulePlugins *t = modulePlugins();
    for (int h : {hook::lang_non_phrasal_comma,
                  hook::find_lang_obligatory_phrase,
                  hook::find_lang_potential_phrase,
                  hook::apply_lang_comma_rules,
                  hook::isitWH,
                  hook::isitAlt})
        EXPECT_NE(t->hook[h].eng, nullptr) << h;
    EXPECT_NE(t->service[svc::eng_post_comma_phrase], nullptr);
    EXPECT_NE(t->service[svc::eng_said_phrase], nullptr);
    EXPECT_NE(t->service[svc::adjust_eng_word_stress], nullptr);
}
