// Rectangular character buffer.
#include <gtest/gtest.h>

#include <string>

#include <rulix/charbuf.h>

namespace {
// Checks the character buffer through its public calls: growth in steps of 96 columns, placing and
// erasing short texts, and shifting text to the right. The helper reads n characters from column
// 0, so the line must exist and be at least n wide.
std::string line(const RectBuf *rb, int l, int n) {
    return std::string(rb_gets(rb, l, 0), n);
}
}  // namespace

TEST(RectBuffer, AllocationWidths) {
    RectBuf *rb = rb_alloc(3, 0);
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb_lines(rb), 3);
    EXPECT_EQ(rb->width, 96);
    EXPECT_EQ(rb_width(rb), 0);
    EXPECT_EQ(line(rb, 2, 96), std::string(96, ' '));
    EXPECT_EQ(rb->text[0][96], 0);
    EXPECT_EQ(rb_gets(rb, 0, 96), nullptr);
    rb_free(rb);
    rb = rb_alloc(1, 96);
    EXPECT_EQ(rb->width, 192);
    ASSERT_EQ(rb_putc(rb, 0, 200, 'x'), 1);
    // Column 200 does not fit in 192, and (201 / 96) * 96 + 96 gives 288.
    EXPECT_EQ(rb->width, 288);
    EXPECT_EQ(rb_width(rb), 201);
    EXPECT_EQ(rb_getc(rb, 0, 200), 'x');
    EXPECT_EQ(rb_getc(rb, 0, 288), 0);
    EXPECT_EQ(rb_getc(rb, 3, 0), 0);
    EXPECT_EQ(rb_gets(rb, -1, 0), nullptr);
    rb_free(rb);
    rb_free(nullptr);
    EXPECT_EQ(rb_lines(nullptr), 0);
    EXPECT_EQ(rb_width(nullptr), 0);
}

TEST(RectBuffer, PlacingShortTexts) {
    RectBuf *rb = rb_alloc(1, 0);
    rb_putc(rb, 0, 4, 'q');
    ASSERT_EQ(rb_stradd(rb, 5, "ab"), 1);
    // The 'q' in column 4 touches column 5, so "ab" goes to a new line.
    EXPECT_EQ(rb_lines(rb), 2);
    EXPECT_EQ(line(rb, 1, 8), "     ab ");
    ASSERT_EQ(rb_stradd(rb, 7, "cd"), 1);
    EXPECT_EQ(line(rb, 0, 10), "    q  cd ");
    EXPECT_EQ(rb_strdel(rb, 7), 2);
    EXPECT_EQ(line(rb, 0, 10), "    q     ");
    rb_free(rb);
}

TEST(RectBuffer, InsertingAndPushing) {
    RectBuf *rb = rb_alloc(2, 0);
    rb_puts(rb, 0, 0, "xy");
    ASSERT_EQ(rb_insc(rb, 0, 0, 'a'), 1);
    EXPECT_EQ(line(rb, 0, 4), "axy ");
    EXPECT_EQ(rb_width(rb), 3);
    rb_puts(rb, 1, 0, "hello world");
    ASSERT_EQ(rb_push(rb, 2, 3), 1);  // inside "hello": pushed after it
    EXPECT_EQ(line(rb, 1, 14), "hello    world");
    EXPECT_EQ(line(rb, 0, 8), "axy     ");  // "axy" covers column 2 as well
    ASSERT_EQ(rb_inscn(rb, 0, 1, '-', 2), 1);
    // The earlier push left last_used at 13, so columns 1 to 11 move to 3 to 13 without widening
    // anything.
    EXPECT_EQ(line(rb, 0, 10), "a--xy     ");
    ASSERT_EQ(rb_puts_v(rb, 0, 20, "abc"), 1);
    EXPECT_EQ(rb_lines(rb), 3);
    EXPECT_EQ(rb_getc(rb, 2, 20), 'c');
    rb_free(rb);
}
