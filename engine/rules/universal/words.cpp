// Apostrophes, the delimiter movers and the word searches around a
// position.
#include <initializer_list>

#include <front_literals.h>
#include <rulix/rulix_dict.h>

#include "front_procs.h"
#include "front_support.h"

namespace univ {
namespace {

namespace n = val::inp_name;

int sym(RObj t) {
    return inpSymbol(t);
}
// A null token counts as no letter, so loops that read through rightOf stop at the input end
// without a test of their own.
bool isLetter(RObj t) {
    return t && charType(t) == val::inp_character_type::letter;
}
// Changes the type but leaves the name: sym still finds an apostrophe here, while isLetter, and
// with it the letter scans below, stops at it.
void untype(RObj t) {
    rulixPutField(stm::inp, fld::inp::character_type, TFLDS(t), val::inp_character_type::undefined);
}
// Tokens may lie right of input_end_ptr in the chart, so a scan must stop at that position even
// though inpRight would still answer a token.
bool inputEnd(Rulix_This_Struct *self, RObj x) {
    return !inpRight(self, x) || samePosition(self, x, ptrOf(G(self).input_end_ptr));
}
// The token right of x unless x is the input end.
RObj rightOf(Rulix_This_Struct *self, RObj x, RObj *after = nullptr) {
    // At the input end *after keeps its old value; a caller may use it only when a token came
    // back.
    return inputEnd(self, x) ? nullptr : inpRight(self, x, after);
}
// Looks up the inp stretch from a to b in the set dictionary of that number. The rules below pass
// 3, 4 and 5, so they depend on the order of the dictionaries in rxSetDicts.
bool inSet(Rulix_This_Struct *self, int set, RObj a, RObj b) {
    return setdlookup(self, a, b, &rxSetDicts(self)[set], stm::inp) != 0;
}
// The rule end_of_word takes a variable, so the sync is lent to a local one, which is set back to
// null before it goes out of scope. An answer of 0 means the rule succeeded.
bool endOfWord(Rulix_This_Struct *self, RObj x) {
    VarStruct v{};
    setPtr(self, v, x);
    const bool holds = end_of_word(self, &v) == 0;
    setPtr(self, v, nullptr);
    return holds;
}
bool closer(Rulix_This_Struct *self, RObj t) {
    RuleGlobals &g = G(self);
    const int l = g.current_language.sval;
    // Q3 counts as a closer in these four languages only; in the others it ends the skipping
    // unless it is typed as punctuation and the caller skips that too.
    const bool q3 = l == g.lang_chinese.sval || l == g.lang_code_3.sval ||
                    l == g.lang_code_7.sval || l == g.lang_code_2.sval;
    const int c = sym(t);
    return c == n::Q1 || c == n::Q2 || (q3 && c == n::Q3) || c == n::apostrophe ||
           c == n::close_paren || c == n::B1;
}
// Answers the settled position after the run of closers right of x, or the settled x itself when
// none follows. With punct set, tokens typed as punctuation are passed as well, so a mixed run
// such as a period, a close parenthesis and a comma is crossed in one call.
RObj skipClosers(Rulix_This_Struct *self, RObj x, bool punct) {
    x = settleRight(self, x);
    for (;;) {
        RObj after = nullptr;
        RObj t = rightOf(self, x, &after);
        if (!t || !(closer(self, t) || (punct && charType(t) == val::inp_character_type::punct)))
            return x;
        x = settleRight(self, after);
    }
}

// Runs f as the single condition of a procedure on one in-out pointer: f answering true makes the
// procedure succeed, false makes it fail.
template <class F>
int proc1(Rulix_This_Struct *self, FV *p_arg, F f) {
    rk::Proc p(self, {});
    rk::InOut at(p, p_arg);
    return p.run(rk::action(rk::when([&] { return f(at); }), rk::succeed()));
}

}  // namespace
}  // namespace univ

using namespace univ;

// Handles the apostrophe right of cur and answers in next where reading goes on. It fails only
// when no apostrophe stands there. One alone between spaces or input edges goes to single_chars;
// in English, one that opens a form of set 3 is taken together with its letters; otherwise it
// loses its type and next stays just after it.
int apostrophe(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    rk::Proc p(self, {});
    rk::Ptr cur(p, cur_arg);
    rk::Out next(p, next_arg);
    return p.run(rk::action(rk::when([&] {
                                RuleGlobals &g = G(self);
                                RObj after = nullptr;
                                RObj ap = inpRight(self, cur.sync(), &after);
                                if (sym(ap) != n::apostrophe) return false;
                                after = settleRight(self, after);
                                // Set before the cases are told apart, because single_chars and
                                // convert_to_lowercase both read next, and the plain case returns
                                // with it as it is.
                                setPtr(self, *next.v(), after);
                                RObj left = inpLeft(self, cur.sync());
                                const bool aloneLeft = !left || isSpace(left);
                                const bool aloneRight =
                                    inputEnd(self, after) || isSpace(inpRight(self, after));
                                if (aloneLeft && aloneRight) {
                                    single_chars(self, cur.v(), next.v());
                                    return true;
                                }
                                if (g.current_language.sval == g.lang_english.sval) {
                                    RObj b = after;
                                    // Moves b over the letters after the apostrophe. For 'abc and
                                    // a space, b stops after c, and the set is asked about the
                                    // whole stretch from cur, apostrophe included.
                                    for (RObj a2 = nullptr; isLetter(rightOf(self, b, &a2));)
                                        b = settleRight(self, a2);
                                    // With no letter after the apostrophe there is nothing to look
                                    // up, and a run that stops inside a word is no candidate
                                    // either.
                                    if (b != after && endOfWord(self, b)) {
                                        if (inSet(self, 3, cur.sync(), b)) {
                                            VarStruct bv{};
                                            setPtr(self, bv, b);
                                            // Here next still stands after the apostrophe, which
                                            // makes it the left end of the stretch to lowercase.
                                            // It may move to b only after this call.
                                            convert_to_lowercase(self, next.v(), &bv);
                                            setPtr(self, bv, nullptr);
                                            setShort(g.token_kind, g.tok_letters.sval);
                                            setPtr(self, *next.v(), b);
                                            return true;
                                        }
                                        // An apostrophe typed as a letter is part of the run, so
                                        // in 'abc' the last token before b can be the closing one.
                                        // It is untyped along with the opening one.
                                        RObj l = inpLeft(self, b);
                                        if (sym(l) == n::apostrophe) untype(l);
                                    }
                                }
                                untype(ap);
                                return true;
                            }),
                            rk::succeed()));
}

// Takes apostrophes off the end of the word by untyping them and moving end left, one per turn:
// outside English abc'' brings end from after the fifth character to after the third. It fails
// when end is no end of word, and succeeds when there is nothing to take off.
int process_final_apostrophe(Rulix_This_Struct *self, FV *start_arg, FV *end_arg) {
    rk::Proc p(self, {});
    rk::Ptr start(p, start_arg);
    rk::InOut end(p, end_arg);
    return p.run(rk::action(rk::when([&] {
                                RuleGlobals &g = G(self);
                                if (end_of_word(self, end.v()) != 0) return false;
                                const bool english = g.current_language.sval == g.lang_english.sval;
                                for (;;) {
                                    RObj a = nullptr;
                                    RObj t = inpLeft(self, end.sync(), &a);
                                    if (sym(t) != n::apostrophe) break;
                                    if (english) {
                                        // Position a lies left of the apostrophe, so this reads
                                        // the character before it. In English an apostrophe after
                                        // L1 or L2 stays in the word.
                                        const int l = sym(inpLeft(self, a));
                                        if (l == n::L1 || l == n::L2) break;
                                        // The end has not moved yet, so the form looked up
                                        // includes the apostrophe. A form found in set 4 keeps it.
                                        if (inSet(self, 4, start.sync(), end.sync())) break;
                                    }
                                    untype(t);
                                    setPtr(self, *end.v(), a);
                                }
                                return true;
                            }),
                            rk::succeed()));
}

int skip_delimiters(Rulix_This_Struct *self, FV *p_arg) {
    return proc1(self, p_arg, [&](rk::InOut &at) {
        RObj x = skipClosers(self, at.sync(), false);
        // The settled sync may be another one at the same position. The pointer is rewritten only
        // when the position really changed, so without closers it keeps its own sync.
        if (x && !samePosition(self, x, at.sync())) setPtr(self, *at.v(), x);
        return true;
    });
}

// Like skip_delimiters, but tokens typed as punctuation are crossed too; it also succeeds when
// nothing is skipped.
int skip_punct_and_delimiters(Rulix_This_Struct *self, FV *p_arg) {
    return proc1(self, p_arg, [&](rk::InOut &at) {
        RObj x = skipClosers(self, at.sync(), true);
        if (x && !samePosition(self, x, at.sync())) setPtr(self, *at.v(), x);
        return true;
    });
}

// Succeeds when, after punctuation and closers, the position carries a sync of the char_count
// stream.
int end_of_token(Rulix_This_Struct *self, FV *p_arg) {
    rk::Proc p(self, {});
    rk::Ptr at(p, p_arg);
    return p.run(rk::action(rk::when([&] {
                                RuleGlobals &g = G(self);
                                RObj r = ptrOf(g.reproc_end_ptr);
                                // While reproc_end_ptr is set, only that very sync can end a
                                // token; another sync is refused even before the skipping.
                                if (r && r != at.sync()) return false;
                                skip_punct_and_delimiters(self, at.v());
                                RObj x = at.sync();
                                // Any sync of the position counts.
                                for (RObj y = syncAtOrLeft(self, stm::inp, x); y;) {
                                    // Neighbouring inp syncs with no token between them share one
                                    // position, so the walk goes left over them until a token or
                                    // the chart's edge. The settled sync on the right is tried
                                    // last.
                                    if (rxMember(self, y, stm::char_count)) return true;
                                    RObj l = rxLeftOf(self, y, stm::inp);
                                    if (!l || !rxIsSync(l)) break;
                                    y = l;
                                }
                                return rxMember(self, settleRight(self, x), stm::char_count);
                            }),
                            rk::succeed()));
}

// In English, joins a short ending in parentheses to the word before it: the contents are L1, or
// L3 followed by L4 or L1. Without that pattern it fails. With it, the parentheses are deleted and
// end moves behind the joined letters.
int process_final_parenthetical(Rulix_This_Struct *self, FV *start_arg, FV *end_arg) {
    rk::Proc p(self, {});
    rk::Ptr start(p, start_arg), a(p), b(p), k(p);
    rk::InOut end(p, end_arg);
    return p.run(rk::action(rk::when([&] {
                                RuleGlobals &g = G(self);
                                if (g.current_language.sval != g.lang_english.sval) return false;
                                // Takes one token if its name is in cs and answers the settled
                                // position after it, otherwise null. A null x gives null again, so
                                // the steps can be chained and one test of kx covers a miss in the
                                // contents or at the close parenthesis.
                                auto step = [&](RObj x, std::initializer_list<int> cs) -> RObj {
                                    RObj after = nullptr;
                                    RObj t = x ? rightOf(self, x, &after) : nullptr;
                                    for (int c : cs)
                                        if (t && sym(t) == c) return settleRight(self, after);
                                    return nullptr;
                                };
                                RObj x = settleRight(self, end.sync());
                                RObj ax = step(x, {n::open_paren});
                                if (!ax) return false;
                                RObj bx = step(ax, {n::L1});
                                if (!bx)
                                    if (RObj l3 = step(ax, {n::L3})) bx = step(l3, {n::L4, n::L1});
                                RObj kx = step(bx, {n::close_paren});
                                if (!kx) return false;
                                // The pattern is there but the word goes on after it: this
                                // succeeds with the text and end unchanged.
                                if (!endOfWord(self, kx)) return true;
                                setPtr(self, *a.v(), ax);
                                setPtr(self, *b.v(), bx);
                                setPtr(self, *k.v(), kx);
                                // Nothing is deleted before the whole pattern has matched. The
                                // first call removes end to a, the open parenthesis, the second b
                                // to k, the close one, so abc(L1) becomes abcL1.
                                callService(self, svc::delete_inp_from_right, {end.v(), a.v()});
                                callService(self, svc::delete_inp_from_left, {b.v(), k.v()});
                                setPtr(self, *end.v(), k.sync());
                                // An apostrophe directly after the close parenthesis is taken into
                                // the word as well.
                                if (RObj past = step(k.sync(), {n::apostrophe}))
                                    setPtr(self, *end.v(), past);
                                return true;
                            }),
                            rk::succeed()));
}

// Moves p from the old end to the new one. The comparison is by sync, not by position, so p on a
// neighbouring sync stays where it is; a null new end changes nothing. It succeeds in each of
// these cases.
int reset_right_endptr(Rulix_This_Struct *self, FV *p_arg, FV *old_arg, FV *new_arg) {
    RObj o = ptrOf(*old_arg), nw = ptrOf(*new_arg);
    return proc1(self, p_arg, [&](rk::InOut &at) {
        if (nw && at.sync() == o) setPtr(self, *at.v(), nw);
        return true;
    });
}

namespace {
// A search from p that answers a span ws..we on success.
template <class F>
int spanSearch(Rulix_This_Struct *self, FV *p_arg, FV *ws_arg, FV *we_arg, F f) {
    // The search f writes to local syncs, and ws and we are set only once it has succeeded, so a
    // half-finished search does not reach them.
    rk::Proc p(self, {});
    rk::Ptr at(p, p_arg);
    rk::Out ws(p, ws_arg), we(p, we_arg);
    return p.run(rk::action(rk::when([&] {
                                RObj s = nullptr, e = nullptr;
                                if (!f(at.sync(), &s, &e)) return false;
                                setPtr(self, *ws.v(), s);
                                setPtr(self, *we.v(), e);
                                return true;
                            }),
                            rk::succeed()));
}

// Right of p past all spaces.
RObj pastSpaces(Rulix_This_Struct *self, RObj p) {
    RObj x = settleRight(self, p), after = nullptr;
    while (isSpace(rightOf(self, x, &after))) x = settleRight(self, after);
    return x;
}

// Steps 1 and 3 of the previous-word search: b, and the word token left
// of it.
bool previousWord(Rulix_This_Struct *self, RObj p, RObj *ws, RObj *b) {
    // Goes to the leftmost of the adjoining word syncs, since a word token can only lie beyond the
    // last of them. That sync becomes b, the word's right edge. It fails when the chart begins
    // there.
    RObj x = syncAtOrLeft(self, stm::word, p);
    while (x) {
        RObj l = rxLeftOf(self, x, stm::word);
        if (!l || !rxIsSync(l)) break;
        x = l;
    }
    if (!x) return false;
    RObj t = rxLeftOf(self, x, stm::word);
    if (!t || rxIsSync(t)) return false;
    *b = x;
    *ws = rxLeftOf(self, t, stm::word);
    return *ws != nullptr;
}
}  // namespace

int find_next_token(Rulix_This_Struct *self, FV *p_arg, FV *ws_arg, FV *we_arg) {
    return spanSearch(self, p_arg, ws_arg, we_arg, [&](RObj p, RObj *ws, RObj *we) {
        RObj x = pastSpaces(self, p), after = nullptr;
        RObj t = rightOf(self, x, &after);
        // A separator or the input end directly after the spaces means there is no token; an empty
        // span is not answered.
        if (!t || sym(t) == n::separator) return false;
        RObj e = x;
        while ((t = rightOf(self, e, &after)) && sym(t) != n::separator)
            e = settleRight(self, after);
        *ws = x;
        *we = e;
        return true;
    });
}

int find_next_word(Rulix_This_Struct *self, FV *p_arg, FV *ws_arg, FV *we_arg) {
    return spanSearch(self, p_arg, ws_arg, we_arg, [&](RObj p, RObj *ws, RObj *we) {
        RObj x = pastSpaces(self, p), after = nullptr;
        RObj t = rightOf(self, x, &after);
        // A word may not begin with a soft hyphen, even one typed as a letter.
        if (!isLetter(t) || sym(t) == n::soft_hyphen) return false;
        // The longest run whose last letter is no soft hyphen.
        RObj e = nullptr, y = x;
        while (isLetter(t = rightOf(self, y, &after))) {
            y = settleRight(self, after);
            // For a, b and a soft hyphen, y ends after the hyphen but e stays after b, and the
            // word-end test is made at e.
            if (sym(t) != n::soft_hyphen) e = y;
        }
        if (!e || !endOfWord(self, e)) return false;
        *ws = x;
        *we = e;
        return true;
    });
}

// The parameters come as ws, we, p, unlike in find_next_word, while spanSearch takes p first.
int find_previous_word(Rulix_This_Struct *self, FV *ws_arg, FV *we_arg, FV *p_arg) {
    return spanSearch(self, p_arg, ws_arg, we_arg, [&](RObj p, RObj *ws, RObj *we) {
        // A phrase boundary at the word's right edge stops it.
        return previousWord(self, p, ws, we) && !rxMember(self, *we, stm::inton_phr);
    });
}

int find_prev_word_optional_comma(Rulix_This_Struct *self, FV *ws_arg, FV *we_arg, FV *p_arg) {
    return spanSearch(self, p_arg, ws_arg, we_arg, [&](RObj p, RObj *ws, RObj *we) {
        if (!previousWord(self, p, ws, we)) return false;
        // Only a phrase token ending at the edge stops it.
        if (!rxMember(self, *we, stm::inton_phr)) return true;
        // Null or a sync on the left means that no phrase token ends at this edge, so the phrase
        // sync alone does not stop the search.
        RObj l = rxLeftOf(self, *we, stm::inton_phr);
        return !l || rxIsSync(l);
    });
}

int preceding_disk_word(Rulix_This_Struct *self, FV *p_arg) {
    rk::Proc p(self, {});
    rk::Ptr at(p, p_arg), ws(p), we(p);
    return p.run(rk::action(rk::when([&] {
                                RuleGlobals &g = G(self);
                                if (find_previous_word(self, ws.v(), we.v(), at.v()) != 0)
                                    return false;
                                // Outside English a preceding word is enough; in English its span
                                // must also be in set 5.
                                if (g.current_language.sval != g.lang_english.sval) return true;
                                return inSet(self, 5, ws.sync(), we.sync());
                            }),
                            rk::succeed()));
}

namespace {
// Right of p: the period (optional or required), spaces, a digit; the
// position before the digit, or null.
RObj beforeNumber(Rulix_This_Struct *self, RObj p, bool periodRequired) {
    RObj x = settleRight(self, p), after = nullptr;
    if (sym(rightOf(self, x, &after)) == n::period)
        x = settleRight(self, after);
    else if (periodRequired)
        return nullptr;
    while (isSpace(rightOf(self, x, &after))) x = settleRight(self, after);
    // At the input end t is null, and the answer is null as for a character that is no digit.
    RObj t = rightOf(self, x);
    return t && charType(t) == val::inp_character_type::digit ? x : nullptr;
}
}  // namespace

int precedes_number(Rulix_This_Struct *self, FV *p_arg, FV *q_arg) {
    rk::Proc p(self, {});
    rk::Ptr at(p, p_arg);
    rk::Out q(p, q_arg);
    return p.run(rk::action(rk::when([&] {
                                RObj x = beforeNumber(self, at.sync(), false);
                                if (!x) return false;
                                setPtr(self, *q.v(), x);
                                return true;
                            }),
                            rk::succeed()));
}

// Like precedes_number with the period required, and without answering the position: ". 5"
// succeeds, " 5" fails.
int abbr_before_num(Rulix_This_Struct *self, FV *p_arg) {
    rk::Proc p(self, {});
    rk::Ptr at(p, p_arg);
    return p.run(
        rk::action(rk::when([&] { return beforeNumber(self, at.sync(), true); }), rk::succeed()));
}

// Succeeds when no period follows p, when the period begins an ellipsis, or when end_of_sentence
// holds at p.
int ambig_abbr(Rulix_This_Struct *self, FV *p_arg) {
    rk::Proc p(self, {});
    rk::Ptr at(p, p_arg);
    return p.run(rk::action(rk::when([&] {
                                RObj x = settleRight(self, at.sync()), after = nullptr;
                                if (sym(rightOf(self, x, &after)) != n::period) return true;
                                RObj y = settleRight(self, after);
                                const rk::Lit &tail = front::L::boundaries::ellipsis_tail;
                                bool isTail = true;
                                for (int i = 0; i < tail.count && isTail; i++) {
                                    RObj a2 = nullptr;
                                    // The characters after the period must match the tail in
                                    // order; the first mismatch, the input end included, ends the
                                    // comparison.
                                    if (sym(rightOf(self, y, &a2)) != tail.value(i))
                                        isTail = false;
                                    else
                                        y = settleRight(self, a2);
                                }
                                if (isTail) return true;
                                // Asked from p itself, left of the period, not from the position y
                                // the comparison has reached.
                                return end_of_sentence(self, at.v()) == 0;
                            }),
                            rk::succeed()));
}
