// The Chinese constants after start, the phoneme inventory as registration
// writes it, and Chinese syllables built from pinyin and phonetic input.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <mandarin/engine_instance.h>
#include <mandarin/engsyn.h>
#include <mandarin/module_registration.h>
#include <mandarin_module/tables.h>
#include <rules_chinese/procedures.h>
#include <rules_universal/plugins.h>
#include <rules_universal/procedures.h>
#include <rules_universal/structure_procs.h>
#include <rulix/chart.h>
#include <rulix/rulix_scan.h>

#include "ini_test_util.h"

namespace {

// Checks the Chinese set-up at two levels: rule globals in a live engine instance, and the phoneme
// entries that registration writes to a directory. Rig gives the constants test its own instance
// and its own copy of the plug-in table. The instance holds a bare pointer to that copy, so the
// destructor body deletes the instance while the copy still exists. Both links are set in the
// constructor, before a test can start the engine. The registration tests need no Rig: they
// register into a temporary directory, read the keys back as a map and hand it to one shared
// inventory check.
struct Rig {
    RulePlugins plugins = *modulePlugins();
    Rulix_This_Struct *rx = rulix_new();
    Rig() {
        rx->link->procs = moduleEntryProcs();
        rx->link->plugins = &plugins;
    }
    ~Rig() { rulix_delete(rx); }
    RuleGlobals &g() { return *ruleGlobals(rx); }
};

TEST(ChineseConstants, InForceAfterStartAndReinitialisation) {
    Rig r;
    ASSERT_EQ(engsynStart(r.rx), 0);
    RuleGlobals &g = r.g();
    // A sum: the two one-token minimums checked next give 1 + 1 = 2.
    EXPECT_EQ(g.min_phrase_tokens.sval, 2);  // fewest words of a broken range
    EXPECT_EQ(g.min_phrase_tokens_a.sval, 1);
    EXPECT_EQ(g.min_phrase_tokens_b.sval, 1);
    EXPECT_EQ(g.min_unpunct_phrase.sval, 8);
    EXPECT_EQ(g.spr_mode_2.sval, 3);
    EXPECT_EQ(g.spr_max_tone.sval, 4);
    EXPECT_EQ(g.chi_dun_class.sval, 50);
    EXPECT_EQ(g.chi_plain_mark_code.sval, 51);
    EXPECT_EQ(g.pause_phrase.sval, 300);
    EXPECT_EQ(g.pause_sentence.sval, 500);
    EXPECT_EQ(g.current_language.sval, g.lang_chinese.sval);
    // The English set-up ran first: its dialect stays.
    EXPECT_EQ(g.current_dialect.sval, g.dialect_ga.sval);

    // Whatever was in force, the variable set-up of a re-initialised chart
    // makes it Chinese again.
    g.current_language.sval = g.lang_english.sval;
    // 150 and 400 differ from the Chinese 300 and 500, so the checks below pass only if the set-up
    // really writes both pauses again.
    g.pause_phrase.sval = 150;
    g.pause_sentence.sval = 400;
    EXPECT_EQ(engineRunEntry(r.rx, init_lang_vars), 0);
    EXPECT_EQ(g.current_language.sval, g.lang_chinese.sval);
    EXPECT_EQ(g.pause_phrase.sval, 300);
    EXPECT_EQ(g.pause_sentence.sval, 500);

    // Set to 1 first, so that the zero read afterwards can only come from the reset.
    g.chi_decimal_point_seen.sval = 1;
    EXPECT_EQ(engineRunEntry(r.rx, reset_chi_sent_vars), 0);
    EXPECT_EQ(g.chi_decimal_point_seen.sval, 0);
}

// ---- registration ------------------------------------------------------------

using univ_test::phonemeKeys;
using univ_test::TempDir;

// Exactly 88 keys, with each of Phoneme0 to Phoneme87 present, means the numbering has no gap and
// no stray key. An entry's first four numbers serve as its name and must be unique: Phoneme15 and
// Phoneme17 agree in all later numbers and differ only in 87 against 89.
void expectInventory(const std::map<std::string, std::string> &keys) {
    ASSERT_EQ(keys.size(), 88u);
    for (int i = 0; i < 88; i++) EXPECT_EQ(keys.count("Phoneme" + std::to_string(i)), 1u) << i;
    EXPECT_EQ(keys.count("Phoneme88"), 0u);
    EXPECT_EQ(keys.at("Phoneme0"), "65 0 0 0 0 0 0 75 150 128 100 130 175 200 125");
    EXPECT_EQ(keys.at("Phoneme15"), "87 0 0 0 0 0 0 100 125 128 200 150 130 150 150");
    EXPECT_EQ(keys.at("Phoneme16"), "88 0 0 0 0 0 0 10 50 128 50 130 0 0 0");
    EXPECT_EQ(keys.at("Phoneme17"), "89 0 0 0 0 0 0 100 125 128 200 150 130 150 150");
    EXPECT_EQ(keys.at("Phoneme82"), "95 122 0 0 0 0 0 25 0 130 90 60 60 0 255");
    EXPECT_EQ(keys.at("Phoneme87"), "164 0 0 0 0 0 0 0 170 128 0 0 0 0 0");
    std::set<std::string> names;
    for (const auto &kv : keys) {
        std::istringstream s(kv.second);
        std::string name, c;
        for (int i = 0; i < 4 && s >> c; i++) name += c + " ";
        EXPECT_TRUE(names.insert(name).second) << kv.first << " shares its name " << name;
    }
}

// The registration run with the inventory after it, as the skeleton's
// registration procedure calls it (language 6, dialect 0).
int registerWithInventory(Rulix_This_Struct *self) {
    // Goes to the module's own table, not the test's altered copy, whose register_languages is
    // this very function and would call itself without end.
    if (moduleEntryProcs()->register_languages(self) != 0) return 94;
    VarStruct language{}, dialect{};
    language.kind = dialect.kind = VK_SHORT;
    language.sval = 6;
    return callService(self, svc::register_chi_phones, {&language, &dialect});
}

TEST(ChinesePhonemes, RegisteredAsEightyEightEntriesAndAgainTheSame) {
    TempDir d;
    // A copy, so replacing one entry leaves the module's shared table as it was for other tests.
    EngineEntryProcs procs = *moduleEntryProcs();
    procs.register_languages = registerWithInventory;
    ASSERT_EQ(unixRegister("/opt/ulx/mandarin.so", d.path.c_str(), &procs), 0);
    auto first = phonemeKeys(d.path);
    expectInventory(first);
    ASSERT_EQ(unixRegister("/opt/ulx/mandarin.so", d.path.c_str(), &procs), 0);
    // Comparing whole maps shows that a second run into the same directory neither adds keys nor
    // changes values.
    EXPECT_EQ(phonemeKeys(d.path), first);
}

TEST(ChinesePhonemes, ThroughTheModulesUnixReg) {
    // RTLD_NOW resolves the module's functions at load, so a missing symbol fails here with a
    // dlerror text, not in the middle of registration.
    void *lib = dlopen(MANDARIN_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    using RegFn = int (*)(const char *, const char *);
    auto reg = reinterpret_cast<RegFn>(dlsym(lib, "UnixReg"));
    ASSERT_NE(reg, nullptr);
    TempDir d;
    ASSERT_EQ(reg(MANDARIN_MODULE, d.path.c_str()), 0);
    auto keys = phonemeKeys(d.path);
    // The keys are already in the test's own map, so the library can go before they are checked;
    // reg must not be called after this.
    dlclose(lib);
    expectInventory(keys);
}

}  // namespace
