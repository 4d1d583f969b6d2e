// Reading chart text from logical files, the read error reports, printing
// one stream, and the command-script save of the chart.
#include <rulix/chart_text.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include <rulix/chart_access.h>
#include <rulix/rulix_heap.h>
#include <rulix/rulix_logio.h>
#include <rulix/rulix_proc.h>
#include <vukdev/vukstring.h>

namespace {

// Takes an int so that the negative value read at end of input fails the test too; the digit loop
// in getbksl stops on it.
bool isOct(int c) {
    return c >= '0' && c <= '7';
}
// Gives 0 to 15 for a hex digit in either case, and -1 for everything else, a negative end of
// input included, so one call both tests and converts.
int hexVal(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Collects a word into a caller's buffer of size bytes, keeping one byte free for the closing NUL.
// With size 4, three characters fit; a fourth is dropped and sets too_long, so the reader can go
// on to the end of the word and reject it there.
struct NameBuf {
    char *buf;
    int size;
    int len = 0;
    bool too_long = false;
    void add(int c) {
        if (len < size - 1)
            buf[len++] = static_cast<char>(c);
        else
            too_long = true;
    }
    void end() { buf[len < size ? len : size - 1] = 0; }
};

// Decides whether a failed read may ask for the line again: lf must have cmdwin or pgmwin among
// its physical files. var_rderr gives up at once on any other file.
bool interactive(Rulix_This_Struct *self, int lf) {
    return logicalFileFindPhysical(self, lf, "cmdwin", 1, 0) ||
           logicalFileFindPhysical(self, lf, "pgmwin", 1, 0);
}

// The file that reports about a read of lf go to.
int reportFile(Rulix_This_Struct *self, int lf) {
    // Reads from command input are reported on command output, and reads from every other file on
    // program output.
    return lf == rulixBuiltinLF(self, LIO_CMDIN) ? rulixBuiltinLF(self, LIO_CMDOUT)
                                                 : rulixBuiltinLF(self, LIO_PGMOUT);
}

// The line the reader keeps for the program output goes there at the end
// of input, and is cleared.
void flushPending(Rulix_This_Struct *self, bool write) {
    // With write false the kept text is dropped unprinted. Either way the length and the first
    // byte are reset together, so the same text cannot come out twice.
    RulixInitState *in = self->init;
    if (!in) return;
    if (write && in->pending_text_len > 0) {
        int out = rulixBuiltinLF(self, LIO_PGMOUT);
        // Forces a terminator into the last byte, since vf_puts is given the text without its
        // length.
        in->pending_text[sizeof in->pending_text - 1] = 0;
        if (out >= 0) vf_puts(self, out, in->pending_text, 1);
    }
    in->pending_text[0] = 0;
    in->pending_text_len = 0;
}

// Eats the line feed left behind when a word ended at something else. For "12 " and a line feed,
// getnum stops at the blank; without this the next read would begin with an empty line. One
// character is looked at, so a second blank leaves the line feed in place.
void skipLineFeed(Rulix_This_Struct *self, int lf, int term) {
    if (term != '\n' && rulixPeekc(self, lf) == '\n') vf_getc(self, lf);
}

}  // namespace

// Reads what follows a backslash the caller has already consumed, and returns the character meant
// or a negative value at end of input. Where vf_literal_escapes holds for the file, the character
// after the backslash comes back unchanged.
int getbksl(Rulix_This_Struct *self, int lf) {
    int c = vf_getc(self, lf);
    if (c < 0 || vf_literal_escapes(self, lf)) return c;
    if (isOct(c)) {
        // Digits are taken for as long as they come, not just three. For 101 v goes 1, 8, 65,
        // which is 'A'.
        int v = c - '0';
        // Only the low byte counts: keeping to it, any run of digits fits.
        while (isOct(rulixPeekc(self, lf))) v = (v * 8 + (vf_getc(self, lf) - '0')) & 0xFF;
        return v;
    }
    if (c == 'x' || c == 'X') {
        // An x with no hex digit after it stands for itself. The digit is only peeked at, so the
        // character after the x stays unread.
        if (hexVal(rulixPeekc(self, lf)) < 0) return c;
        int v = 0;
        while (hexVal(rulixPeekc(self, lf)) >= 0) v = (v * 16 + hexVal(vf_getc(self, lf))) & 0xFF;
        return v;
    }
    switch (c) {
    case 'a':
        return 7;
    case 'b':
        return 8;
    case 'f':
        return 12;
    case 'n':
        return 10;
    case 'r':
        return 13;
    case 't':
        return 9;
    case 'v':
        return 11;
    }
    // Any other character stands for itself, which is how a quote, a blank or a backslash gets
    // into a name.
    return c;
}

// Reads one name of stream s. RT_END means nothing could be read, RT_EMPTY a line feed before any
// name, RT_BAD a broken quote or a name too long for buf. term holds the blank or line feed that
// ended the name, which is then already consumed; it stays 0 when no such character was read. Bad
// arguments also give RT_END, so callers treat them like end of input.
RulixTok rulixReadName(Rulix_This_Struct *self, int s, int lf, char *buf, int size) {
    RulixTok t{RT_END, 0, 0};
    if (!buf || size <= 1 || s < 0 || s >= rxN(self)) return t;
    const StreamTableStruct &st = vstmtbl[s];
    const int oq = static_cast<unsigned char>(st.open_quote);
    const int cq = static_cast<unsigned char>(st.close_quote);
    NameBuf nb{buf, size};
    buf[0] = 0;
    int c = vf_getc(self, lf);
    // In a single-letter stream one character is a whole name, and blanks are not skipped because
    // a blank can be a name. Longer names need quotes. The character after the name is left unread
    // and term stays 0, so a following line feed shows up as RT_EMPTY on the next call.
    if (st.single_letter) {
        if (c < 0) return t;
        if (c == '\n') {
            t.status = RT_EMPTY;
            t.term = '\n';
            return t;
        }
        if (c == oq) {
            if (rulixPeekc(self, lf) == '\n') {
                nb.add(c);  // an open quote at the line end is the quote itself
            } else {
                for (;;) {
                    c = vf_getc(self, lf);
                    if (c < 0) return t;
                    if (c == cq) break;
                    if (c == '\n') {
                        nb.end();
                        t.status = RT_BAD;
                        t.len = nb.len;
                        return t;
                    }
                    // An escaped character goes straight into the name without being compared with
                    // the quotes, so an escaped close quote does not end it.
                    if (c == '\\') c = getbksl(self, lf);
                    if (c < 0) return t;
                    nb.add(c);
                }
            }
        } else {
            if (c == '\\') c = getbksl(self, lf);
            if (c < 0) return t;
            nb.add(c);
        }
        nb.end();
        t.len = nb.len;
        t.status = nb.too_long ? RT_BAD : RT_NAME;
        return t;
    }
    while (c == ' ') c = vf_getc(self, lf);
    if (c < 0) return t;
    if (c == '\n') {
        t.status = RT_EMPTY;
        t.term = '\n';
        return t;
    }
    // Quotes may open and close inside a word: with ' as both quotes, a'b c'd gives the name "ab
    // cd". After an error the loop reads on to the end of the word, so the next read does not
    // start in the middle of it.
    bool quoted = false, bad = false;
    for (;;) {
        if (c < 0) break;
        if (!quoted && (c == ' ' || c == '\n')) {
            t.term = c;
            break;
        }
        // The order of these tests matters when both quotes are the same character: quoted then
        // decides whether it opens or closes. When they differ, an open quote met inside quotes
        // falls through to the last branch and becomes part of the name.
        if (c == oq && !quoted) {
            quoted = true;
        } else if (c == cq && quoted) {
            quoted = false;
        } else if (c == cq && oq != cq) {
            bad = true;  // a close quote outside quotes
        } else if (c == '\n') {
            bad = true;  // a line feed inside quotes
            t.term = c;
            break;
        } else {
            if (c == '\\') c = getbksl(self, lf);
            if (c < 0) break;
            nb.add(c);
        }
        c = vf_getc(self, lf);
    }
    nb.end();
    t.len = nb.len;
    // A quote still open when input ends also makes the name bad. An unquoted name cut off by end
    // of input is accepted, with term 0.
    t.status = bad || nb.too_long || quoted ? RT_BAD : RT_NAME;
    return t;
}

// Squeezes the result into one number: 0 for end of input or a bad name, otherwise the character
// that ended the name. A name with no terminator, as in a single-letter stream, returns its own
// last character, or a line feed if it is empty.
int gettok(Rulix_This_Struct *self, int s, int lf, char *buf, int size) {
    RulixTok t = rulixReadName(self, s, lf, buf, size);
    if (t.status == RT_END || t.status == RT_BAD) return 0;
    if (t.status == RT_EMPTY) return '\n';
    if (t.term) return t.term;
    return t.len > 0 ? static_cast<unsigned char>(buf[t.len - 1]) : '\n';
}

// Reads one blank-delimited word with no quotes or escapes, and returns the character that ended
// it. 0 means that input ended before any word; a word cut off by end of input reports a line feed
// instead, so its value is still used.
int getnum(Rulix_This_Struct *self, int lf, char *buf, int size) {
    if (!buf || size <= 1) return 0;
    int c = vf_getc(self, lf);
    while (c == ' ') c = vf_getc(self, lf);
    NameBuf nb{buf, size};
    while (c >= 0 && c != ' ' && c != '\n') {
        nb.add(c);
        c = vf_getc(self, lf);
    }
    nb.end();
    if (nb.too_long) buf[0] = 0;  // an over-long word is no number
    if (c < 0 && nb.len == 0) return 0;
    return c < 0 ? '\n' : c;
}

// Accepts an optional sign followed by digits alone. An empty text passes, which is why vrd_nvar
// also tests word[0].
int chk_itok(const char *text) {
    if (!text) return 0;
    if (*text == '+' || *text == '-') text++;
    for (; *text; text++)
        if (*text < '0' || *text > '9') return 0;
    return 1;
}

// Accepts an optional sign, digits and at most one point, which may come first but not last: ".5"
// passes, "5." and "1e3" do not. At least one digit is needed.
int chk_ftok(const char *text) {
    if (!text || !*text) return 0;
    if (*text == '+' || *text == '-') text++;
    int dots = 0, digits = 0;
    const char *last = nullptr;
    for (; *text; text++) {
        last = text;
        if (*text == '.') {
            if (++dots > 1) return 0;
        } else if (*text >= '0' && *text <= '9') {
            digits++;
        } else {
            return 0;
        }
    }
    if (last && *last == '.') return 0;
    return digits > 0 ? 1 : 0;
}

namespace {

// The value names of every symbol stream's key, sorted once for the whole
// process (the schema is constant): the index of the first value of each
// name, looked up by binary search rather than by comparing every name.
class KeyNames {
public:
    KeyNames() {
        for (int s = 0; s < stm::kCount; s++) {
            const FieldDescStruct &key = vstmtbl[s].fields[0];
            if ((key.kind != VK_SYM8 && key.kind != VK_SYM16) || !key.values) continue;
            std::vector<int> &v = m_sorted[s];
            for (int i = 0; i < key.nvalues; i++)
                if (key.values[i]) v.push_back(i);
            // Stability keeps equal names in index order, so the lower bound in find lands on the
            // smallest index. For the names b, a, b the sorted indices are 1, 0, 2, and looking up
            // b gives 0.
            std::stable_sort(v.begin(), v.end(), [&](int a, int b) {
                return std::strcmp(key.values[a], key.values[b]) < 0;
            });
        }
    }
    // The first index whose name is name, -1 when none.
    int find(int s, const char *name) const {
        const char *const *values = vstmtbl[s].fields[0].values;
        // A stream whose key is not a symbol has an empty list here, so the search ends at once
        // with -1 and values is not read.
        const std::vector<int> &v = m_sorted[s];
        auto at = std::lower_bound(v.begin(), v.end(), name, [&](int i, const char *n) {
            return std::strcmp(values[i], n) < 0;
        });
        return at != v.end() && std::strcmp(values[*at], name) == 0 ? *at : -1;
    }

private:
    std::vector<int> m_sorted[stm::kCount];
};

const KeyNames &keyNames() {
    // Built on the first call; the language makes that initialization happen once even when
    // several threads arrive together.
    static const KeyNames names;
    return names;
}

}  // namespace

// Turns a name into the key's binary value at the start of out, which must have room for 8 bytes;
// the rest stays zero. Returns 1 on success and 0 when the name does not fit the key's kind.
int rulixNameToKey(int s, const char *name, int len, unsigned char *out) {
    std::memset(out, 0, 8);
    const FieldDescStruct &key = vstmtbl[s].fields[0];
    // len counts the characters read, and an escape can put a NUL among them. strlen then stops
    // short, and the name is refused instead of being matched by its front part alone.
    bool plain = static_cast<int>(std::strlen(name)) == len;
    switch (key.kind) {
    case VK_SHORT:
    case VK_LONG: {
        int32_t v;
        // The word GAP stands for the undefined value of an integer key, so it has to be tested
        // before the digit check that would reject it.
        if (plain && std::strcmp(name, "GAP") == 0)
            v = key.kind == VK_SHORT ? RULIX_UNDEF_SHORT : RULIX_UNDEF_LONG;
        else if (!plain || !chk_itok(name))
            return 0;
        else
            v = static_cast<int32_t>(std::strtol(name, nullptr, 10));
        if (key.kind == VK_SHORT) {
            int16_t x = static_cast<int16_t>(v);
            std::memcpy(out, &x, 2);
        } else {
            std::memcpy(out, &v, 4);
        }
        return 1;
    }
    case VK_DOUBLE: {
        if (!plain || !chk_ftok(name)) return 0;
        double d = std::strtod(name, nullptr);
        std::memcpy(out, &d, 8);
        return 1;
    }
    case VK_SYM8:
    case VK_SYM16: {
        if (!plain || !key.values) return 0;
        int i = keyNames().find(s, name);
        if (i < 0) return 0;
        if (key.kind == VK_SYM8) {
            out[0] = static_cast<uint8_t>(i);
        } else {
            uint16_t v = static_cast<uint16_t>(i);
            std::memcpy(out, &v, 2);
        }
        return 1;
    }
    }
    return 0;
}

// Returns 0 in every case, whether or not there is a file to report to. The message is cut to fit
// 512 bytes.
int readErrorReport(Rulix_This_Struct *self, int lf, const char *label, const char *format, ...) {
    int out = reportFile(self, lf);
    if (out < 0) return 0;
    char msg[512];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(msg, sizeof msg, format, ap);
    va_end(ap);
    vf_printf(self, out, 1, "Error: %s: ", label ? label : "");
    // The formatted message goes out through vf_puts, not as a format, so a percent sign from the
    // input is printed as it is.
    vf_puts(self, out, msg, 1);
    return 0;
}

// Returns 1 when the caller must give up and 0 when the user has been asked for the line again, in
// which case the caller loops and reads afresh.
int var_rderr(Rulix_This_Struct *self, int lf, const char *offending) {
    if (!interactive(self, lf)) return 1;
    DynaBuf *b = logicalFileInputBuffer(self, lf);
    // The line is copied before vf_clrbuf discards the buffer. Its last character is dropped and
    // it is shown from the offending word on: for "3 x7 9" with x7 at fault the user sees "x7 9".
    // If the word is not found, perhaps because an escape changed it, the whole line is shown.
    std::string line = b && b->text ? std::string(b->text, b->length) : std::string();
    if (!line.empty()) line.pop_back();
    size_t at = offending && *offending ? line.find(offending) : std::string::npos;
    if (at != std::string::npos) line = line.substr(at);
    int out = reportFile(self, lf);
    if (out >= 0) vf_printf(self, out, 1, "Error in <%s>, re-enter:\n", line.c_str());
    vf_clrbuf(self, lf);
    return 0;
}

// Used when a read pushes one record per token: the user retypes the whole line, so the records
// already pushed from it must go, or its first tokens would be there twice.
int rlx_rderr(Rulix_This_Struct *self, int lf, const char *offending) {
    int r = var_rderr(self, lf, offending);
    if (r == 0) {
        void *bottom = getRulixStackVBot(self);
        if (bottom) freeRulixStackTo(self, bottom);
    }
    return r;
}

int rdtokverr(Rulix_This_Struct *self, int lf, int s, const char *offending) {
    char shown[75];
    lithex(offending ? offending : "", shown, sizeof shown);
    readErrorReport(
        self, lf, "RULIXIO", "\"%s\" is not a token name in stream \"%s\"", shown, streamName(s));
    return var_rderr(self, lf, offending);
}

// Makes control characters visible: a line feed becomes '\n' with its quotes. Codes 7 to 13 index
// esc directly, so 7 gives a and 13 gives r; the others print in hex.
char *lithex(const char *text, char *out, int size) {
    if (!out || size <= 0) return out;
    static const char esc[] = "abtnvfr";
    int pos = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text ? text : ""); *p;
         p++) {
        // The longest piece is six characters, such as '\x7f', plus the NUL, so stopping with
        // fewer than eight bytes left means no escape is cut in half. Long texts are silently
        // shortened.
        if (size - pos < 8) break;
        if (*p < 32 || *p == 127) {
            if (*p >= 7 && *p <= 13)
                pos += std::snprintf(out + pos, size - pos, "'\\%c'", esc[*p - 7]);
            else
                pos += std::snprintf(out + pos, size - pos, "'\\x%2x'", *p);
        } else {
            out[pos++] = static_cast<char>(*p);
        }
    }
    out[pos] = 0;
    return out;
}

// Reads one number into var. Returns 0 when done and 1 when the read is given up, with var
// unchanged in that case; a bad word is reported and, on an interactive file, asked for again.
int vrd_nvar(Rulix_This_Struct *self, int lf, VarStruct *var) {
    if (!var) return 1;
    char word[RULIX_NAME_MAX];
    for (;;) {
        int term = getnum(self, lf, word, sizeof word);
        // At the end of input there is nothing to re-enter from: asking again
        // would read the same end for ever.
        if (term == 0 || checkInterrupt(self)) {
            // At end of input the kept program output is printed; after an interrupt it is thrown
            // away.
            flushPending(self, term == 0);
            return 1;
        }
        const char *msg = nullptr;
        switch (var->kind) {
        case VK_SHORT:
            if (chk_itok(word) && word[0])
                var->sval = static_cast<int16_t>(std::strtol(word, nullptr, 10));
            else
                msg = "\"%s\" is not an integer";
            break;
        case VK_LONG:
            if (chk_itok(word) && word[0])
                var->value.l = static_cast<int32_t>(std::strtol(word, nullptr, 10));
            else
                msg = "\"%s\" is not an long integer (longint)";
            break;
        case VK_DOUBLE:
            if (chk_ftok(word))
                var->value.d = std::strtod(word, nullptr);
            else
                msg = "\"%s\" is not a float";
            break;
        default:
            break;
        }
        if (msg) {
            char shown[75];
            readErrorReport(self, lf, "RULIXIO", msg, lithex(word, shown, sizeof shown));
            if (var_rderr(self, lf, word)) return 1;
            continue;
        }
        skipLineFeed(self, lf, term);
        return 0;
    }
}

// Reads one token name into a token variable, whose kind is its stream number. Unlike vrd_rulix it
// passes over empty lines and waits for a name.
int vrd_tvar(Rulix_This_Struct *self, int lf, VarStruct *var) {
    if (!var || var->kind < 0 || var->kind >= rxN(self)) return 1;
    int s = var->kind;
    char name[RULIX_NAME_MAX];
    for (;;) {
        RulixTok t = rulixReadName(self, s, lf, name, sizeof name);
        if (t.status == RT_END || checkInterrupt(self)) {
            flushPending(self, false);
            return 1;
        }
        if (t.status == RT_EMPTY) continue;
        unsigned char value[8];
        if (t.status == RT_BAD || !rulixNameToKey(s, name, t.len, value)) {
            if (rdtokverr(self, lf, s, name)) return 1;
            continue;
        }
        vinitflds(self, s, rxTokenVarArea(var), value);
        skipLineFeed(self, lf, t.term);
        return 0;
    }
}

// Undoes an unfinished vrd_rulix. The records above the bottom are freed first and the bottom
// itself is popped after them; if the current bottom is not a restore record, nothing is touched.
void rulixDiscardRead(Rulix_This_Struct *self) {
    RulixChartState *cs = self->chart;
    unsigned char *bottom = cs->vbot;
    if (!bottom || *bottom != RSK_BOTTOM_RESTORE) return;
    freeRulixStackTo(self, bottom);
    bspop_vbot(self);
}

// Reads a line of token names and leaves one record per token on the run-time stack, above the
// bottom pushed here. On 0 the records and that bottom remain for the caller; on 1 both have been
// removed.
int vrd_rulix(Rulix_This_Struct *self, int lf, int s) {
    if (s < 0 || s >= rxN(self)) return 1;
    RulixChartState *cs = self->chart;
    bspush_vbot(self);
    const FieldDescStruct &key = vstmtbl[s].fields[0];
    int width = key.width;
    char name[RULIX_NAME_MAX];
    for (;;) {
        RulixTok t = rulixReadName(self, s, lf, name, sizeof name);
        if (t.status == RT_END || checkInterrupt(self)) {
            flushPending(self, false);
            rulixDiscardRead(self);
            return 1;
        }
        // The line feed ends the list. For "a b" with a blank before the line feed, b ends at the
        // blank and the next read arrives here; without that blank, the test of t.term after the
        // push ends the loop.
        if (t.status == RT_EMPTY) return 0;
        unsigned char value[8];
        if (t.status == RT_BAD || !rulixNameToKey(s, name, t.len, value)) {
            char shown[75];
            readErrorReport(self,
                            lf,
                            "RULIXIO",
                            "\"%s\" is not a token name",
                            lithex(name, shown, sizeof shown));
            if (rlx_rderr(self, lf, name)) {
                rulixDiscardRead(self);
                return 1;
            }
            continue;
        }
        // The value sits right behind the header, so the record is the header size plus the key's
        // width.
        RulixVarRec *v = static_cast<RulixVarRec *>(pushRulixStack(self, cs->rec_varhdr + width));
        v->kind = RSK_VARIABLE;
        v->var_kind = key.kind;
        v->length = width;
        v->address = nullptr;  // a value read, not a saved variable
        std::memcpy(reinterpret_cast<unsigned char *>(v) + cs->rec_varhdr, value, width);
        if (t.term == '\n') return 0;
    }
}

char *disptok(const unsigned char *area, int s, int f, char *buf, int size) {
    return field_text(s, area, f, buf, size, FieldTextMode::Plain);
}

// Prints field f of the tokens of stream s from sync a up to b, or up to the right boundary if b
// is not met. cur stays on syncs: a token found to the right is printed and then stepped over.
void vprt_strm(Rulix_This_Struct *self, int lf, RObj a, RObj b, int s, int f, const char *sep) {
    if (!a || s < 0 || s >= rxN(self) || f < 0 || f >= vstmtbl[s].field_count) return;
    if (!sep) sep = "";
    RObj rb = self->chart->right_boundary;
    char text[RULIX_VALUE_TEXT];
    RObj cur = a;
    while (cur && cur != b && cur != rb) {
        RObj o = rxRightOf(self, cur, s);
        if (!o) break;
        if (!rxIsSync(o)) {
            disptok(TFLDS(o), s, f, text, sizeof text);
            if (text[0] == '\\') cleanLiteral(text, 0, 0);
            vf_puts(self, lf, text, 1);
            vf_puts(self, lf, sep, 1);
            o = rxRightOf(self, o, s);
        }
        cur = o;
    }
    size_t n = std::strlen(sep);
    // Backs over the separator after the last value and blanks it out: for ", " the tail is two
    // backspaces and two blanks.
    std::string tail(n, '\b');
    tail.append(n, ' ');
    if (n) vf_puts(self, lf, tail.c_str(), 1);
}

// ---- command-script save ------------------------------------------------

namespace {

// Builds the script as text. cur[s] is the sync up to which stream s has been written, and the
// script's own pointer ^_name follows it, so each new piece continues where the last one ended.
struct ScriptWriter {
    Rulix_This_Struct *self;
    std::vector<RObj> cur;
    std::string text;  // the whole script, written only once it is known to run back

    void out(const std::string &piece) { text += piece; }
    const char *name(int s) const { return streamName(s); }

    // A token's key as script text: numbers bare, names quoted.
    std::string keyText(int s, RObj tok) const {
        char text[RULIX_VALUE_TEXT];
        disptok(TFLDS(tok), s, 0, text, sizeof text);
        int16_t k = vstmtbl[s].fields[0].kind;
        // An undefined integer key is not a number the script could state bare, so it takes the
        // quoted form below.
        bool number = (k == VK_SHORT || k == VK_LONG || k == VK_DOUBLE) &&
                      !(k == VK_SHORT && rulixGetField(s, 0, TFLDS(tok)) == RULIX_UNDEF_SHORT) &&
                      !(k == VK_LONG && rulixGetField(s, 0, TFLDS(tok)) == RULIX_UNDEF_LONG);
        if (number) return std::string(text) + " ";
        std::string q = "'";
        for (const char *c = text; *c; c++) {
            // Quotes and backslashes are escaped so that the key reads back unchanged: it's
            // becomes 'it\'s'.
            if (*c == '\'' || *c == '\\') q += '\\';
            if (*c == '\n') {
                q += "\\n";
                continue;
            }
            q += *c;
        }
        return q + "' ";
    }

    // Objects of s between the syncs from and to. Every sync after `from` is
    // made by an insertion that ends at a new sync; with an origin the last
    // insertion ends at the origin's sync (`to`) instead.
    void prstuff(int s, RObj from, RObj to, const char *origin) {
        // open is true while an insertion has been started and not yet closed. For stream phone, a
        // token a and then a sync give: rulix insert [%phone 'a' !^_phone ] ^_phone... on one
        // line.
        bool open = false;
        RObj o = rxRightOf(self, from, s);
        const std::string ins = std::string("\nrulix insert [%") + name(s) + " ";
        const std::string var = std::string("^_") + name(s);
        while (o) {
            if (!rxIsSync(o)) {
                if (!open) out(ins);
                open = true;
                out(keyText(s, o));
                o = rxRightOf(self, o, s);
                continue;
            }
            if (o == to && origin) break;
            if (!open) out(ins);
            out("!" + var + " ] " + var + "...");
            open = false;
            if (o == to) break;
            o = rxRightOf(self, o, s);
        }
        // With origin right, the last piece closes with ...^right. If no token was waiting, the
        // pointer is simply set to the origin.
        if (origin) {
            if (open)
                out("!" + var + " ] " + var + "...^" + origin);
            else
                out("\nset " + var + " = ^" + origin);
        }
    }

    // Writes stream s up to target, stopping at each sync on the way that other streams share.
    // There s is written first, its sync is projected into the others, and each of them is then
    // brought up to it recursively. If word and phone share a sync, phone's insertion ends at
    // ^_word, so both use one sync instead of making two. This relies on the streams agreeing on
    // their order, which saveScript checks beforehand.
    void reach(int s, RObj target, const char *origin) {
        RObj x = cur[s];
        while (x && x != target) {
            RObj next = VRSYNC(self, x, s);
            if (!next) break;
            x = next;
            if (x == target) break;
            std::string others;
            for (int o = 0; o < rxN(self); o++)
                if (o != s && rxMember(self, x, o))
                    others += std::string(others.empty() ? "" : ",") + name(o);
            if (others.empty()) continue;
            prstuff(s, cur[s], x, nullptr);
            cur[s] = x;
            out("\nrulix project " + others + " (.1) ^_" + name(s));
            std::string me = std::string("_") + name(s);
            for (int o = 0; o < rxN(self); o++)
                if (o != s && rxMember(self, x, o)) reach(o, x, me.c_str());
        }
        prstuff(s, cur[s], target, origin);
        cur[s] = target;
    }
};

// Whether the script rebuilds the chart: run into a fresh instance, every
// stream holds as many syncs, each sync of the chart answers to one sync
// there with the same flags, and the spine meets them in the same order.
// The script says only the streams' orders and which syncs they share; the
// spine order of syncs no stream relates, and the non-sequential and
// one-stream flags (which order a flagged sync by the streams' contexts
// instead of the spine), follow from the order the script makes them in,
// and a chart made otherwise need not have them (syllable syncs projected
// into phone and deleted from it again).
bool scriptRebuilds(Rulix_This_Struct *self, const std::string &script) {
    // The trial instance is released on every way out, an exception included. It gets this chart's
    // nonseq_mode, or 1 when there is no ccode.
    std::unique_ptr<Rulix_This_Struct, void (*)(Rulix_This_Struct *)> held(
        rulixChartInstanceNew(self->ccode ? self->ccode->nonseq_mode : 1),
        rulixChartInstanceDelete);
    Rulix_This_Struct *copy = held.get();
    if (!copy) throw std::bad_alloc();
    bool same = rulixRunChartScript(copy, script.c_str(), nullptr, 0) == 1;
    std::unordered_map<RObj, RObj> to;
    RulixChartState *a = self->chart, *b = copy->chart;
    to[a->left_boundary] = b->left_boundary;
    to[a->right_boundary] = b->right_boundary;
    for (int s = 0; same && s < rxN(self); s++) {
        RObj x = VRSYNC(self, a->left_boundary, s), y = VRSYNC(copy, b->left_boundary, s);
        // emplace keeps the partner an earlier stream recorded for x, so a sync shared here but
        // split in the copy is caught: the second stream meets a different y and the comparison
        // fails.
        for (; same && x && y; x = VRSYNC(self, x, s), y = VRSYNC(copy, y, s))
            same = to.emplace(x, y).first->second == y;
        // Both walks must run out together; a leftover on either side means the stream has a
        // different number of syncs.
        same = same && !x && !y;
    }
    RObj x = a->left_boundary, y = b->left_boundary;
    for (; same && x && y; x = SPINER(self, x), y = SPINER(copy, y)) {
        // A spine sync absent from the map belongs to no stream walked above and is not a
        // boundary, so it has no counterpart and the script is refused.
        auto it = to.find(x);
        same = it != to.end() && it->second == y && NONSEQ(x) == NONSEQ(y) &&
               ONESTM(x) == ONESTM(y) && ALLNSQ(x) == ALLNSQ(y);
    }
    return same && !x && !y;
}

}  // namespace

// Returns 1 once the script is written and 0 when it is refused or the write fails. The text is
// complete and has passed its trial run before lf is touched.
static int saveScript(Rulix_This_Struct *self, int lf) {
    RulixChartState *cs = self->chart;
    if (!cs || !cs->sync_size || !cs->left_boundary) return 0;
    // A chart whose streams order their syncs differently has no script that
    // runs back into it: refused before anything is written.
    if (!rulixStreamsAgree(self)) return 0;
    ScriptWriter w{self, {}, {}};
    w.cur.assign(rxN(self), cs->left_boundary);
    int n = rxN(self);
    w.out("\nprint \"clearing...\" to cmdout");
    // Puts every ^_name pointer at the left boundary, matching w.cur, and empties the streams
    // before anything is inserted.
    for (int s = 0; s < n; s++) {
        w.out(std::string("\nset ^_") + w.name(s) + " = ^left");
        w.out(std::string("\nrulix delete ") + w.name(s) + " ^left...^right");
    }
    w.out("\nprint \"restoring\" to cmdout");
    // Streams go from the highest number down. One reached earlier through a shared sync already
    // has its cur moved on, so its own turn writes just the remainder.
    for (int s = n - 1; s >= 0; s--) {
        w.out("\nprint \".\" to cmdout");
        // Each stream's last piece ends at the right boundary, so that the
        // clean-up below has no trailing sync to remove; an empty stream
        // writes nothing.
        if (w.cur[s] == cs->left_boundary &&
            rxRightOf(self, cs->left_boundary, s) == cs->right_boundary)
            continue;
        w.reach(s, cs->right_boundary, "right");
    }
    w.out("\nprint \"cleaning up...\" to cmdout");
    for (int s = 0; s < n; s++)
        w.out(std::string("\nrulix delete ") + w.name(s) + " ^_" + w.name(s));
    // Global pointer variables are named by their descriptions, which no
    // variable carries yet: none is written.
    w.out("\nprint \"\\n\" to cmdout\n");
    // A chart the fixed script cannot say is refused with nothing written.
    if (!scriptRebuilds(self, w.text)) return 0;
    return vf_puts(self, lf, w.text.c_str(), 1) ? 1 : 0;
}

// Turns running out of memory, including a trial instance that could not be made, into the
// ordinary refusal 0, so that bad_alloc does not reach the caller.
int vsvrulix(Rulix_This_Struct *self, int lf) {
    try {
        return saveScript(self, lf);
    } catch (const std::bad_alloc &) {
        return 0;
    }
}
