// Input reading: characters of the input link into the inp stream, one
// token at a time, with a char_count token per token read; how much to read
// before the driver normalises; the forced cut of an over-long sentence.
#include <rulix/chart_access.h>
#include <rulix/rulix_io.h>
#include <rulix/rulix_logio.h>

#include "literals.h"
#include "rule_support.h"

namespace univ {

// True means that no character is left to read. The caller must ask this before each read_tvar, as
// readChar does.
bool atInputEnd(Rulix_This_Struct *self, int lf) {
    // A read past the link's last line would close the file for good: the
    // next text appended to the link could never be read. So the end is
    // tested first, and the line's own line feed is used up here.
    DynaBuf *line = logicalFileInputBuffer(self, lf);
    // The buffered line still holds text unless the cursor is past its end or on its closing line
    // feed. With "ab\n" (length 3), cursor 1 returns false here, while cursor 2 goes on to the
    // end-of-file test.
    if (line && line->cursor < line->length &&
        !(line->cursor + 1 == line->length && line->text[line->cursor] == '\n'))
        return false;
    // test_eof answers 0 at the end of the link. Any other result means more lines follow, so the
    // line feed is left for the normal read.
    if (test_eof(self, lf) != 0) return false;
    if (line) line->cursor = line->length;
    return true;
}

namespace {

int separatorSymbol() {
    constexpr int s = literalSymbol(universal::L::input::separator);
    return s;
}

unsigned char *inputCharArea(Rulix_This_Struct *self) {
    return rxTokenVarArea(&G(self).input_char.var);
}
int inputCharSymbol(Rulix_This_Struct *self) {
    return rulixGetField(stm::inp, fld::inp::name, inputCharArea(self));
}
// The symbol is narrowed to one byte for vinitflds, so it must lie between 0 and 255. The kind is
// set along with the area so that the variable reads as an inp token.
void setInputChar(Rulix_This_Struct *self, int symbol) {
    uint8_t name = static_cast<uint8_t>(symbol);
    G(self).input_char.var.kind = stm::inp;
    vinitflds(self, stm::inp, inputCharArea(self), &name);
}

// Reads the next character of wordsin into input_char; at the end of the
// available input the end-of-line symbol stands in for it.
void readChar(Rulix_This_Struct *self, int lf) {
    G(self).input_char.var.kind = stm::inp;
    // A missing link (negative lf) and a failed read give the same symbol as the end of the input,
    // so gettokBody has a single case to test. atInputEnd has to stay in front of read_tvar.
    if (lf < 0 || atInputEnd(self, lf) || read_tvar(self, lf, &G(self).input_char.var) != 0)
        setInputChar(self, val::inp_name::end_of_line);
}

// inp holds a token right of chart_first (before the input end).
bool inpHoldsTokens(Rulix_This_Struct *self) {
    RuleGlobals &g = G(self);
    return !emptyBetween(self, stm::inp, ptrOf(g.chart_first), ptrOf(g.input_end_ptr));
}

void reportIndexAt(Rulix_This_Struct *self, VarStruct &p) {
    text_index(self, &p);
}

// A token separator at the end of inp: a boundary just left of the input
// end, the separator between it and the input end, and after a run of two
// or more delimiters the wide-gap string.
void makeSeparator(Rulix_This_Struct *self, bool countPosition, int run) {
    // The returned sync b is the left side of the separator, and input_token_ptr is left there.
    // When a character follows in the same call, gettokBody moves the pointer on to that
    // character.
    RuleGlobals &g = G(self);
    RObj end = ptrOf(g.input_end_ptr);
    RObj b = insertInpLeft(self, end, separatorSymbol(), false);
    if (!b) rulixRaiseError(self, "input: separator cannot be inserted");
    setPtr(self, g.input_token_ptr, b);
    if (countPosition) makeEndPosition(self, stm::char_count, b);
    // A single delimiter passes run 1 and gets the separator alone; two in a row pass 2 and get
    // the gap string as well, between the separator and the input end. A separator made without
    // any delimiter passes 0.
    if (run >= 2) {
        constexpr int gap = literalSymbol(universal::L::input::wide_gap);
        if (!insertInpLeft(self, end, gap, false))
            rulixRaiseError(self, "input: gap string cannot be inserted");
    }
}

bool isSentenceMark(int c) {
    for (int m : kSentenceMarks)
        if (m == c) return true;
    return false;
}

// The start of the run of separator tokens directly left of p, or null.
RObj separatorRunStart(Rulix_This_Struct *self, RObj p) {
    // found moves left with each separator passed, so for a run of three it ends on the left sync
    // of the leftmost one. Syncs in between do not end the run; any other token does. If the
    // nearest token is no separator, the result stays null.
    RObj found = nullptr;
    RObj x = syncAtOrLeft(self, stm::inp, p);
    while (x) {
        RObj l = rxLeftOf(self, x, stm::inp);
        if (!l) break;
        if (rxIsSync(l)) {
            x = l;
            continue;
        }
        if (inpSymbol(l) != separatorSymbol()) break;
        x = rxLeftOf(self, l, stm::inp);
        found = x;
    }
    return found;
}

// Reads up to the end of one token or one delimiter run. The character that ends it stays in
// input_char with char_pushed_back set, and the next call starts with it. For "ab cd" the first
// call inserts a and b, the second makes the separator, and the third inserts c and d;
// input_char_count then stands at 2, 3 and 5. The result is 0, or 94 when the input ends with no
// token pending.
int gettokBody(Rulix_This_Struct *self) {
    RuleGlobals &g = G(self);
    const int lf = vffind_lf(self, "wordsin");
    // Kept so that token_read_limit applies to this call alone, since input_char_count runs on
    // from call to call.
    const int entryCount = g.input_char_count.sval;
    bool escape = false, first = true;
    int run = 0;
    setShort(g.token_cut, 0);
    setShort(g.delimiter_run_seen, 0);
    // Characters go in to the left of the input end, so this mark becomes the right edge of the
    // char_count token that insert_char_count adds after the call.
    setPtr(self, g.read_end_mark, ptrOf(g.input_end_ptr));
    if (emptyBetween(self, stm::inp, ptrOf(g.sentence_start), ptrOf(g.chart_last)))
        print_prompt(self);
    auto count = [&](int d) { setShort(g.input_char_count, g.input_char_count.sval + d); };
    for (;;) {
        // prev must be fetched before readChar overwrites input_char. For a pushed-back character
        // nothing is read, and prev and c are the same.
        int prev = inputCharSymbol(self);
        if (g.char_pushed_back.sval != 1) readChar(self, lf);
        // Each character is counted before it is known whether this call keeps it; the branches
        // for the end of line and for a closing delimiter take the 1 back.
        count(1);
        setShort(g.char_pushed_back, 0);
        int c = inputCharSymbol(self);
        // A character after the escape skips all the tests below, so an escaped delimiter is
        // inserted as text and does not end the token. The escape itself is counted but not
        // inserted.
        bool insert = escape;
        if (!insert) {
            if (c == val::inp_name::escape) {
                escape = true;
                continue;
            }
            if (c == val::inp_name::end_of_line) {
                // Counts line ends with no character between them, because inserting a character
                // sets it back to 0.
                setShort(g.line_end_count, g.line_end_count.sval + 1);
                count(-1);
                setShort(g.input_exhausted, 1);
                // A pending token still has to be handled, so the call succeeds and only
                // input_exhausted tells that the input has ended.
                if (g.token_pending.sval == 1) return 0;
                if (!inpHoldsTokens(self)) reportIndexAt(self, g.input_end_ptr);
                return 94;
            }
            if (c == val::inp_name::delimiter && !first) {
                // A blank after a sentence mark: a possible sentence end here.
                // (a boundary of its own: the input end moves on).
                // The first one stands: the look-ahead token may end in a mark too.
                if (c == val::inp_name::sentence_follower && isSentenceMark(prev) &&
                    !ptrOf(g.sent_end_candidate))
                    setPtr(self, g.sent_end_candidate,
                           ins_sync(self, stm::inp, ptrOf(g.input_end_ptr), 1));
                // The closing delimiter is left for the next call, which meets it as its first
                // character and handles the whole run. Its count is taken back here because that
                // call counts it again.
                setShort(g.char_pushed_back, 1);
                count(-1);
                return 0;
            }
            // A run at the start of a call is used up whole. The first delimiter is already
            // counted, so three in a row add 2 more here and give run 3.
            if (c == val::inp_name::delimiter) {
                run = 1;
                for (;;) {
                    readChar(self, lf);
                    if (inputCharSymbol(self) != val::inp_name::delimiter) break;
                    run++;
                    count(1);
                }
                setShort(g.delimiter_run_seen, 1);
                // Delimiters at the end of the input make no separator, as no token follows them
                // yet. The end-of-line symbol is not pushed back, so the next call reads the link
                // afresh.
                if (inputCharSymbol(self) == val::inp_name::end_of_line) {
                    setShort(g.line_end_count, g.line_end_count.sval + 1);
                    setShort(g.input_exhausted, 1);
                    setShort(g.char_pushed_back, 0);
                    if (!inpHoldsTokens(self))
                        setPtr(self, g.input_token_ptr, ptrOf(g.chart_start));
                    return 0;
                }
                // The character after the run has been read but not counted; the next call takes
                // it up and counts it.
                setShort(g.char_pushed_back, 1);
                makeSeparator(self, inpHoldsTokens(self), run);
                return 0;
            }
        }
        // Insert the character.
        bool acute = false;
        // One accented input symbol is split in two: the plain character goes into inp, and the
        // accent is written to its letter_type once the token exists.
        if (c == val::inp_name::accented) {
            c = val::inp_name::accented_plain;
            acute = true;
        }
        setShort(g.line_end_count, 0);
        RObj end = ptrOf(g.input_end_ptr);
        // If the token before the input end is neither a delimiter nor a separator, for instance
        // after a call that stopped at token_read_limit, nothing parts it from this new token. A
        // separator is added so that the two do not run together.
        if (first) {
            RObj last = tokenLeftOf(self, stm::inp, end);
            if (last && inpSymbol(last) != val::inp_name::delimiter &&
                inpSymbol(last) != separatorSymbol())
                makeSeparator(self, true, 0);
        }
        // When a phone token reaches up to the input end, the boundary left of the new character
        // is given a place in phone and Ms too.
        bool phoneBefore = false;
        if (RObj l = rxLeftOf(self, end, stm::phone)) phoneBefore = !rxIsSync(l);
        RObj p = insertInpLeft(self, end, c, escape);
        if (!p) rulixRaiseError(self, "input: character cannot be inserted");
        if (acute) {
            RObj tok = rxRightOf(self, p, stm::inp);
            rulixPutField(stm::inp, fld::inp::letter_type, TFLDS(tok),
                          val::inp_letter_type::acute_acc);
        }
        if (phoneBefore) {
            makeEndPosition(self, stm::phone, p);
            makeEndPosition(self, stm::Ms, p);
        }
        if (c == val::inp_name::sentence_follower && isSentenceMark(prev))
            setPtr(self, g.sent_end_candidate, p);
        // The first character marks where the token starts, and its left sync gets a place in
        // char_count so that a count token can begin there.
        if (first) {
            setPtr(self, g.input_token_ptr, p);
            makeEndPosition(self, stm::char_count, p);
        }
        first = false;
        setShort(g.char_pushed_back, 0);
        run = 0;
        escape = false;
        setShort(g.token_pending, 1);
        // A scan start that stands at the input end would leave the new character out. It is moved
        // back to just right of the nearest delimiter token, or to chart_first when there is none.
        if (ptrOf(g.word_scan_start) == end) {
            RObj start = ptrOf(g.chart_first);
            RObj x = p;
            while (x) {
                RObj l = rxLeftOf(self, x, stm::inp);
                if (!l) break;
                if (!rxIsSync(l) && inpSymbol(l) == val::inp_name::delimiter) {
                    start = x;
                    break;
                }
                x = rxIsSync(l) ? l : rxLeftOf(self, l, stm::inp);
            }
            setPtr(self, g.word_scan_start, start);
        }
        // With a count of 10 on entry and a limit of 4, the token is cut once the count reaches
        // 14. token_cut tells no_readin that this was no natural token end.
        if (g.input_char_count.sval - entryCount >= g.token_read_limit.sval) {
            setShort(g.token_cut, 1);
            return 0;
        }
    }
}

}  // namespace
}  // namespace univ

using namespace univ;

// Turns the 0 or 94 of gettokBody into the true or false that body expects, so callers see 0 for
// success.
int gettok(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) { return gettokBody(self) == 0; });
}

// Adds one char_count token for the stretch just read, named with the running total and not with
// its own length. Reading "ab cd" gives the names 2, 3 and 5, and count_unnormalized_inp gets a
// length by subtracting two such totals. It must follow each gettok, while read_end_mark and
// input_token_ptr still belong to that call.
int insert_char_count(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        const int s = stm::char_count;
        RObj r = ptrOf(g.read_end_mark);
        if (!r) return true;
        RObj lastLeft = nullptr;
        RObj last = tokenLeftOf(self, s, r, &lastLeft);
        RObj l;
        // Without a token start, or with nothing in inp after the normalised text, the new token
        // starts where the last char_count token starts.
        if (!ptrOf(g.input_token_ptr))
            l = last ? lastLeft : nullptr;
        else if (emptyBetween(self, stm::inp, ptrOf(g.normalized_end_ptr),
                              ptrOf(g.input_end_ptr)) &&
                 last)
            l = lastLeft;
        else
            l = ptrOf(g.input_token_ptr);
        // An empty stretch gets no count token.
        if (!l || l == r) return true;
        if (!makeEndPosition(self, s, l) || !makeEndPosition(self, s, r)) return true;
        int16_t name = g.input_char_count.sval;
        TokenValue tv{&name, vstmtbl[s].fields[0].kind, 1};
        vins_tok(self, s, l, r, &tv);
        return true;
    });
}

// One step of get_input: a token together with the delimiters before it. It fails when the input
// is used up, but a token read before that stays in inp, and get_input goes by input_exhausted
// instead of the result.
int get_tok(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        if (g.input_exhausted.sval == 1) return false;
        if (gettok(self) != 0) return false;
        insert_char_count(self);
        // gettok clears this flag on entry, so here it tells that the call just made read a
        // delimiter run. The token after the run needs a second gettok with its own count token.
        if (g.delimiter_run_seen.sval == 1) {
            if (g.input_exhausted.sval == 1) {
                // The input held nothing but delimiters, so no sentence will carry the index; it
                // is reported from here in the form the output mode asks for.
                if (g.token_pending.sval == 0 && !inpHoldsTokens(self)) {
                    if (g.output_mode.sval == g.output_espr.sval)
                        callService(self, svc::print_enhanced_SPR,
                                    {&g.input_end_ptr, &g.input_end_ptr});
                    else
                        text_index(self, &g.read_end_mark);
                }
                return false;
            }
            if (gettok(self) != 0) return false;
            insert_char_count(self);
        }
        // first_input_ptr goes to the start of the separators in front of the token, so a sentence
        // cut there leaves them with the text that follows. Without a separator it stays as it
        // was.
        if (RObj x = separatorRunStart(self, ptrOf(g.input_token_ptr)))
            setPtr(self, g.first_input_ptr, x);
        return true;
    });
}

int count_normalized_inp(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        callService(self, svc::count_cumulative_chars,
                    {&g.count_start_ptr, &g.normalized_end_ptr, &g.normalized_char_count});
        // The start moves up to the end of what was counted, so the next call does not count the
        // same stretch twice.
        setPtr(self, g.count_start_ptr, ptrOf(g.normalized_end_ptr));
        return true;
    });
}

// The characters read after the position are the running total minus the name of the char_count
// token left of it: a total of 5 and a name of 3 leave 2. While normalized_char_count is 0 the
// result replaces the count, otherwise it is added to it. With no inp token after the position the
// count is not touched.
int count_unnormalized_inp(Rulix_This_Struct *self, V *p_arg, V *count_arg) {
    rk::Proc p(self, {});
    rk::Ptr pos(p, p_arg);
    rk::Short count(p, count_arg);
    p.give_back(count.v(), count_arg);
    return p.run(rk::action(rk::when([&] {
                                RuleGlobals &g = G(self);
                                RObj x = pos.sync();
                                if (emptyBetween(self, stm::inp, x, ptrOf(g.input_end_ptr)))
                                    return true;
                                auto nameLeft = [&]() -> int {
                                    RObj t = tokenLeftOf(self, stm::char_count, x);
                                    return t ? fieldOf(stm::char_count, fld::char_count::name, t)
                                             : 0;
                                };
                                int n = g.input_char_count.sval;
                                if (g.normalized_char_count.sval == 0) {
                                    RObj t = tokenLeftOf(self, stm::char_count, x);
                                    if (sync_in_stm(self, stm::inp, x) && t)
                                        n -= fieldOf(stm::char_count, fld::char_count::name, t);
                                    setShort(*count.v(), n);
                                } else {
                                    int t = sync_in_stm(self, stm::char_count, x) ? nameLeft() : 0;
                                    setShort(*count.v(), count.value() + n - t);
                                }
                                return true;
                            }),
                            rk::succeed()));
}

int count_input(Rulix_This_Struct *self, V *count_arg) {
    rk::Proc p(self, {});
    rk::Short count(p);
    p.give_back(count.v(), count_arg);
    return p.run(rk::action(rk::when([&] {
                                RuleGlobals &g = G(self);
                                // This call has to come first: it moves count_start_ptr to the end
                                // of the normalised text, which is where the next count begins.
                                count_normalized_inp(self);
                                VarStruct c{};
                                setShort(c, 0);
                                count_unnormalized_inp(self, &g.count_start_ptr, &c);
                                setShort(*count.v(), c.sval + g.normalized_char_count.sval);
                                return true;
                            }),
                            rk::succeed()));
}

// Succeeds (0) when enough unread text is already in inp for get_input to go on without reading.
// It then also sets the sentence end candidate, as a read would have done.
int no_readin(Rulix_This_Struct *self, V *count_arg) {
    rk::Proc p(self, {});
    rk::Short count(p, count_arg);
    return p.run(rk::action(
        rk::when([&] {
            RuleGlobals &g = G(self);
            if (count.value() < g.input_read_limit.sval) return false;
            if (emptyBetween(self, stm::inp, ptrOf(g.normalized_end_ptr), ptrOf(g.input_end_ptr)))
                return false;
            // Besides the character limit, five char_count tokens must follow the normalised text,
            // for example three words and the two gaps between them. After a cut token this is not
            // asked.
            if (g.token_cut.sval != 1) {
                int n = 0;
                RObj x = syncAtOrRight(self, stm::char_count, ptrOf(g.normalized_end_ptr));
                for (RObj o = x ? rxRightOf(self, x, stm::char_count) : nullptr; o && n < 5;
                     o = rxRightOf(self, o, stm::char_count))
                    if (!rxIsSync(o)) n++;
                if (n < 5) return false;
            }
            if (RObj x = separatorRunStart(self, ptrOf(g.input_token_ptr)))
                setPtr(self, g.first_input_ptr, x);
            // A candidate at the end of the normalised text would enclose nothing new, so the end
            // of the last read is used instead.
            if (emptyBetween(self, stm::inp, ptrOf(g.normalized_end_ptr), ptrOf(g.first_input_ptr)))
                setPtr(self, g.first_input_ptr, ptrOf(g.read_end_mark));
            setPtr(self, g.sent_end_candidate, ptrOf(g.first_input_ptr));
            return true;
        }),
        rk::succeed()));
}

int get_input(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        VarStruct count{};
        setShort(count, 0);
        // get_tok leaves the running total in input_char_count, so each round adds only the
        // difference: from 40 to 46 adds 6 to count.
        int reference = g.input_char_count.sval;
        count_input(self, &count);
        if (no_readin(self, &count) == 0) return true;
        for (;;) {
            get_tok(self);
            setShort(count, count.sval + g.input_char_count.sval - reference);
            reference = g.input_char_count.sval;
            // This is tested first, so that at the end of the input everything that was read goes
            // to the driver, up to the input end itself.
            if (g.input_exhausted.sval == 1) {
                setPtr(self, g.first_input_ptr, ptrOf(g.input_end_ptr));
                return true;
            }
            // One token more is read as look-ahead, so that the text after the possible sentence
            // end is there too.
            if (ptrOf(g.sent_end_candidate)) {
                get_tok(self);
                return true;
            }
            if (count.sval >= g.input_read_limit.sval) {
                setPtr(self, g.sent_end_candidate, ptrOf(g.first_input_ptr));
                return true;
            }
            if (callService(self, svc::potential_sent_end, {&g.first_input_ptr}) == 0) return true;
        }
    });
}

// Cuts the sentence at the given position once normalised and unnormalised characters together
// reach forced_synthesis_limit. A nonzero result means that no cut was made.
int forced_synthesis(Rulix_This_Struct *self, V *p_arg) {
    rk::Proc p(self, {});
    rk::Ptr pos(p, p_arg);
    return p.run(rk::action(rk::when([&] {
                                RuleGlobals &g = G(self);
                                // single_chars_forced_syn has already found the limit reached, so
                                // the cut is made without the tests below.
                                if (g.spelled_forced_synthesis.sval == 1) {
                                    callService(self, svc::create_sentence, {pos.v()});
                                    return true;
                                }
                                if (g.phrase_break_pending.sval >= g.phr_forced.sval) return false;
                                if (g.at_input_end.sval == 1 && g.input_exhausted.sval == 1)
                                    return false;
                                // The cut needs a sync of char_count, where gettok put its token
                                // starts.
                                if (!sync_in_stm(self, stm::char_count, pos.sync())) return false;
                                VarStruct n{};
                                setShort(n, 0);
                                count_input(self, &n);
                                if (n.sval < g.forced_synthesis_limit.sval) return false;
                                callService(self, svc::create_sentence, {pos.v()});
                                return true;
                            }),
                            rk::succeed()));
}

// Adds the characters between the two positions to n, which goes back to the caller, while m is
// only read. With a limit of 50, n at 30 and m at 20 set the flag that makes forced_synthesis cut,
// and the cut position becomes the right end.
int single_chars_forced_syn(Rulix_This_Struct *self, V *from, V *to, V *cut_arg, V *n_arg,
                            V *m_arg) {
    rk::Proc p(self, {});
    rk::Ptr a(p, from), b(p, to);
    rk::InOut cut(p, cut_arg);
    rk::Short n(p, n_arg), m(p, m_arg);
    p.give_back(n.v(), n_arg);
    return p.run(
        rk::action(rk::when([&] {
                       RuleGlobals &g = G(self);
                       callService(self, svc::count_cumulative_chars, {a.v(), b.v(), n.v()});
                       if (n.value() + m.value() >= g.forced_synthesis_limit.sval) {
                           setShort(g.spelled_forced_synthesis, 1);
                           setPtr(self, *cut.v(), b.sync());
                       }
                       return true;
                   }),
                   rk::succeed()));
}
