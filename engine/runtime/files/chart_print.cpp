// Chart layout and chunked printing.
#include <rulix/chart_print.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <rulix/chart_text.h>
#include <rulix/rulix_logio.h>
#include <vukdev/hash.h>

// Lays out a chart as rows of text, prints it in chunks, and lets callers edit the chart through
// that text. print_rulix gives each stream field a row in one shared character grid and registers
// every shown sync at one column, so a sync has the same column in all rows. Whenever space is
// needed, insertCols widens all rows, the tick line, the label buffers and the recorded columns
// together. lf_print_rulix then cuts the finished grid into chunks of limited width. The editing
// functions change the chart first and then redraw the affected spans with update_token, which
// needs the syncs on both sides to be registered.
struct RulixSyncRec {
    int col;
    RObj sync;
};

struct RulixDisplayRow {
    int stream;
    int field;
    std::string heading;
};

// One laid-out chart. It owns the buffers, the records and the hash, but self and pvlist are
// borrowed and the destructor leaves them alone. A record's col, the '+' in the tick line and the
// bars in the rows must agree, so columns are moved only through insertCols.
struct RulixDisplay {
    Rulix_This_Struct *self = nullptr;
    const unsigned char *pvlist = nullptr;
    int spacing = 0;
    std::vector<RulixDisplayRow> rows;
    RectBuf *grid = nullptr;  // rows, then the tick line
    RectBuf *numbers = nullptr;
    RectBuf *pointers = nullptr;
    int ncols = 0;
    int show_numbers = 0;
    // This vector owns the records; by_sync only points at them.
    std::vector<RulixSyncRec *> recs;  // every registered sync
    Hash *by_sync = nullptr;           // sync number -> record
    bool failed = false;

    // The tick line follows the last row, so its line number equals the row count.
    int tick() const { return static_cast<int>(rows.size()); }
    ~RulixDisplay() {
        rb_free(grid);
        rb_free(numbers);
        rb_free(pointers);
        for (auto *r : recs) delete r;
        hashDelete(by_sync, 0, 0);
    }

    // The key is the absolute sync number, so a lookup works only while a sync has the number it
    // was registered under.
    RulixSyncRec *find(RObj x) const {
        return static_cast<RulixSyncRec *>(hashLookupInt(by_sync, absoluteSyncNum(self, x)));
    }
    RulixSyncRec *atCol(int col) const {
        for (auto *r : recs)
            if (r->col == col) return r;
        return nullptr;
    }
    // The record enters recs before the hash insert, so the destructor still frees it when a later
    // step fails.
    bool add(RObj x, int col) {
        RulixSyncRec *r = new (std::nothrow) RulixSyncRec{col, x};
        if (!r) return false;
        recs.push_back(r);
        if (!hashInsertInt(by_sync, absoluteSyncNum(self, x), r)) return false;
        if (!rb_putc(grid, tick(), col, '+')) return false;
        return true;
    }

    // Inserts n columns at pos: blanks in row `row`, and in every other row at
    // its first blank or bar at or after pos, so that no token text is cut.
    bool insertCols(int row, int pos, int n) {
        if (n <= 0) return true;
        for (int r = 0; r < tick(); r++) {
            int q = pos;
            if (r != row) {
                for (;; q++) {
                    int c = rb_getc(grid, r, q);
                    if (c == 0 || c == '|') break;
                    // A blank between two apostrophes counts as token text, so the search goes on
                    // past it.
                    if (c == ' ' &&
                        !(rb_getc(grid, r, q - 1) == '\'' && rb_getc(grid, r, q + 1) == '\''))
                        break;
                }
            }
            if (!rb_inscn(grid, r, q, ' ', n)) return false;
        }
        // The tick line is opened exactly at pos, so a '+' standing there moves together with its
        // record below.
        if (!rb_inscn(grid, tick(), pos, '-', n)) return false;
        if (numbers && !rb_push(numbers, pos, n)) return false;
        if (pointers && !rb_push(pointers, pos, n)) return false;
        for (auto *r : recs)
            if (r->col >= pos) r->col += n;
        ncols += n;
        return true;
    }

    bool putText(int row, int col, const char *text) { return rb_puts(grid, row, col, text) != 0; }
    bool bar(int row, int col) { return rb_putc(grid, row, col, '|') != 0; }
};

namespace {

bool interrupted(Rulix_This_Struct *self) {
    return checkInterrupt(self) != 0;
}

// The text of the token directly left of sync x in s, or "".
std::string tokenBefore(Rulix_This_Struct *self, int s, int f, RObj x) {
    RObj o = rxLeftOf(self, x, s);
    // A sync directly to the left means there is no token in this interval; the empty text then
    // takes no space in the row.
    if (!o || rxIsSync(o)) return std::string();
    char text[RULIX_VALUE_TEXT];
    field_value(s, TFLDS(o), f, text, sizeof text);
    return text;
}

// Places the sync x (of row r's stream, after the sync at column prev) at a
// column at least `need`, consistent with the chart order of the syncs
// registered between prev and limit. Returns its column, -1 on failure.
int placeSync(RulixDisplay *d, int r, RObj x, int prev, int limit, int need) {
    Rulix_This_Struct *self = d->self;
    // An already registered sync keeps its column unless the text before it needs more room. The
    // columns are then inserted at the sync itself, which moves it to exactly `need` and carries
    // everything right of it along.
    if (RulixSyncRec *rec = d->find(x)) {
        if (rec->col < need && !d->insertCols(r, rec->col, need - rec->col)) return -1;
        return rec->col;
    }
    // The new column only grows in the loop below: each registered sync that lies left of x in the
    // chart and at or beyond col pushes col to one past it. The order of recs therefore does not
    // matter.
    int col = need > prev + 1 ? need : prev + 1;
    for (auto *y : d->recs)
        if (y->col > prev && y->col < limit && y->col >= col && visleft(self, y->sync, x))
            col = y->col + 1;
    // Registered syncs that must stay right of x but stand at or left of its
    // column are pushed right.
    int first_right = -1;
    // There is no check against limit here, so the next registered sync is pushed as well when the
    // new column reaches it.
    for (auto *y : d->recs)
        if (y->col > prev && y->col <= col && !visleft(self, y->sync, x))
            if (first_right < 0 || y->col < first_right) first_right = y->col;
    // Moves the leftmost such sync to col + 1. With col 5 and that sync at 3, three columns go in
    // at 3 and it lands on 6, leaving 5 free for x.
    if (first_right >= 0 && !d->insertCols(r, first_right, col - first_right + 1)) return -1;
    if (!d->add(x, col)) return -1;
    return col;
}

// Walks the stream from one registered sync to the next and places the unregistered syncs found in
// between. c is registered at every turn, since it starts at the left boundary and then takes the
// value of next, so find(c) has a record. A null sync before the right boundary makes the layout
// fail.
bool addTokens(RulixDisplay *d, int r) {
    Rulix_This_Struct *self = d->self;
    const int s = d->rows[r].stream, f = d->rows[r].field;
    RObj rb = self->chart->right_boundary;
    RObj c = self->chart->left_boundary;
    while (c && c != rb) {
        if (interrupted(self)) return false;
        // The next registered sync d of s, and the syncs before it.
        std::vector<RObj> between;
        RObj next = VRSYNC(self, c, s);
        while (next && next != rb && !d->find(next)) {
            between.push_back(next);
            next = VRSYNC(self, next, s);
        }
        if (!next) return false;
        // The registered end sync goes through the same loop, so the last token of the interval
        // also gets its text, its room and its bar.
        between.push_back(next);
        int prev = d->find(c)->col;
        for (RObj x : between) {
            std::string text = tokenBefore(self, s, f, x);
            // With prev 0, spacing 1 and the text "ab", need is 5: blanks at 1 and 4, text at 2
            // and 3, bar at 5. Without text the sync may stand directly after prev.
            int need = prev + 1 +
                       (text.empty() ? 0 : d->spacing + static_cast<int>(text.size()) + d->spacing);
            // Read again for each x, because placing the previous one may have moved the end sync.
            int limit = d->find(next)->col;
            // Columns only move right of prev, so prev stays valid.
            int col = placeSync(d, r, x, prev, limit, need);
            if (col < 0) return false;
            if (!text.empty() && !d->putText(r, prev + 1 + d->spacing, text.c_str())) return false;
            if (!d->bar(r, col)) return false;
            prev = col;
        }
        c = next;
    }
    return true;
}

// Shows one duration sum for each interval between syncs that are already registered. Unregistered
// syncs of the stream are passed over and get no column, so the rows that define the columns have
// to be laid out first.
bool addTimeTokens(RulixDisplay *d, int r) {
    Rulix_This_Struct *self = d->self;
    const int s = d->rows[r].stream;
    RObj rb = self->chart->right_boundary;
    RObj c = self->chart->left_boundary;
    while (c && c != rb) {
        if (interrupted(self)) return false;
        int64_t sum = 0;
        // Separates an interval whose tokens add up to 0, which prints "0", from one without
        // tokens, which stays blank.
        bool any = false;
        RObj o = rxRightOf(self, c, s);
        RObj next = nullptr;
        while (o) {
            if (rxIsSync(o)) {
                if (o == rb || d->find(o)) {
                    next = o;
                    break;
                }
            } else {
                sum += rulixTokenDuration(self, s, o);
                any = true;
            }
            o = rxRightOf(self, o, s);
        }
        if (!next) return false;
        int prev = d->find(c)->col;
        std::string text = any ? std::to_string(static_cast<long long>(sum)) : std::string();
        int need =
            prev + 1 + (text.empty() ? 0 : d->spacing + static_cast<int>(text.size()) + d->spacing);
        RulixSyncRec *nr = d->find(next);
        // insertCols updates the record that nr points to, so nr->col is the new column when the
        // bar is drawn below.
        if (nr->col < need && !d->insertCols(r, nr->col, need - nr->col)) return false;
        prev = d->find(c)->col;
        if (!text.empty() && !d->putText(r, prev + 1 + d->spacing, text.c_str())) return false;
        if (!d->bar(r, nr->col)) return false;
        c = next;
    }
    return true;
}

// Puts a blank between bars in neighbouring columns. The second bar moves one to the right, and
// ncols is read again on each turn because the insertion makes it grow.
bool spaceSyncs(RulixDisplay *d, int r) {
    for (int col = 1; col < d->ncols; col++)
        if (rb_getc(d->grid, r, col) == '|' && rb_getc(d->grid, r, col - 1) == '|')
            if (!d->insertCols(r, col, 1)) return false;
    return true;
}

// Cut points of a grid row: a bar, a blank from which the next non-blank
// character is a bar, and the end.
bool rowCut(const RulixDisplay *d, int r, int col) {
    if (col >= d->ncols) return true;
    for (int k = col; k < d->ncols; k++) {
        int c = rb_getc(d->grid, r, k);
        if (c == '|') return true;
        if (c != ' ') return false;
    }
    return true;
}

// The same idea for number and pointer lines, which have no bars: a cut is allowed on a blank or
// at the start of a label, and always from `end` on, which stops the callers' searches.
bool lineCut(const RectBuf *b, int line, int col, int end) {
    if (col >= end) return true;
    return rb_getc(b, line, col) == ' ' || col == 0 || rb_getc(b, line, col - 1) == ' ';
}

std::string slice(const RectBuf *b, int line, int from, int to) {
    std::string s;
    for (int k = from; k < to; k++) {
        int c = rb_getc(b, line, k);
        // Positions for which the buffer yields no character become blanks, so the result always
        // has to - from characters.
        s += c ? static_cast<char>(c) : ' ';
    }
    return s;
}

}  // namespace

void close_ddisp(RulixDisplay *d) {
    delete d;
}

int rulixDisplayColumns(const RulixDisplay *d) {
    return d ? d->ncols : 0;
}

int rulixDisplayHeadingWidth(const RulixDisplay *d) {
    size_t w = 0;
    for (const auto &row : d->rows) {
        // Field rows are printed with one leading blank, hence the extra 1. The final 2 leaves
        // room for the colon and at least one blank, so a longest heading of 4 characters gives a
        // width of 6.
        size_t n = row.heading.size() + (row.field ? 1 : 0);
        if (n > w) w = n;
    }
    return static_cast<int>(w) + 2;
}

// Builds the display, or returns null when an argument is missing, memory runs out, a walk through
// the chart fails or the user interrupts. Stream, field and heading are copied into the rows, so
// the list may be freed afterwards, while self must outlive the display.
RulixDisplay *print_rulix(Rulix_This_Struct *self, const StreamList *list, int show_numbers,
                          int time_sums, const unsigned char *pvlist, int spacing,
                          int space_syncs) {
    if (!self || !list) return nullptr;
    RulixDisplay *d = new (std::nothrow) RulixDisplay();
    if (!d) return nullptr;
    try {
        d->self = self;
        d->pvlist = pvlist;
        d->spacing = spacing < 0 ? 0 : spacing;
        d->show_numbers = show_numbers;
        for (int i = 0; i < list->count; i++)
            for (int k = 0; k < list->entries[i].nfields; k++) {
                int s = list->entries[i].stream, f = list->entries[i].fields[k];
                d->rows.push_back(
                    {s, f, f == 0 ? std::string(streamName(s)) : std::string(field_name(s, f))});
            }
        d->by_sync = hashNew(347, 0, 1);
        d->grid = rb_alloc(d->tick() + 1, 0);
        if (show_numbers) d->numbers = rb_alloc(1, 0);
        if (pvlist_size(pvlist) > 0) d->pointers = rb_alloc(1, 0);
        if (!d->by_sync || !d->grid || (show_numbers && !d->numbers) ||
            (pvlist_size(pvlist) > 0 && !d->pointers))
            throw std::bad_alloc();
        // The smallest grid holds the two boundary bars with the spacing between them; spacing 1
        // gives 3 columns, with bars at 0 and 2.
        d->ncols = d->spacing + 2;
        for (int r = 0; r < d->tick(); r++)
            if (!rb_inscn(d->grid, r, 0, ' ', d->ncols)) throw std::bad_alloc();
        if (!rb_inscn(d->grid, d->tick(), 0, '-', d->ncols)) throw std::bad_alloc();
        // Both boundaries must be registered before any row is filled, because the row walks start
        // at the left one and end at the right one.
        if (!d->add(self->chart->left_boundary, 0) ||
            !d->add(self->chart->right_boundary, d->ncols - 1))
            throw std::bad_alloc();
        for (int r = 0; r < d->tick(); r++) {
            d->bar(r, 0);
            d->bar(r, d->ncols - 1);
        }
        // Rows are filled in two passes but keep their places on the page. With time_sums the
        // untimed rows come first, as the sums need their columns; otherwise the timed rows come
        // first and set the columns for the others.
        std::vector<int> order;
        for (int pass = 0; pass < 2; pass++)
            for (int r = 0; r < d->tick(); r++) {
                bool timed = vstmtbl[d->rows[r].stream].time_stream != 0;
                if ((pass == 0) == (time_sums ? !timed : timed)) order.push_back(r);
            }
        for (int r : order) {
            bool timed = vstmtbl[d->rows[r].stream].time_stream != 0;
            bool ok = time_sums && timed ? addTimeTokens(d, r) : addTokens(d, r);
            if (ok && space_syncs) ok = spaceSyncs(d, r);
            if (!ok) {
                delete d;
                return nullptr;
            }
        }
        // Numbers and pointer names are added only after all rows are laid out, when the columns
        // no longer move.
        if (show_numbers) {
            for (int col = 0; col < d->ncols; col++) {
                if (rb_getc(d->grid, d->tick(), col) != '+') continue;
                RulixSyncRec *rec = d->atCol(col);
                if (!rec) continue;
                char num[16];
                std::snprintf(num, sizeof num, "%i", absoluteSyncNum(self, rec->sync));
                if (!rb_stradd(d->numbers, col, num)) throw std::bad_alloc();
            }
        }
        for (int i = 0; i < pvlist_size(pvlist); i++) {
            RObj x = pvlist_val(self, pvlist, i);
            const char *name = pvlist_name(self, pvlist, i);
            // A pointer whose value is not a sync shown in the display is skipped.
            RulixSyncRec *rec = x ? d->find(x) : nullptr;
            if (rec && name && name[0] && !rb_stradd(d->pointers, rec->col, name))
                throw std::bad_alloc();
        }
        return d;
    } catch (const std::bad_alloc &) {
        delete d;
        return nullptr;
    }
}

// Prints the columns from a on and returns the column where the next chunk starts, or -1 on an
// interrupt or a failed write. h is the heading width and is taken off the line width w.
int lf_print_rulix_chunk(Rulix_This_Struct *self, int lf, RulixDisplay *d, int h, const char *blank,
                         int a, int w) {
    if (interrupted(self)) return -1;
    // A width that leaves no room beside the headings would never advance:
    // give every chunk at least 10 columns.
    int room = w - h < 10 ? 10 : w - h;
    int e = a + room;
    if (e > d->ncols) e = d->ncols;
    int end = -1;
    // Takes the rightmost cut of one line in the range from a + 1 to e and keeps the smallest of
    // these as end. Rows whose last cuts are at 60 and 66 give 60. A line without a cut in the
    // range does not count here; its text is later printed on to its next cut.
    auto consider = [&](auto cut) {
        int best = -1;
        for (int col = e; col > a; col--)
            if (cut(col)) {
                best = col;
                break;
            }
        if (best >= 0 && (end < 0 || best < end)) end = best;
    };
    for (int r = 0; r < d->tick(); r++) consider([&](int col) { return rowCut(d, r, col); });
    RectBuf *extra[2] = {d->numbers, d->pointers};
    for (RectBuf *b : extra) {
        if (!b) continue;
        int width = rb_width(b) > d->ncols ? rb_width(b) : d->ncols;
        for (int l = 0; l < rb_lines(b); l++)
            consider([&](int col) { return lineCut(b, l, col, width); });
    }
    if (end < 0) end = e;
    auto firstCut = [&](int r, int from) {
        for (int col = from; col < d->ncols; col++)
            if (rowCut(d, r, col)) return col;
        return d->ncols;
    };
    // Includes the bar at the cut, so the chunk closes with it; the next chunk can start with the
    // same bar.
    auto upto = [&](int col) { return col < d->ncols ? col + 1 : d->ncols; };
    for (int r = 0; r < d->tick(); r++) {
        const RulixDisplayRow &row = d->rows[r];
        std::string line = row.field ? " " : "";
        line += row.heading + ":";
        while (static_cast<int>(line.size()) < h) line += ' ';
        // When a text reaches over column a, its tail was printed by the previous chunk. The row
        // then starts at its first cut, and blanks fill the gap to keep the columns aligned.
        int from = firstCut(r, a);
        int to = upto(firstCut(r, end));
        line += std::string(from > a ? from - a : 0, ' ');
        if (to > from) line += slice(d->grid, r, from, to);
        line += '\n';
        if (!vf_puts(self, lf, line.c_str(), 1)) return -1;
    }
    // The tick line is printed above each label buffer, and not at all when there are neither
    // numbers nor pointers.
    for (RectBuf *b : extra) {
        if (!b) continue;
        std::string tick = std::string(blank) + slice(d->grid, d->tick(), a, upto(end)) + "\n";
        if (!vf_puts(self, lf, tick.c_str(), 1)) return -1;
        int width = rb_width(b) > d->ncols ? rb_width(b) : d->ncols;
        for (int l = 0; l < rb_lines(b); l++) {
            // Both ends move right to a cut: a label crossing the end is printed whole here, and
            // the next chunk skips its remainder.
            int from = a, to = end;
            while (!lineCut(b, l, from, width)) from++;
            while (!lineCut(b, l, to, width)) to++;
            std::string part = slice(b, l, from, to);
            if (part.find_first_not_of(' ') == std::string::npos) continue;
            std::string text = std::string(blank) + std::string(from - a, ' ') + part + "\n";
            if (!vf_puts(self, lf, text.c_str(), 1)) return -1;
        }
    }
    if (!vf_puts(self, lf, "\n", 1)) return -1;
    // The next chunk starts at a tick, so its left edge is a sync. Requiring col > a keeps the
    // print moving forward.
    for (int col = end; col < d->ncols; col++)
        if (col > a && rb_getc(d->grid, d->tick(), col) == '+') return col;
    return end > a ? end : e;
}

// Returns 0 when the stream list, the layout or memory fails. A negative result from a chunk ends
// the printing early but still returns 1.
int lf_print_rulix(Rulix_This_Struct *self, int lf, RObj, RObj, const unsigned char *spec,
                   int show_numbers, int time_sums, const unsigned char *pvlist, int spacing,
                   int space_syncs, int width) {
    StreamList list;
    if (!fill_stream_list(self, &list, spec)) return 0;
    RulixDisplay *d =
        print_rulix(self, &list, show_numbers, time_sums, pvlist, spacing, space_syncs);
    free_stream_list(&list);
    if (!d) return 0;
    if (width <= 0) width = 77;
    int result = 1;
    try {
        int h = rulixDisplayHeadingWidth(d);
        std::string blank(h, ' ');
        int start = 0;
        while (start < d->ncols) {
            int next = lf_print_rulix_chunk(self, lf, d, h, blank.c_str(), start, width);
            if (next < 0) break;
            if (next <= start) next = start + 1;  // always move on
            start = next;
        }
    } catch (const std::bad_alloc &) {
        result = 0;
    }
    close_ddisp(d);
    return result;
}

SyncMark num_to_sync(Rulix_This_Struct *self, RulixDisplay *d, int number) {
    if (!d) return nullptr;
    for (auto *r : d->recs)
        if (absoluteSyncNum(self, r->sync) == number) return r->sync;
    return nullptr;
}

// Finds the nearest registered sync at or left of col: with syncs at 0, 5 and 9, column 7 gives
// the one at 5.
SyncMark find_sync(RulixDisplay *d, int col) {
    if (!d) return nullptr;
    RulixSyncRec *best = nullptr;
    for (auto *r : d->recs)
        if (r->col <= col && (!best || r->col > best->col)) best = r;
    return best ? best->sync : nullptr;
}

int find_off(RulixDisplay *d, SyncMark x) {
    if (!d || !x) return -1;
    RulixSyncRec *r = d->find(x);
    return r ? r->col : -1;
}

// ---- editing through the display ------------------------------------------

namespace {

bool validRow(const RulixDisplay *d, int r) {
    return d && r >= 0 && r < d->tick();
}

// The column of the bar at or left of col in row r, or -1.
int markAtOrLeft(const RulixDisplay *d, int r, int col) {
    if (col >= d->ncols) col = d->ncols - 1;
    for (int c = col; c >= 0; c--)
        if (rb_getc(d->grid, r, c) == '|') return c;
    return -1;
}

int markRight(const RulixDisplay *d, int r, int col) {
    for (int c = col + 1; c < d->ncols; c++)
        if (rb_getc(d->grid, r, c) == '|') return c;
    return -1;
}

bool shownInAnyRow(const RulixDisplay *d, int col) {
    for (int r = 0; r < d->tick(); r++)
        if (rb_getc(d->grid, r, col) == '|') return true;
    return false;
}

// Unregisters the sync at col. The grid keeps its width: the tick turns back into '-' and the
// labels go, but the column stays. The hash entry is removed first, since its key is computed from
// the sync in the record.
void dropRecord(RulixDisplay *d, int col) {
    for (size_t i = 0; i < d->recs.size(); i++) {
        RulixSyncRec *rec = d->recs[i];
        if (rec->col != col) continue;
        hashDeleteInt(d->by_sync, absoluteSyncNum(d->self, rec->sync), 0);
        delete rec;
        d->recs.erase(d->recs.begin() + static_cast<long>(i));
        break;
    }
    rb_putc(d->grid, d->tick(), col, '-');
    if (d->numbers) rb_strdel(d->numbers, col);
    if (d->pointers) rb_strdel(d->pointers, col);
}

// Removes the bar at col from every row of stream s; the column goes when
// no row shows a bar there any more.
void removeMark(RulixDisplay *d, int s, int col) {
    for (int r = 0; r < d->tick(); r++)
        if (d->rows[r].stream == s && rb_getc(d->grid, r, col) == '|')
            rb_putc(d->grid, r, col, ' ');
    if (!shownInAnyRow(d, col)) dropRecord(d, col);
}

// Writes text between the bars at columns l and r of row `row`, making
// room when it does not fit.
bool rewriteSpan(RulixDisplay *d, int row, int l, int r, const std::string &text) {
    for (int c = l + 1; c < r; c++) rb_putc(d->grid, row, c, ' ');
    if (text.empty()) return true;
    int need = l + 1 + d->spacing + static_cast<int>(text.size()) + d->spacing;
    if (need > r && !d->insertCols(row, r, need - r)) return false;
    return d->putText(row, l + 1 + d->spacing, text.c_str());
}

}  // namespace

const char *rulixDisplayRow(const RulixDisplay *d, int row) {
    return validRow(d, row) ? rb_gets(d->grid, row, 0) : nullptr;
}

// Redraws the token that ends at sync x in every row of stream s. It returns 0 when x or its left
// neighbour on s is not in the display.
int update_token(Rulix_This_Struct *self, RulixDisplay *d, int s, SyncMark x) {
    if (!d || !x || s < 0 || s >= rxN(self)) return 0;
    RulixSyncRec *xr = d->find(x);
    RObj left = VLSYNC(self, x, s);
    RulixSyncRec *lr = left ? d->find(left) : nullptr;
    if (!xr || !lr) return 0;
    for (int r = 0; r < d->tick(); r++) {
        if (d->rows[r].stream != s) continue;
        // The columns are taken from the records on each turn, because widening one row may have
        // moved the right bar for the next.
        if (!rewriteSpan(d, r, lr->col, d->find(x)->col, tokenBefore(self, s, d->rows[r].field, x)))
            return 0;
    }
    return 1;
}

// Equal columns delete the sync at that bar; a range deletes what lies between two bars. Both ends
// of a range snap left, so with bars at 0, 6, 12 and 18 the range 8 to 14 clears the span from 6
// to 12. A range inside a single token finds one bar twice and returns 0.
int rulix_erase(Rulix_This_Struct *self, RulixDisplay *d, int row, int col1, int col2) {
    if (!validRow(d, row)) return 0;
    const int s = d->rows[row].stream;
    if (col1 == col2) {
        if (rb_getc(d->grid, row, col1) != '|') return 0;
        RulixSyncRec *rec = d->atCol(col1);
        if (!rec || !can_del_sync(self, s, rec->sync)) return 0;
        // The right neighbour is fetched while the sync is still in the chart; the span ending
        // there is redrawn after the deletion.
        RObj right = VRSYNC(self, rec->sync, s);
        RObj x = rec->sync;
        removeMark(d, s, col1);  // before the sync may be freed
        del_sync(self, s, x);
        return right ? update_token(self, d, s, right) : 1;
    }
    if (col1 > col2) return 0;
    int ca = markAtOrLeft(d, row, col1), cb = markAtOrLeft(d, row, col2);
    if (ca < 0 || cb <= ca) return 0;
    RulixSyncRec *ra = d->atCol(ca), *rbr = d->atCol(cb);
    if (!ra || !rbr) return 0;
    // Only records between ca and cb can be dropped here, so ra and rbr stay valid for the call
    // below.
    for (int c = markRight(d, row, ca); c > 0 && c < cb; c = markRight(d, row, c))
        removeMark(d, s, c);
    del_two_point(self, s, ra->sync, rbr->sync);
    for (int r = 0; r < d->tick(); r++)
        if (d->rows[r].stream == s)
            for (int c = ca + 1; c < cb; c++) rb_putc(d->grid, r, c, ' ');
    return 1;
}

// Inserts a new sync into the row's stream at col, strictly between the two boundary columns, and
// redraws the tokens on both sides of it.
int place_sync(Rulix_This_Struct *self, RulixDisplay *d, int row, int col) {
    if (!validRow(d, row) || col <= 0 || col >= d->ncols - 1) return 0;
    const int s = d->rows[row].stream;
    if (rb_getc(d->grid, row, col) == '|') return 0;
    // Inside a token text (text on both sides): no place for a sync.
    if (rb_getc(d->grid, row, col) != ' ' && rb_getc(d->grid, row, col - 1) != ' ' &&
        rb_getc(d->grid, row, col - 1) != '|')
        return 0;
    int pl = markAtOrLeft(d, row, col), pr = markRight(d, row, col);
    RulixSyncRec *lrec = pl >= 0 ? d->atCol(pl) : nullptr, *rrec = pr >= 0 ? d->atCol(pr) : nullptr;
    if (!lrec || !rrec) return 0;
    // After the token's text the new sync goes left of the right bar, before
    // it right of the left bar.
    bool after_text = false;
    for (int c = pl + 1; c < col; c++)
        if (rb_getc(d->grid, row, c) != ' ') after_text = true;
    RObj y = after_text ? ins_sync(self, s, rrec->sync, 1) : ins_sync(self, s, lrec->sync, 0);
    // The chart may hand back a sync that is already shown; it has a column of its own, so nothing
    // is placed.
    if (!y || y == lrec->sync || y == rrec->sync || d->find(y)) return 0;
    // A '+' here belongs to a sync of another stream. It moves one column right, so that each
    // column keeps a single record for atCol to find.
    if (rb_getc(d->grid, d->tick(), col) == '+' && !d->insertCols(row, col, 1)) return 0;
    if (!d->add(y, col)) return 0;
    for (int r = 0; r < d->tick(); r++)
        if (d->rows[r].stream == s) d->bar(r, col);
    if (d->numbers) {
        char num[16];
        std::snprintf(num, sizeof num, "%i", absoluteSyncNum(self, y));
        rb_stradd(d->numbers, col, num);
    }
    // The new bar splits an old span in the rows of the stream, so both halves are rewritten:
    // first up to y, then from y to the next sync.
    update_token(self, d, s, y);
    RObj next = VRSYNC(self, y, s);
    if (next) update_token(self, d, s, next);
    return 1;
}

// The field is set through the sync at the bar at or left of col, and the redraw covers the token
// ending at that bar. A null value is refused.
int change_field(Rulix_This_Struct *self, RulixDisplay *d, int row, int col, const char *text,
                 const void *value) {
    if (!validRow(d, row) || !value) return 0;
    const int s = d->rows[row].stream, f = d->rows[row].field;
    int cb = markAtOrLeft(d, row, col);
    RulixSyncRec *rec = cb >= 0 ? d->atCol(cb) : nullptr;
    if (!rec || !set_fld_value(self, s, f, value, text, rec->sync)) return 0;
    return update_token(self, d, s, rec->sync);
}

// Inserts a token at the sync whose bar is at or left of col. The name must convert to a key
// before the chart is touched.
int insert_token(Rulix_This_Struct *self, RulixDisplay *d, int row, int col, const char *name,
                 const void *value) {
    if (!validRow(d, row) || !name) return 0;
    const int s = d->rows[row].stream;
    int cb = markAtOrLeft(d, row, col);
    RulixSyncRec *rec = cb >= 0 ? d->atCol(cb) : nullptr;
    unsigned char key[8];
    if (!rec || !rulixNameToKey(s, name, static_cast<int>(std::strlen(name)), key)) return 0;
    if (!ins_tok_named(self, s, key, name, rec->sync)) return 0;
    if (!update_token(self, d, s, rec->sync)) return 0;
    // In a field row the given value is set as a second step. If that step fails the result is 0,
    // although the token is already in the chart.
    if (d->rows[row].field != 0 && value) return change_field(self, d, row, col, nullptr, value);
    return 1;
}
