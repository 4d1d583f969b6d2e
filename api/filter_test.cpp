// The filter and voice registration functions through ulx.h over the
// fixture ulx.ini (filters 0, 3 and 7 of 6.0, the stand-in concatenative
// library), and every dictionary and filter function with handles the
// instance does not hold.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include <ulx.h>

#include "../synth/concatlib/concatlib.h"
#include "../synth/testdata/fakeengine/fakecontrol.h"
#include "../synth/testdata/fakefilter/fakefiltercontrol.h"
#include "testdata/apitest.h"

namespace {

::testing::Environment *const g_device = ::testing::AddGlobalTestEnvironment(new EmulatedDevice);

// Runs one text through a single filter and returns what comes back. A null result becomes
// "(null)", because building a std::string from a null pointer is undefined, so the caller's
// comparison fails readably instead. The expected return value is 0 for unknown filter handles
// too, which come back with the input text.
std::string filtered(ULXHand h, ULXFilterHand f, const char *input) {
    ULXInputText out = nullptr;
    EXPECT_EQ(0, ulxGetFilteredText(h, f, input, &out));
    return out ? static_cast<const char *>(out) : "(null)";
}

TEST(Filter, AvailableFiltersAndDescriptions) {
    Instance i;
    ASSERT_NE(NULL_ULX_HAND, i.h);
    // The 99s mark slots the call must leave alone. With room for 2, numbers 0 and 3 are written
    // and list[2] must still read 99; with room for 20 it becomes 7.
    unsigned int list[20] = {99, 99, 99};
    // Carries the room in the list on the way in and the count of numbers written on the way out:
    // 2 stays 2, while 20 comes back as 3.
    unsigned int n = 2;
    EXPECT_EQ(0, ulxGetAvailableFilters(i.h, list, &n));
    EXPECT_EQ(2u, n);
    EXPECT_EQ(0u, list[0]);
    EXPECT_EQ(3u, list[1]);
    EXPECT_EQ(99u, list[2]);
    n = 20;
    EXPECT_EQ(0, ulxGetAvailableFilters(i.h, list, &n));
    EXPECT_EQ(3u, n);
    EXPECT_EQ(7u, list[2]);
    // From here on nothing may be written: a refused call leaves the count at 5, and so does a
    // null instance, although that one answers 0 like a success.
    n = 5;
    EXPECT_EQ(ULX_PARAMETERERROR, ulxGetAvailableFilters(i.h, nullptr, &n));
    EXPECT_EQ(5u, n);
    EXPECT_EQ(ULX_PARAMETERERROR, ulxGetAvailableFilters(i.h, list, nullptr));
    list[0] = 99;
    EXPECT_EQ(0, ulxGetAvailableFilters(NULL_ULX_HAND, list, &n));
    EXPECT_EQ(5u, n);
    EXPECT_EQ(99u, list[0]);

    char text[ULX_FILTER_DESCRIPTION_SIZE];
    EXPECT_EQ(0, ulxGetFilterDescription(i.h, 7, text));
    EXPECT_STREQ("Seven", text);
    EXPECT_EQ(0, ulxGetFilterDescription(i.h, 5, text));
    EXPECT_STREQ("Unknown Filter", text);
    // A number with the top bit set, negative if taken as signed, must be answered like the plain
    // unknown number 5.
    EXPECT_EQ(0, ulxGetFilterDescription(i.h, 0xffffffffu, text));
    EXPECT_STREQ("Unknown Filter", text);
    EXPECT_EQ(ULX_PARAMETERERROR, ulxGetFilterDescription(i.h, 5, nullptr));
    strcpy(text, "untouched");
    EXPECT_EQ(0, ulxGetFilterDescription(NULL_ULX_HAND, 5, text));
    EXPECT_STREQ("untouched", text);

    // With 0x800 added to the language, the description arrives in 16-bit units instead of chars,
    // so the buffer has to be an array of unsigned short.
    Instance u(kFixtureLanguage | 0x800);
    ASSERT_NE(NULL_ULX_HAND, u.h);
    unsigned short units[ULX_FILTER_DESCRIPTION_SIZE];
    EXPECT_EQ(0, ulxGetFilterDescription(u.h, 5, units));
    std::string back;
    // Each unit is narrowed to a char, which loses nothing for the ASCII text expected. The loop
    // ends at a zero unit, so it relies on the call having written one.
    for (int k = 0; units[k]; ++k) back += static_cast<char>(units[k]);
    EXPECT_EQ("Unknown Filter", back);
}

TEST(Filter, LoadSwitchUpdateDelete) {
    FakeFilterModule module;
    ASSERT_TRUE(module.ok());
    Instance i(kFixtureLanguage, true);
    ASSERT_NE(NULL_ULX_HAND, i.h);

    ULXFilterHand f = ulxNewFilter(i.h, 3);
    ASSERT_NE(NULL_FILTER_HAND, f);
    // Asking again for a number already loaded returns the same handle and makes no second filter,
    // hence the live count of 1.
    EXPECT_EQ(f, ulxNewFilter(i.h, 3));
    EXPECT_EQ(1, module.get("live"));
    EXPECT_EQ(NULL_FILTER_HAND, ulxNewFilter(i.h, 5));  // no such entry
    EXPECT_EQ(NULL_FILTER_HAND, ulxNewFilter(NULL_ULX_HAND, 3));

    // Loaded inactive: speech does not go through it until activated.
    ASSERT_TRUE(ulxAddText(i.h, "ab. ") && ulxSynthesize(i.h) && ulxSynchronize(i.h));
    EXPECT_EQ(0, module.get("filtered"));
    EXPECT_EQ(FilterAccessError, ulxActivateFilter(NULL_ULX_HAND, f));
    // A null filter on a valid instance is accepted without an error, while a null instance is an
    // access error.
    EXPECT_EQ(FilterNoError, ulxActivateFilter(i.h, NULL_FILTER_HAND));
    EXPECT_EQ(FilterNoError, ulxActivateFilter(i.h, f));
    ASSERT_TRUE(ulxAddText(i.h, "ab. ") && ulxSynthesize(i.h) && ulxSynchronize(i.h));
    // How often one sentence reaches the filter is left open. The count only has to grow while the
    // filter is on and then stand still at this value once it is off.
    long afterOn = module.get("filtered");
    EXPECT_GT(afterOn, 0);
    EXPECT_EQ(FilterNoError, ulxDeactivateFilter(i.h, f));
    ASSERT_TRUE(ulxAddText(i.h, "ab. ") && ulxSynthesize(i.h) && ulxSynchronize(i.h));
    EXPECT_EQ(afterOn, module.get("filtered"));
    // This leaves the filter switched on again, which the deletion further down depends on:
    // switched off, it would go at once and the live count there would already be 0.
    EXPECT_EQ(FilterNoError, ulxSetFilter(i.h, f));
    EXPECT_EQ(FilterAccessError, ulxSetFilter(NULL_ULX_HAND, f));
    EXPECT_EQ(FilterAccessError, ulxDeactivateFilter(NULL_ULX_HAND, f));

    // One filter, forced, over a text; a null filter gives the text back.
    std::string once = filtered(i.h, f, "x");
    // Finding the string at position 0 checks only how the result begins; what follows "x [f" is
    // not pinned down.
    EXPECT_EQ(0u, once.find("x [f"));
    EXPECT_EQ("x", filtered(i.h, NULL_FILTER_HAND, "x"));

    EXPECT_EQ(FilterAccessError, ulxUpdateFilter(i.h, NULL_FILTER_HAND, "k", "v"));
    EXPECT_EQ(FilterAccessError, ulxUpdateFilter(NULL_ULX_HAND, f, "k", "v"));
    EXPECT_EQ(FilterNoError, ulxUpdateFilter(i.h, f, "k", "v"));
    EXPECT_EQ(1, module.get("updates"));
    EXPECT_EQ(FilterNoError, ulxUpdateFilter(i.h, f, nullptr, "v"));  // refused below
    EXPECT_EQ(1, module.get("updates"));

    // Deletion returns a null handle whether or not it deleted something, so the live count is
    // what tells the cases apart. None of these three calls may change it.
    EXPECT_EQ(NULL_FILTER_HAND, ulxDeleteFilter(NULL_ULX_HAND, NULL_FILTER_HAND));
    EXPECT_EQ(NULL_FILTER_HAND, ulxDeleteFilter(NULL_ULX_HAND, f));
    EXPECT_EQ(NULL_FILTER_HAND, ulxDeleteFilter(i.h, NULL_FILTER_HAND));
    EXPECT_EQ(1, module.get("live"));
    // Switched on, it waits for the instance to be brought to rest (the
    // next ulxNewFilter); switched off, it goes at once.
    EXPECT_EQ(NULL_FILTER_HAND, ulxDeleteFilter(i.h, f));
    EXPECT_EQ(1, module.get("live"));
    // Two things happen in this call: the deleted filter 3 goes and filter 7 is loaded. The count
    // passes from 1 through 0 to 1, where a filter 3 still around would make it 2.
    ULXFilterHand g = ulxNewFilter(i.h, 7);
    ASSERT_NE(NULL_FILTER_HAND, g);
    EXPECT_EQ(1, module.get("live"));
    EXPECT_EQ(FilterNoError, ulxActivateFilter(i.h, g));
    EXPECT_EQ(FilterNoError, ulxDeactivateFilter(i.h, g));
    EXPECT_EQ(NULL_FILTER_HAND, ulxDeleteFilter(i.h, g));
    EXPECT_EQ(0, module.get("live"));
    EXPECT_EQ(NULL_FILTER_HAND, ulxDeleteFilter(i.h, f));
}

// The engine is slowed so that speech is still running when the next calls are made. They must be
// refused at once, not wait, and the same ulxNewFilter must succeed after ulxSynchronize.
TEST(Filter, NewFilterWaitsForTheEndOfSpeech) {
    FakeEngineModule engine;
    ASSERT_TRUE(engine.ok());
    Instance i(kFixtureLanguage, true);
    ASSERT_NE(NULL_ULX_HAND, i.h);
    engine.set("slow", 5);
    ASSERT_TRUE(ulxAddText(i.h, "abcdefgh. ") && ulxSynthesize(i.h));
    EXPECT_EQ(NULL_FILTER_HAND, ulxNewFilter(i.h, 3));
    EXPECT_NE(0, ulxProgStatus(i.h) & ULX_BUSY);
    ULXVoiceAttrib attributes = {0, 0};
    ConcatVoiceData data = {kFixtureLanguage, 11025};
    EXPECT_EQ(1, ulxRegisterVoice(i.h, 2, &data, &attributes));
    void *out = nullptr;
    // Voice 2 was never registered, which at rest would give 2. The answer 1 shows that running
    // speech is noticed before the voice is looked for.
    EXPECT_EQ(1, ulxUnregisterVoice(i.h, 2, &attributes, &out));
    ASSERT_TRUE(ulxSynchronize(i.h));
    engine.set("slow", 0);
    // Drops the busy bit left by the refused call, so that the last check sees only what the
    // second ulxNewFilter sets.
    ulxClearErrors(i.h);
    EXPECT_NE(NULL_FILTER_HAND, ulxNewFilter(i.h, 3));
    EXPECT_EQ(0, ulxProgStatus(i.h) & ULX_BUSY);
}

// Handles an instance does not hold: deleted ones, another instance's and
// made-up numbers get the answers of an unknown handle and touch nothing.
TEST(Filter, HandlesTheInstanceDoesNotHold) {
    FakeFilterModule module;
    ASSERT_TRUE(module.ok());
    Instance a, b;
    ASSERT_NE(NULL_ULX_HAND, a.h);
    ASSERT_NE(NULL_ULX_HAND, b.h);
    ULXDictHand deletedDict = ulxNewDict(a.h);
    ASSERT_NE(NULL_DICT_HAND, deletedDict);
    ulxDeleteDict(a.h, deletedDict);
    ULXDictHand own = ulxNewDict(a.h);
    ULXDictHand othersDict = ulxNewDict(b.h);
    ASSERT_NE(NULL_DICT_HAND, othersDict);
    // The stale calls below write "w" under the same key "k". Finding "v" there afterwards, and
    // this dictionary still the active one, proves that they did not reach the other instance.
    ASSERT_EQ(0, ulxUpdateDict(b.h, othersDict, 0, "k", "v"));
    ASSERT_EQ(0, ulxSetDict(b.h, othersDict));

    ULXFilterHand deletedFilter = ulxNewFilter(a.h, 3);
    ASSERT_NE(NULL_FILTER_HAND, deletedFilter);
    ulxDeleteFilter(a.h, deletedFilter);
    // The same number loads again, under a new handle: the old one stays
    // unknown even where the filter object takes the old one's place.
    ULXFilterHand reloaded = ulxNewFilter(a.h, 3);
    ASSERT_NE(NULL_FILTER_HAND, reloaded);
    EXPECT_NE(deletedFilter, reloaded);
    ULXFilterHand othersFilter = ulxNewFilter(b.h, 7);
    ASSERT_NE(NULL_FILTER_HAND, othersFilter);
    EXPECT_EQ(2, module.get("live"));

    fd::TempDir dir;
    const std::string file = dir / "f.dic";
    // One kind of unknown handle, as a dictionary and as a filter, with the name that a failure is
    // traced under.
    struct Stale {
        const char *what;
        ULXDictHand dict;
        ULXFilterHand filter;
    };
    const Stale cases[] = {
        {"deleted", deletedDict, deletedFilter},
        {"another instance's", othersDict, othersFilter},
        {"made up",
         reinterpret_cast<ULXDictHand>(0x7ffff001),
         reinterpret_cast<ULXFilterHand>(0x7ffff002)},
    };
    for (const Stale &c : cases) {
        SCOPED_TRACE(c.what);
        ULXDictHand d = c.dict;
        ULXInputText key = "untouched", translation = "untouched";
        const void *keyA = "untouched", *translationA = "untouched";
        // A mark that the find and lookup calls must leave as it is; it is checked once after all
        // of them.
        ULXPartOfSpeech pos = 9;
        EXPECT_EQ(6, ulxSetDict(a.h, d));
        EXPECT_EQ(6, ulxLoadDict(a.h, d, 0, file.c_str()));
        EXPECT_EQ(6, ulxSaveDict(a.h, d, 0, file.c_str()));
        EXPECT_EQ(6, ulxUpdateDict(a.h, d, 0, "k", "w"));
        EXPECT_EQ(6, ulxUpdateDictA(a.h, d, 3, "k", "w", 1));
        EXPECT_EQ(6, ulxDictFindFirst(a.h, d, 0, &key, &translation));
        EXPECT_EQ(6, ulxDictFindNext(a.h, d, 0, &key, &translation));
        EXPECT_EQ(6, ulxDictFindFirstA(a.h, d, 3, &keyA, &translationA, &pos));
        EXPECT_EQ(6, ulxDictFindNextA(a.h, d, 3, &keyA, &translationA, &pos));
        EXPECT_EQ(nullptr, ulxDictLookup(a.h, d, 0, "k"));
        EXPECT_EQ(6, ulxDictLookupA(a.h, d, 0, "k", &translationA, &pos));
        EXPECT_EQ(9, pos);
        EXPECT_EQ(NULL_DICT_HAND, ulxDeleteDict(a.h, d));

        ULXFilterHand f = c.filter;
        // Switching an unknown filter on or off reports no error, and only the update does. That
        // nothing was really switched on or run is left to the counters after the loop.
        EXPECT_EQ(FilterNoError, ulxActivateFilter(a.h, f));
        EXPECT_EQ(FilterNoError, ulxSetFilter(a.h, f));
        EXPECT_EQ(FilterNoError, ulxDeactivateFilter(a.h, f));
        EXPECT_EQ(FilterAccessError, ulxUpdateFilter(a.h, f, "k", "v"));
        EXPECT_EQ(NULL_FILTER_HAND, ulxDeleteFilter(a.h, f));
        EXPECT_EQ("in", filtered(a.h, f, "in"));
    }
    // These two checks have to stand before the working handles are used: filtering through the
    // other instance's filter and the update of the reloaded one raise the counters.
    EXPECT_EQ(0, module.get("updates"));
    EXPECT_EQ(0, module.get("filtered"));
    // Nothing of the other instance was touched.
    EXPECT_EQ(2, module.get("live"));
    EXPECT_EQ(othersDict, ulxGetDict(b.h));
    EXPECT_EQ(std::string("v"), static_cast<const char *>(ulxDictLookup(b.h, othersDict, 0, "k")));
    EXPECT_EQ(0u, filtered(b.h, othersFilter, "x").find("x [f"));
    // And the instance's own still work.
    EXPECT_EQ(0, ulxUpdateDict(a.h, own, 0, "k", "w"));
    EXPECT_EQ(FilterNoError, ulxUpdateFilter(a.h, reloaded, "k", "v"));
    EXPECT_EQ(1, module.get("updates"));
    ulxDeleteDict(a.h, own);
    ulxDeleteDict(b.h, othersDict);
}

TEST(Filter, VoiceRegistration) {
    Instance i;
    ASSERT_NE(NULL_ULX_HAND, i.h);
    ConcatVoiceData data = {0x60001, 22050};
    // Starts as zeros so that the values checked after the registration, code 2 for 22050 and the
    // language 0x60001, can only have been filled in by the call.
    ULXVoiceAttrib attributes = {0, 0};
    EXPECT_EQ(0, ulxRegisterVoice(i.h, 4, &data, &attributes));
    // The library's view of the voice data.
    EXPECT_EQ(2, attributes.sampleRateCode);
    EXPECT_EQ(0x60001u, attributes.language);
    EXPECT_EQ(2, ulxRegisterVoice(i.h, 4, &data, &attributes));
    EXPECT_EQ(1, ulxRegisterVoice(NULL_ULX_HAND, 4, &data, &attributes));
    EXPECT_EQ(3, ulxRegisterVoice(i.h, 4, &data, nullptr));
    EXPECT_EQ(3, ulxRegisterVoice(i.h, 4, nullptr, &attributes));

    // Points at something recognizable, so that a failed unregistration can be seen to leave it
    // alone. The successful one replaces it with the very pointer that was registered.
    void *out = &attributes;
    ULXVoiceAttrib other = {1, 0x60000};
    EXPECT_EQ(2, ulxUnregisterVoice(i.h, 5, &other, &out));
    EXPECT_EQ(static_cast<void *>(&attributes), out);
    EXPECT_EQ(3, ulxUnregisterVoice(i.h, 4, nullptr, &out));
    EXPECT_EQ(3, ulxUnregisterVoice(i.h, 4, &attributes, nullptr));
    EXPECT_EQ(1, ulxUnregisterVoice(NULL_ULX_HAND, 4, &attributes, &out));
    // Succeeds only because the refused calls before it left voice 4 registered. Repeating it
    // gives 2, the answer for a voice that is not there.
    EXPECT_EQ(0, ulxUnregisterVoice(i.h, 4, &attributes, &out));
    EXPECT_EQ(static_cast<void *>(&data), out);
    EXPECT_EQ(2, ulxUnregisterVoice(i.h, 4, &attributes, &out));
}

}  // namespace
