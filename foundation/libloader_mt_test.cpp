#include <vukdev/libloader.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Threads that load, use and unload one module over and over: the module is
// really loaded and unloaded many times, its global built and torn down on
// one thread and read on another. Every read must see the built value, and
// the race checker must see the loads ordered against the uses.
TEST(LibraryLoader, ThreadsLoadingOneModuleSeeItsGlobalsBuilt) {
    const std::string path = std::string(TEST_BINARY_DIR) + "/testdata/fb/fbstatic.so";
    std::atomic<int> wrong{0}, missing{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                LibraryLoader loader(path.c_str());
                auto getValue = reinterpret_cast<int (*)()>(loader.getProcAddress("getValue"));
                if (!getValue) {
                    ++missing;
                    continue;
                }
                if (getValue() != 7) ++wrong;
            }
        });
    }
    for (std::thread &t : threads) t.join();
    EXPECT_EQ(missing.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
