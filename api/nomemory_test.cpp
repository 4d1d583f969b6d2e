// Out of memory at the entry points: the test program's own operator new
// fails the n-th allocation of the calling thread; every entry point of the
// table then gives its no-resources answer (or, where the allocation had a
// way around it, its normal one), and nothing terminates.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <functional>
#include <new>

#include <ulx.h>

#include "testdata/apitest.h"

namespace {

// Allocations of this thread still to pass before one fails (-1: none),
// and whether one did.
thread_local long t_failAfter = -1;
thread_local bool t_failed = false;

bool failNow() {
    if (t_failAfter < 0) return false;
    if (t_failAfter-- != 0) return false;
    t_failed = true;
    return true;
}

// Stops failing, for what a call of the table gives back afterwards.
void disarm() {
    t_failAfter = -1;
}

void *allocate(std::size_t n) {
    if (failNow()) throw std::bad_alloc();
    void *p = malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

void *allocateNoThrow(std::size_t n) noexcept {
    if (failNow()) return nullptr;
    return malloc(n ? n : 1);
}

}  // namespace

void *operator new(std::size_t n) {
    return allocate(n);
}
void *operator new[](std::size_t n) {
    return allocate(n);
}
void *operator new(std::size_t n, const std::nothrow_t &) noexcept {
    return allocateNoThrow(n);
}
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept {
    return allocateNoThrow(n);
}
void operator delete(void *p) noexcept {
    free(p);
}
void operator delete[](void *p) noexcept {
    free(p);
}
void operator delete(void *p, std::size_t) noexcept {
    free(p);
}
void operator delete[](void *p, std::size_t) noexcept {
    free(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept {
    free(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept {
    free(p);
}

namespace {

// One entry point: what it answers with the n-th allocation failing, its
// no-resources answer, and whether that answer also sets status bit 0x2 of
// the instance it was called on.
struct Entry {
    const char *name;
    std::function<long(ULXHand)> call;
    long noResources;
    bool statusBit;
};

TEST(NoMemory, EveryEntryPointGivesItsNoResourcesAnswer) {
    const Entry entries[] = {
        {"ulxNew",
         [](ULXHand) {
             ULXHand made = ulxNew();
             disarm();
             if (made) ulxDelete(made);
             return reinterpret_cast<long>(made);
         },
         0,
         false},
        {"ulxNewEx",
         [](ULXHand) {
             ULXHand made = ulxNewEx(kFixtureLanguage);
             disarm();
             if (made) ulxDelete(made);
             return reinterpret_cast<long>(made);
         },
         0,
         false},
        {"ulxNew2",
         [](ULXHand) {
             ULXhand made = nullptr;
             long r = ulxNew2(&made, kFixtureLanguage);
             disarm();
             if (made) ulxDelete2(made);
             return r;
         },
         -2,
         false},
        {"ulxNewDict", [](ULXHand h) { return reinterpret_cast<long>(ulxNewDict(h)); }, 0, false},
        {"ulxNewDict2",
         [](ULXHand h) {
             ulxapi::RecordHold rec(reinterpret_cast<uintptr_t>(h));
             ULXdictHand d = nullptr;
             return static_cast<long>(
                 ulxNewDict2(ulxapi::toHand(rec->handle), kFixtureLanguage, &d));
         },
         -2,
         false},
        {"ulxAddText", [](ULXHand h) { return static_cast<long>(ulxAddText(h, "abc.")); }, 0, true},
        {"ulxInsertIndex",
         [](ULXHand h) { return static_cast<long>(ulxInsertIndex(h, 3)); },
         0,
         true},
        {"ulxReset", [](ULXHand h) { return static_cast<long>(ulxReset(h)); }, 0, false},
    };
    for (const Entry &e : entries) {
        SCOPED_TRACE(e.name);
        int refused = 0;
        bool ranThrough = false;
        for (long n = 0; n < 400 && !ranThrough; ++n) {
            ULXHand h = ulxNewEx(kFixtureLanguage);
            ASSERT_NE(NULL_ULX_HAND, h);
            Listener listener;
            listener.attach(h);
            ASSERT_TRUE(listener.useBuffer(h, 4096));
            t_failed = false;
            t_failAfter = n;
            long answer = e.call(h);
            disarm();
            ranThrough = !t_failed;
            if (!ranThrough && answer == e.noResources) {
                ++refused;
                if (e.statusBit) {
                    EXPECT_NE(0, ulxProgStatus(h) & ULX_NORESOURCES) << n;
                }
            }
            // The instance still speaks.
            ulxStop(h);
            ASSERT_TRUE(listener.useBuffer(h, 4096));
            {
                std::lock_guard<std::mutex> hold(listener.lock);
                listener.samples.clear();
            }
            EXPECT_TRUE(ulxAddText(h, "xy.") && ulxSynthesize(h) && ulxSynchronize(h)) << n;
            EXPECT_EQ(fakeSamples("xy."), listener.heardSamples()) << n;
            ulxDelete(h);
        }
        EXPECT_TRUE(ranThrough);
        EXPECT_GT(refused, 0);
    }
    EXPECT_EQ(0u, ulxapi::tableCount(ulxapi::KIND_RECORD));
    EXPECT_EQ(0u, ulxapi::tableCount(ulxapi::KIND_INSTANCE));
}

}  // namespace
