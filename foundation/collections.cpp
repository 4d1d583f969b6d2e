#include "collections.h"

#include <new>

// ------------------------------------------------------------ ECollection

int ECollection::size()
{
    ECollectIter it(newIter());
    int n = 0;
    while (it.inBounds()) {
        ++n;
        ++it;
    }
    return n;
}

ECollection::~ECollection() {}

void EList::reset()
{
    while (!isEmpty())
        removeHead();
}

EIterator::~EIterator() {}

// ----------------------------------------------------------- ECollectIter

int ECollectIter::inBounds() const { return m_it != nullptr && m_it->inBounds(); }
IndexPair *ECollectIter::operator()() const { return m_it ? (*m_it)() : nullptr; }
int ECollectIter::atEnd() const { return m_it != nullptr && m_it->atEnd(); }
IndexPair *ECollectIter::next() const { return m_it ? m_it->next() : nullptr; }
IndexPair *ECollectIter::operator++() { return m_it ? ++*m_it : nullptr; }
IndexPair *ECollectIter::operator++(int) { return m_it ? (*m_it)++ : nullptr; }

void ECollectIter::reset()
{
    if (m_it != nullptr)
        m_it->reset();
}

ECollectIter::~ECollectIter() { delete m_it; }

// ----------------------------------------------------------------- ESList

ESList::ESList() : m_head(nullptr), m_tail(nullptr) {}

ESList::ESList(IndexPair pair) : m_head(nullptr), m_tail(nullptr)
{
    ESList::addToTail(pair);
}

ESList::ESList(const ESList &other)
    : EList(other), m_head(nullptr), m_tail(nullptr)
{
    for (ESListNode *n = other.m_head; n != nullptr; n = n->next)
        if (!ESList::addToTail(n->pair))
            break;
}

ESList &ESList::operator=(const ESList &other)
{
    if (this == &other)
        return *this;
    EList::reset();
    for (ESListNode *n = other.m_head; n != nullptr; n = n->next)
        if (!addToTail(n->pair))
            break;
    return *this;
}

ESList::~ESList() { EList::reset(); }

int ESList::isEmpty() const { return m_head == nullptr; }

EIterator *ESList::newIter() { return new (std::nothrow) ESListIter(*this); }

IndexPair *ESList::head() const { return m_head ? &m_head->pair : nullptr; }

IndexPair *ESList::tail() const { return m_tail ? &m_tail->pair : nullptr; }

int ESList::addToHead(IndexPair pair)
{
    ESListNode *n = new (std::nothrow) ESListNode;
    if (n == nullptr)
        return 0;
    n->pair = pair;
    n->next = m_head;
    m_head = n;
    if (m_tail == nullptr)
        m_tail = n;
    return 1;
}

int ESList::addToTail(IndexPair pair)
{
    ESListNode *n = new (std::nothrow) ESListNode;
    if (n == nullptr)
        return 0;
    n->pair = pair;
    n->next = nullptr;
    if (m_tail != nullptr)
        m_tail->next = n;
    else
        m_head = n;
    m_tail = n;
    return 1;
}

int ESList::addToTail(ESList &other)
{
    if (&other == this || other.m_head == nullptr)
        return 1;
    if (m_tail != nullptr)
        m_tail->next = other.m_head;
    else
        m_head = other.m_head;
    m_tail = other.m_tail;
    other.m_head = other.m_tail = nullptr;
    return 1;
}

int ESList::addAfter(EListIter &it, IndexPair pair)
{
    ESListIter *sit = dynamic_cast<ESListIter *>(&it);
    if (sit == nullptr || sit->m_list != this || sit->m_current == nullptr)
        return 0;
    if (sit->m_current == m_tail)
        return addToTail(pair);
    ESListNode *n = new (std::nothrow) ESListNode;
    if (n == nullptr)
        return 0;
    n->pair = pair;
    n->next = sit->m_current->next;
    sit->m_current->next = n;
    return 1;
}

void ESList::removeHead()
{
    ESListNode *n = m_head;
    if (n == nullptr)
        return;
    m_head = n->next;
    if (m_head == nullptr)
        m_tail = nullptr;
    delete n;
}

void ESList::removeAfter(EListIter &it)
{
    ESListIter *sit = dynamic_cast<ESListIter *>(&it);
    if (sit == nullptr || sit->m_list != this || sit->m_current == nullptr)
        return;
    ESListNode *cur = sit->m_current;
    ESListNode *victim = cur->next;
    if (victim == nullptr)
        return;
    cur->next = victim->next;
    if (victim == m_tail)
        m_tail = cur;
    delete victim;
}

// ------------------------------------------------------------- ESListIter

ESListIter::ESListIter(ESList &list) : m_list(&list), m_current(list.m_head) {}

int ESListIter::inBounds() const { return m_current != nullptr; }

IndexPair *ESListIter::operator()() const
{
    return m_current ? &m_current->pair : nullptr;
}

int ESListIter::atEnd() const
{
    return m_current != nullptr && m_current == m_list->m_tail;
}

IndexPair *ESListIter::next() const
{
    return m_current && m_current->next ? &m_current->next->pair : nullptr;
}

IndexPair *ESListIter::operator++()
{
    if (m_current != nullptr)
        m_current = m_current->next;
    return (*this)();
}

IndexPair *ESListIter::operator++(int)
{
    IndexPair *left = (*this)();
    if (m_current != nullptr)
        m_current = m_current->next;
    return left;
}

void ESListIter::reset() { m_current = m_list->m_head; }

void ESListIter::resetToTail() { m_current = m_list->m_tail; }

// ----------------------------------------------------------------- EDList

EDList::EDList() : m_head(nullptr), m_tail(nullptr) {}

EDList::EDList(IndexPair &pair) : m_head(nullptr), m_tail(nullptr)
{
    EDList::addToTail(pair);
}

EDList::EDList(const EDList &other)
    : EList(other), m_head(nullptr), m_tail(nullptr)
{
    for (EDListNode *n = other.m_head; n != nullptr; n = n->next)
        if (!EDList::addToTail(n->pair))
            break;
}

EDList &EDList::operator=(const EDList &other)
{
    if (this == &other)
        return *this;
    EList::reset();
    for (EDListNode *n = other.m_head; n != nullptr; n = n->next)
        if (!addToTail(n->pair))
            break;
    return *this;
}

EDList::~EDList() { EList::reset(); }

int EDList::isEmpty() const { return m_head == nullptr; }

EIterator *EDList::newIter() { return new (std::nothrow) EDListIter(*this); }

IndexPair *EDList::head() const { return m_head ? &m_head->pair : nullptr; }

IndexPair *EDList::tail() const { return m_tail ? &m_tail->pair : nullptr; }

int EDList::addToHead(IndexPair pair)
{
    EDListNode *n = new (std::nothrow) EDListNode;
    if (n == nullptr)
        return 0;
    n->pair = pair;
    n->prev = nullptr;
    n->next = m_head;
    if (m_head != nullptr)
        m_head->prev = n;
    else
        m_tail = n;
    m_head = n;
    return 1;
}

int EDList::addToTail(IndexPair pair)
{
    EDListNode *n = new (std::nothrow) EDListNode;
    if (n == nullptr)
        return 0;
    n->pair = pair;
    n->next = nullptr;
    n->prev = m_tail;
    if (m_tail != nullptr)
        m_tail->next = n;
    else
        m_head = n;
    m_tail = n;
    return 1;
}

int EDList::addAfter(EListIter &it, IndexPair pair)
{
    EDListIter *dit = dynamic_cast<EDListIter *>(&it);
    if (dit == nullptr || dit->m_list != this || dit->m_current == nullptr)
        return 0;
    EDListNode *cur = dit->m_current;
    if (cur == m_tail)
        return addToTail(pair);
    EDListNode *n = new (std::nothrow) EDListNode;
    if (n == nullptr)
        return 0;
    n->pair = pair;
    n->prev = cur;
    n->next = cur->next;
    cur->next->prev = n;
    cur->next = n;
    return 1;
}

int EDList::addBefore(EListIter &it, IndexPair pair)
{
    EDListIter *dit = dynamic_cast<EDListIter *>(&it);
    if (dit == nullptr || dit->m_list != this || dit->m_current == nullptr)
        return 0;
    EDListNode *cur = dit->m_current;
    if (cur == m_head)
        return addToHead(pair);
    EDListNode *n = new (std::nothrow) EDListNode;
    if (n == nullptr)
        return 0;
    n->pair = pair;
    n->next = cur;
    n->prev = cur->prev;
    cur->prev->next = n;
    cur->prev = n;
    return 1;
}

void EDList::removeHead()
{
    EDListNode *n = m_head;
    if (n == nullptr)
        return;
    m_head = n->next;
    if (m_head != nullptr)
        m_head->prev = nullptr;
    else
        m_tail = nullptr;
    delete n;
}

void EDList::removeTail()
{
    EDListNode *n = m_tail;
    if (n == nullptr)
        return;
    m_tail = n->prev;
    if (m_tail != nullptr)
        m_tail->next = nullptr;
    else
        m_head = nullptr;
    delete n;
}

void EDList::removeAfter(EListIter &it)
{
    EDListIter *dit = dynamic_cast<EDListIter *>(&it);
    if (dit == nullptr || dit->m_list != this || dit->m_current == nullptr)
        return;
    EDListNode *cur = dit->m_current;
    EDListNode *victim = cur->next;
    if (victim == nullptr)
        return;
    cur->next = victim->next;
    if (victim->next != nullptr)
        victim->next->prev = cur;
    else
        m_tail = cur;
    delete victim;
}

void EDList::removeAt(EListIter &it)
{
    EDListIter *dit = dynamic_cast<EDListIter *>(&it);
    if (dit == nullptr || dit->m_list != this || dit->m_current == nullptr)
        return;
    EDListNode *cur = dit->m_current;
    // The iterator must not keep pointing at the freed node.
    dit->m_current = nullptr;
    if (cur == m_head) {
        removeHead();
    } else if (cur == m_tail) {
        removeTail();
    } else {
        cur->prev->next = cur->next;
        cur->next->prev = cur->prev;
        delete cur;
    }
}

// ------------------------------------------------------------- EDListIter

EDListIter::EDListIter(EDList &list) : m_list(&list), m_current(list.m_head) {}

int EDListIter::inBounds() const { return m_current != nullptr; }

IndexPair *EDListIter::operator()() const
{
    return m_current ? &m_current->pair : nullptr;
}

int EDListIter::atEnd() const
{
    return m_current != nullptr && m_current == m_list->m_tail;
}

int EDListIter::atStart() const
{
    return m_current != nullptr && m_current == m_list->m_head;
}

IndexPair *EDListIter::next() const
{
    return m_current && m_current->next ? &m_current->next->pair : nullptr;
}

IndexPair *EDListIter::prev() const
{
    return m_current && m_current->prev ? &m_current->prev->pair : nullptr;
}

IndexPair *EDListIter::operator++()
{
    if (m_current != nullptr)
        m_current = m_current->next;
    return (*this)();
}

IndexPair *EDListIter::operator++(int)
{
    IndexPair *left = (*this)();
    if (m_current != nullptr)
        m_current = m_current->next;
    return left;
}

IndexPair *EDListIter::operator--()
{
    if (m_current != nullptr)
        m_current = m_current->prev;
    return (*this)();
}

IndexPair *EDListIter::operator--(int)
{
    IndexPair *left = (*this)();
    if (m_current != nullptr)
        m_current = m_current->prev;
    return left;
}

void EDListIter::reset() { m_current = m_list->m_head; }

void EDListIter::resetToTail() { m_current = m_list->m_tail; }

// ------------------------------------------------------------- the queues

EListQueue::~EListQueue() {}

int IndexQueue::addOffsetFromLast(int index, uint32_t offset)
{
    if (!addToTail(IndexPair(index, offset)))
        return 0;
    m_totalLeadTime += offset;
    return 1;
}

uint32_t IndexQueue::reduceLeadTime(uint32_t n)
{
    IndexPair *h = head();
    if (h == nullptr)
        return 0;
    uint32_t taken = n < h->offset ? n : h->offset;
    h->offset -= taken;
    m_totalLeadTime -= taken;
    return taken;
}

uint32_t IndexQueue::reduceLeadTime()
{
    IndexPair *h = head();
    return h != nullptr ? reduceLeadTime(h->offset) : 0;
}

void IndexQueue::increaseLeadTime(uint32_t n)
{
    IndexPair *h = head();
    if (h == nullptr)
        return;
    h->offset += n;
    m_totalLeadTime += n;
}

int IndexQueue::remove()
{
    IndexPair *h = head();
    if (h == nullptr)
        return -1;
    int index = h->index;
    m_totalLeadTime -= h->offset;
    removeHead();
    return index;
}

IndexQueue::~IndexQueue() {}
