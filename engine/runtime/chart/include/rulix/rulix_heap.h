// Chart heap and run-time stack: both are built from fixed-size segments
// that are recycled whole. Heap objects carry one word in front naming
// their segment; a segment goes back to the free list when its last object
// is freed, so rebuilding the chart sentence by sentence stays off the
// system allocator.
#ifndef RULIX_RULIX_HEAP_H
#define RULIX_RULIX_HEAP_H

#include <cstdint>

#include <rulix/rulix.h>

struct RulixSegment {
    RulixSegment *prev;
    int32_t used;     // bytes in use, counted from the end downwards
    int32_t objects;  // live objects
    unsigned char *block;
    unsigned char *end;  // one past the last byte of the block
    RulixSegment *next;
    int32_t size;
};

struct RulixHeapPos {
    unsigned char *top;
    RulixSegment *seg;
    int32_t free;  // 1 = unused record
    int32_t used;
    int32_t objects;
};

constexpr int RULIX_HEAP_POSITIONS = 10;
constexpr int RULIX_FREE_SEGMENTS_KEPT = 20;
constexpr int32_t RULIX_HEAP_SEGMENT_SIZE = 8192;
constexpr int32_t RULIX_STACK_SIZE = 64000;

// Run-time stack record kinds.
enum : uint8_t {
    RSK_CHOICE = 0,
    RSK_SCAN = 1,
    RSK_VARIABLE = 2,
    RSK_SCAN_CHOICE = 3,
    RSK_BOA = 4,
    RSK_BOTTOM_RESTORE = 5,
    RSK_NBOA = 6,
    RSK_FRAME = 7,
    RSK_BOTTOM = 8,
};

// Record layouts; every record starts with its kind byte and is a multiple
// of 8 bytes long so that the addresses inside stay aligned.
struct RulixChoiceRec {
    uint8_t kind;
    int32_t label;
};
struct RulixScanRec {
    uint8_t kind;
    ScanState scan;
};
struct RulixVarRec {  // followed by the saved bytes, padded to 8
    uint8_t kind;
    int16_t var_kind;
    int32_t length;
    void *address;
};
struct RulixBottomRec {
    uint8_t kind;
    unsigned char *previous;
};
struct RulixBoaRec {
    uint8_t kind;
};
struct RulixFrameRec {
    uint8_t kind;
    void *frame;
    uint8_t *fence_index;
    uint8_t *fence_list;
    uint8_t *pass_flags;
};

// Heap (instance first). Object addresses are 8-byte aligned.
int initializeRulixHeap(Rulix_This_Struct *self, int32_t seg_size);
void *allocRulixHeapObject(Rulix_This_Struct *self, int32_t n);
int freeRulixHeapObject(Rulix_This_Struct *self, void *obj);
int resetRulixHeap(Rulix_This_Struct *self);
int recordRulixHeapPos(Rulix_This_Struct *self);
void freeRulixHeapTo(Rulix_This_Struct *self, unsigned char *top, int release);
int getRulixHeapSegNumber(Rulix_This_Struct *self, const void *obj, int32_t obj_size);
void rulixHeapCleanup(Rulix_This_Struct *self);
// Frees an object after filling its first poison_size bytes with the poison
// pattern (and, under AddressSanitizer, marking them unaddressable while the
// segment lives on). A second free of the same object is refused (0).
constexpr RWord RULIX_POISON_WORD = static_cast<RWord>(0xD4D4D4D4D4D4D4D4ull);
int rulixFreeHeapObjectPoisoned(Rulix_This_Struct *self, void *obj, int32_t poison_size);
RulixSegment *allocDynaSegment(Rulix_This_Struct *self, int32_t size);
void *allocDynaMem(Rulix_This_Struct *self, RulixSegment *seg, int32_t n);
void freeDynaMem(Rulix_This_Struct *self, RulixSegment *seg);
// The current heap top (the address of the last object made).
unsigned char *rulixHeapTop(Rulix_This_Struct *self);
// Segments on the heap chain and on the free list (for tests and statistics).
int rulixHeapChainLength(Rulix_This_Struct *self);
int rulixHeapFreeCount(Rulix_This_Struct *self);
// Segments taken from / given back to the system since the instance began.
int64_t rulixHeapSystemAllocs(Rulix_This_Struct *self);
int64_t rulixHeapSystemFrees(Rulix_This_Struct *self);

// Run-time stack.
int initializeRulixStack(Rulix_This_Struct *self, int32_t size);
int resetRulixStack(Rulix_This_Struct *self);
// Room for a record of `size` bytes (rounded up to 8) on top of the stack;
// a push that does not fit raises a rule error.
void *pushRulixStack(Rulix_This_Struct *self, int32_t size);
void *popRulixStackTop(Rulix_This_Struct *self);
void *peekRulixStackStart(Rulix_This_Struct *self);
void *peekRulixStackNext(Rulix_This_Struct *self);
void freeRulixStackTo(Rulix_This_Struct *self, void *record);
void *popRulixStackFrame(Rulix_This_Struct *self, void *record);
void clearRulixStackBack(Rulix_This_Struct *self);
int emptyRulixStack(Rulix_This_Struct *self);
void setRulixStackVBot(Rulix_This_Struct *self, void *marker);
void *getRulixStackVBot(Rulix_This_Struct *self);
// Length of a record as the stack steps over it.
int32_t rulixStackRecordLength(Rulix_This_Struct *self, const void *record);

// Memory set-up of an instance; 1, or 0 on exhaustion.
int vmeminit(Rulix_This_Struct *self);
void vnstackCleanup(Rulix_This_Struct *self);

#endif
