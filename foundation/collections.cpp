/*
 * Singly and doubly linked lists of index and offset pairs, iterators over them, and a queue that
 * counts down to its next index. Both list classes pass their head and tail pointers by reference
 * to shared templates, which keep the two both null or both set. Calls that add a pair return 0,
 * with the list unchanged, when no node can be allocated. An iterator holds its list and current
 * node, and calls taking a position refuse another list's iterator. The queue stores offsets
 * relative to the preceding entry and keeps their sum in step as the head is reduced, increased or
 * removed.
 */
#include <vukdev/collections.h>

#include <new>

// ------------------------------------------------------------ ECollection

int ECollection::size() {
    // The wrapper owns the new iterator and deletes it on return. If newIter gave null, the loop
    // ends at once and the size is 0.
    ECollectIter it(newIter());
    int n = 0;
    while (it.inBounds()) {
        ++n;
        ++it;
    }
    return n;
}

ECollection::~ECollection() {}

// One loop serves both kinds of list because isEmpty and removeHead come from the derived class.
// It ends because each removeHead unlinks one node.
void EList::reset() {
    while (!isEmpty()) removeHead();
}

EIterator::~EIterator() {}

// ----------------------------------------------------------- ECollectIter

int ECollectIter::inBounds() const {
    // A null m_it counts as out of bounds, so a loop over an iterator that could not be allocated
    // stops before its first step.
    return m_it != nullptr && m_it->inBounds();
}
IndexPair *ECollectIter::operator()() const {
    return m_it ? (*m_it)() : nullptr;
}
int ECollectIter::atEnd() const {
    return m_it != nullptr && m_it->atEnd();
}
IndexPair *ECollectIter::next() const {
    return m_it ? m_it->next() : nullptr;
}
IndexPair *ECollectIter::operator++() {
    return m_it ? ++*m_it : nullptr;
}
IndexPair *ECollectIter::operator++(int) {
    return m_it ? (*m_it)++ : nullptr;
}

void ECollectIter::reset() {
    if (m_it != nullptr) m_it->reset();
}

ECollectIter::~ECollectIter() {
    delete m_it;
}

// ------------------------------------------------- shared list mechanics

namespace {

// Both lists link their nodes the same way; only the doubly linked node
// also keeps a back link, which these overloads maintain.
inline void setPrev(ESListNode *, ESListNode *) {}
inline void setPrev(EDListNode *node, EDListNode *prev) {
    node->prev = prev;
}

// A detached node; allocated before any link is touched, so a failure
// leaves the list as it was.
template <class Node>
Node *makeNode(IndexPair pair) {
    Node *n = new (std::nothrow) Node;
    if (n != nullptr) {
        n->pair = pair;
        n->next = nullptr;
        setPrev(n, static_cast<Node *>(nullptr));
    }
    return n;
}

// Returns 1 once the pair is stored, 0 if allocation failed. In an empty list the new node becomes
// the tail too, so head and tail are set together.
template <class Node>
int linkHead(Node *&head, Node *&tail, IndexPair pair) {
    Node *n = makeNode<Node>(pair);
    if (n == nullptr) return 0;
    n->next = head;
    if (head != nullptr)
        setPrev(head, n);
    else
        tail = n;
    head = n;
    return 1;
}

// Mirror of linkHead: the old tail, null in an empty list, becomes the new node's back link, and
// an empty list takes the node as its head too.
template <class Node>
int linkTail(Node *&head, Node *&tail, IndexPair pair) {
    Node *n = makeNode<Node>(pair);
    if (n == nullptr) return 0;
    setPrev(n, tail);
    if (tail != nullptr)
        tail->next = n;
    else
        head = n;
    tail = n;
    return 1;
}

// A new node after cur, which is not the tail.
template <class Node>
int linkAfter(Node *cur, IndexPair pair) {
    Node *n = makeNode<Node>(pair);
    if (n == nullptr) return 0;
    n->next = cur->next;
    setPrev(n, cur);
    // Must run while cur->next is still the old successor. After the next assignment it would name
    // n itself, and n would point back at itself.
    setPrev(cur->next, n);
    cur->next = n;
    return 1;
}

// Does nothing on an empty list. Removing the only node leaves head null, so tail is cleared as
// well and does not keep the freed node's address.
template <class Node>
void unlinkHead(Node *&head, Node *&tail) {
    Node *n = head;
    if (n == nullptr) return;
    head = n->next;
    if (head != nullptr)
        setPrev(head, static_cast<Node *>(nullptr));
    else
        tail = nullptr;
    delete n;
}

// Does nothing when cur is the tail. If the victim was the tail, cur takes its place: with 3
// before tail 4, removing after 3 makes 3 the tail.
template <class Node>
void unlinkAfter(Node *cur, Node *&tail) {
    Node *victim = cur->next;
    if (victim == nullptr) return;
    cur->next = victim->next;
    if (victim->next != nullptr)
        setPrev(victim->next, cur);
    else
        tail = cur;
    delete victim;
}

// Appends copies of a chain through the list's addToTail, stopping at the
// first that cannot be stored.
template <class Node>
void appendCopies(EList &list, const Node *n) {
    for (; n != nullptr; n = n->next)
        if (!list.addToTail(n->pair)) break;
}

// The result points into the node, so callers can change the pair in place, as the queue does with
// its head's offset. It is valid only until that node is removed.
template <class Node>
IndexPair *pairOf(Node *n) {
    return n != nullptr ? &n->pair : nullptr;
}

// Iterator steps along next (or prev): the new position, or with
// stepPost the one left.
template <class Node>
IndexPair *step(Node *&cur, Node *Node::*link) {
    // The member pointer picks the direction, so ++ and -- share this code. Once cur is null it
    // stays null, and only a reset brings the iterator back.
    if (cur != nullptr) cur = cur->*link;
    return pairOf(cur);
}

template <class Node>
IndexPair *stepPost(Node *&cur, Node *Node::*link) {
    IndexPair *left = pairOf(cur);
    if (cur != nullptr) cur = cur->*link;
    return left;
}

// Looks one node along without moving the iterator; gives null when the iterator is off the list
// or there is no node on that side.
template <class Node>
IndexPair *neighbour(const Node *cur, Node *Node::*link) {
    return cur != nullptr ? pairOf(cur->*link) : nullptr;
}

}  // namespace

// ----------------------------------------------------------------- ESList

ESList::ESList() : m_head(nullptr), m_tail(nullptr) {}

ESList::ESList(IndexPair pair) : m_head(nullptr), m_tail(nullptr) {
    ESList::addToTail(pair);
}

// During construction the virtual addToTail is this class's own.
ESList::ESList(const ESList &other) : EList(other), m_head(nullptr), m_tail(nullptr) {
    appendCopies(*this, other.m_head);
}

ESList &ESList::operator=(const ESList &other) {
    // Without this check, self-assignment would free the nodes before copying them and leave the
    // list empty.
    if (this != &other) {
        EList::reset();
        appendCopies(*this, other.m_head);
    }
    return *this;
}

ESList::~ESList() {
    // Has to happen here, while calls to isEmpty and removeHead still resolve to this class; in a
    // base destructor they no longer would.
    EList::reset();
}

int ESList::isEmpty() const {
    return m_head == nullptr;
}

// The caller must delete the iterator; the result is null if allocation fails.
EIterator *ESList::newIter() {
    return new (std::nothrow) ESListIter(*this);
}

IndexPair *ESList::head() const {
    return pairOf(m_head);
}

IndexPair *ESList::tail() const {
    return pairOf(m_tail);
}

int ESList::addToHead(IndexPair pair) {
    return linkHead(m_head, m_tail, pair);
}

int ESList::addToTail(IndexPair pair) {
    return linkTail(m_head, m_tail, pair);
}

// Moves the other list's nodes instead of copying them, so nothing is allocated and the result is
// always 1. {1} joined with {2, 3} becomes {1, 2, 3} and the other list ends empty. Iterators made
// on the other list still name it as theirs, so addAfter here refuses them.
int ESList::addToTail(ESList &other) {
    if (&other == this || other.m_head == nullptr) return 1;
    if (m_tail != nullptr)
        m_tail->next = other.m_head;
    else
        m_head = other.m_head;
    m_tail = other.m_tail;
    // Both pointers must be cleared, or the other list's destructor would free nodes that now
    // belong here.
    other.m_head = other.m_tail = nullptr;
    return 1;
}

// Returns 0 for an iterator of another kind, of another list, or off the list. The iterator stays
// on its node, so repeated calls place later pairs nearer to it.
int ESList::addAfter(EListIter &it, IndexPair pair) {
    ESListIter *sit = dynamic_cast<ESListIter *>(&it);
    if (sit == nullptr || sit->m_list != this || sit->m_current == nullptr) return 0;
    // linkAfter needs a successor and never updates the tail, so the last position goes through
    // addToTail.
    if (sit->m_current == m_tail) return addToTail(pair);
    return linkAfter(sit->m_current, pair);
}

void ESList::removeHead() {
    unlinkHead(m_head, m_tail);
}

// Refuses the same iterators as addAfter, but without any result to tell the caller. No other
// iterator may be used where it stands on the removed node.
void ESList::removeAfter(EListIter &it) {
    ESListIter *sit = dynamic_cast<ESListIter *>(&it);
    if (sit != nullptr && sit->m_list == this && sit->m_current != nullptr)
        unlinkAfter(sit->m_current, m_tail);
}

// ------------------------------------------------------------- ESListIter

ESListIter::ESListIter(ESList &list) : m_list(&list), m_current(list.m_head) {}

int ESListIter::inBounds() const {
    return m_current != nullptr;
}

IndexPair *ESListIter::operator()() const {
    return pairOf(m_current);
}

int ESListIter::atEnd() const {
    // True on the last node, not past it, so a loop that must visit the last element should test
    // inBounds instead.
    return m_current != nullptr && m_current == m_list->m_tail;
}

IndexPair *ESListIter::next() const {
    return neighbour(m_current, &ESListNode::next);
}

IndexPair *ESListIter::operator++() {
    return step(m_current, &ESListNode::next);
}

IndexPair *ESListIter::operator++(int) {
    return stepPost(m_current, &ESListNode::next);
}

void ESListIter::reset() {
    m_current = m_list->m_head;
}

void ESListIter::resetToTail() {
    m_current = m_list->m_tail;
}

// ----------------------------------------------------------------- EDList

EDList::EDList() : m_head(nullptr), m_tail(nullptr) {}

EDList::EDList(IndexPair &pair) : m_head(nullptr), m_tail(nullptr) {
    EDList::addToTail(pair);
}

EDList::EDList(const EDList &other) : EList(other), m_head(nullptr), m_tail(nullptr) {
    appendCopies(*this, other.m_head);
}

EDList &EDList::operator=(const EDList &other) {
    if (this != &other) {
        EList::reset();
        appendCopies(*this, other.m_head);
    }
    return *this;
}

EDList::~EDList() {
    EList::reset();
}

int EDList::isEmpty() const {
    return m_head == nullptr;
}

EIterator *EDList::newIter() {
    return new (std::nothrow) EDListIter(*this);
}

IndexPair *EDList::head() const {
    return pairOf(m_head);
}

IndexPair *EDList::tail() const {
    return pairOf(m_tail);
}

int EDList::addToHead(IndexPair pair) {
    return linkHead(m_head, m_tail, pair);
}

int EDList::addToTail(IndexPair pair) {
    return linkTail(m_head, m_tail, pair);
}

int EDList::addAfter(EListIter &it, IndexPair pair) {
    EDListIter *dit = dynamic_cast<EDListIter *>(&it);
    if (dit == nullptr || dit->m_list != this || dit->m_current == nullptr) return 0;
    if (dit->m_current == m_tail) return addToTail(pair);
    return linkAfter(dit->m_current, pair);
}

int EDList::addBefore(EListIter &it, IndexPair pair) {
    EDListIter *dit = dynamic_cast<EDListIter *>(&it);
    if (dit == nullptr || dit->m_list != this || dit->m_current == nullptr) return 0;
    // The head has no predecessor to link after. For other nodes the predecessor cannot be the
    // tail, which is what linkAfter requires.
    if (dit->m_current == m_head) return addToHead(pair);
    return linkAfter(dit->m_current->prev, pair);
}

void EDList::removeHead() {
    unlinkHead(m_head, m_tail);
}

void EDList::removeTail() {
    // The pointers are equal for one node and also for an empty list, where both are null;
    // unlinkHead handles both. Otherwise the tail has a predecessor, which unlinkAfter makes the
    // new tail.
    if (m_tail == m_head)
        unlinkHead(m_head, m_tail);
    else
        unlinkAfter(m_tail->prev, m_tail);
}

void EDList::removeAfter(EListIter &it) {
    EDListIter *dit = dynamic_cast<EDListIter *>(&it);
    if (dit != nullptr && dit->m_list == this && dit->m_current != nullptr)
        unlinkAfter(dit->m_current, m_tail);
}

// Leaves the iterator off the list, not on a neighbour, so the caller must reset it before going
// on.
void EDList::removeAt(EListIter &it) {
    EDListIter *dit = dynamic_cast<EDListIter *>(&it);
    if (dit == nullptr || dit->m_list != this || dit->m_current == nullptr) return;
    EDListNode *cur = dit->m_current;
    // The iterator must not keep pointing at the freed node.
    dit->m_current = nullptr;
    if (cur == m_head)
        removeHead();
    else
        unlinkAfter(cur->prev, m_tail);
}

// ------------------------------------------------------------- EDListIter

EDListIter::EDListIter(EDList &list) : m_list(&list), m_current(list.m_head) {}

int EDListIter::inBounds() const {
    return m_current != nullptr;
}

IndexPair *EDListIter::operator()() const {
    return pairOf(m_current);
}

int EDListIter::atEnd() const {
    return m_current != nullptr && m_current == m_list->m_tail;
}

int EDListIter::atStart() const {
    return m_current != nullptr && m_current == m_list->m_head;
}

IndexPair *EDListIter::next() const {
    return neighbour(m_current, &EDListNode::next);
}

IndexPair *EDListIter::prev() const {
    return neighbour(m_current, &EDListNode::prev);
}

IndexPair *EDListIter::operator++() {
    return step(m_current, &EDListNode::next);
}

IndexPair *EDListIter::operator++(int) {
    return stepPost(m_current, &EDListNode::next);
}

IndexPair *EDListIter::operator--() {
    return step(m_current, &EDListNode::prev);
}

IndexPair *EDListIter::operator--(int) {
    return stepPost(m_current, &EDListNode::prev);
}

void EDListIter::reset() {
    m_current = m_list->m_head;
}

void EDListIter::resetToTail() {
    m_current = m_list->m_tail;
}

// ------------------------------------------------------------- the queues

EListQueue::~EListQueue() {}

// The offset counts from the previous entry: after (1, 100) and (2, 50) the total is 150, and
// index 2 falls due 150 units from the start. The total grows only once the pair is stored.
int IndexQueue::addOffsetFromLast(int index, uint32_t offset) {
    if (!addToTail(IndexPair(index, offset))) return 0;
    m_totalLeadTime += offset;
    return 1;
}

// Takes from the head only, and no more than it has left: n 130 against a head of 100 returns 100.
// The caller removes the due head and calls again for the remaining 30.
uint32_t IndexQueue::reduceLeadTime(uint32_t n) {
    IndexPair *h = head();
    if (h == nullptr) return 0;
    uint32_t taken = n < h->offset ? n : h->offset;
    h->offset -= taken;
    m_totalLeadTime -= taken;
    return taken;
}

uint32_t IndexQueue::reduceLeadTime() {
    IndexPair *h = head();
    return h != nullptr ? reduceLeadTime(h->offset) : 0;
}

// Later entries are delayed by n too, since their offsets count from the head. An empty queue is
// left unchanged.
void IndexQueue::increaseLeadTime(uint32_t n) {
    IndexPair *h = head();
    if (h == nullptr) return;
    h->offset += n;
    m_totalLeadTime += n;
}

// Returns -1 on an empty queue. Any offset the head has left leaves the total with it, so removing
// (1, 100) early from 100, 50 drops the total from 150 to 50.
int IndexQueue::remove() {
    IndexPair *h = head();
    if (h == nullptr) return -1;
    // Copied out first, because removeHead frees the node h points into.
    int index = h->index;
    m_totalLeadTime -= h->offset;
    removeHead();
    return index;
}

IndexQueue::~IndexQueue() {}
