// Lookups from the chart on the synthesis thread while the application's
// thread changes the same set: the set's lock keeps them apart.
#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <mandarin/engsyn.h>
#include <mandarin/user_dict.h>
#include <rulix/chart.h>
#include <rulix/chart_access.h>

#include "engsyn_test_util.h"

namespace {

TEST(UserDictThreads, LookupsAndChangesOfOneSet) {
    engsyn_test::Engine e;
    ASSERT_NE(e.rx, nullptr);
    VarStruct a{}, b{}, c{};
    init_user_dicts(e.rx, &a, &b, &c);
    DictionarySet *set = engsynNewDict(e.rx);
    ASSERT_NE(set, nullptr);
    engsynSetDict(e.rx, set);
    initrulix(e.rx, 0, nullptr);
    insert_string(e.rx, stm::inp, right_rulix(e.rx), "abc");
    VarStruct left{}, right{}, volume{};
    left.kind = right.kind = VK_POINTER;
    left.value.p = reinterpret_cast<uintptr_t>(left_rulix(e.rx));
    right.value.p = reinterpret_cast<uintptr_t>(right_rulix(e.rx));
    volume.kind = VK_SHORT;

    std::atomic<bool> done{false};
    std::atomic<int> changes{0};
    int translated = 0;
    std::thread synthesis([&] {
        // Until both sides have had their turns many times.
        for (int i = 0; i < 3000 || changes.load() < 200; i++) {
            if (callUserDictLookup(e.rx, &volume, &left, &right) == 0) {
                translated++;
                callInsertLastDictString(e.rx, &volume, &left, &right);
            }
        }
        done = true;
    });
    while (!done) {
        int n = changes.load();
        set->updateEntry(0, "abc", n % 2 ? "xyz" : "uvw");
        set->updateEntry(0, "abc", n % 3 ? nullptr : "q");
        const char *k, *t;
        set->findFirst(0, &k, &t);
        changes++;
    }
    synthesis.join();
    char buf[16] = "";
    extract_string(e.rx, stm::inp, left_rulix(e.rx), right_rulix(e.rx), buf, sizeof buf);
    // Every translation was undone: the chart holds the text it started with.
    EXPECT_STREQ(buf, "abc");
    EXPECT_GE(changes.load(), 200);
    engsynDeleteDict(set);
    EXPECT_EQ(engsynGetDict(e.rx), nullptr);
}

}  // namespace
