// A growable grid of characters for the chart display: lines of equal
// allocated width (a multiple of 96), blank where nothing was written.
#ifndef RULIX_CHARBUF_H
#define RULIX_CHARBUF_H

struct RectBuf {
    int lines;      // at least 1
    int width;      // allocated columns, multiple of 96
    int last_used;  // highest column written, -1 when none
    char **text;    // per line: width blanks (or text) and a NUL
};

RectBuf *rb_alloc(int lines, int min_width);
void rb_free(RectBuf *rb);
int rb_lines(const RectBuf *rb);
int rb_width(const RectBuf *rb);
int rb_putc(RectBuf *rb, int line, int col, char c);
int rb_insc(RectBuf *rb, int line, int col, char c);
int rb_inscn(RectBuf *rb, int line, int col, char fill, int n);
int rb_puts(RectBuf *rb, int line, int col, const char *text);
int rb_puts_v(RectBuf *rb, int line, int col, const char *text);
int rb_stradd(RectBuf *rb, int col, const char *text);
int rb_strdel(RectBuf *rb, int col);
int rb_push(RectBuf *rb, int col, int n);
int rb_getc(const RectBuf *rb, int line, int col);
const char *rb_gets(const RectBuf *rb, int line, int col);
int expand_lines(RectBuf *rb, int line);
int expand_cols(RectBuf *rb, int col);
void init_line(char *text, int n);

#endif
