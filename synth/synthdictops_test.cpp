// Dictionary operations of the synthesis thread over the fake engine's
// volumes 0 to 2 and the fake romanizer's volume 3.
#include <ulxsynth/synththread.h>

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "testdata/fakeromanizer/fakeromcontrol.h"
#include "testdata/inifixture.h"
#include "testdata/synthrig.h"

namespace {

// The version is in the upper 16 bits: 0x60000 goes with section "6.0" of dictIni and 0x10000 with
// "1.0".
const ULXLanguageDialect kLang6 = 0x60000, kLang1 = 0x10000;

// Only 6.0 names a romanizer, so a rig started with kLang1 has dictionaries without volume 3.
std::string dictIni() {
    return fakeSection("1.0") + fakeSection("6.0", "Path_Rom=" + fakeRomanizerPath() + "\n");
}

// The ini file and both fake modules are declared before the rig, so they exist before its thread
// is built and are destroyed after it.
struct DictRig {
    IniFixture ini{dictIni()};
    FakeEngineModule engine;
    FakeRomanizerModule rom;
    SynthRig rig;
    SynthThread &t = rig.thread;
    explicit DictRig(ULXLanguageDialect language = kLang6) {
        EXPECT_EQ(rig.state.setInitialState(&rig.thread, language), 0);
    }
    // Uses code set 0 and passes the key's length without the NUL. A null translation is sent with
    // length 0, which asks for removal.
    int32_t update(void *d, int volume, const std::string &key, const char *translation) {
        return t.dictionaries().updateDict(
            d,
            volume,
            const_cast<char *>(key.data()),
            static_cast<int32_t>(key.size()),
            const_cast<char *>(translation),
            translation ? static_cast<int32_t>(strlen(translation)) : 0,
            0);
    }
    int32_t lookup(void *d, int volume, const std::string &key, std::string *out, int32_t *length) {
        // Starts as some non-null address, so "<null>" in out proves that lookupDict cleared the
        // pointer itself.
        void *translation = &engine;
        int32_t r = t.dictionaries().lookupDict(d,
                                                volume,
                                                const_cast<char *>(key.data()),
                                                static_cast<int32_t>(key.size()),
                                                &translation,
                                                length,
                                                0);
        *out = translation ? static_cast<const char *>(translation) : "<null>";
        return r;
    }
};

// Follows one dictionary through its engine volumes: entries, limits, refused arguments, a walk,
// and a volume carried over to a second dictionary.
TEST(SynthDictOps, EngineVolumes) {
    DictRig r;
    void *d = nullptr;
    EXPECT_EQ(r.t.dictionaries().newDict(kLang6, nullptr), -3);
    ASSERT_EQ(r.t.dictionaries().newDict(kLang6, &d), 0);
    ASSERT_NE(d, nullptr);
    int32_t language = 0;
    EXPECT_EQ(r.t.dictionaries().getDictLanguage(d, &language), 0);
    EXPECT_EQ(language, static_cast<int32_t>(kLang6));

    std::string out;
    int32_t length = -1;
    EXPECT_EQ(r.update(d, 0, "hello", "world"), 0);
    EXPECT_EQ(r.lookup(d, 0, "hello", &out, &length), 0);
    EXPECT_EQ(out, "world");
    EXPECT_EQ(length, 6);  // counts the NUL
    // The same key in another volume is not found, and the length of 6 from the lookup before is
    // reset to 0.
    EXPECT_EQ(r.lookup(d, 1, "hello", &out, &length), 5);
    EXPECT_EQ(out, "<null>");
    EXPECT_EQ(length, 0);
    // Keys are cut to 128 bytes, translations to 512.
    std::string longKey(200, 'k');
    std::string longTranslation(600, 't');
    EXPECT_EQ(r.update(d, 2, longKey, longTranslation.c_str()), 0);
    // The key of 200 characters is found by its first 128. The 600 of the translation come back as
    // 512 and the NUL, hence 513.
    EXPECT_EQ(r.lookup(d, 2, longKey.substr(0, 128), &out, &length), 0);
    EXPECT_EQ(length, 513);
    // A null translation removes the key.
    EXPECT_EQ(r.update(d, 0, "hello", nullptr), 0);
    EXPECT_EQ(r.lookup(d, 0, "hello", &out, &length), 5);
    // Bad arguments.
    char key[] = "k";
    // Each call breaks one rule: a negative length, volume 3 on the engine's call, an unknown code
    // set, a null dictionary, and an engine volume on the romanizer's call.
    EXPECT_EQ(r.t.dictionaries().updateDict(d, 0, key, 1, key, -1, 0), -3);
    EXPECT_EQ(r.t.dictionaries().updateDict(d, 3, key, 1, key, 1, 0), -3);
    EXPECT_EQ(r.t.dictionaries().updateDict(d, 0, key, 1, key, 1, 4), -7);
    EXPECT_EQ(r.t.dictionaries().updateDict(nullptr, 0, key, 1, key, 1, 0), -3);
    EXPECT_EQ(r.t.dictionaries().updateDictExt(d, 0, key, 1, key, 1, 0, kLang6), -3);

    // Walks: an empty volume, then every entry once and 5 after the last.
    void *k = nullptr, *v = nullptr;
    int32_t kl = 0, vl = 0;
    // Volume 0 is empty again, since its only entry was removed above.
    EXPECT_EQ(r.t.dictionaries().findFirstDictEntry(d, 0, &k, &kl, &v, &vl, 0), 5);
    EXPECT_EQ(r.update(d, 1, "one", "1"), 0);
    EXPECT_EQ(r.update(d, 1, "two", "2"), 0);
    // A set, so the test does not depend on the order in which the engine walks its entries.
    std::set<std::string> seen;
    int32_t rc = r.t.dictionaries().findFirstDictEntry(d, 1, &k, &kl, &v, &vl, 0);
    while (rc == 0) {
        seen.insert(std::string(static_cast<char *>(k)) + "=" + static_cast<char *>(v));
        // Lengths in a walk count the NUL as well: "one" gives 4.
        EXPECT_EQ(kl, static_cast<int32_t>(strlen(static_cast<char *>(k))) + 1);
        rc = r.t.dictionaries().findNextDictEntry(d, 1, &k, &kl, &v, &vl, 0);
    }
    EXPECT_EQ(rc, 5);
    EXPECT_EQ(seen, (std::set<std::string>{"one=1", "two=2"}));

    // Save and load a volume.
    char path[] = "/tmp/ulxdictXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // mkstemp is used only for a unique name; the dictionary opens the file by its path.
    close(fd);
    EXPECT_EQ(r.t.dictionaries().saveDictVolume(d, 1, path), 0);
    void *e = nullptr;
    ASSERT_EQ(r.t.dictionaries().newDict(kLang6, &e), 0);
    // Saved from volume 1 and loaded into volume 0 of another dictionary: the file is not bound to
    // the volume it came from.
    EXPECT_EQ(r.t.dictionaries().loadDictVolume(e, 0, path), 0);
    EXPECT_EQ(r.lookup(e, 0, "two", &out, &length), 0);
    EXPECT_EQ(out, "2");
    // -15 is the engine failing on the file, while -3 below is a volume that neither the engine
    // nor the romanizer owns.
    EXPECT_EQ(r.t.dictionaries().loadDictVolume(e, 0, "/nonexistent/dictionary"), -15);
    EXPECT_EQ(r.t.dictionaries().loadDictVolume(e, 4, path), -3);
    unlink(path);
    EXPECT_EQ(r.t.dictionaries().deleteDict(e), 0);
    EXPECT_EQ(r.t.dictionaries().deleteDict(d), 0);
    EXPECT_EQ(r.t.dictionaries().deleteDict(nullptr), -3);
}

// The same course for volume 3, where entries also carry a part of speech and the romanizer does
// the storing.
TEST(SynthDictOps, RomanizerVolume) {
    DictRig r;
    void *d = nullptr;
    ASSERT_EQ(r.t.dictionaries().newDict(kLang6, &d), 0);
    char key[] = "ni", translation[] = "hao";
    EXPECT_EQ(r.t.dictionaries().updateDictExt(d, 3, key, 2, translation, 3, 7, kLang6), 0);
    void *out = nullptr;
    int32_t length = 0;
    ULXPartOfSpeech pos = 0;
    EXPECT_EQ(r.t.dictionaries().lookupDictExt(d, 3, key, 2, &out, &length, &pos, kLang6), 0);
    // The romanizer's length does not count the NUL, unlike the engine volumes: "hao" gives 3, so
    // the string is built from pointer and length.
    EXPECT_EQ(std::string(static_cast<char *>(out), static_cast<size_t>(length)), "hao");
    EXPECT_EQ(pos, 7);
    char other[] = "zz";
    EXPECT_EQ(r.t.dictionaries().lookupDictExt(d, 3, other, 2, &out, &length, &pos, kLang6), 5);
    void *k = nullptr;
    int32_t kl = 0;
    EXPECT_EQ(r.t.dictionaries().findFirstDictEntryExt(d, 3, &k, &kl, &out, &length, &pos, kLang6),
              0);
    EXPECT_EQ(std::string(static_cast<char *>(k), static_cast<size_t>(kl)), "ni");
    // There is one entry, so the second step already ends the walk.
    EXPECT_EQ(r.t.dictionaries().findNextDictEntryExt(d, 3, &k, &kl, &out, &length, &pos, kLang6),
              5);
    // Save and load through the romanizer's store.
    char path[] = "/tmp/ulxromdictXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(r.t.dictionaries().saveDictVolume(d, 3, path), 0);
    void *e = nullptr;
    ASSERT_EQ(r.t.dictionaries().newDict(kLang6, &e), 0);
    EXPECT_EQ(r.t.dictionaries().loadDictVolume(e, 3, path), 0);
    // The key was stored only in d, so finding it in e shows that the file carried it.
    EXPECT_EQ(r.t.dictionaries().lookupDictExt(e, 3, key, 2, &out, &length, &pos, kLang6), 0);
    unlink(path);
    // A null translation removes the key.
    EXPECT_EQ(r.t.dictionaries().updateDictExt(d, 3, key, 2, nullptr, 0, 0, kLang6), 0);
    EXPECT_EQ(r.t.dictionaries().lookupDictExt(d, 3, key, 2, &out, &length, &pos, kLang6), 5);
    EXPECT_EQ(r.t.dictionaries().findFirstDictEntryExt(d, 3, &k, &kl, &out, &length, &pos, kLang6),
              5);
    r.t.dictionaries().deleteDict(d);
    r.t.dictionaries().deleteDict(e);

    // Without a romanizer there is no volume 3.
    DictRig plain(kLang1);
    ASSERT_EQ(plain.t.dictionaries().newDict(kLang1, &d), 0);
    // Refused because of the volume before any file is opened, so the path need not exist.
    EXPECT_EQ(plain.t.dictionaries().loadDictVolume(d, 3, "/tmp/x"), -3);
    EXPECT_EQ(plain.t.dictionaries().updateDictExt(d, 3, key, 2, translation, 3, 0, kLang1), -3);
    plain.t.dictionaries().deleteDict(d);
}

TEST(SynthDictOps, ActivationAndMissingEngine) {
    DictRig r;
    // active starts non-null, so the null expected below must have been written by getActiveDict.
    void *a = nullptr, *b = nullptr, *active = &r;
    ASSERT_EQ(r.t.dictionaries().newDict(kLang6, &a), 0);
    ASSERT_EQ(r.t.dictionaries().newDict(kLang6, &b), 0);
    EXPECT_EQ(r.t.dictionaries().getActiveDict(kLang6, &active), 0);
    EXPECT_EQ(active, nullptr);
    EXPECT_EQ(r.t.dictionaries().activateDict(a), 0);
    EXPECT_EQ(r.t.dictionaries().getActiveDict(kLang6, &active), 0);
    // The number handed out by newDict comes back, so the application can compare the two
    // directly.
    EXPECT_EQ(active, a);
    // Activation must reach the engine too, not only the record that getActiveDict reads.
    EXPECT_NE(r.t.getCurrentEngine()->getDict(), nullptr);
    // Deactivating the other one still leaves none active.
    EXPECT_EQ(r.t.dictionaries().deactivateDict(b), 0);
    EXPECT_EQ(r.t.dictionaries().getActiveDict(kLang6, &active), 0);
    EXPECT_EQ(active, nullptr);
    EXPECT_EQ(r.t.getCurrentEngine()->getDict(), nullptr);
    EXPECT_EQ(r.t.dictionaries().activateDict(nullptr), -3);
    EXPECT_EQ(r.t.dictionaries().activateDict(b), 0);
    // Deleting the active dictionary, without deactivating it first, must leave the language with
    // none.
    EXPECT_EQ(r.t.dictionaries().deleteDict(b), 0);
    EXPECT_EQ(r.t.dictionaries().getActiveDict(kLang6, &active), 0);
    EXPECT_EQ(active, nullptr);
    EXPECT_EQ(r.t.dictionaries().deleteDict(a), 0);
    // A language without an engine.
    void *none = &r;
    // dictIni has no section for 0x20000. newDict clears its output before it looks for the
    // engine, so none becomes null although the call fails.
    EXPECT_EQ(r.t.dictionaries().newDict(0x20000, &none), -14);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(r.t.dictionaries().getActiveDict(0x20000, &none), -14);
}

}  // namespace
