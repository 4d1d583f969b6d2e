// Reading characters one by one: the worker names each character of a
// range through the language's character-name hook and keeps the
// forced-synthesis count; the wrappers choose the range and the spell-out
// mode while they spell.
#include "front_procs.h"
#include "front_support.h"

namespace univ {
namespace {

// The first position at or right of x that the space follows or that is
// the input end (or the chart's end); with punct, one punctuation mark
// may stand before that space.
RObj tokenEnd(Rulix_This_Struct *self, RObj x, bool punct) {
    // The scan moves character by character and stops before a space, at the input end, or where
    // no character can be read.
    RObj end = ptrOf(G(self).input_end_ptr);
    x = settleRight(self, x);
    while (x && !samePosition(self, x, end)) {
        RObj after = nullptr;
        RObj t = inpRight(self, x, &after);
        if (!t || isSpace(t)) break;
        // A mark ends the token if a space, the input end or nothing follows it. In "a.b. " the
        // first dot is passed because b follows, and the result is the position before the second
        // dot.
        if (punct && charType(t) == val::inp_character_type::punct) {
            RObj t2 = inpRight(self, after);
            if (!t2 || isSpace(t2) || samePosition(self, after, end)) break;
        }
        x = settleRight(self, after);
    }
    return x;
}

// spellout_mode := mode, the worker, spellout_mode := 0 (not the earlier
// value: an annotation's mode ends with the spelled range).
template <int (*Worker)(Rulix_This_Struct *, FV *, FV *)>
int spellInMode(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg, int mode) {
    rk::Proc p(self, {});
    rk::Ptr cur(p, cur_arg);
    rk::InOut next(p, next_arg);
    return p.run_through(rk::action(rk::run([&] {
        RuleGlobals &g = G(self);
        setShort(g.spellout_mode, mode);
        Worker(self, cur.v(), next.v());
        setShort(g.spellout_mode, 0);
    })));
}

}  // namespace
}  // namespace univ

using namespace univ;

// Names the characters from cur to next one at a time, then separates the range from what follows
// if needed. The counts are taken first, before inserted names can change the chart, and go to the
// forced-synthesis check after each character.
int single_chars(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    rk::Proc p(self, {});
    rk::Ptr cur(p, cur_arg), a(p), b(p);
    rk::InOut next(p, next_arg);
    rk::Short n(p), m(p);
    return p.run_through(rk::action(rk::run([&] {
        RuleGlobals &g = G(self);
        single_chars_count_inp(self, cur.v(), next.v(), n.v(), m.v());
        setPtr(self, *a.v(), settleRight(self, cur.sync()));
        // next may move while the names are inserted; it stays the end.
        while (a.sync() && leftOfPosition(self, a.sync(), next.sync())) {
            RObj after = nullptr;
            if (!inpRight(self, a.sync(), &after)) break;
            setPtr(self, *b.v(), after);
            char_name(self, a.v(), b.v());
            single_chars_forced_syn(self, a.v(), b.v(), next.v(), n.v(), m.v());
            // Once forced synthesis is flagged, the rest of the range is not named here and no
            // separation is made.
            if (g.spelled_forced_synthesis.sval == 1) break;
            RObj nb = settleRight(self, b.sync());
            // The next start must lie right of the current one; otherwise the same character would
            // be named again without end.
            if (!nb || !leftOfPosition(self, a.sync(), nb)) break;
            setPtr(self, *a.v(), nb);
        }
        // Read before token_kind is overwritten at the end, because the separation depends on the
        // kind the range had on entry.
        const int kind = g.token_kind.sval;
        if (g.spelled_forced_synthesis.sval != 1 && kind != g.tok_number.sval) {
            RObj x = settleRight(self, next.sync());
            RObj t = inpRight(self, x);
            const bool apart = !t || isSpace(t) || charType(t) == val::inp_character_type::punct ||
                               samePosition(self, x, ptrOf(g.input_end_ptr));
            const bool sameWord =
                kind == g.tok_letters.sval && charType(t) == val::inp_character_type::letter;
            // No separation is needed before a space, punctuation or the end, nor inside a run of
            // letters. A letters token "ab" followed by "3" is separated, while "ab" followed by
            // "c" is not.
            if (!apart && !sameWord) separate_tokens(self, next.v());
        }
        setShort(g.token_kind, g.tok_single_chars.sval);
    })));
}

int single_chars_token(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    rk::Proc p(self, {});
    rk::Ptr cur(p, cur_arg);
    rk::InOut next(p, next_arg);
    return p.run_through(rk::action(rk::run([&] {
        // next is moved to the token's end before spelling; if no end is found, the caller's next
        // is used.
        if (RObj e = tokenEnd(self, cur.sync(), false)) setPtr(self, *next.v(), e);
        single_chars(self, cur.v(), next.v());
    })));
}

// Like single_chars_token, but a closing mark before the space stays outside the range, and mode 2
// holds while the characters are spelled. The mode is 0 afterwards, whatever it was before.
int single_chars_to_punct(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    rk::Proc p(self, {});
    rk::Ptr cur(p, cur_arg);
    rk::InOut next(p, next_arg);
    return p.run_through(rk::action(rk::run([&] {
        RuleGlobals &g = G(self);
        if (RObj e = tokenEnd(self, cur.sync(), true)) setPtr(self, *next.v(), e);
        setShort(g.spellout_mode, 2);
        single_chars(self, cur.v(), next.v());
        setShort(g.spellout_mode, 0);
    })));
}

int spell_out_token(Rulix_This_Struct *self, FV *cur, FV *next) {
    return spellInMode<single_chars_token>(self, cur, next, 2);
}

// Spells exactly the caller's range, whereas spell_out_token extends it to the end of the token.
int spell_out_sequence(Rulix_This_Struct *self, FV *cur, FV *next) {
    return spellInMode<single_chars>(self, cur, next, 2);
}

// Differs from spell_out_sequence in running under mode 1.
int spell_out_alphanum(Rulix_This_Struct *self, FV *cur, FV *next) {
    return spellInMode<single_chars>(self, cur, next, 1);
}

// Hands back two counts: n, which starts from normalized_char_count and goes through the
// cumulative count up to cur, and m, the characters counted from cur.
int single_chars_count_inp(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg, FV *n_arg,
                           FV *m_arg) {
    rk::Proc p(self, {});
    rk::Ptr cur(p, cur_arg), next(p, next_arg), x(p);
    rk::Short n(p), m(p);
    p.give_back(n.v(), n_arg);
    p.give_back(m.v(), m_arg);
    return p.run_through(rk::action(rk::run([&] {
        RuleGlobals &g = G(self);
        setShort(*n.v(), g.normalized_char_count.sval);
        callService(self, svc::count_cumulative_chars, {&g.count_start_ptr, cur.v(), n.v()});
        // The range is widened to the next char_count position, so m can include characters beyond
        // next when next is not on that stream.
        setPtr(self, *x.v(), syncAtOrRight(self, stm::char_count, next.sync()));
        int count = 0;
        RObj y = settleRight(self, cur.sync());
        while (y && x.sync() && leftOfPosition(self, y, x.sync())) {
            RObj after = nullptr;
            if (!inpRight(self, y, &after)) break;
            count++;
            y = settleRight(self, after);
        }
        setShort(*m.v(), count);
        count_unnormalized_inp(self, x.v(), m.v());
    })));
}
