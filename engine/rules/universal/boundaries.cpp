// Word and sentence boundaries: where a word ends or begins, whether the
// marks after a position end the sentence, and the syncs that cut the
// sentence at the end of the input.
#include <cstring>
#include <initializer_list>

#include <front_literals.h>
#include <rulix/rulix_dict.h>

#include "front_procs.h"
#include "front_support.h"

namespace univ {
namespace {

namespace n = val::inp_name;

// A set of characters by symbol.
struct Chars {
    int v[12];
    int count;
    // The list may hold at most twelve symbols, since the copy does not check the count;
    // seventeen1 below comes closest with eleven.
    Chars(std::initializer_list<int> l) : v{}, count(0) {
        for (int c : l) v[count++] = c;
    }
    bool operator()(RObj t) const {
        // inpSymbol gives -1 for a null token, so a null token is in none of these sets and
        // callers may test one without a check of their own.
        const int s = inpSymbol(t);
        for (int i = 0; i < count; i++)
            if (v[i] == s) return true;
        return false;
    }
};

// Patterns over inp right of a position. Each step answers the position
// after what it matched, or null. The sets of consecutive steps never
// share a character, so taking the longest run at each step gives up
// nothing a shorter one would find.
struct Scan {
    Rulix_This_Struct *self;
    RObj end;
    // The input end is read once, here, so a Scan must not be kept in use across a change of
    // input_end_ptr.
    explicit Scan(Rulix_This_Struct *s) : self(s), end(ptrOf(G(s).input_end_ptr)) {}
    // A null position counts as the end here, which is why token() may be given one; patterns that
    // must tell a failed step from the end check for null first.
    bool atEnd(RObj x) const { return !x || samePosition(self, x, end) || !inpRight(self, x); }
    RObj token(RObj x, RObj *after = nullptr) const {
        return atEnd(x) ? nullptr : inpRight(self, x, after);
    }
    template <class P>
    RObj one(RObj x, const P &p) const {
        // A null x stays null, so steps can be chained and only the last result needs a test. The
        // position handed back is already settled, ready for the next step.
        RObj after = nullptr;
        RObj t = x ? token(x, &after) : nullptr;
        return t && p(t) ? settleRight(self, after) : nullptr;
    }
    template <class P>
    RObj any(RObj x, const P &p) const {
        while (RObj y = one(x, p)) x = y;
        return x;
    }
    template <class P>
    RObj some(RObj x, const P &p) const {
        RObj y = one(x, p);
        return y ? any(y, p) : nullptr;
    }
    RObj lit(RObj x, const rk::Lit &l) const {
        for (int i = 0; i < l.count && x; i++) x = one(x, Chars{l.value(i)});
        return x;
    }
    // The null check has to come first: atEnd(nullptr) is true, so without it a pattern that
    // failed earlier would pass as one that reached the end of the input.
    bool spaceOrEnd(RObj x) const { return x && (atEnd(x) || one(x, isSpace)); }
};

bool langIn(Rulix_This_Struct *self, std::initializer_list<const VarStruct *> langs) {
    const int l = G(self).current_language.sval;
    for (const VarStruct *v : langs)
        if (v->sval == l) return true;
    return false;
}

bool isLetter(RObj t) {
    return charType(t) == val::inp_character_type::letter;
}
bool isUpper(RObj t) {
    return isLetter(t) && fieldOf(stm::inp, fld::inp::letcase, t) == val::inp_letcase::upper;
}
bool noLetterOrUpper(RObj t) {
    // Digits, spaces and marks pass along with capitals; what fails is a letter whose letcase is
    // not upper.
    return !isLetter(t) || isUpper(t);
}

const Chars kEnglishOpeners{n::Q1, n::apostrophe, n::Q4, n::open_paren};
const Chars kChineseOpeners{n::Q1, n::apostrophe, n::Q4, n::open_paren, n::Q5};
const Chars kParenB1{n::close_paren, n::B1};
const Chars kRepeatMarks{n::M3, n::M4};
const Chars kOnceMarks{n::period, n::M1, n::M2};

// Either G1, an optional opener and a character that is no letter or an
// upper-case one; or G1 and the gap follower; or the input end.
bool gapThenStart(const Scan &s, RObj x, const Chars &openers) {
    if (!x) return false;
    // Input that stops right at x is enough, without G1. If it stops just after G1 the answer is
    // false, because the steps below need a token to match.
    if (s.atEnd(x)) return true;
    RObj g = s.lit(x, front::L::boundaries::G1);
    if (!g) return false;
    if (s.one(g, Chars{n::gap_follower})) return true;
    RObj o = s.one(g, openers);
    // The position behind the opener is tried first, then the one before it, so an opener whose
    // own type is not letter can satisfy the test by itself.
    for (RObj y : {o, g})
        if (y && s.one(y, noLetterOrUpper)) return true;
    return false;
}

// One or more repeatable marks, or one mark that stands once.
RObj finalMark(const Scan &s, RObj x) {
    // A run may mix M3 and M4 and is taken whole. Of the other marks just one is consumed: with
    // two periods the result lies between them, and the second must fit the caller's next step.
    if (RObj y = s.some(x, kRepeatMarks)) return y;
    return s.one(x, kOnceMarks);
}

// G2, an optional opener, an upper-case letter not followed by another:
// the capitalised word starts at that letter (*word).
bool capitalisedAfterG2(const Scan &s, RObj x, const Chars &openers, RObj *word) {
    RObj g = s.lit(x, front::L::boundaries::G2);
    if (!g) return false;
    // Both readings are tried, with the opener skipped and without. A capital at the very end of
    // the input passes too, as nothing follows it. The caller's word is written only on success.
    for (RObj start : {s.one(g, openers), g}) {
        if (!start) continue;
        RObj after = s.one(start, isUpper);
        if (!after || s.one(after, isUpper)) continue;
        if (word) *word = start;
        return true;
    }
    return false;
}

// The rules are tried in order and the first that applies decides. Rule 1 can answer yes or no,
// rules 2 to 4 can only say yes, and rule 5 gives the final answer when none of them did.
bool englishEnd(Rulix_This_Struct *self, RObj p) {
    Scan s(self);
    RuleGlobals &g = G(self);
    // 1: a repeatable mark before a space settles it by the next letter.
    {
        // Both runs may be empty, so a space directly after p is settled here as well, and the
        // later rules see only text where no space follows these marks.
        RObj x = s.any(p, kRepeatMarks);
        x = s.any(x, Chars{n::close_paren, n::Q1, n::apostrophe, n::Q2});
        if (RObj y = s.one(x, isSpace)) {
            y = s.any(y, kEnglishOpeners);
            RObj t = s.token(y);
            // Only a lower-case token denies the end; a capital, a digit or no token at all
            // confirms it.
            return !(t && fieldOf(stm::inp, fld::inp::letcase, t) == val::inp_letcase::lower);
        }
    }
    // 2
    {
        RObj x = s.some(s.any(p, kParenB1), kRepeatMarks);
        x = x ? s.some(x, Chars{n::close_paren}) : nullptr;
        if (x && s.one(x, Chars{n::period})) return true;
    }
    // 3
    {
        RObj x = finalMark(s, s.any(p, kParenB1));
        x = x ? s.some(x, Chars{n::Q1, n::apostrophe, n::Q2}) : nullptr;
        if (s.spaceOrEnd(x)) return true;
    }
    // 4
    {
        RObj x = finalMark(s, s.any(p, kParenB1));
        if (x && gapThenStart(s, s.any(x, kParenB1), kEnglishOpeners)) return true;
    }
    // 5: English only.
    if (g.current_language.sval != g.lang_english.sval) return false;
    RObj word = nullptr;
    if (!capitalisedAfterG2(s, p, kEnglishOpeners, &word)) return false;
    // Outside single characters and titles a capitalised word is proof enough. In those two cases
    // a capital may just as well go on with the same phrase, so the word itself has to be looked
    // up.
    if (g.token_kind.sval != g.tok_single_chars.sval && g.abbr_type.sval != g.abbr_title.sval)
        return true;
    // The capitalised word, two letters at least, must be a usual first
    // word of a sentence.
    RObj e = s.some(word, isLetter);
    // e lies after the whole run of letters; if stepping over one letter already reaches it, the
    // word has a single letter and is refused before the dictionary is asked.
    if (!e || samePosition(self, s.one(word, isLetter), e)) return false;
    VarStruct ev{};
    setPtr(self, ev, e);
    // The letters must be a complete word, otherwise the lookup would judge just the front part of
    // a longer form.
    const bool ends = end_of_word(self, &ev) == 0;
    setPtr(self, ev, nullptr);
    if (!ends) return false;
    const SetDictStruct *d = &rxSetDicts(self)[2];
    return setdlookup(self, word, e, d, stm::inp) != 0;
}

bool chineseEnd(Rulix_This_Struct *self, RObj p) {
    Scan s(self);
    RuleGlobals &g = G(self);
    const Chars closers{n::close_paren, n::B1, n::apostrophe, n::Q1, n::Q3};
    // 1
    {
        // The repeatable marks are dealt with in this rule alone, which is why rules 2 and 3 ask
        // for a single kOnceMarks character where the English ones use finalMark.
        RObj x = s.some(s.any(p, closers), kRepeatMarks);
        x = x ? s.any(x, closers) : nullptr;
        if (x && (s.atEnd(x) || s.one(x, isSpace) || s.one(x, Chars{n::period}))) return true;
    }
    // 2
    {
        RObj x = s.one(s.any(p, kParenB1), kOnceMarks);
        x = x ? s.some(x, Chars{n::Q1, n::Q2, n::Q3, n::apostrophe}) : nullptr;
        if (s.spaceOrEnd(x)) return true;
    }
    // 3
    {
        RObj x = s.one(s.any(p, kParenB1), kOnceMarks);
        if (x && gapThenStart(s, s.any(x, kParenB1), kChineseOpeners)) return true;
    }
    // 4
    if (g.abbr_type.sval == g.abbr_title.sval) return false;
    return capitalisedAfterG2(s, p, kChineseOpeners, nullptr);
}

// Inserts an empty token sequence into inp directly left of p: the new
// sync between p and the character before it.
RObj newSyncLeftOf(Rulix_This_Struct *self, RObj p) {
    // With no left neighbour in inp nothing is inserted and the result is null;
    // project_word_boundary_sync and create_final_sync both stop on that.
    RObj l = rxLeftOf(self, p, stm::inp);
    if (!l) return nullptr;
    return vins_sync(self, stm::inp, l, p);
}

// The element directly left of p in s is a token, or nothing.
bool tokenOrNothingLeft(Rulix_This_Struct *self, RObj p, int s) {
    RObj l = rxLeftOf(self, p, s);
    // A sync directly to the left means that a boundary already stands before p, so callers use
    // this test to avoid making a second one.
    return !l || !rxIsSync(l);
}

// Turns a yes or no test into a rule procedure: true from f becomes success, which callers see as
// 0, so they compare the result with 0 to ask whether the test held.
template <class F>
int test(Rulix_This_Struct *self, FV *p_arg, F f) {
    rk::Proc p(self, {});
    rk::Ptr at(p, p_arg);
    return p.run(rk::action(rk::when([&] { return f(at.sync()); }), rk::succeed()));
}

}  // namespace
}  // namespace univ

using namespace univ;

int end_of_word(Rulix_This_Struct *self, FV *p_arg) {
    return test(self, p_arg, [&](RObj p) {
        RuleGlobals &g = G(self);
        if (!p || !rxMember(self, p, stm::inp)) return false;
        Scan s(self);
        RObj x = settleRight(self, p);
        // In English an apostrophe with L1 or L2 behind it is stepped over and the word end is
        // judged after the pair; if the pair is incomplete, x stays in front of the apostrophe.
        if (g.current_language.sval == g.lang_english.sval)
            if (RObj y = s.one(x, Chars{n::apostrophe}))
                if (RObj z = s.one(y, Chars{n::L1, n::L2})) x = z;
        if (s.atEnd(x)) return true;
        RObj after = nullptr;
        RObj t = s.token(x, &after);
        if (isSpace(t) || charType(t) == val::inp_character_type::punct) return true;
        // Opening parentheses may come first, but they count only when a closing one follows the
        // run; an opening one with a letter behind it does not end the word by this test.
        if (s.one(s.any(x, Chars{n::open_paren}), Chars{n::close_paren})) return true;
        static const Chars seventeen1{n::B1, n::B4, n::B5, n::slash, n::H1,           n::H2,
                                      n::H3, n::H4, n::Q1, n::Q2,    n::ellipsis_char};
        static const Chars seventeen2{n::W1, n::W2, n::W3, n::W4, n::W5, n::W6};
        if (seventeen1(t) || seventeen2(t)) return true;
        if (langIn(self, {&g.lang_chinese, &g.lang_code_3, &g.lang_code_5, &g.lang_code_2}) &&
            inpSymbol(t) == n::Q3)
            return true;
        // An apostrophe that got this far is undecided: the word ends before it only if a word end
        // also holds just after it. Followed by a space it ends the word, followed by an ordinary
        // letter it does not. Each nested call starts further right, so the recursion comes to an
        // end.
        if (inpSymbol(t) != n::apostrophe) return false;
        VarStruct av{};
        setPtr(self, av, settleRight(self, after));
        const bool ends = end_of_word(self, &av) == 0;
        setPtr(self, av, nullptr);
        return ends;
    });
}

int beg_of_word(Rulix_This_Struct *self, FV *p_arg) {
    return test(self, p_arg, [&](RObj p) {
        RuleGlobals &g = G(self);
        if (!p) return false;
        RObj before = nullptr;
        RObj t = inpLeft(self, p, &before);
        // These marks start a new word in whatever language is in force, so they are tested before
        // any language is looked at.
        if (Chars{n::slash, n::H1, n::H2, n::H3, n::H4}(t)) return true;
        const bool chinese =
            langIn(self, {&g.lang_chinese, &g.lang_code_3, &g.lang_code_5, &g.lang_code_7});
        if (!chinese && g.current_language.sval == g.lang_code_2.sval) return false;
        const Chars &openers = chinese ? kChineseOpeners : kEnglishOpeners;
        const Chars brackets{n::B2, n::B3};
        RObj x = p;
        // Walks left over opening marks, keeping x at the left edge of those passed. With a space,
        // open_paren and Q1 before p, the loop passes Q1 and open_paren, stops at the space and
        // answers yes.
        while (t && (openers(t) || brackets(t))) {
            x = before;
            t = inpLeft(self, x, &before);
        }
        return !t || samePosition(self, x, ptrOf(g.chart_start)) || isSpace(t);
    });
}

int end_of_sentence(Rulix_This_Struct *self, FV *p_arg) {
    return test(self, p_arg, [&](RObj p) {
        RuleGlobals &g = G(self);
        if (!p) return false;
        p = settleRight(self, p);
        if (langIn(self, {&g.lang_english, &g.lang_code_4})) return englishEnd(self, p);
        if (g.current_language.sval == g.lang_chinese.sval) return chineseEnd(self, p);
        // Languages without rules of their own accept any position that is not null.
        return true;
    });
}

int potential_sent_end(Rulix_This_Struct *self, FV *p_arg) {
    return test(self, p_arg, [&](RObj p) {
        RuleGlobals &g = G(self);
        const bool chinese = g.current_language.sval == g.lang_chinese.sval;
        const Chars closers{n::close_paren, n::B1, n::Q1, n::apostrophe, n::Q2};
        RObj before = nullptr;
        RObj t = inpLeft(self, p, &before);
        // Closing marks between the final mark and p are passed over, so a period followed by Q1
        // still makes p a candidate.
        while (t && (closers(t) || (chinese && inpSymbol(t) == n::Q3)))
            t = inpLeft(self, before, &before);
        if (!Chars{n::period, n::M1, n::M2, n::M3, n::M4}(t)) return false;
        // What is stored is p itself, behind the closing marks, not the place of the final mark.
        // process_input reads this variable to decide whether to go on; on failure it keeps its
        // old value.
        setPtr(self, g.sent_end_candidate, p);
        return true;
    });
}

int create_sentence(Rulix_This_Struct *self, FV *p_arg) {
    rk::Proc p(self, {});
    rk::Ptr at(p, p_arg), q(p), zero(p);
    return p.run_through(rk::action(rk::run([&] {
        RuleGlobals &g = G(self);
        RObj x = at.sync();
        if (!x) return;
        // A new boundary is made only if none stands directly left of x in the word stream;
        // otherwise a repeated call would stack up empty syncs.
        if (rxMember(self, x, stm::word) && tokenOrNothingLeft(self, x, stm::word)) {
            setPtr(self, *q.v(), newSyncLeftOf(self, x));
            project_word_boundary_sync(self, q.v(), at.v());
        } else {
            // A boundary made before: reuse it.
            RObj w = syncAtOrLeft(self, stm::word, x);
            // Goes to the leftmost of several adjacent syncs: if two stand side by side before x
            // with no token between them, q becomes the first.
            while (w) {
                RObj l = rxLeftOf(self, w, stm::word);
                if (!l || !rxIsSync(l)) break;
                w = l;
            }
            setPtr(self, *q.v(), w);
        }
        // The break type has to be in place before the phrase services run. delimit_sentence
        // follows only if build_phrases answers non-zero.
        setShort(g.phrase_break_pending, g.phr_statement.sval);
        if (callService(self, svc::build_phrases, {q.v(), at.v()}) != 0)
            callService(self, svc::delimit_sentence, {q.v(), at.v()});
    })));
}

int project_word_boundary_sync(Rulix_This_Struct *self, FV *q_arg, FV *p_arg) {
    rk::Proc p(self, {});
    rk::Ptr q(p, q_arg), at(p, p_arg);
    return p.run_through(rk::action(rk::run([&] {
        RObj qs = q.sync(), ps = at.sync();
        if (!qs || !ps) return;
        // inp is not in the list because the callers here have already put q there through
        // newSyncLeftOf. Where p belongs to a stream q is placed to its left; where it does not, q
        // is projected alone.
        for (int s :
             {stm::phone, stm::morph, stm::word, stm::klatt, stm::syllable, stm::F0, stm::Ms}) {
            const int made =
                rxMember(self, ps, s) ? vproj_l(self, qs, ps, s) : vdef_proj(self, qs, s);
            if (!made) throw RulixError("the boundary cannot be projected");
        }
    })));
}

int create_final_sync(Rulix_This_Struct *self, FV *q_arg, FV *p_arg) {
    rk::Proc p(self, {});
    rk::Out q(p, q_arg);
    rk::Ptr at(p, p_arg);
    return p.run_through(rk::action(rk::run([&] {
        RObj ps = at.sync();
        if (!ps) return;
        setPtr(self, *q.v(), newSyncLeftOf(self, ps));
        if (!q.sync()) return;
        // The new sync goes into as many streams as p has an unmarked boundary in: all seven if
        // word qualifies, phone alone if only that does, and otherwise it stays in inp.
        if (rxMember(self, ps, stm::word) && tokenOrNothingLeft(self, ps, stm::word))
            project_word_boundary_sync(self, q.v(), at.v());
        else if (rxMember(self, ps, stm::phone) && tokenOrNothingLeft(self, ps, stm::phone))
            vproj_l(self, q.sync(), ps, stm::phone);
    })));
}

// Splits the count token around p so that p becomes a position in char_count. The names are
// running counts: with a name of 10 and three characters between p and b, the left part gets 10 -
// 3 = 7 and the right part keeps 10.
int divide_char_count_token(Rulix_This_Struct *self, FV *p_arg) {
    return test(self, p_arg, [&](RObj p) {
        const int cc = stm::char_count;
        // Only a position strictly inside a char_count token.
        if (!p || rxMember(self, p, cc)) return false;
        RObj a = syncAtOrLeft(self, cc, p), b = syncAtOrRight(self, cc, p);
        RObj tok = a ? rxRightOf(self, a, cc) : nullptr;
        // Exactly one token must span a to b; anything else fails before the chart is touched.
        if (!a || !b || !tok || rxIsSync(tok) || rxRightOf(self, tok, cc) != b) return false;
        const int total = fieldOf(cc, fld::char_count::name, tok);
        int m = 0;
        for (RObj x = settleRight(self, p); x && leftOfPosition(self, x, b);) {
            RObj after = nullptr;
            if (!inpRight(self, x, &after)) break;
            m++;
            x = settleRight(self, after);
        }
        unsigned char copy[RULIX_MAX_TOKEN_SIZE] = {};
        // The fields are saved before the deletion takes the token away. The right part gets them
        // all back, while the left starts from initial fields and receives only its name.
        std::memcpy(copy, TFLDS(tok), vstmtbl[cc].token_size);
        if (!vdel_2pt(self, cc, a, b)) return false;
        if (!makePosition(self, cc, p)) return false;
        unsigned char left[RULIX_MAX_TOKEN_SIZE] = {};
        int16_t name = static_cast<int16_t>(total - m);
        vinitflds(self, cc, left, &name);
        rulixPutField(cc, fld::char_count::name, left, name);
        TokenValue lv{left, static_cast<int16_t>(cc), 1}, rv{copy, static_cast<int16_t>(cc), 1};
        return vins_tok(self, cc, a, p, &lv) && vins_tok(self, cc, p, b, &rv);
    });
}

int build_phrase_final_structure(Rulix_This_Struct *self, FV *p_arg) {
    rk::Proc p(self, {});
    rk::Ptr at(p, p_arg);
    return p.run_through(rk::action(rk::run([&] {
        RuleGlobals &g = G(self);
        Scan s(self);
        RObj x = settleRight(self, at.sync());
        // Text that runs on directly after x gets an empty sync there; before a space or the input
        // end none is needed. The pending break is set to a comma in either case.
        if (x && !s.spaceOrEnd(x)) {
            RObj r = rxRightOf(self, x, stm::inp);
            if (r) vins_sync(self, stm::inp, x, r);
        }
        setShort(g.phrase_break_pending, g.phr_comma.sval);
    })));
}

// Fails only when no period stands at p. On success p tells what became of the period: it stays in
// front of it for an ellipsis, a sentence end or a state abbreviation that is not one count token,
// and otherwise moves on.
int process_trailing_period(Rulix_This_Struct *self, FV *start_arg, FV *p_arg, FV *end_arg) {
    rk::Proc p(self, {});
    rk::Ptr start(p, start_arg), end(p, end_arg), q(p);
    rk::InOut at(p, p_arg);
    return p.run(rk::action(
        rk::when([&] {
            RuleGlobals &g = G(self);
            Scan s(self);
            RObj x = settleRight(self, at.sync());
            RObj after = s.one(x, Chars{n::period});
            if (!after) return false;
            setPtr(self, *q.v(), after);
            if (s.lit(after, front::L::boundaries::ellipsis_tail)) return true;
            const bool engOrChi = langIn(self, {&g.lang_english, &g.lang_chinese});
            if (engOrChi && g.abbr_type.sval == g.abbr_state.sval) {
                RObj a = syncAtOrLeft(self, stm::char_count, start.sync());
                RObj b = syncAtOrRight(self, stm::char_count, x);
                RObj tok = a ? rxRightOf(self, a, stm::char_count) : nullptr;
                const bool oneToken =
                    tok && !rxIsSync(tok) && rxRightOf(self, tok, stm::char_count) == b;
                if (!oneToken) return true;
            }
            if (end_of_sentence(self, at.v()) == 0) return true;
            const bool english = g.current_language.sval == g.lang_english.sval;
            // An end given by the caller is used as it is; only without one is an enclitic
            // searched for to the right of the period. Then the period is deleted from inp and p
            // moves to that end.
            if (english && (end.sync() || find_enclitic_to_right(self, q.v(), end.v()) == 0)) {
                VarStruct from{}, to{};
                setPtr(self, from, x);
                setPtr(self, to, q.sync());
                callService(self, svc::delete_inp_from_left, {&from, &to});
                setPtr(self, from, nullptr);
                setPtr(self, to, nullptr);
                setPtr(self, *at.v(), end.sync());
                return true;
            }
            // An ordinary abbreviation period stays in the text and p moves behind it.
            setPtr(self, *at.v(), q.sync());
            return true;
        }),
        rk::succeed()));
}
