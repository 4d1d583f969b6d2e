// The filter manager with the fake filter module: loading per language and
// number, the environment by version, listing and descriptions, the chain
// in load order, deletion, and handles that are no longer (or never were)
// the manager's.
#include <ulxsynth/filtermanager.h>

#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testdata/fakefilter/fakefiltercontrol.h"
#include "testdata/inifixture.h"
#include "testdata/synthrig.h"

namespace {

const int32_t kLang1 = 0x10000;

std::string filterIni(const std::string &path = fakeFilterPath()) {
    return fakeSection("9.0") +
           fakeSection("1.0",
                       "Path_Filter0=" + path + "\nPath_Filter3=" + path +
                           "\nPath_Filter7=" + path + "\nDesc_Filter0=Zero\n") +
           "[LanguageIndependent]\nPath_Filter1=" + path + "\n";
}

struct FilterRig {
    SynthRig rig;
    FilterManager &fm = *rig.thread.getFilterMngr();
    FilterRig() { EXPECT_EQ(rig.state.setInitialState(&rig.thread, kLang1), 0); }
};

TEST(FilterManager, OneLoadPerLanguageAndNumber) {
    IniFixture ini(filterIni());
    FakeFilterModule fake;
    ASSERT_TRUE(fake.ok());
    FilterRig r;
    void *independent = nullptr, *again = nullptr, *ofLanguage = nullptr, *missing = &r;
    // Language 0 reads LanguageIndependent; a second load is the same filter.
    EXPECT_EQ(r.fm.loadFilter(0, 1, &independent), 0);
    EXPECT_EQ(r.fm.loadFilter(0, 1, &again), 0);
    EXPECT_NE(independent, nullptr);
    EXPECT_EQ(again, independent);
    EXPECT_EQ(fake.get("factoryCalls"), 1);
    // The same number for a language is another filter; [1.0] has no 1.
    EXPECT_EQ(r.fm.loadFilter(kLang1, 0, &ofLanguage), 0);
    EXPECT_NE(ofLanguage, independent);
    EXPECT_EQ(r.fm.loadFilter(kLang1, 1, &missing), -3);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(r.fm.loadFilter(kLang1, 0, nullptr), -3);
    EXPECT_EQ(fake.get("objects"), 2);
}

TEST(FilterManager, ListsAndDescribes) {
    IniFixture ini(filterIni());
    FakeFilterModule fake;
    FilterRig r;
    // Asked in turn for languages with and without filters, and with less
    // room than there are filters: each answer is the language's own.
    const struct {
        int32_t language;
        unsigned room;
        std::vector<unsigned> listed;
    } cases[] = {
        {kLang1, 2, {0, 3}},
        {kLang1, 4, {0, 3, 7}},
        {0x90000, 4, {}},
        {kLang1, 1, {0}},
        {0, 4, {1}},
        {kLang1, 0, {}},
        {kLang1, 4, {0, 3, 7}},
    };
    for (const auto &c : cases) {
        unsigned list[5] = {99, 99, 99, 99, 99};
        unsigned count = c.room;
        r.fm.getAvailableFilters(c.language, list, &count);
        EXPECT_EQ(std::vector<unsigned>(list, list + count), c.listed)
            << c.language << " " << c.room;
        EXPECT_EQ(list[count], 99u);
    }
    unsigned count = 4;
    r.fm.getAvailableFilters(kLang1, nullptr, &count);
    EXPECT_EQ(count, 0u);
    char text[256];
    r.fm.getFilterDescription(kLang1, 0, text);
    EXPECT_STREQ(text, "Zero");
    r.fm.getFilterDescription(kLang1, 3, text);
    EXPECT_STREQ(text, "Unknown Filter");
}

TEST(FilterManager, EnvironmentOnlyForAcceptedVersions) {
    const struct {
        const char *version;  // null: the module without getVersion
        long environments;
    } cases[] = {{"6.7.4.1", 1}, {"5.9.0.0", 0}, {"6.6.0.0", 0}, {nullptr, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version != nullptr ? c.version : "no getVersion");
        std::string path = c.version != nullptr ? fakeFilterPath() : fakeFilterNoVersionPath();
        IniFixture ini(filterIni(path));
        FakeFilterModule fake(path);
        ASSERT_TRUE(fake.ok());
        if (c.version != nullptr) fake.set("version", c.version);
        FilterRig r;
        void *h = nullptr;
        ASSERT_EQ(r.fm.loadFilter(kLang1, 0, &h), 0);
        EXPECT_EQ(fake.get("withEnvironment"), c.environments);
        r.fm.activateFilter(h);
        char text[] = "abc";
        r.fm.filterText(text, kLang1);
        // Through the environment the filter reads the instance's language.
        EXPECT_EQ(fake.get("lastLanguage"), c.environments ? kLang1 : -1);
    }
}

TEST(FilterManager, ActiveFiltersRunInLoadOrder) {
    IniFixture ini(filterIni());
    FakeFilterModule fake;
    FilterRig r;
    void *three = nullptr, *zero = nullptr, *independent = nullptr;
    ASSERT_EQ(r.fm.loadFilter(kLang1, 3, &three), 0);   // serial 1
    ASSERT_EQ(r.fm.loadFilter(kLang1, 0, &zero), 0);    // serial 2
    ASSERT_EQ(r.fm.loadFilter(0, 1, &independent), 0);  // serial 3
    char text[] = "hi";
    EXPECT_EQ(r.fm.filterText(text, kLang1), text);  // loaded inactive
    r.fm.activateFilter(zero);
    r.fm.activateFilter(three);
    r.fm.activateFilter(independent);
    EXPECT_STREQ(r.fm.filterText(text, kLang1), "hi [f1] [f2]");
    EXPECT_STREQ(r.fm.filterText(text, 0), "hi [f3]");
    // A language change keeps the language-independent filters on.
    r.fm.deactivateAllFilters();
    EXPECT_EQ(r.fm.filterText(text, kLang1), text);
    EXPECT_STREQ(r.fm.filterText(text, 0), "hi [f3]");
    EXPECT_EQ(r.fm.isFilterActive(1), 1);
    // By number: the current language's, or the independent one.
    r.fm.activateFilter(3u, false);
    EXPECT_EQ(r.fm.isFilterActive(3), 1);
    r.fm.deactivateFilter(1u, false);
    EXPECT_EQ(r.fm.isFilterActive(1), 1);
    r.fm.deactivateFilter(1u, true);
    EXPECT_EQ(r.fm.isFilterActive(1), 0);
    // Forced through one handle, active or not.
    EXPECT_STREQ(r.fm.filterText(zero, "x"), "x [f2]");
}

TEST(FilterManager, ANonzeroStatusIsNotedWithTheFiltersReport) {
    IniFixture ini(filterIni());
    FakeFilterModule fake;
    FilterRig r;
    void *zero = nullptr, *three = nullptr;
    ASSERT_EQ(r.fm.loadFilter(kLang1, 0, &zero), 0);
    ASSERT_EQ(r.fm.loadFilter(kLang1, 3, &three), 0);
    r.fm.activateFilter(zero);
    char text[] = "hi";
    char message[FilterReports::kMessageSize];
    // Status 0 notes nothing.
    EXPECT_STREQ(r.fm.filterText(text, kLang1), "hi [f1]");
    EXPECT_EQ(r.fm.reports().take(), 0u);
    // Without a report of its own: a text naming the filter and status; the
    // text is handed on all the same.
    fake.set("status", 3);
    EXPECT_STREQ(r.fm.filterText(text, kLang1), "hi [f1]");
    EXPECT_EQ(r.fm.reports().take(), FilterReports::kMarkup);
    EXPECT_EQ(r.fm.reports().take(), 0u);
    r.fm.reports().message(message, sizeof message);
    EXPECT_STREQ(message, "Text filter 0 answered status 3");
    // The first message is kept until cleared; the bits come again.
    fake.set("reports", 1);
    EXPECT_STREQ(r.fm.filterText(three, "x"), "x [f2]");
    EXPECT_EQ(r.fm.reports().take(), FilterReports::kMarkup);
    r.fm.reports().message(message, sizeof message);
    EXPECT_STREQ(message, "Text filter 0 answered status 3");
    r.fm.reports().clear();
    EXPECT_STREQ(r.fm.filterText(text, kLang1), "hi [f1]");
    r.fm.reports().message(message, sizeof message);
    EXPECT_STREQ(message, "fake: markup mended");
    fake.set("status", 0);
}

TEST(FilterManager, DeletedAndForeignHandlesAnswerAsNull) {
    IniFixture ini(filterIni());
    FakeFilterModule fake;
    FilterRig r;
    void *h = nullptr;
    ASSERT_EQ(r.fm.loadFilter(kLang1, 0, &h), 0);
    r.fm.activateFilter(h);
    EXPECT_EQ(r.fm.isFilterActive(0), 1);
    char key[] = "k", value[] = "v";
    EXPECT_EQ(r.fm.updateFilter(h, key, 1, value, 1), 0);
    EXPECT_EQ(r.fm.deleteFilter(h), 0);
    // The filter's own deleteFilter ran (the module was still open).
    EXPECT_EQ(fake.get("deleted"), 1);
    EXPECT_EQ(fake.get("live"), 0);
    EXPECT_EQ(r.fm.isFilterActive(0), 0);
    int foreign = 0;
    for (void *stale : {h, static_cast<void *>(&foreign)}) {
        EXPECT_EQ(r.fm.updateFilter(stale, key, 1, value, 1), -3);
        EXPECT_STREQ(r.fm.filterText(stale, "same"), "same");
        EXPECT_EQ(r.fm.activateFilter(stale), 0);
        EXPECT_EQ(r.fm.deleteFilter(stale), 0);
    }
    EXPECT_EQ(r.fm.updateFilter(nullptr, key, 1, value, 1), -3);
    EXPECT_EQ(fake.get("updates"), 1);
    EXPECT_EQ(fake.get("deleted"), 1);
    // The number loads again: a new object of the module.
    void *again = nullptr;
    EXPECT_EQ(r.fm.loadFilter(kLang1, 0, &again), 0);
    EXPECT_EQ(fake.get("factoryCalls"), 2);
    EXPECT_EQ(r.fm.isFilterActive(0), 0);
}

TEST(FilterManager, SynthesisThreadForwards) {
    IniFixture ini(filterIni());
    FakeFilterModule fake;
    FilterRig r;
    void *h = nullptr;
    EXPECT_EQ(r.rig.thread.filters().newFilter(kLang1, 0, &h), 0);
    EXPECT_NE(h, nullptr);
    r.rig.thread.filters().activateFilter(h);
    EXPECT_EQ(r.rig.thread.filters().isFilterActive(0), 1);
    EXPECT_EQ(r.rig.thread.filters().isFilterActive(5), 0);
    EXPECT_STREQ(r.rig.thread.filters().filterText("t", kLang1), "t [f1]");
    char key[] = "k";
    EXPECT_EQ(r.rig.thread.filters().updateFilter(&fake, key, 1, key, 1, kLang1), 0);
    EXPECT_EQ(r.rig.thread.filters().deleteFilter(h), 0);
    EXPECT_STREQ(r.rig.thread.filters().filterText("t", kLang1), "t");
}

TEST(FilterManager, LanguageChangeKeepsIndependentFiltersActive) {
    IniFixture ini(filterIni());
    FakeFilterModule fake;
    FilterRig r;
    void *independent = nullptr, *ofLanguage = nullptr;
    ASSERT_EQ(r.fm.loadFilter(0, 1, &independent), 0);
    ASSERT_EQ(r.fm.loadFilter(kLang1, 0, &ofLanguage), 0);
    r.fm.activateFilter(independent);
    r.fm.activateFilter(ofLanguage);
    LangIdentifier nine(0x90000);
    ASSERT_EQ(r.rig.thread.requests().changeLanguage(&nine), 0);
    r.rig.thread.requests().synthesize();
    r.rig.thread.control().synchronize();
    EXPECT_EQ(r.rig.thread.getCurrentLang().getPackedInt(), 0x90000u);
    EXPECT_EQ(r.fm.isFilterActive(1), 1);
    EXPECT_EQ(r.fm.isFilterActive(0), 0);
}

}  // namespace
