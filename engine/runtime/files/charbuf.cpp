// Rectangular character buffer. Every growth step either completes or
// leaves the buffer as it was.
#include <rulix/charbuf.h>

#include <cstdlib>
#include <cstring>

namespace {
// Keeps text in a grid of lines that share one width, each padded with blanks and closed by a NUL,
// and grows the grid as cells are written. Writers first make room through expand_lines and
// expand_cols and only then take a line's pointer, because growing may move it. The field
// last_used is the highest column written on any line; rb_width reports it plus one, and blanking
// cells does not lower it. Coordinates count from zero, and negative ones are refused by the cell
// writers.
int roundWidth(int min) {
    return min <= 0 ? 96 : (min / 96) * 96 + 96;
}
inline bool blankAt(const RectBuf *rb, int line, int col) {
    return col < 0 || col >= rb->width || rb->text[line][col] == ' ';
}
}  // namespace

// The caller provides n + 1 bytes, as the terminator goes at index n.
void init_line(char *text, int n) {
    std::memset(text, ' ', n);
    text[n] = 0;
}

RectBuf *rb_alloc(int lines, int min_width) {
    if (lines < 1) lines = 1;
    RectBuf *rb = static_cast<RectBuf *>(std::calloc(1, sizeof(RectBuf)));
    if (!rb) return nullptr;
    // The width ends up above min_width: 0 and 95 both give 96, while 96 gives 192.
    rb->width = roundWidth(min_width);
    rb->last_used = -1;
    rb->text = static_cast<char **>(std::calloc(lines, sizeof(char *)));
    if (!rb->text) {
        std::free(rb);
        return nullptr;
    }
    for (int i = 0; i < lines; i++) {
        rb->text[i] = static_cast<char *>(std::malloc(rb->width + 1));
        if (!rb->text[i]) {
            // Only the first i lines exist, so the count is set to i before rb_free walks them.
            rb->lines = i;
            rb_free(rb);
            return nullptr;
        }
        init_line(rb->text[i], rb->width);
    }
    rb->lines = lines;
    return rb;
}

void rb_free(RectBuf *rb) {
    if (!rb) return;
    for (int i = 0; i < rb->lines; i++) std::free(rb->text[i]);
    std::free(rb->text);
    std::free(rb);
}

int rb_lines(const RectBuf *rb) {
    return rb ? rb->lines : 0;
}
int rb_width(const RectBuf *rb) {
    return rb ? rb->last_used + 1 : 0;
}

int expand_lines(RectBuf *rb, int line) {
    if (line < rb->lines) return 1;
    char **t = static_cast<char **>(std::realloc(rb->text, (line + 1) * sizeof(char *)));
    if (!t) return 0;
    rb->text = t;
    for (int i = rb->lines; i <= line; i++) {
        t[i] = static_cast<char *>(std::malloc(rb->width + 1));
        if (!t[i]) {
            // The line count is still the old one, so only lines made by this call are freed; the
            // longer pointer table stays in use.
            for (int j = rb->lines; j < i; j++) std::free(t[j]);
            return 0;
        }
        init_line(t[i], rb->width);
    }
    rb->lines = line + 1;
    return 1;
}

int expand_cols(RectBuf *rb, int col) {
    if (rb->width > col) return 1;
    int w = ((col + 1) / 96) * 96 + 96;
    for (int i = 0; i < rb->lines; i++) {
        char *t = static_cast<char *>(std::realloc(rb->text[i], w + 1));
        if (!t) {
            // Shrink the lines already grown back to the old width.
            for (int j = 0; j < i; j++) {
                // The blank fill has overwritten this line's old terminator, so it is put back
                // before the block shrinks. If shrinking fails, the larger block is kept.
                rb->text[j][rb->width] = 0;
                char *s = static_cast<char *>(std::realloc(rb->text[j], rb->width + 1));
                if (s) rb->text[j] = s;
            }
            return 0;
        }
        std::memset(t + rb->width, ' ', w - rb->width);
        t[w] = 0;
        rb->text[i] = t;
    }
    rb->width = w;
    return 1;
}

int rb_putc(RectBuf *rb, int line, int col, char c) {
    if (!rb || line < 0 || col < 0) return 0;
    if (!expand_lines(rb, line) || !expand_cols(rb, col)) return 0;
    rb->text[line][col] = c;
    if (col > rb->last_used) rb->last_used = col;
    return 1;
}

int rb_insc(RectBuf *rb, int line, int col, char c) {
    if (!rb || line < 0 || col < 0) return 0;
    if (!expand_lines(rb, line) || !expand_cols(rb, col)) return 0;
    // The shift below drops the line's last cell. When that cell holds text, the grid is widened
    // first, so that only a blank is lost.
    if (rb->text[line][rb->width - 1] != ' ' && !expand_cols(rb, rb->width)) return 0;
    char *t = rb->text[line];
    std::memmove(t + col + 1, t + col, rb->width - col - 1);
    t[col] = c;
    rb->last_used++;
    if (col > rb->last_used) rb->last_used = col;
    return 1;
}

int rb_inscn(RectBuf *rb, int line, int col, char fill, int n) {
    if (!rb || line < 0 || col < 0 || n < 0) return 0;
    if (n == 0) return 1;
    if (!expand_lines(rb, line)) return 0;
    // The last non-blank cell, looking back no further than last_used - n.
    int i = rb->last_used < rb->width ? rb->last_used : rb->width - 1;
    // Cells at or below this column still end within last_used after moving n to the right, so
    // scanning further back could not change the width needed.
    int floor = rb->last_used - n;
    while (i > floor && i >= 0 && rb->text[line][i] == ' ') i--;
    int need = i + n > col + n - 1 ? i + n : col + n - 1;
    if (!expand_cols(rb, need)) return 0;
    char *t = rb->text[line];
    if (col <= i) std::memmove(t + col + n, t + col, i - col + 1);
    std::memset(t + col, fill, n);
    if (need > rb->last_used) rb->last_used = need;
    return 1;
}

int rb_puts(RectBuf *rb, int line, int col, const char *text) {
    if (!rb || !text) return 0;
    for (int k = 0; text[k]; k++)
        if (!rb_putc(rb, line, col + k, text[k])) return 0;
    return 1;
}

int rb_puts_v(RectBuf *rb, int line, int col, const char *text) {
    if (!rb || !text || line < 0 || col < 0) return 0;
    if (!expand_cols(rb, col)) return 0;
    int k = 0;
    for (; text[k]; k++) {
        if (!expand_lines(rb, line + k)) return 0;
        rb->text[line + k][col] = text[k];
    }
    // Text put down a column replaces everything from its first line to the bottom: shorter text
    // leaves blanks below it, and empty text blanks the column from that line on.
    for (int l = line + k; l < rb->lines; l++) rb->text[l][col] = ' ';
    if (col > rb->last_used) rb->last_used = col;
    return 1;
}

int rb_stradd(RectBuf *rb, int col, const char *text) {
    if (!rb || !text || col < 0) return 0;
    int n = static_cast<int>(std::strlen(text));
    for (int l = 0; l < rb->lines; l++) {
        bool fits = col == 0 || blankAt(rb, l, col - 1);
        // The test runs through col + n, one cell past the text, and also looks at the cell before
        // col, so neighbouring texts stay separated by a blank.
        for (int k = 0; fits && k <= n; k++) fits = blankAt(rb, l, col + k);
        if (fits) return rb_puts(rb, l, col, text);
    }
    return rb_puts(rb, rb->lines, col, text);
}

int rb_strdel(RectBuf *rb, int col) {
    if (!rb) return 0;
    if (col < 0 || col >= rb->width) return rb->lines;
    for (int l = 0; l < rb->lines; l++) {
        char *t = rb->text[l];
        // Only a run that begins exactly at col is erased; one that merely passes through the
        // column is kept.
        if (t[col] == ' ' || (col > 0 && t[col - 1] != ' ')) continue;
        for (int k = col; k < rb->width && t[k] != ' '; k++) t[k] = ' ';
    }
    return rb->lines;
}

int rb_push(RectBuf *rb, int col, int n) {
    if (!rb || col < 0) return 0;
    for (int l = 0; l < rb->lines; l++) {
        int c = col;
        // A word that covers col from further left is not split: the blanks go in after its end.
        if (c > 0 && c < rb->width && rb->text[l][c] != ' ' && rb->text[l][c - 1] != ' ')
            while (c < rb->width && rb->text[l][c] != ' ') c++;
        if (c < rb->width && !rb_inscn(rb, l, c, ' ', n)) return 0;
    }
    return 1;
}

int rb_getc(const RectBuf *rb, int line, int col) {
    if (!rb || line < 0 || line >= rb->lines || col < 0 || col >= rb->width) return 0;
    return static_cast<unsigned char>(rb->text[line][col]);
}

const char *rb_gets(const RectBuf *rb, int line, int col) {
    if (!rb || line < 0 || line >= rb->lines || col < 0 || col >= rb->width) return nullptr;
    return rb->text[line] + col;
}
