/*
 * Checks the text buffer through its functions and by reading its length, capacity and cursor
 * fields directly. makeBuf builds a buffer with a given text and cursor, the call under test runs,
 * and expectConsistent can then check the rules that hold after an edit. Edits at the cursor are
 * rows of one table, while growth, self-insertion, reading, extraction and null arguments have
 * tests of their own. A test built only under ULX_PLAIN_BUILD makes allocation really fail.
 */
#include <vukdev/dynabuf.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Frees the buffer on the early return of a failed ASSERT too.
struct BufDeleter {
    void operator()(DynaBuf *b) const { dynaBufDelete(b); }
};
using BufPtr = std::unique_ptr<DynaBuf, BufDeleter>;

// The insert leaves the cursor after the text, so it is moved to the wanted place afterwards.
// EXPECT is used because a gtest ASSERT can only stand in a function that returns void.
BufPtr makeBuf(const char *text, int cursor) {
    BufPtr b(dynaBufNew(0));
    EXPECT_TRUE(b);
    EXPECT_EQ(1, dynaBufAddString(b.get(), text, 1));
    dynaBufMoveAbs(b.get(), cursor);
    return b;
}

// Text is NUL-terminated at the length and the capacity rule holds.
void expectConsistent(DynaBuf *b) {
    ASSERT_EQ('\0', b->text[b->length]);
    EXPECT_EQ(0u, b->capacity % 16);
    EXPECT_GT(b->capacity, b->length);
    EXPECT_LE(b->cursor, b->length);
}

}  // namespace

TEST(DynaBuf, NewGivesCapacityAboveRequest) {
    const struct {
        // The capacity is (n / 16 + 1) * 16: for 100 that is 7 * 16 = 112. A negative size counts
        // as 0.
        int n;
        unsigned cap;
    } cases[] = {{0, 16}, {15, 16}, {16, 32}, {31, 32}, {-4, 16}, {100, 112}};
    for (const auto &c : cases) {
        BufPtr b(dynaBufNew(c.n));
        ASSERT_TRUE(b);
        EXPECT_EQ(c.cap, b->capacity) << "n=" << c.n;
        EXPECT_EQ(0u, b->length);
        EXPECT_EQ(0u, b->cursor);
        EXPECT_STREQ("", dynaBufContents(b.get()));
    }
}

TEST(DynaBuf, GrowsToNextMultipleOf16AndNeverShrinks) {
    BufPtr b(dynaBufNew(0));
    ASSERT_EQ(1, dynaBufAddString(b.get(), "0123456789abcde", 0));  // 15
    EXPECT_EQ(16u, b->capacity);
    // 15 characters and the NUL fill 16 bytes exactly; the sixteenth character needs a 17th byte,
    // and the block goes to 32.
    ASSERT_EQ(1, dynaBufAddChar(b.get(), 'f', 0));  // 16
    EXPECT_EQ(32u, b->capacity);
    expectConsistent(b.get());
    dynaBufReset(b.get());
    EXPECT_EQ(32u, b->capacity);
    EXPECT_EQ(0, dynaBufLength(b.get()));
    EXPECT_STREQ("", dynaBufContents(b.get()));
}

TEST(DynaBuf, EditingTable) {
    // op: S add string, C add char, D delete chars, A move absolute then
    // insert "Z", R move relative.
    const struct {
        const char *init;
        int cursor;
        char op;
        // Null for D, A and R; C uses just its first character.
        const char *arg;
        // Count for D, target position for A, distance for R; unused by S and C.
        int n;
        int insert;
        const char *text;
        int cursorAfter;
        // Return value of the call, or -1 for D, which returns nothing and leaves r at its start
        // value. For A it is the cursor before "Z" goes in, so it is one less than cursorAfter.
        int result;
    } cases[] = {
        {"abc", 1, 'S', "XYZ", 0, 0, "aXYZ", 4, 1},      // overwrite runs past end
        {"abcdef", 1, 'S', "XY", 0, 0, "aXYdef", 3, 1},  // overwrite inside
        {"abc", 1, 'S', "XY", 0, 1, "aXYbc", 3, 1},      // insert
        {"abc", 0, 'S', "X", 0, 1, "Xabc", 1, 1},
        {"abc", 3, 'S', "de", 0, 1, "abcde", 5, 1},
        {"abc", 1, 'S', "", 0, 1, "abc", 1, 1},
        {"abc", 3, 'C', "d", 0, 0, "abcd", 4, 1},  // overwrite at end appends
        {"abc", 1, 'C', "X", 0, 0, "aXc", 2, 1},
        {"abc", 1, 'C', "X", 0, 1, "aXbc", 2, 1},
        {"abcdef", 2, 'D', nullptr, 100, 0, "ab", 2, -1},  // past the end cuts
        {"abcdef", 2, 'D', nullptr, 4, 0, "ab", 2, -1},    // exactly the rest
        {"abcdef", 1, 'D', nullptr, 2, 0, "adef", 1, -1},
        {"abcdef", 1, 'D', nullptr, 0, 0, "abcdef", 1, -1},
        {"abcdef", 1, 'D', nullptr, -3, 0, "abcdef", 1, -1},
        {"abc", 0, 'A', nullptr, 100, 0, "abcZ", 4, 3},  // clamped to the end
        {"abc", 0, 'A', nullptr, -1, 0, "abcZ", 4, 3},
        {"abc", 0, 'A', nullptr, 1, 0, "aZbc", 2, 1},
        {"abc", 3, 'R', nullptr, -100, 0, "abc", 0, 0},
        {"abc", 1, 'R', nullptr, 100, 0, "abc", 3, 3},
        {"abc", 1, 'R', nullptr, 1, 0, "abc", 2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.init) + " op " + c.op + " at " + std::to_string(c.cursor));
        BufPtr b = makeBuf(c.init, c.cursor);
        int r = -1;
        switch (c.op) {
        case 'S':
            r = dynaBufAddString(b.get(), c.arg, c.insert);
            break;
        case 'C':
            r = dynaBufAddChar(b.get(), c.arg[0], c.insert);
            break;
        case 'D':
            dynaBufDeleteChars(b.get(), c.n);
            break;
        case 'A':
            r = dynaBufMoveAbs(b.get(), c.n);
            ASSERT_EQ(1, dynaBufAddString(b.get(), "Z", 1));
            break;
        case 'R':
            r = dynaBufMoveRel(b.get(), c.n);
            break;
        }
        EXPECT_EQ(c.result, r);
        EXPECT_STREQ(c.text, dynaBufContents(b.get()));
        EXPECT_EQ(static_cast<int>(strlen(c.text)), dynaBufLength(b.get()));
        EXPECT_EQ(static_cast<unsigned>(c.cursorAfter), b->cursor);
        expectConsistent(b.get());
    }
}

TEST(DynaBuf, AddIntAndAddDynaBuf) {
    BufPtr b = makeBuf("x", 1);
    ASSERT_EQ(1, dynaBufAddInt(b.get(), -42, 1));
    ASSERT_EQ(1, dynaBufAddInt(b.get(), 2147483647, 1));
    EXPECT_STREQ("x-422147483647", dynaBufContents(b.get()));

    // The source's own cursor is 0 and plays no part: its whole text is added.
    BufPtr other = makeBuf("uv", 0);
    dynaBufMoveAbs(b.get(), 1);
    ASSERT_EQ(1, dynaBufAddDynaBuf(b.get(), other.get(), 1));
    EXPECT_STREQ("xuv-422147483647", dynaBufContents(b.get()));
    EXPECT_EQ(3u, b->cursor);
}

TEST(DynaBuf, AddsItselfWhileGrowing) {
    // The source is the buffer's own text, which the growth reallocates.
    BufPtr b = makeBuf("0123456789", 5);
    // 10 + 10 characters exceed the 16 bytes, so the block must grow. Even without a move,
    // shifting the tail would alter the source before it is read, which is why putChars copies it
    // first.
    ASSERT_EQ(16u, b->capacity);
    ASSERT_EQ(1, dynaBufAddDynaBuf(b.get(), b.get(), 1));
    EXPECT_STREQ("01234012345678956789", dynaBufContents(b.get()));
    EXPECT_EQ(15u, b->cursor);
    expectConsistent(b.get());
}

TEST(DynaBuf, ReadingCharacters) {
    BufPtr b = makeBuf("ab\xE4", 0);
    EXPECT_EQ('a', dynaBufChar(b.get(), 0));
    EXPECT_EQ(-28, dynaBufChar(b.get(), 2));  // a signed char
    EXPECT_EQ(0, dynaBufChar(b.get(), 3));    // the length itself
    EXPECT_EQ(0, dynaBufChar(b.get(), 4));
    EXPECT_EQ(0, dynaBufChar(b.get(), -1));

    EXPECT_EQ('a', dynaBufCurrentChar(b.get(), 0));
    EXPECT_EQ(0u, b->cursor);
    EXPECT_EQ('a', dynaBufCurrentChar(b.get(), 1));
    EXPECT_EQ('b', dynaBufCurrentChar(b.get(), 1));
    EXPECT_EQ(-28, dynaBufCurrentChar(b.get(), 1));
    EXPECT_TRUE(dynaBufAtEnd(b.get()));
    // The cursor must not pass the length, or length - cursor would wrap in the next edit.
    EXPECT_EQ(0, dynaBufCurrentChar(b.get(), 1));  // stays at the end
    EXPECT_EQ(3u, b->cursor);
}

// Position 6 equals the length and gives an empty string; 7 is past it and gives null. A count
// above the rest is cut: 10 from position 4 yields "ef".
TEST(DynaBuf, ExtractIsBounded) {
    BufPtr b = makeBuf("abcdef", 0);
    const struct {
        int pos;
        int n;
        const char *want;
    } cases[] = {{2, 3, "cde"},
                 {0, 6, "abcdef"},
                 {4, 10, "ef"},
                 {6, 5, ""},
                 {1, 0, ""},
                 {1, -2, ""},
                 {7, 1, nullptr},
                 {-1, 1, nullptr}};
    for (const auto &c : cases) {
        char out[16];
        // The filler shows which bytes were written: none by a refused call, only the text and its
        // NUL by an accepted one.
        memset(out, '#', sizeof out);
        char *r = dynaBufExtract(b.get(), c.pos, out, c.n);
        if (c.want == nullptr) {
            EXPECT_EQ(nullptr, r) << c.pos;
            EXPECT_EQ('#', out[0]);
        } else {
            EXPECT_EQ(out, r) << c.pos;
            EXPECT_STREQ(c.want, out) << c.pos;
            EXPECT_EQ('#', out[strlen(c.want) + 1]) << "wrote past n + 1";
        }
    }
}

TEST(DynaBuf, NullBufferIsHarmless) {
    EXPECT_EQ(0, dynaBufDelete(nullptr));
    EXPECT_EQ(nullptr, dynaBufReset(nullptr));
    EXPECT_EQ(0, dynaBufAddChar(nullptr, 'a', 1));
    EXPECT_EQ(0, dynaBufAddString(nullptr, "a", 1));
    EXPECT_EQ(0, dynaBufLength(nullptr));
    EXPECT_EQ(0, dynaBufMoveAbs(nullptr, 3));
    EXPECT_EQ(nullptr, dynaBufContents(nullptr));
    char out[4];
    EXPECT_EQ(nullptr, dynaBufExtract(nullptr, 0, out, 3));
    dynaBufDeleteChars(nullptr, 3);

    // A null source differs from a null buffer: there is nothing to add, so the call succeeds with
    // 1 and changes nothing.
    BufPtr b = makeBuf("ab", 1);
    EXPECT_EQ(1, dynaBufAddString(b.get(), nullptr, 1));
    EXPECT_EQ(1, dynaBufAddDynaBuf(b.get(), nullptr, 1));
    EXPECT_STREQ("ab", dynaBufContents(b.get()));
}

#ifdef ULX_PLAIN_BUILD
#include <sys/resource.h>
#include <unistd.h>

// Out of memory, made real by capping the address space (plain build only:
// sanitizer runtimes need far more address space than the cap allows).
TEST(DynaBuf, FailedGrowthLeavesBufferUnchanged) {
    // Allocated before the cap, as 64 MiB would not fit under it.
    std::string big(64 << 20, 'x');
    BufPtr b = makeBuf("abc", 1);
    struct rlimit old;
    ASSERT_EQ(0, getrlimit(RLIMIT_AS, &old));
    long pages = 0;
    // The first number in statm is the size of the process's address space in pages, so the new
    // limit is what is in use now plus 16 MiB.
    FILE *f = fopen("/proc/self/statm", "r");
    ASSERT_NE(nullptr, f);
    ASSERT_EQ(1, fscanf(f, "%ld", &pages));
    fclose(f);
    // Only the soft limit is lowered; the hard one stays, so the old value can be put back.
    struct rlimit cap = old;
    cap.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (16 << 20);
    ASSERT_EQ(0, setrlimit(RLIMIT_AS, &cap));
    // Results are kept until the limit is restored, because a failing check needs memory for its
    // message.
    int insertResult = dynaBufAddString(b.get(), big.c_str(), 1);
    int overwriteResult = dynaBufAddString(b.get(), big.c_str(), 0);
    DynaBuf *huge = dynaBufNew(1 << 30);
    setrlimit(RLIMIT_AS, &old);

    EXPECT_EQ(0, insertResult);
    EXPECT_EQ(0, overwriteResult);
    EXPECT_EQ(nullptr, huge);
    dynaBufDelete(huge);
    EXPECT_STREQ("abc", dynaBufContents(b.get()));
    EXPECT_EQ(3, dynaBufLength(b.get()));
    EXPECT_EQ(1u, b->cursor);
    EXPECT_EQ(16u, b->capacity);
}
#endif
