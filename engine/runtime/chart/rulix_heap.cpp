// Segment allocator, chart heap and run-time stack.
#include <rulix/rulix_heap.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <rulix/chart.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Under AddressSanitizer any access to a poisoned range is reported, so each path that reuses or
// rewrites such memory has to unpoison it first.
#define RX_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define RX_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
// Without the sanitizer the arguments are still evaluated and cast to void, which keeps variables
// used only here from raising unused warnings.
#define RX_POISON(p, n) ((void)(p), (void)(n))
#define RX_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr int32_t kLink = sizeof(RWord);  // segment link in front of each object

// A freed object is filled with this pattern, so that a stale pointer reads
// neither a sync mark nor a plausible link (chart_check recognises it).
constexpr unsigned char kPoisonByte = 0xD4;
// Memory is filled byte by byte but tested a whole word at a time. If RWord were narrower than 64
// bits the constant would be cut short and the build would stop here.
static_assert(RULIX_POISON_WORD == 0xD4D4D4D4D4D4D4D4ull, "poison word and byte agree");

// Needs block, end and size set beforehand. The whole block is made addressable again because
// earlier objects may have left poisoned patches in it; the links to other segments are left
// alone.
void segmentEmpty(RulixSegment *seg) {
    RX_UNPOISON(seg->block, seg->size);
    seg->used = rxSegmentStartUsed(seg);
    seg->objects = 0;
}

// Does not touch the neighbours' links or the chart's pointers to the segment, so callers must
// have detached it or be dropping the entire chain.
void segmentRelease(RulixChartState *cs, RulixSegment *seg) {
    RX_UNPOISON(seg->block, seg->size);
    std::free(seg->block);
    delete seg;
    cs->sys_frees++;
}

// Puts a segment that left its chain on the free list, or releases it when
// enough are kept already (or it is not of the heap's size).
void segmentRetire(RulixChartState *cs, RulixSegment *seg) {
    // allocDynaSegment hands out the head of the free list without looking at its size, so a
    // segment of another size must not get onto the list.
    if (cs->free_count >= RULIX_FREE_SEGMENTS_KEPT || seg->size != cs->seg_size) {
        segmentRelease(cs, seg);
        return;
    }
    // The order matters: emptying lifts the sanitizer marks so that the fill may write, and only
    // then is the block marked unaddressable as a whole.
    segmentEmpty(seg);
    std::memset(seg->block, kPoisonByte, seg->size);
    RX_POISON(seg->block, seg->size);
    // The free list is linked through next alone.
    seg->prev = nullptr;
    seg->next = cs->free_list;
    cs->free_list = seg;
    cs->free_count++;
}

// Leaves cur_seg as it is, so the current segment must not be passed in; freeRulixHeapObject deals
// with that case before it gets here.
void chainUnlink(RulixChartState *cs, RulixSegment *seg) {
    if (seg->prev)
        seg->prev->next = seg->next;
    else if (cs->first_seg == seg)
        cs->first_seg = seg->next;
    // The neighbours are joined before the segment's own links are cleared, since both updates
    // read them.
    if (seg->next) seg->next->prev = seg->prev;
    seg->prev = seg->next = nullptr;
}

void *segmentAlloc(RulixSegment *seg, int32_t total) {
    // Comparing with the remaining room instead of adding to used avoids integer overflow. An
    // exact fit is refused too: with 8192 bytes left, 8184 is accepted and 8192 is not.
    if (total < 0 || total >= seg->size - seg->used) return nullptr;
    seg->used += total;
    // Space is handed out from the end of the block downwards, so a newer object has a lower
    // address than an older one in the same segment.
    unsigned char *obj = seg->end - seg->used;
    RX_UNPOISON(obj, total);
    return obj;
}

}  // namespace

// Returns an empty segment that is on no chain; linking it is up to the caller. The result is null
// for a size of zero or less, when the allocation limit is reached, or when memory runs out.
RulixSegment *allocDynaSegment(Rulix_This_Struct *self, int32_t size) {
    RulixChartState *cs = self->chart;
    if (size <= 0) return nullptr;
    // Reuse comes before the limit check and leaves sys_allocs alone, so recycled segments are
    // still available once the limit is reached.
    if (cs->free_list && size == cs->seg_size) {
        RulixSegment *seg = cs->free_list;
        cs->free_list = seg->next;
        cs->free_count--;
        segmentEmpty(seg);
        seg->prev = seg->next = nullptr;
        return seg;
    }
    // A limit of zero or less means no limit. The figure compared is the running total of
    // allocations, which releasing a segment does not lower.
    if (cs->sys_alloc_limit > 0 && cs->sys_allocs >= cs->sys_alloc_limit) return nullptr;
    RulixSegment *seg = new (std::nothrow) RulixSegment();
    if (!seg) return nullptr;
    seg->block = static_cast<unsigned char *>(std::malloc(size));
    // The descriptor was already made, so it has to go when the block cannot be had.
    if (!seg->block) {
        delete seg;
        return nullptr;
    }
    cs->sys_allocs++;
    seg->size = size;
    seg->end = seg->block + size;
    segmentEmpty(seg);
    return seg;
}

// Bump allocation on a chain of the caller's own: no link word is written and no object is
// counted, so memory from here cannot go to freeRulixHeapObject. It is given back with the chain,
// through freeDynaMem.
void *allocDynaMem(Rulix_This_Struct *self, RulixSegment *seg, int32_t n) {
    if (!seg) return nullptr;
    // A request for nothing yields the segment's current top and takes no space.
    if (n <= 0) return seg->end - seg->used;
    n = rxRound8(n);
    while (true) {
        void *p = segmentAlloc(seg, n);
        if (p) return p;
        if (!seg->next) break;
        seg = seg->next;
    }
    // A request as large as a segment would not fit in a new one either, so none is added. At this
    // point seg is the last of the chain.
    if (n >= seg->size) return nullptr;
    RulixSegment *fresh = allocDynaSegment(self, seg->size);
    if (!fresh) return nullptr;
    fresh->prev = seg;
    seg->next = fresh;
    return segmentAlloc(fresh, n);
}

// Releases this segment and all that follow it, straight to the system and not to the free list.
// Earlier segments stay, with the chain cut before this one; callers must clear their own pointers
// to what was released.
void freeDynaMem(Rulix_This_Struct *self, RulixSegment *seg) {
    RulixChartState *cs = self->chart;
    if (seg && seg->prev) seg->prev->next = nullptr;
    while (seg) {
        RulixSegment *next = seg->next;
        segmentRelease(cs, seg);
        seg = next;
    }
}

int initializeRulixHeap(Rulix_This_Struct *self, int32_t seg_size) {
    RulixChartState *cs = self->chart;
    // Set before the first segment is requested, because allocDynaSegment compares the size with
    // seg_size to decide whether the free list may serve.
    cs->seg_size = seg_size;
    // All position records become unused. The old chain is not released here, which is why
    // resetRulixHeap retires it first.
    for (auto &p : cs->pos) p = RulixHeapPos{nullptr, nullptr, 1, 0, 0};
    cs->first_seg = cs->cur_seg = allocDynaSegment(self, seg_size);
    return cs->first_seg ? 1 : 0;
}

// Tries the current segment, then later ones on the chain, then a new one. Gaps in segments before
// the current one are not searched; that space comes back only when such a segment empties.
void *allocRulixHeapObject(Rulix_This_Struct *self, int32_t n) {
    RulixChartState *cs = self->chart;
    // The range is checked before rounding, so that rounding up a huge n cannot overflow.
    if (!cs || !cs->cur_seg || n < 0 || n >= cs->seg_size) return nullptr;
    // An n of 13 becomes 16 bytes plus the 8-byte link, 24 in all. With 8192-byte segments the
    // largest n that passes is 8176.
    int32_t total = rxRound8(n) + kLink;
    if (total >= cs->seg_size) return nullptr;
    RulixSegment *seg = cs->cur_seg;
    unsigned char *obj = static_cast<unsigned char *>(segmentAlloc(seg, total));
    while (!obj && seg->next) {
        seg = seg->next;
        obj = static_cast<unsigned char *>(segmentAlloc(seg, total));
    }
    if (!obj) {
        // On failure cur_seg and the chain are still as they were, so smaller requests may succeed
        // afterwards.
        RulixSegment *fresh = allocDynaSegment(self, cs->seg_size);
        if (!fresh) return nullptr;
        fresh->prev = seg;
        fresh->next = seg->next;
        if (seg->next) seg->next->prev = fresh;
        seg->next = fresh;
        seg = fresh;
        obj = static_cast<unsigned char *>(segmentAlloc(seg, total));
    }
    // The link written in front of the object lets a later free find the segment without a search,
    // and the count tells when the segment is empty.
    cs->cur_seg = seg;
    *reinterpret_cast<RulixSegment **>(obj) = seg;
    seg->objects++;
    return obj + kLink;
}

// Only the segment's count goes down; the object's bytes are not offered again until the whole
// segment is emptied. Returns 1 when the object was counted off, and 0 for null or a segment with
// no live objects.
int freeRulixHeapObject(Rulix_This_Struct *self, void *object) {
    RulixChartState *cs = self->chart;
    if (!object) return 0;
    unsigned char *obj = static_cast<unsigned char *>(object) - kLink;
    RulixSegment *seg = *reinterpret_cast<RulixSegment **>(obj);
    if (!seg || seg->objects <= 0) return 0;
    if (--seg->objects > 0) return 1;
    // The current segment stays on the chain, since the next allocation starts from it. It is
    // reset in place instead of retired.
    if (seg == cs->cur_seg) {
        // Everything in it is dead: stale pointers into it read the poison.
        segmentEmpty(seg);
        std::memset(seg->block, kPoisonByte, seg->size);
        return 1;
    }
    // A recorded position keeps its segment as it is: releasing or resetting
    // it would strand the record (the boundaries' segment never gets here).
    for (const auto &p : cs->pos)
        if (!p.free && p.seg == seg) return 1;
    // Unlinking must come first, because retiring overwrites the links that the neighbours are
    // joined by.
    chainUnlink(cs, seg);
    segmentRetire(cs, seg);
    return 1;
}

// Retires the whole chain whatever is still alive on it, then starts again, normally with a
// segment just put on the free list. Every object address and recorded position from before is
// void afterwards.
int resetRulixHeap(Rulix_This_Struct *self) {
    RulixChartState *cs = self->chart;
    RulixSegment *seg = cs->first_seg;
    while (seg) {
        // Read before the links are cleared; retiring may also delete the segment.
        RulixSegment *next = seg->next;
        seg->prev = seg->next = nullptr;
        segmentRetire(cs, seg);
        seg = next;
    }
    cs->first_seg = cs->cur_seg = nullptr;
    cs->chart_pos = nullptr;
    return initializeRulixHeap(self, cs->seg_size);
}

// Right after an allocation this is the address of the object's link word, 8 bytes below the
// pointer that the caller received.
unsigned char *rulixHeapTop(Rulix_This_Struct *self) {
    RulixSegment *seg = self->chart->cur_seg;
    return seg ? seg->end - seg->used : nullptr;
}

// Takes the first unused record and returns 0 when all are in use. The top address doubles as the
// key by which freeRulixHeapTo finds the record again.
int recordRulixHeapPos(Rulix_This_Struct *self) {
    RulixChartState *cs = self->chart;
    for (auto &p : cs->pos) {
        if (!p.free) continue;
        RulixSegment *seg = cs->cur_seg;
        p = RulixHeapPos{rulixHeapTop(self), seg, 0, seg->used, seg->objects};
        return 1;
    }
    return 0;
}

void freeRulixHeapTo(Rulix_This_Struct *self, unsigned char *top, int release) {
    RulixChartState *cs = self->chart;
    for (auto &p : cs->pos) {
        // A top that matches no record changes nothing. If two records share a top, the one in the
        // lower slot is used.
        if (p.free || p.top != top) continue;
        RulixSegment *seg = p.seg;
        RulixSegment *after = seg->next;
        // The tail is cut off before its segments are retired, so the chain does not lead into the
        // free list.
        seg->next = nullptr;
        while (after) {
            RulixSegment *next = after->next;
            after->prev = after->next = nullptr;
            segmentRetire(cs, after);
            after = next;
        }
        // Everything made after the record dies at once.
        int32_t old_used = seg->used;
        seg->used = p.used;
        seg->objects = p.objects;
        if (old_used > p.used) {
            // Objects freed one by one in there are already unaddressable.
            RX_UNPOISON(seg->end - old_used, old_used - p.used);
            std::memset(seg->end - old_used, kPoisonByte, old_used - p.used);
            RX_POISON(seg->end - old_used, old_used - p.used);
        }
        cs->cur_seg = seg;
        // With release at 0 the record stays, and the heap can be rolled back to the same point
        // again.
        if (release) p.free = 1;
        return;
    }
}

// Numbers an object by its segment's place on the chain and its distance from the segment's end.
// With 8192-byte segments and 208-byte objects per_seg is 40, so an address 416 bytes below the
// end of the second segment gives 1 * 40 + 2 = 42. The result is -2 inside a segment on the free
// list and -1 elsewhere. Numbers shift when an earlier segment leaves the chain.
int getRulixHeapSegNumber(Rulix_This_Struct *self, const void *object, int32_t obj_size) {
    RulixChartState *cs = self->chart;
    if (!object || obj_size <= 0) return -1;
    const unsigned char *obj = static_cast<const unsigned char *>(object);
    // Syncs are at least obj_size apart, so one more slot per segment keeps
    // the numbers of neighbouring segments apart.
    int per_seg = cs->seg_size / obj_size + 1;
    int index = 0;
    for (RulixSegment *seg = cs->first_seg; seg; seg = seg->next, index++)
        if (obj >= seg->block && obj < seg->end)
            return index * per_seg + static_cast<int>((seg->end - obj) / obj_size);
    for (RulixSegment *seg = cs->free_list; seg; seg = seg->next)
        if (obj >= seg->block && obj < seg->end) return -2;
    return -1;
}

// Releases the free list, the heap chain and the stack to the system without refilling the free
// list. The pointers are cleared, so another call finds nothing to do.
void rulixHeapCleanup(Rulix_This_Struct *self) {
    RulixChartState *cs = self->chart;
    if (!cs) return;
    RulixSegment *seg = cs->free_list;
    while (seg) {
        RulixSegment *next = seg->next;
        segmentRelease(cs, seg);
        seg = next;
    }
    cs->free_list = nullptr;
    cs->free_count = 0;
    if (cs->first_seg) freeDynaMem(self, cs->first_seg);
    cs->first_seg = cs->cur_seg = nullptr;
    if (cs->stack_seg) freeDynaMem(self, cs->stack_seg);
    cs->stack_seg = nullptr;
    cs->stack_top = cs->vbot = cs->peek = nullptr;
    cs->chart_pos = nullptr;
}

int rulixHeapChainLength(Rulix_This_Struct *self) {
    int n = 0;
    for (RulixSegment *seg = self->chart->first_seg; seg; seg = seg->next) n++;
    return n;
}

int rulixHeapFreeCount(Rulix_This_Struct *self) {
    return self->chart->free_count;
}
int64_t rulixHeapSystemAllocs(Rulix_This_Struct *self) {
    return self->chart->sys_allocs;
}
int64_t rulixHeapSystemFrees(Rulix_This_Struct *self) {
    return self->chart->sys_frees;
}

// ---- run-time stack ----------------------------------------------------

int32_t rulixStackRecordLength(Rulix_This_Struct *self, const void *record) {
    return rxStackRecordLength(self->chart, static_cast<const unsigned char *>(record));
}

// The record lengths must be set first, as rec_boa sizes the bottom record. The stack then grows
// downwards inside this one segment, tracked by stack_top and stack_free while seg->used stays
// put.
int initializeRulixStack(Rulix_This_Struct *self, int32_t size) {
    RulixChartState *cs = self->chart;
    cs->stack_size = size;
    RulixSegment *seg = allocDynaSegment(self, size);
    if (!seg) return 0;
    cs->stack_seg = seg;
    cs->stack_top = seg->end - seg->used - cs->rec_boa;
    std::memset(cs->stack_top, 0, cs->rec_boa);
    *cs->stack_top = RSK_BOTTOM;
    cs->stack_free = size - seg->used - cs->rec_boa;
    cs->vbot = cs->stack_top;
    cs->peek = nullptr;
    // With the current frame on the bottom record, emptyRulixStack reports that no procedure has
    // been entered.
    if (self->ccode) self->ccode->current_frame = cs->stack_top;
    return 1;
}

int resetRulixStack(Rulix_This_Struct *self) {
    RulixChartState *cs = self->chart;
    // The stack's segment goes back to the system, so each reset costs one release and one new
    // allocation. Addresses of old records are void.
    if (cs->stack_seg) freeDynaMem(self, cs->stack_seg);
    cs->stack_seg = nullptr;
    return initializeRulixStack(self, cs->stack_size);
}

void *pushRulixStack(Rulix_This_Struct *self, int32_t size) {
    return rxPushStack(self, size);
}

void *popRulixStackTop(Rulix_This_Struct *self) {
    return rxPopStackTop(self);
}

// The cursor is kept in the chart state, so only one walk can be under way at a time.
void *peekRulixStackStart(Rulix_This_Struct *self) {
    RulixChartState *cs = self->chart;
    cs->peek = cs->stack_top;
    return cs->peek;
}

void *peekRulixStackNext(Rulix_This_Struct *self) {
    RulixChartState *cs = self->chart;
    // The walk ends on the bottom record and does not step past it.
    if (!cs->peek || *cs->peek == RSK_BOTTOM) return nullptr;
    // Older records lie at higher addresses, hence adding the record's length leads to the one
    // pushed before it.
    cs->peek += rulixStackRecordLength(self, cs->peek);
    return cs->peek;
}

void freeRulixStackTo(Rulix_This_Struct *self, void *record) {
    rxFreeStackTo(self->chart, record);
}

void *popRulixStackFrame(Rulix_This_Struct *self, void *record) {
    freeRulixStackTo(self, record);
    return record;
}

void clearRulixStackBack(Rulix_This_Struct *self) {
    rxClearStackBack(self);
}

// Judges by the current frame, not by the stack top: choice or other records alone do not make the
// stack count as in use. It is also empty when the frame lies directly on the bottom record, which
// means the outermost procedure.
int emptyRulixStack(Rulix_This_Struct *self) {
    RulixChartState *cs = self->chart;
    if (!cs->stack_seg) return 0;
    unsigned char *bottom = rxStackBottom(cs);
    unsigned char *frame = self->ccode ? self->ccode->current_frame : nullptr;
    if (!frame || frame == bottom) return 1;
    return frame + rulixStackRecordLength(self, frame) == bottom;
}

void setRulixStackVBot(Rulix_This_Struct *self, void *marker) {
    self->chart->vbot = static_cast<unsigned char *>(marker);
}

void *getRulixStackVBot(Rulix_This_Struct *self) {
    return self->chart->vbot;
}

// ---- memory set-up -------------------------------------------------------

int vmeminit(Rulix_This_Struct *self) {
    RulixChartState *cs = self->chart;
    if (!cs || !viasizes()) return 0;
    // The header's frame record length may be a 32-bit figure; the record
    // must still hold this build's addresses.
    cs->rec_frame = rxRound8(self->frame_record_length);
    // With 64-bit addresses RulixFrameRec takes 40 bytes, so a header figure of 20, rounded to 24,
    // is raised to 40.
    if (cs->rec_frame < rxRound8(sizeof(RulixFrameRec)))
        cs->rec_frame = rxRound8(sizeof(RulixFrameRec));
    cs->rec_varhdr = rxRound8(sizeof(RulixVarRec));
    cs->rec_scan = rxRound8(sizeof(RulixScanRec));
    cs->rec_choice = rxRound8(sizeof(RulixChoiceRec));
    cs->rec_bottom = rxRound8(sizeof(RulixBottomRec));
    cs->rec_boa = rxRound8(sizeof(RulixBoaRec));
    // Two words per stream plus six: 10 streams give 26 words, or 208 bytes with 8-byte words.
    cs->sync_size = static_cast<int32_t>((2 * self->stream_count + 6) * sizeof(RWord));
    if (!initializeRulixStack(self, RULIX_STACK_SIZE)) return 0;
    if (!initializeRulixHeap(self, RULIX_HEAP_SEGMENT_SIZE)) return 0;
    if (!cs->value_stack) {
        cs->value_stack = new (std::nothrow) ValueStackItem[5]();
        if (!cs->value_stack) return 0;
    }
    // An index of -1 marks the value stack as empty.
    cs->value_stack_top = -1;
    return 1;
}

void vnstackCleanup(Rulix_This_Struct *self) {
    if (!self || !self->chart) return;
    delete[] self->chart->value_stack;
    self->chart->value_stack = nullptr;
    self->chart->value_stack_top = -1;
}

int rulixFreeHeapObjectPoisoned(Rulix_This_Struct *self, void *object, int32_t poison_size) {
    if (!object) return 0;
    RWord *w = static_cast<RWord *>(object);
    // Has to come before the link is read: once a segment has been emptied and refilled, the link
    // holds the pattern too and is no address. The test works only if at least one word was
    // poisoned by the first free.
    if (poison_size >= static_cast<int32_t>(sizeof(RWord)) && w[0] == RULIX_POISON_WORD) return 0;
    unsigned char *obj = static_cast<unsigned char *>(object) - kLink;
    RulixSegment *seg = *reinterpret_cast<RulixSegment **>(obj);
    if (!seg || seg->objects <= 0) return 0;
    // Filled before the free, because freeing the last object may hand the block back to the
    // system.
    std::memset(object, kPoisonByte, poison_size);
    // Worked out before the count drops. If this was the last object, its segment is reset,
    // retired or released, and marking bytes in it afterwards would touch memory that is gone or
    // due for reuse.
    bool lives_on = seg->objects > 1;
    int r = freeRulixHeapObject(self, object);
    if (lives_on) RX_POISON(object, rxRound8(poison_size));
    return r;
}
