// Index records read on one thread while another issues handles and grows
// the pool: every read is a copy taken under the pool's lock, so it never
// sees moved or freed records.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <ulxsynth/indexmanager.h>

TEST(IndexManagerThreads, ReadsWhileThePoolGrows) {
    for (int round = 0; round < 20; round++) {
        IndexManager m;
        int marker = 0;
        uint32_t h = m.newIndex(INDEX_AUDIO, (intptr_t)&marker);
        ASSERT_EQ(h, 1u);
        std::atomic<bool> stop{false};
        std::atomic<long> bad{0}, reads{0};
        std::thread reader([&] {
            while (!stop.load()) {
                IndexRecord r{0, 0};
                if (m.getIndex(h, &r) != 1 || r.kind != INDEX_AUDIO || r.value != (intptr_t)&marker)
                    bad++;
                reads++;
            }
        });
        while (reads.load() == 0) std::this_thread::yield();
        // 51, 102, ... 6528: seven moves of the records.
        for (int i = 0; i < 5000; i++) {
            uint32_t k = m.newIndex(INDEX_USER, i);
            ASSERT_NE(k, 0u);
            if (i % 3 == 0) m.deleteIndex(k);
        }
        stop = true;
        reader.join();
        EXPECT_EQ(bad.load(), 0);
        EXPECT_GE(m.capacity(), 3264u);
    }
}
