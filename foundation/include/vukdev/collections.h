// Lists of IndexPair with iterators, and IndexQueue, the queue that
// releases an index once its lead time has been used up.
#ifndef VUKDEV_COLLECTIONS_H
#define VUKDEV_COLLECTIONS_H

#include <stdint.h>

#include <vukdev/vukexport.h>

// An index number and its lead time (samples or characters, the queue's
// user decides) counted from the pair before it.
struct VUK_EXPORT IndexPair {
    int index;
    uint32_t offset;

    IndexPair(int i = 0, uint32_t o = 0) : index(i), offset(o) {}
};

class EIterator;
class EListIter;

class VUK_EXPORT ECollection {
public:
    virtual int isEmpty() const = 0;
    // A new iterator on the first element; the caller deletes it. Null when
    // out of memory.
    virtual EIterator *newIter() = 0;
    virtual int size();
    virtual ~ECollection();
};

class VUK_EXPORT EList : public ECollection {
public:
    virtual IndexPair *head() const = 0;
    virtual IndexPair *tail() const = 0;
    virtual int addToHead(IndexPair pair) = 0;
    virtual int addToTail(IndexPair pair) = 0;
    virtual int addAfter(EListIter &it, IndexPair pair) = 0;
    virtual void removeHead() = 0;
    virtual void removeAfter(EListIter &it) = 0;

    // Removes every element, head first.
    void reset();
};

class VUK_EXPORT EIterator {
public:
    virtual int inBounds() const = 0;
    virtual IndexPair *operator()() const = 0;
    virtual int atEnd() const = 0;
    virtual IndexPair *next() const = 0;
    virtual IndexPair *operator++() = 0;
    virtual IndexPair *operator++(int) = 0;
    virtual void reset() = 0;
    virtual ~EIterator();
};

class VUK_EXPORT EListIter : public EIterator {
public:
    virtual void resetToTail() = 0;
};

// Wraps an owned iterator and forwards to it.
class VUK_EXPORT ECollectIter : public EIterator {
public:
    explicit ECollectIter(EIterator *it) : m_it(it) {}
    ECollectIter(const ECollectIter &) = delete;
    ECollectIter &operator=(const ECollectIter &) = delete;

    int inBounds() const override;
    IndexPair *operator()() const override;
    int atEnd() const override;
    IndexPair *next() const override;
    IndexPair *operator++() override;
    IndexPair *operator++(int) override;
    void reset() override;
    ~ECollectIter() override;

private:
    EIterator *m_it;
};

struct ESListNode {
    IndexPair pair;
    ESListNode *next;
};

class VUK_EXPORT ESList : public EList {
public:
    ESList();
    explicit ESList(IndexPair pair);
    ESList(const ESList &other);
    ESList &operator=(const ESList &other);

    int isEmpty() const override;
    EIterator *newIter() override;
    IndexPair *head() const override;
    IndexPair *tail() const override;
    int addToHead(IndexPair pair) override;
    int addToTail(IndexPair pair) override;
    int addAfter(EListIter &it, IndexPair pair) override;
    void removeHead() override;
    void removeAfter(EListIter &it) override;
    ~ESList() override;

    // Moves every node of the other list to the end of this one; 1.
    int addToTail(ESList &other);

private:
    friend class ESListIter;
    ESListNode *m_head;
    ESListNode *m_tail;
};

class VUK_EXPORT ESListIter : public EListIter {
public:
    explicit ESListIter(ESList &list);

    int inBounds() const override;
    IndexPair *operator()() const override;
    int atEnd() const override;
    IndexPair *next() const override;
    IndexPair *operator++() override;
    IndexPair *operator++(int) override;
    void reset() override;
    void resetToTail() override;

private:
    friend class ESList;
    ESList *m_list;
    ESListNode *m_current;
};

struct EDListNode {
    IndexPair pair;
    EDListNode *next;
    EDListNode *prev;
};

class VUK_EXPORT EDList : public EList {
public:
    EDList();
    explicit EDList(IndexPair &pair);
    EDList(const EDList &other);
    EDList &operator=(const EDList &other);

    int isEmpty() const override;
    EIterator *newIter() override;
    IndexPair *head() const override;
    IndexPair *tail() const override;
    int addToHead(IndexPair pair) override;
    int addToTail(IndexPair pair) override;
    int addAfter(EListIter &it, IndexPair pair) override;
    void removeHead() override;
    void removeAfter(EListIter &it) override;
    ~EDList() override;

    int addBefore(EListIter &it, IndexPair pair);
    void removeTail();
    // Removes the iterator's element; the iterator is left out of bounds
    // and must be reset before it is used again.
    void removeAt(EListIter &it);

private:
    friend class EDListIter;
    EDListNode *m_head;
    EDListNode *m_tail;
};

class VUK_EXPORT EDListIter : public EListIter {
public:
    explicit EDListIter(EDList &list);

    int inBounds() const override;
    IndexPair *operator()() const override;
    int atEnd() const override;
    IndexPair *next() const override;
    IndexPair *operator++() override;
    IndexPair *operator++(int) override;
    void reset() override;
    void resetToTail() override;

    int atStart() const;
    IndexPair *prev() const;
    IndexPair *operator--();
    IndexPair *operator--(int);

private:
    friend class EDList;
    EDList *m_list;
    EDListNode *m_current;
};

// First in, first out.
class VUK_EXPORT EListQueue : public ESList {
public:
    EListQueue() {}
    int isEmpty() const override { return ESList::isEmpty(); }
    IndexPair *peekHead() const { return head(); }
    void reset() { EList::reset(); }
    ~EListQueue() override;
};

// Each pair's offset is its distance from the pair before it (the head's
// from the present position); the total is the distance to the last one.
class VUK_EXPORT IndexQueue : public EListQueue {
public:
    IndexQueue() : m_totalLeadTime(0) {}

    // Appends (index, offset); 1, or 0 when out of memory (nothing changes).
    int addOffsetFromLast(int index, uint32_t offset);
    // Takes min(n, head offset) off the head and the total; returns it.
    // 0 on an empty queue.
    uint32_t reduceLeadTime(uint32_t n);
    // Takes the head's whole offset; returns it.
    uint32_t reduceLeadTime();
    void increaseLeadTime(uint32_t n);
    int indexDue() const {
        const IndexPair *h = head();
        return h != nullptr && h->offset == 0;
    }
    // Removes the head pair and returns its index; -1 on an empty queue.
    int remove();
    int isEmpty() const override { return EListQueue::isEmpty(); }
    void reset() {
        m_totalLeadTime = 0;
        EList::reset();
    }
    uint32_t getTotalLeadTime() const { return m_totalLeadTime; }
    ~IndexQueue() override;

    // Sum of the queued offsets. EList::reset() leaves it alone; callers
    // that use that reset set it to 0 themselves.
    uint32_t m_totalLeadTime;
};

#endif
