/*
 * Exercises the segment heap and the run-time stack through a TestChart, which supplies a ready
 * instance with its chart. The heap tests fill segments with objects of known size, then compare
 * chain length, free-list length and the system counters to see where emptied segments went.
 * Others roll the heap back to a recorded position, free a sync twice, and rebuild the chart
 * hundreds of times to show that system allocations level off. The stack test walks, pops and cuts
 * back records by hand, then pushes until the overflow error is thrown.
 */
#include <gtest/gtest.h>

#include <vector>

#include "chart_test_util.h"

namespace {

TEST(RulixHeap, ObjectsAreAlignedAndTooLargeOnesRefused) {
    TestChart c;
    EXPECT_EQ(allocRulixHeapObject(c.rx, RULIX_HEAP_SEGMENT_SIZE), nullptr)
        << "the segment link word must fit too";
    // 8184 bytes plus the 8-byte link make 8192, an exact fit, which is refused. The next size
    // down, 8176, comes to 8184 and passes.
    EXPECT_EQ(allocRulixHeapObject(c.rx, RULIX_HEAP_SEGMENT_SIZE - 8), nullptr);
    void *big = allocRulixHeapObject(c.rx, RULIX_HEAP_SEGMENT_SIZE - 16);
    EXPECT_NE(big, nullptr);
    // Sizes that are not multiples of 8 are included because the rounding is what keeps the
    // following object aligned.
    for (int n : {1, 3, 8, 13, 208}) {
        void *p = allocRulixHeapObject(c.rx, n);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u) << n;
    }
    EXPECT_EQ(allocRulixHeapObject(c.rx, -1), nullptr);
}

// Sizes near the top of the range are refused, not rounded up to a
// negative size that would write outside the segment.
TEST(RulixHeap, HugeSizesAreRefused) {
    TestChart c;
    for (int32_t n : {INT32_MAX, INT32_MAX - 3, INT32_MAX - 8}) {
        EXPECT_EQ(allocRulixHeapObject(c.rx, n), nullptr) << n;
        // A separate segment that is not on the heap chain, so the loop has to release it itself.
        RulixSegment *seg = allocDynaSegment(c.rx, 4096);
        ASSERT_NE(seg, nullptr);
        // A small request first shows that the segment works, so that the null below is down to
        // the size alone.
        EXPECT_NE(allocDynaMem(c.rx, seg, 100), nullptr);
        EXPECT_EQ(allocDynaMem(c.rx, seg, n), nullptr) << n;
        freeDynaMem(c.rx, seg);
    }
    // The refused requests must not have written over the chart.
    EXPECT_EQ(c.check(), "ok");
}

TEST(RulixHeap, EmptiedSegmentsAreReusedAndTheTwentyFirstReleased) {
    TestChart c;
    Rulix_This_Struct *rx = c.rx;
    RulixSegment *first = rx->chart->cur_seg;
    std::vector<RulixSegment *> order;
    std::vector<std::vector<void *>> by_seg;
    while (order.size() < 24) {
        // Each object takes 1008 bytes with its link, so eight fill a segment (8064 of 8192) and
        // the ninth moves on to another.
        void *p = allocRulixHeapObject(rx, 1000);
        ASSERT_NE(p, nullptr);
        RulixSegment *seg =
            *reinterpret_cast<RulixSegment **>(static_cast<unsigned char *>(p) - sizeof(RWord));
        // Objects sharing the first segment with the chart's own are not collected, so that
        // segment is not emptied here.
        if (seg == first) continue;
        if (order.empty() || order.back() != seg) {
            order.push_back(seg);
            by_seg.emplace_back();
        }
        by_seg.back().push_back(p);
    }
    // Counted as a difference, since the counters run from the start of the instance.
    int64_t frees_before = rulixHeapSystemFrees(rx);
    // 21 full segments that are neither the first nor the current one.
    for (int i = 0; i < 21; i++)
        for (void *p : by_seg[i]) EXPECT_EQ(freeRulixHeapObject(rx, p), 1);
    // The list takes the first twenty emptied segments and is then full.
    EXPECT_EQ(rulixHeapFreeCount(rx), RULIX_FREE_SEGMENTS_KEPT);
    EXPECT_EQ(rulixHeapSystemFrees(rx) - frees_before, 1) << "the 21st emptied segment goes back";
    // The first segment plus the three of the 24 that were not emptied.
    EXPECT_EQ(rulixHeapChainLength(rx), 1 + 3);
    int64_t allocs_before = rulixHeapSystemAllocs(rx);
    // The current segment holds one object and takes seven more; the other 33 need five new
    // segments, well within the twenty kept.
    for (int i = 0; i < 8 * 5; i++) ASSERT_NE(allocRulixHeapObject(rx, 1000), nullptr);
    EXPECT_EQ(rulixHeapSystemAllocs(rx), allocs_before) << "new segments come from the free list";
    EXPECT_LT(rulixHeapFreeCount(rx), RULIX_FREE_SEGMENTS_KEPT);
    // Emptying the current segment only resets it.
    RulixSegment *cur = rx->chart->cur_seg;
    for (void *p : by_seg[23]) freeRulixHeapObject(rx, p);
    EXPECT_EQ(freeRulixHeapObject(rx, nullptr), 0);
    EXPECT_EQ(rx->chart->cur_seg, cur);
}

TEST(RulixHeap, RecordedPositionsAndNumbers) {
    TestChart c;
    Rulix_This_Struct *rx = c.rx;
    ASSERT_EQ(recordRulixHeapPos(rx), 1);
    unsigned char *top = rulixHeapTop(rx);
    int chain = rulixHeapChainLength(rx);
    // At 208 bytes each with the link, 39 objects fit in a segment, so 200 of them are certain to
    // spread over several.
    for (int i = 0; i < 200; i++) ASSERT_NE(allocRulixHeapObject(rx, 200), nullptr);
    EXPECT_GT(rulixHeapChainLength(rx), chain);
    // Releasing the record as well frees its slot for the count that follows.
    freeRulixHeapTo(rx, top, 1);
    EXPECT_EQ(rulixHeapChainLength(rx), chain);
    EXPECT_EQ(rulixHeapTop(rx), top);
    // All ten records can be taken, then no more (one is held by the chart).
    int taken = 0;
    while (recordRulixHeapPos(rx)) taken++;
    EXPECT_EQ(taken, RULIX_HEAP_POSITIONS - 1);

    RObj s1 = alloc_sync(rx), s2 = alloc_sync(rx);
    EXPECT_NE(absoluteSyncNum(rx, s1), absoluteSyncNum(rx, s2));
    EXPECT_GE(absoluteSyncNum(rx, s1), 0);
    EXPECT_EQ(absoluteSyncNum(rx, nullptr), -1);
    int dummy;
    // A local variable lies in no segment, neither on the chain nor on the free list.
    EXPECT_EQ(getRulixHeapSegNumber(rx, &dummy, 16), -1);
    EXPECT_EQ(absoluteSyncNumPtr(0), -1);
    // The two lowest bits are set on purpose; the result must be the plain address without them.
    EXPECT_EQ(absoluteSyncNumPtr(rxAddr(s1) | 3), static_cast<intptr_t>(rxAddr(s1)));
}

TEST(RulixHeap, FreedSyncsArePoisonedAndNotFreedTwice) {
    TestChart c;
    Rulix_This_Struct *rx = c.rx;
    RObj keep = alloc_sync(rx);
    RObj gone = alloc_sync(rx);
    // Neighbours on both sides show that the fill stays within the freed sync, and they keep the
    // segment alive so that the freed bytes can still be looked at.
    RObj after = alloc_sync(rx);
    int objects = rx->chart->cur_seg->objects;
    free_heap(rx, gone);
    EXPECT_EQ(rx->chart->cur_seg->objects, objects - 1);
#if !defined(__SANITIZE_ADDRESS__)
    // Left out under AddressSanitizer, where reading the freed sync would itself be reported.
    EXPECT_EQ(gone[0], RULIX_POISON_WORD);
    EXPECT_FALSE(rxIsSync(gone));
    free_heap(rx, gone);
    EXPECT_EQ(rx->chart->cur_seg->objects, objects - 1) << "a second free is refused";
#endif
    EXPECT_TRUE(rxIsSync(keep));
    EXPECT_TRUE(rxIsSync(after));
}

TEST(RulixHeap, MemoryStaysFlatOverManySentences) {
    TestChart c;
    Rulix_This_Struct *rx = c.rx;
    const int all[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    int64_t allocs_after_warmup = 0;
    for (int sentence = 0; sentence < 300; sentence++) {
        RObj x = c.L();
        for (int i = 0; i < 150; i++) {
            // Each new sync becomes the left end for the next one, so the chain grows from the
            // left boundary towards the right.
            RObj y = vins_sync(rx, stm::phone, x, c.R());
            ASSERT_NE(y, nullptr);
            ASSERT_TRUE(c.tok(stm::phone, x, y, i % 90));
            ASSERT_EQ(vdef_proj(rx, y, stm::Ms), 1);
            x = y;
        }
        initrulix(rx, stm::kCount, all);
        ASSERT_EQ(c.check(), "ok");
        // After the rebuild nothing may remain between the two boundaries in this stream.
        ASSERT_EQ(rxRightOf(rx, c.L(), stm::phone), c.R());
        // The first six sentences may still draw segments from the system; from then on recycled
        // ones must be enough.
        if (sentence == 5) allocs_after_warmup = rulixHeapSystemAllocs(rx);
    }
    EXPECT_EQ(rulixHeapSystemAllocs(rx), allocs_after_warmup);
    EXPECT_EQ(rulixHeapChainLength(rx), 1);
}

TEST(RulixStack, BottomRecordAndOverflowIsARuleError) {
    TestChart c;
    Rulix_This_Struct *rx = c.rx;
    EXPECT_EQ(emptyRulixStack(rx), 1);
    EXPECT_EQ(*static_cast<uint8_t *>(getRulixStackVBot(rx)), RSK_BOTTOM);
    auto *rec = static_cast<RulixChoiceRec *>(pushRulixStack(rx, sizeof(RulixChoiceRec)));
    rec->kind = RSK_CHOICE;
    rec->label = 42;
    auto *boa = static_cast<RulixBoaRec *>(pushRulixStack(rx, sizeof(RulixBoaRec)));
    boa->kind = RSK_BOA;
    // Two records are on the stack, but the current frame is still the bottom record, and that is
    // what the test for emptiness looks at.
    EXPECT_EQ(emptyRulixStack(rx), 1) << "no procedure entered yet";
    EXPECT_EQ(peekRulixStackStart(rx), boa);
    EXPECT_EQ(peekRulixStackNext(rx), rec);
    EXPECT_EQ(popRulixStackTop(rx), boa);
    EXPECT_EQ(static_cast<RulixChoiceRec *>(popRulixStackTop(rx))->label, 42);
    EXPECT_EQ(*static_cast<uint8_t *>(peekRulixStackStart(rx)), RSK_BOTTOM);
    EXPECT_EQ(peekRulixStackNext(rx), nullptr) << "the walk ends on the bottom record";
    // An outermost frame sits right on the bottom record; a second one not.
    auto *outer = static_cast<RulixFrameRec *>(pushRulixStack(rx, sizeof(RulixFrameRec)));
    outer->kind = RSK_FRAME;
    // Pushing a frame record does not enter it, so the test moves the current frame by hand.
    rx->ccode->current_frame = reinterpret_cast<unsigned char *>(outer);
    EXPECT_EQ(emptyRulixStack(rx), 1);
    pushRulixStack(rx, sizeof(RulixChoiceRec));
    auto *inner = static_cast<RulixFrameRec *>(pushRulixStack(rx, sizeof(RulixFrameRec)));
    inner->kind = RSK_FRAME;
    rx->ccode->current_frame = reinterpret_cast<unsigned char *>(inner);
    EXPECT_EQ(emptyRulixStack(rx), 0);
    pushRulixStack(rx, sizeof(RulixChoiceRec));
    clearRulixStackBack(rx);
    EXPECT_EQ(peekRulixStackStart(rx), inner) << "cut back to the current frame";
    freeRulixStackTo(rx, getRulixStackVBot(rx));
    // The frame has to follow the cut, or it would point at a record that is no longer on the
    // stack.
    rx->ccode->current_frame = static_cast<unsigned char *>(getRulixStackVBot(rx));
    int32_t free_at_bottom = rx->chart->stack_free;
    popRulixStackTop(rx);
    EXPECT_EQ(rx->chart->stack_free, free_at_bottom) << "the bottom record stays";

    EXPECT_EQ(rulixErrorThrown(rx), 0);
    int pushed = 0;
    try {
        while (true) {
            pushRulixStack(rx, 1000);
            pushed++;
        }
    } catch (const RulixError &e) {
        EXPECT_STREQ(e.what(), "run-time stack overflow");
    }
    // Of 64000 bytes the bottom record takes 8. After 63 pushes of 1000 fewer than 1000 bytes are
    // left, so the 64th throws.
    EXPECT_EQ(pushed, 63);
    EXPECT_EQ(rulixErrorThrown(rx), 1);
    // Catching the C++ exception does not clear the error flag; this call does.
    catchRulixError(rx);
    clearRulixStackBack(rx);
    EXPECT_EQ(*static_cast<uint8_t *>(peekRulixStackStart(rx)), RSK_BOTTOM);
    EXPECT_EQ(resetRulixStack(rx), 1);
    EXPECT_EQ(emptyRulixStack(rx), 1);
}

}  // namespace
