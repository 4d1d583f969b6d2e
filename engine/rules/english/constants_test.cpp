// The English constants after start, the resets of the English variables,
// the per-word origin, and the phoneme inventory written at registration.
#include <gtest/gtest.h>

#include <string>

#include <mandarin/module_registration.h>
#include <mandarin_module/tables.h>
#include <rules_english/morphology.h>
#include <rules_english/procedures.h>
#include <rules_universal/plugins.h>

#include "ini_test_util.h"
#include "spr_test_util.h"

namespace {

using spr_test::Rig;
using spr_test::Sentence;

}  // namespace

// Calls no reset itself: it reads what the rig's start left in the globals. The numbers repeat the
// constants of constants.cpp on purpose, so a changed code has to be changed here too.
TEST(EnglishConstants, SetAtStart) {
    Rig r;
    ASSERT_TRUE(r.started);
    RuleGlobals &g = r.g();
    EXPECT_EQ(g.dialect_ga.sval, 0);
    EXPECT_EQ(g.dialect_alt.sval, 1);
    EXPECT_EQ(g.dict_source_root.sval, 1);
    EXPECT_EQ(g.dict_source_word.sval, 2);
    // The variable set-up left English's marks cleared, Chinese in force.
    EXPECT_EQ(g.gcat_pass.sval, 0);
    EXPECT_EQ(g.abbr_block.sval, 0);
    EXPECT_EQ(g.abbr_block_next.sval, 0);
    // init_eng_vars writes English into current_language, so this holds only if Chinese is written
    // after any run of it during the start.
    EXPECT_EQ(g.current_language.sval, g.lang_chinese.sval);
}

// Each reset gives its variables their values, whatever they held.
TEST(EnglishVariables, Resets) {
    Rig r;
    ASSERT_TRUE(r.started);
    RuleGlobals &g = r.g();
    // The expected language and dialect are read from this rig's globals while the table is built,
    // before any reset has run. The pointers lead into the same globals, so the table is good only
    // as long as the rig is.
    struct Case {
        const char *name;
        VarStruct *v;
        int value;
        int (*reset)(Rulix_This_Struct *);
    } cases[] = {
        {"abbr_block_next", &g.abbr_block_next, 0, init_eng_vars},
        {"abbr_block", &g.abbr_block, 0, init_eng_vars},
        {"gcat_pass", &g.gcat_pass, 0, init_eng_vars},
        {"current_language", &g.current_language, g.lang_english.sval, init_eng_vars},
        {"current_dialect", &g.current_dialect, g.dialect_ga.sval, init_eng_vars},
        {"prefix_count", &g.prefix_count, 0, init_eng_morph_vars},
        {"suffix_count", &g.suffix_count, 0, init_eng_morph_vars},
        {"morph_mode", &g.morph_mode, 1, init_eng_morph_vars},
        {"root_lookup_needed", &g.root_lookup_needed, 1, init_eng_morph_vars},
        {"user_root_done", &g.user_root_done, 0, init_eng_morph_vars},
        {"root_in_dict", &g.root_in_dict, 0, init_eng_morph_vars},
        {"lex_prefix_found", &g.lex_prefix_found, 0, init_eng_morph_vars},
        {"compound_split_allowed", &g.compound_split_allowed, 1, init_eng_morph_vars},
        {"suffix_pending", &g.suffix_pending, 0, init_eng_morph_vars},
        // The per-word reset runs the morph reset first.
        {"morph_mode", &g.morph_mode, 1, init_eng_symbolic_vars},
        {"suffix_stress_code", &g.suffix_stress_code, 0, init_eng_symbolic_vars},
        {"prefix_stress_flag", &g.prefix_stress_flag, 0, init_eng_symbolic_vars},
        {"suffix_strip_flag", &g.suffix_strip_flag, 0, init_eng_symbolic_vars},
        {"final_one_flag", &g.final_one_flag, 0, init_eng_symbolic_vars},
    };
    for (const Case &c : cases) {
        // 77 differs from every 0 and 1 in the table, so a reset that skips its variable is
        // caught. Only the row's own variable is spoiled; the others keep what the earlier rows'
        // resets left.
        univ::setShort(*c.v, 77);
        EXPECT_EQ(c.reset(r.rx), 0) << c.name;
        EXPECT_EQ(c.v->sval, c.value) << c.name;
    }
    // The dictionary's stress pattern is 32 bits wide.
    g.dict_stress_pattern.value.l = 102020102;
    // The value needs more than 16 bits: 102020102 is 1556 * 65536 + 46086. Clearing only the low
    // half would leave 101974016, and the check below would fail.
    EXPECT_EQ(init_eng_symbolic_vars(r.rx), 0);
    EXPECT_EQ(g.dict_stress_pattern.value.l, 0);
}

// The word's origin: classical for Greek and Latin, a language of origin
// for Spanish and French; without a word token neither.
TEST(EnglishVariables, OriginOfTheWord) {
    struct Case {
        int origin;  // -1: no word token at word_start
        int classical, language;
    } cases[] = {
        {val::word_origin::undfn, 0, 0},
        {val::word_origin::grk, 1, 0},
        {val::word_origin::latin, 1, 0},
        {val::word_origin::spnsh, 0, 2},
        {val::word_origin::frnch, 0, 3},
        {-1, 0, 0},
    };
    // A new engine for each case, so that neither the origin written into a token nor the moved
    // word_start reaches the next one.
    for (const Case &c : cases) {
        Rig r;
        ASSERT_TRUE(r.started);
        ASSERT_TRUE(r.load(Sentence().word({{{{"ab", "a b"}}}, 1, true, {}, {1}}).phrase()))
            << r.error;
        RObj left = r.rx->chart->left_boundary;
        RObj w = rxRightOf(r.rx, left, stm::word);
        RObj at = left;
        // The origin is written into the loaded token directly, so the case does not depend on
        // what the load put there.
        if (c.origin >= 0)
            rulixPutField(stm::word, fld::word::origin, TFLDS(w), c.origin);
        else
            at = rxRightOf(r.rx, w, stm::word);  // the word's end: no word begins there
        univ::setPtr(r.rx, r.g().word_start, at);
        // 7 is none of the expected results (0 to 3), so a 0 afterwards shows that the reset
        // cleared the variable. For Greek, classical_origin goes 7, 0, 1 and origin_language 7, 0;
        // for Spanish they go 7, 0 and 7, 0, 2.
        univ::setShort(r.g().classical_origin, 7);
        univ::setShort(r.g().origin_language, 7);
        EXPECT_EQ(init_eng_symbolic_vars(r.rx), 0);
        EXPECT_EQ(r.g().classical_origin.sval, c.classical) << c.origin;
        EXPECT_EQ(r.g().origin_language.sval, c.language) << c.origin;
        // word_start is emptied while the rig still exists, so it no longer refers to a place in
        // the chart when the rig is torn down.
        univ::setPtr(r.rx, r.g().word_start, nullptr);
    }
}

// ---- the inventory -----------------------------------------------------------

namespace {

using univ_test::phonemeKeys;
using univ_test::TempDir;

// The module's registration with the Chinese inventory left out.
RulePlugins englishOnly() {
    // A copy of the table, so that clearing the entry leaves the module's own table whole for the
    // other tests.
    RulePlugins t = *modulePlugins();
    t.service[svc::register_chi_phones] = nullptr;
    return t;
}
// Kept at namespace scope because the engine's link stores its address, which must stay valid
// after registerEnglishOnly returns.
const RulePlugins kEnglishOnly = englishOnly();

// Stands in for the module's register_languages. The plugin table has to be exchanged before the
// call is passed on, so that the registration runs with the Chinese entry empty.
int registerEnglishOnly(Rulix_This_Struct *self) {
    self->link->plugins = &kEnglishOnly;
    return moduleEntryProcs()->register_languages(self);
}

}  // namespace

TEST(EnglishPhonemes, AloneTheFortyThreeRecords) {
    TempDir d;
    EngineEntryProcs procs = *moduleEntryProcs();
    procs.register_languages = registerEnglishOnly;
    ASSERT_EQ(unixRegister("/opt/ulx/mandarin.so", d.path.c_str(), &procs), 0);
    const auto keys = phonemeKeys(d.path);
    // The count and the loop together prove the keys are exactly Phoneme0 to Phoneme42: 43 keys,
    // with each of those numbers present, leave no room for a gap or a stray key.
    EXPECT_EQ(keys.size(), 43u);
    for (int i = 0; i < 43; i++) EXPECT_EQ(keys.count("Phoneme" + std::to_string(i)), 1u) << i;
    struct Case {
        const char *key, *value;
    } cases[] = {
        {"Phoneme0", "65 0 0 0 0 0 0 75 150 128 100 130 175 200 125"},
        {"Phoneme9", "79 0 0 0 0 0 0 25 0 130 150 60 60 0 255"},
        {"Phoneme20", "99 0 0 0 0 0 0 25 0 130 150 60 60 0 255"},
        {"Phoneme41", "122 0 0 0 0 0 0 50 100 128 75 130 130 150 0"},
        {"Phoneme42", "164 0 0 0 0 0 0 0 170 128 0 0 0 0 0"},
    };
    for (const Case &c : cases) {
        // Stops the test on a missing key, since at() below would throw.
        ASSERT_EQ(keys.count(c.key), 1u) << c.key;
        EXPECT_EQ(keys.at(c.key), c.value) << c.key;
    }
}

// With the Chinese inventory after it, its 88 records are what is left.
TEST(EnglishPhonemes, TheChineseInventoryWritesOverIt) {
    // Both inventories number their keys from Phoneme0, so the longer Chinese one replaces all 43
    // English records; separate keys would have given 131. Phoneme0 has the same value in both, so
    // it is the count and Phoneme87 that tell the two apart.
    TempDir d;
    ASSERT_EQ(unixRegister("/opt/ulx/mandarin.so", d.path.c_str(), moduleEntryProcs()), 0);
    const auto keys = phonemeKeys(d.path);
    EXPECT_EQ(keys.size(), 88u);
    EXPECT_EQ(keys.at("Phoneme0"), "65 0 0 0 0 0 0 75 150 128 100 130 175 200 125");
    EXPECT_EQ(keys.at("Phoneme87"), "164 0 0 0 0 0 0 0 170 128 0 0 0 0 0");
}
