// The rule kit over action dictionaries whose actions mostly insert a
// literal each: the literal of the action the last look-up matched, taken
// from a table indexed by action number, so that a dictionary of a
// hundred such actions is one statement rather than a hundred labels.
#ifndef RULIX_RULEKIT_ACTLIT_H
#define RULIX_RULEKIT_ACTLIT_H

#include <rulix/rulekit_dict.h>
#include <rulix/rulix_vars.h>

namespace rk {

namespace detail {
// The table's literal for the matched action; null when it has none.
inline const Lit *matchedLiteral(Self *self, const Lit *const *table, int count) {
    int action = rulixMatchedAction(self);
    return action > 0 && action < count ? table[action] : nullptr;
}
}  // namespace detail

// The range between the registers := the literal of the matched action
// (insert_action_literal); or a new sync left of the right register, the
// literal between it and that register (insert_before_action_literal: the
// next piece of a reading given in pieces). Either fails, changing
// nothing, when the table names no literal for the action.
template <bool Before>
struct ActionLiteralInsert : Elem {
    const Lit *const *table;
    int count;
    template <class K>
    Res run(Proc &p, K &k) const {
        const Lit *l = detail::matchedLiteral(p.self(), table, count);
        if (!l) return p.back();
        if constexpr (Before)
            return insert_before(*l).run(p, k);
        else
            return insert(*l).run(p, k);
    }
};
using InsertActionLiteral = ActionLiteralInsert<false>;
using InsertBeforeActionLiteral = ActionLiteralInsert<true>;
template <int N>
InsertActionLiteral insert_action_literal(const Lit *const (&table)[N]) {
    return {{}, table, N};
}
template <int N>
InsertBeforeActionLiteral insert_before_action_literal(const Lit *const (&table)[N]) {
    return {{}, table, N};
}

// The matched action has a literal in the table.
struct HasActionLiteral : Elem {
    const Lit *const *table;
    int count;
    template <class K>
    Res run(Proc &p, K &k) const {
        return detail::matchedLiteral(p.self(), table, count) ? k() : p.back();
    }
};
template <int N>
HasActionLiteral has_action_literal(const Lit *const (&table)[N]) {
    return {{}, table, N};
}

// The two tables name one and the same literal for the matched action
// (which of an action's readings a named table holds).
struct SameActionLiteral : Elem {
    const Lit *const *a;
    const Lit *const *b;
    int count;
    template <class K>
    Res run(Proc &p, K &k) const {
        const Lit *l = detail::matchedLiteral(p.self(), a, count);
        return l && l == detail::matchedLiteral(p.self(), b, count) ? k() : p.back();
    }
};
template <int N>
SameActionLiteral same_action_literal(const Lit *const (&a)[N], const Lit *const (&b)[N]) {
    return {{}, a, b, N};
}

// v := the table's number for the matched action, a direct store that
// backtracking keeps; an action whose number is 0 leaves v as it was.
// Always holds. (A dictionary's stress patterns by action: 32 bits.)
struct PutActionNumber : Elem {
    const int32_t *table;
    int count;
    VarStruct *v;
    template <class K>
    Res run(Proc &p, K &k) const {
        int action = rulixMatchedAction(p.self());
        if (action > 0 && action < count && table[action] != 0)
            move_lng(p.self(), at(p.self(), v), table[action]);
        return k();
    }
};
template <int N>
PutActionNumber put_action_number(const int32_t (&table)[N], VarStruct *v) {
    return {{}, table, N, v};
}

// v := the table's 16-bit value for the matched action, 0 included (a
// word's fields and stress level by action), a direct store that
// backtracking keeps; an action beyond the table leaves v as it was.
// Always holds.
struct PutActionShort : Elem {
    const int16_t *table;
    int count;
    VarStruct *v;
    template <class K>
    Res run(Proc &p, K &k) const {
        int action = rulixMatchedAction(p.self());
        if (action > 0 && action < count) move_i(p.self(), at(p.self(), v), table[action]);
        return k();
    }
};
template <int N>
PutActionShort put_action_short(const int16_t (&table)[N], VarStruct *v) {
    return {{}, table, N, v};
}

}  // namespace rk

#endif
