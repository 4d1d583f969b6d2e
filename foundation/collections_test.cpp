/*
 * Tests for the linked lists, their iterators and the queue of offsets. Most list checks compare
 * the whole sequence of indices, which shows lost, repeated or misplaced nodes at once. One helper
 * collects that sequence through a heap iterator; another plays a caller that delivers blocks of
 * units and logs where indices fall between them. Several tests carry one list or iterator through
 * a chain of steps, so the expected values depend on the steps before.
 */
#include <vukdev/collections.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<int> indices(ECollection &list) {
    std::vector<int> out;
    EIterator *it = list.newIter();
    for (; it->inBounds(); ++*it) out.push_back((*it)()->index);
    // newIter hands the iterator over, so the caller has to free it.
    delete it;
    return out;
}

// The consumer loop: deliver n units, splitting at due indices. Events are
// "u<t>" for units delivered and "i<k>" for an index reported.
std::string consume(IndexQueue &q, uint32_t n) {
    std::string events;
    // Each pass either uses up units or removes a due index, so the loop ends. A head whose offset
    // is already 0 gives t = 0 and is reported before any unit is delivered.
    while (n > 0 && !q.isEmpty()) {
        uint32_t t = q.reduceLeadTime(n);
        if (t > 0) events += "u" + std::to_string(t) + " ";
        while (q.indexDue()) events += "i" + std::to_string(q.remove()) + " ";
        // The split shows with offsets 100 and 50 and n = 130: the first pass takes 100 and
        // reports index 1, the second takes the other 30 and leaves the head at 20.
        n -= t;
    }
    // Units left once the queue is empty have no index to split at and go out as one run.
    if (n > 0) events += "u" + std::to_string(n) + " ";
    return events;
}

}  // namespace

TEST(IndexQueue, LeadTimeSteps) {
    IndexQueue q;
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(0u, q.getTotalLeadTime());
    ASSERT_EQ(1, q.addOffsetFromLast(1, 100));
    ASSERT_EQ(1, q.addOffsetFromLast(2, 50));

    // op: R reduce by n, W reduce whole head, X remove, I increase by n.
    const struct {
        char op;
        uint32_t n;
        // Stays at -1 for I, which returns nothing; remove also gives -1, on an empty queue.
        int result;
        // Both total and due are the values expected after the step.
        uint32_t total;
        int due;
    } steps[] = {
        {'R', 0, 0, 150, 0},     // nothing taken
        {'R', 130, 100, 50, 1},  // capped at the head's 100: index 1 due
        {'R', 30, 0, 50, 1},     // the head has nothing left to give
        {'X', 0, 1, 50, 0},
        {'R', 30, 30, 20, 0},
        {'I', 5, -1, 25, 0},
        {'W', 0, 25, 0, 1},
        {'X', 0, 2, 0, 0},
        {'R', 10, 0, 0, 0},  // empty queue takes nothing
        {'W', 0, 0, 0, 0},
        {'I', 5, -1, 0, 0},  // nothing on an empty queue
        {'X', 0, -1, 0, 0},
    };
    for (const auto &s : steps) {
        // Names the failing step by its op and n, such as R130.
        SCOPED_TRACE(std::string(1, s.op) + std::to_string(s.n));
        long r = -1;
        switch (s.op) {
        case 'R':
            r = q.reduceLeadTime(s.n);
            break;
        case 'W':
            r = q.reduceLeadTime();
            break;
        case 'X':
            r = q.remove();
            break;
        case 'I':
            q.increaseLeadTime(s.n);
            break;
        }
        EXPECT_EQ(s.result, r);
        EXPECT_EQ(s.total, q.getTotalLeadTime());
        EXPECT_EQ(s.due, q.indexDue());
    }
    EXPECT_TRUE(q.isEmpty());
}

// An index with no offset needs no reduceLeadTime call before it is due.
TEST(IndexQueue, ZeroOffsetIsDueAtOnce) {
    IndexQueue q;
    ASSERT_EQ(1, q.addOffsetFromLast(7, 0));
    EXPECT_EQ(1, q.indexDue());
    EXPECT_EQ(7, q.remove());
    EXPECT_TRUE(q.isEmpty());
}

TEST(IndexQueue, ConsumerSplitsBlocksAtIndexPositions) {
    const struct {
        std::vector<std::pair<int, uint32_t>> pairs;
        // Sizes of successive blocks; the queue keeps its state between them, so an index may fall
        // inside a later block.
        std::vector<uint32_t> blocks;
        // Each block's events end with a bar. An index reached exactly at a block's end belongs to
        // that block: 64 units in blocks of 16 put i6 in the fourth, not the fifth.
        std::string events;
    } cases[] = {
        {{{1, 100}, {2, 50}}, {130, 40}, "u100 i1 u30 | u20 i2 u20 | "},
        {{{1, 10}, {2, 0}, {3, 0}}, {25}, "u10 i1 i2 i3 u15 | "},
        {{{4, 0}, {5, 5}}, {5, 5}, "i4 u5 i5 | u5 | "},
        {{{6, 64}}, {16, 16, 16, 16, 16}, "u16 | u16 | u16 | u16 i6 | u16 | "},
        {{}, {8}, "u8 | "},
    };
    for (const auto &c : cases) {
        IndexQueue q;
        uint32_t sum = 0;
        for (const auto &p : c.pairs) {
            ASSERT_EQ(1, q.addOffsetFromLast(p.first, p.second));
            sum += p.second;
        }
        // The total is the plain sum of the offsets, as each one counts from the entry before.
        EXPECT_EQ(sum, q.getTotalLeadTime());
        std::string events;
        for (uint32_t n : c.blocks) events += consume(q, n) + "| ";
        EXPECT_EQ(c.events, events);
    }
}

TEST(IndexQueue, ResetsAndCopies) {
    IndexQueue q;
    q.addOffsetFromLast(1, 10);
    q.addOffsetFromLast(2, 20);
    IndexQueue copy(q);
    EXPECT_EQ(30u, copy.getTotalLeadTime());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<int>{1, 2}), indices(copy));

    // The list reset leaves the total for the caller to clear.
    q.EList::reset();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(30u, q.getTotalLeadTime());
    q.m_totalLeadTime = 0;

    // The queue's own reset clears the total along with the nodes, unlike the call through EList
    // above.
    copy.reset();
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(0u, copy.getTotalLeadTime());
    EXPECT_EQ(nullptr, copy.peekHead());
}

TEST(ESList, BuildIterateAndSize) {
    ESList list;
    EXPECT_EQ(0, list.size());
    EXPECT_EQ(nullptr, list.head());
    EXPECT_EQ(nullptr, list.tail());
    // Adding at the head reverses the order, while the first pair added stays the tail.
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(1, list.addToHead(IndexPair(i, i * 10)));
    EXPECT_EQ(3, list.size());
    EXPECT_EQ((std::vector<int>{3, 2, 1}), indices(list));
    EXPECT_EQ(3, list.head()->index);
    EXPECT_EQ(1, list.tail()->index);
    ASSERT_EQ(1, list.addToTail(IndexPair(0, 0)));
    EXPECT_EQ(0, list.tail()->index);

    ESListIter it(list);
    EXPECT_EQ(3, it()->index);
    EXPECT_EQ(2, it.next()->index);
    EXPECT_EQ(3, it++->index);  // postfix gives the node it left
    // The list is now 3, 2, 1, 0: the postfix step left the iterator on 2, and the prefix step
    // returns the node it lands on.
    EXPECT_EQ(1, (++it)->index);
    EXPECT_FALSE(it.atEnd());
    it.resetToTail();
    EXPECT_TRUE(it.atEnd());
    EXPECT_EQ(nullptr, it.next());
    // Stepping past the tail takes the iterator off the list, where it stays until reset.
    EXPECT_EQ(nullptr, ++it);
    EXPECT_FALSE(it.inBounds());
    EXPECT_EQ(nullptr, it());
    it.reset();
    EXPECT_EQ(3, it()->index);
}

// With one element the same node is first and last, so both states hold together; one step
// further, neither does.
TEST(ESList, OneElementIteratorIsInBoundsAndAtEnd) {
    ESList list(IndexPair(9, 1));
    ESListIter it(list);
    EXPECT_TRUE(it.inBounds());
    EXPECT_TRUE(it.atEnd());
    ++it;
    EXPECT_FALSE(it.inBounds());
    EXPECT_FALSE(it.atEnd());
}

TEST(ESList, AddAfterAndRemoveAfterKeepTheTail) {
    ESList list;
    list.addToTail(IndexPair(1));
    list.addToTail(IndexPair(3));
    ESListIter it(list);
    ASSERT_EQ(1, list.addAfter(it, IndexPair(2)));  // in the middle
    EXPECT_EQ((std::vector<int>{1, 2, 3}), indices(list));
    it.resetToTail();
    ASSERT_EQ(1, list.addAfter(it, IndexPair(4)));  // after the tail
    EXPECT_EQ(4, list.tail()->index);

    // The iterator stayed on 3 when 4 was added after it; this walks there again from the head.
    it.reset();
    ++it;
    ++it;                  // on 3
    list.removeAfter(it);  // removes the tail 4
    EXPECT_EQ(3, list.tail()->index);
    EXPECT_TRUE(it.atEnd());
    list.removeAfter(it);  // nothing after it
    EXPECT_EQ((std::vector<int>{1, 2, 3}), indices(list));
    // Appending goes through the tail pointer, so 5 lands after 3 only if removing 4 moved the
    // tail back.
    ASSERT_EQ(1, list.addToTail(IndexPair(5)));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 5}), indices(list));

    // Iterators of another list or kind are refused.
    ESList other(IndexPair(7));
    ESListIter foreign(other);
    EXPECT_EQ(0, list.addAfter(foreign, IndexPair(8)));
    EDList dl;
    dl.addToTail(IndexPair(1));
    EDListIter wrongKind(dl);
    EXPECT_EQ(0, list.addAfter(wrongKind, IndexPair(8)));
    list.removeAfter(wrongKind);
    // Still 1, 2, 3 and 5, so the refused calls changed nothing.
    EXPECT_EQ(4, list.size());

    ESList empty;
    empty.removeHead();  // nothing to do
    EXPECT_TRUE(empty.isEmpty());
}

TEST(ESList, MovesCopiesAndAssigns) {
    ESList a, b, empty;
    a.addToTail(IndexPair(1));
    b.addToTail(IndexPair(2));
    b.addToTail(IndexPair(3));
    EXPECT_EQ(1, a.addToTail(empty));
    EXPECT_EQ((std::vector<int>{1}), indices(a));
    EXPECT_TRUE(empty.isEmpty());
    // This overload takes the nodes over, which is why b has neither head nor tail afterwards.
    EXPECT_EQ(1, a.addToTail(b));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), indices(a));
    EXPECT_TRUE(b.isEmpty());
    EXPECT_EQ(nullptr, b.tail());
    // From here on the list named empty holds 1, 2 and 3, and a is the drained one.
    EXPECT_EQ(1, empty.addToTail(a));  // into an empty list
    EXPECT_EQ(3, empty.tail()->index);
    EXPECT_TRUE(a.isEmpty());

    ESList copy(empty);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), indices(copy));
    copy.head()->index = 10;  // a deep copy
    EXPECT_EQ(1, empty.head()->index);
    ESList assigned;
    // Gives the target an old element, to show that assignment replaces the contents and does not
    // append.
    assigned.addToTail(IndexPair(99));
    assigned = copy;
    EXPECT_EQ((std::vector<int>{10, 2, 3}), indices(assigned));
    ESList &self = assigned;
    // Source and target are the same object here, so the elements survive only because operator=
    // compares addresses before it clears the list.
    assigned = self;
    EXPECT_EQ((std::vector<int>{10, 2, 3}), indices(assigned));
    assigned.reset();
    EXPECT_EQ(0, assigned.size());
}

TEST(EDList, BothDirectionsAndRemoval) {
    IndexPair first(1);
    EDList list(first);
    EDListIter it(list);
    list.removeAt(it);  // the head of a one-element list
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(nullptr, list.tail());
    EXPECT_FALSE(it.inBounds());

    for (int i = 1; i <= 4; ++i) list.addToTail(IndexPair(i));
    // removeAt left the iterator off the list, and adding elements does not bring it back.
    it.reset();
    EXPECT_TRUE(it.atStart());
    ASSERT_EQ(1, list.addBefore(it, IndexPair(0)));  // before the head
    EXPECT_EQ(0, list.head()->index);
    // The iterator was still on 1 after 0 went in before it, so one step reaches 2.
    ++it;  // on 2
    ASSERT_EQ(1, list.addBefore(it, IndexPair(15)));
    ASSERT_EQ(1, list.addAfter(it, IndexPair(25)));
    EXPECT_EQ((std::vector<int>{0, 1, 15, 2, 25, 3, 4}), indices(list));

    list.removeAt(it);  // 2, in the middle
    EXPECT_FALSE(it.inBounds());
    it.resetToTail();
    EXPECT_EQ(4, it()->index);
    EXPECT_EQ(3, it.prev()->index);
    // Reads as it-- followed by ->index: the value is the node left, 4, and the iterator moves to
    // 3. The next line then steps back to 25.
    EXPECT_EQ(4, it--->index);
    EXPECT_EQ(25, (--it)->index);
    list.removeAt(it);
    // With 25 and then 4 gone, 0, 1, 15 and 3 remain.
    list.removeTail();
    EXPECT_EQ(3, list.tail()->index);

    std::vector<int> backwards;
    EDListIter back(list);
    // Walking back follows only the prev links, so it shows that the insertions and removals above
    // kept them right as well as the next links.
    for (back.resetToTail(); back.inBounds(); --back) backwards.push_back(back()->index);
    EXPECT_EQ((std::vector<int>{3, 15, 1, 0}), backwards);

    EDList copy(list);
    copy.removeHead();
    EXPECT_EQ((std::vector<int>{1, 15, 3}), indices(copy));
    // Removing from the copy left the source at four elements, so the two share no nodes.
    EXPECT_EQ(4, list.size());
    list = copy;
    EXPECT_EQ((std::vector<int>{1, 15, 3}), indices(list));
    EXPECT_EQ(3, list.tail()->index);
}

TEST(EListQueue, FirstInFirstOut) {
    EListQueue q;
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(nullptr, q.peekHead());
    q.addToTail(IndexPair(1));
    q.addToTail(IndexPair(2));
    EXPECT_EQ(1, q.peekHead()->index);
    q.removeHead();
    EXPECT_EQ(2, q.peekHead()->index);
    q.reset();
    EXPECT_TRUE(q.isEmpty());

    // Through the base: the queue's own isEmpty and size.
    ECollection *c = &q;
    q.addToTail(IndexPair(3));
    EXPECT_FALSE(c->isEmpty());
    // size counts through the iterator that newIter makes for the actual list, so it works from a
    // base pointer.
    EXPECT_EQ(1, c->size());
}
