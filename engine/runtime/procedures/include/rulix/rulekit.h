// The rule kit: the layer in which rule procedures are written.
//
// A procedure is a C++ function with the instance first that returns 0 or
// 94. Its body is a list of statements run by a dispatcher over the run
// time's own records (README.md has a worked example):
//
//   int mark_cluster(Rulix_This_Struct *self, VarStruct *start_arg, VarStruct *end_arg) {
//     rk::Proc p(self, {stm::word});              // ventproc, fence
//     rk::Ptr start(p, start_arg);                // get_parm
//     rk::InOut end(p, end_arg);                  // given back on success
//     return p.run(
//       rk::test(rk::scan_from(start, stm::inp),
//                rk::alt(rk::lit(L::ch), rk::lit(L::sh)),   // A | B
//                rk::search(end), rk::range(start, end),
//                rk::mark(stm::inp, fld::inp::letcase, val::inp_letcase::upper)),
//       rk::action(rk::call(other_proc, end), rk::succeed()));
//   }
//
// The elements with names (rulekit_elems.h, rulekit_scan.h) wrap the run
// time's entry points; here are the frame, the statements and the
// combinators.
//
// test(...) opens a test statement (starttest): its elements run in order;
// an element that fails backtracks (vback) to the latest choice point, undoing
// the saved assignments and scans on the way; when every choice is used up
// the statement fails and the next one runs. A statement that reaches its
// end drops the records it made without replaying them, so its bindings and
// marks stay in force, and goes on with the next statement. action(...) is
// a statement without a test: when it fails the procedure resumes at the
// latest choice point left (that of the last test statement, whose label is
// the statement after it). A procedure whose last statement ends without
// succeed() fails (run_through() makes that a success). Statements and
// their elements are values composed at compile time: a call builds them on
// the stack and makes no heap allocation.
//
// A rule error (RulixError) unwinds to the frame: the frame restores the
// caller and raises it on, the outermost answers 94 with the flag left set.
#ifndef RULIX_RULEKIT_H
#define RULIX_RULEKIT_H

#include <cstdint>
#include <initializer_list>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include <rulix/rulekit_lit.h>
#include <rulix/rulix.h>
#include <rulix/rulix_proc.h>
#include <rulix/rulix_vars.h>
#include <rulix/to_integer.h>

// The kit's glue: an element's run, a sequence's or a choice's next step,
// the continuations, the statement tables, and the tuple the elements keep
// their parts in. gcc's UBSan checks null, alignment and pointer-overflow
// are left out of it. Its pointers are the `this` of elements, statements
// and continuations the compiler placed on the procedure's stack, and
// references to them: never null nor misaligned; and it does no pointer
// arithmetic. Those checks, in each of its thousands of instantiations,
// were half of a rule object's compile time under the sanitizers. The
// rest keeps every check: a rule's own lambdas and helpers, the kit's
// other functions, the run time it calls; ASan still sees every access.
#if defined(__GNUC__) && !defined(__clang__)
#define RK_GLUE __attribute__((no_sanitize("null", "alignment", "pointer-overflow")))
#else
#define RK_GLUE
#endif

// What a report records of the rules that act (RulixCcodeState's
// rule_trace, null unless a report runs; then every procedure entry and
// exit counts `depth`). `traced(what, e)` records the procedure e calls:
// the statement with which it succeeded, which alternatives of its
// `rules(...)` and `sub_rules(...)` lists hold, and the literal that
// decided (`lit`); then `step` reports it.
struct RulixRuleTrace {
    int32_t depth = 0;    // procedures entered
    int32_t traced = -1;  // the depth whose statements are recorded
    int32_t stmt = 0;     // 1-based: the statement that ended it with success
    int16_t rule = 0;     // 1-based: the alternative of rules(...) that holds
    int16_t sub = 0;      // and of sub_rules(...) inside it
    int32_t stmts = 0;    // how many statements it has
    int16_t rules = 0;    // and alternatives its rules(...) list
    // The literal that decided, by its names (rk::litName): the last one
    // matched in the statement of the rule that held, or without one in
    // statement `stmt` (null: none matched there, or it was made in code).
    const char *lit = nullptr;
    // While it runs: the literal matched last, the statement (0-based) it
    // matched in, that of the rule that held, and the traced procedure's
    // statement counter.
    const char *last_lit = nullptr;
    int32_t last_lit_stmt = -1;
    const char *rule_lit = nullptr;
    const int32_t *at_stmt = nullptr;
    void (*step)(RulixRuleTrace *, Rulix_This_Struct *, int32_t what) = nullptr;
};

namespace rk {

using Self = Rulix_This_Struct;

// ---- variables by their place ------------------------------------------------
//
// Statements shared by every instance and thread (run_shared) are built
// once, against prototypes: the instance's block (the run-time record and
// what the engine places after it, the rule program's variables) is the
// static protoBlock, the procedure's locals a static prototype of them.
// An element keeps the prototype's address of a variable, which names its
// place; at(self, v) is the variable at that place in the running instance
// or in the call's own locals, and any other address as it is. Elements
// look up every variable they are given through at(); so does code in a
// shared statement that reads one (a lambda given the instance).
constexpr size_t kProtoBlockBytes = size_t{1} << 16;
namespace detail {
// Pages that no access may reach (rulekit.cpp): a statement that reads or
// writes a prototype's variable instead of finding its place faults at once.
alignas(4096) extern char protoBlock[kProtoBlockBytes];
}  // namespace detail
// The prototype instance shared statements are built against: its address
// only (nothing in it is read or written).
inline Self *protoSelf() {
    return reinterpret_cast<Self *>(detail::protoBlock);
}
// The object at v's place (any member of the locals or of the block).
// Outside shared statements it is one test in line; the look-up itself is
// out of line (in line at every element it grew the module by a tenth).
namespace detail {
void *placeOf(Self *self, void *v);
// The look-up itself, for code out of line that already knows shared
// statements run.
RK_GLUE inline VarStruct *placeNow(Self *self, VarStruct *v) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(v);
    uintptr_t d = a - self->slot_from;
    if (d < self->slot_size) return reinterpret_cast<VarStruct *>(self->slot_to + d);
    d = a - reinterpret_cast<uintptr_t>(protoBlock);
    if (d < kProtoBlockBytes)
        return reinterpret_cast<VarStruct *>(reinterpret_cast<char *>(self) + d);
    return v;
}
template <class A>
RK_GLUE inline A &&placeNow(Self *, A &&a) {
    return std::forward<A>(a);
}
}  // namespace detail
template <class T>
RK_GLUE inline T *placed(Self *self, T *v) {
    if (__builtin_expect(self->slot_size == 0, 1)) return v;
    return static_cast<T *>(detail::placeOf(self, const_cast<std::remove_const_t<T> *>(v)));
}
RK_GLUE inline VarStruct *at(Self *self, VarStruct *v) {
    return placed(self, v);
}
RK_GLUE inline const VarStruct *at(Self *self, const VarStruct *v) {
    return placed(self, v);
}
// Anything else an element passes on is what it is.
template <class A>
RK_GLUE inline A &&at(Self *, A &&a) {
    return std::forward<A>(a);
}
namespace detail {
// Whether an element's arguments name a variable.
template <class... A>
constexpr bool kNamesVars =
    (std::is_same_v<std::remove_cv_t<std::remove_pointer_t<A>>, VarStruct> || ...);
}  // namespace detail

namespace detail {
// A literal matched (its typed bytes and names_at, Lit): a report records
// its names (out of line; called only while one runs, so that the names'
// place is worked out there).
void noteLit(Self *self, const char *names);
RK_GLUE inline void litMatched(Self *self, const uint8_t *typed, int names_at) {
    if (__builtin_expect(self->ccode->rule_trace != nullptr, 0))
        noteLit(self, names_at ? reinterpret_cast<const char *>(typed + names_at) : nullptr);
}
// What elements keep their parts and arguments in: a plain tuple, its
// access glue too. std::tuple's layers of accessors, instantiated for
// every element, were most of the checks left in a rule object, and a
// third of its compile time without sanitizers.
template <size_t I, class T>
struct TupleLeaf {
    T value;
};
template <class Ix, class... T>
struct TupleOf;
template <size_t... I, class... T>
struct TupleOf<std::index_sequence<I...>, T...> : TupleLeaf<I, T>... {
    RK_GLUE TupleOf(const T &...t) : TupleLeaf<I, T>{t}... {}
};
template <class... T>
using Tuple = TupleOf<std::index_sequence_for<T...>, T...>;
template <size_t I, class T>
RK_GLUE constexpr const T &get(const TupleLeaf<I, T> &leaf) {
    return leaf.value;
}
}  // namespace detail

// What running an element of a statement ends in: the statement reached its
// end, the procedure succeeds or fails at once, the innermost loop ends
// (break_loop; outside any loop the procedure fails), or the label that
// backtracking answered (-1: nothing left).
using Res = int32_t;
constexpr Res kDone = INT32_MIN;
constexpr Res kSucceed = INT32_MIN + 1;
constexpr Res kFail = INT32_MIN + 2;
constexpr Res kBreak = INT32_MIN + 3;

// Labels: explicit statement labels (action numbers) run from 1 to below
// kAutoLabel; a shape with one outside that or given twice is refused with a
// rule error when it runs.
constexpr int32_t kAutoLabel = 1 << 20;
// What label(0, ...) stores: 0 itself means no label.
constexpr int32_t kZeroLabel = INT32_MIN;
constexpr int32_t kInnerLabel = 1 << 24;

class Proc;

// A non-owning reference to a continuation (object pointer and call
// pointer): what a type-erased element hands on.
class Next {
public:
    template <class F>
    explicit Next(F &f)
        : m_obj(&f), m_call([](void *o) -> Res { return (*static_cast<F *>(o))(); }) {}
    Res operator()() const { return m_call(m_obj); }

private:
    void *m_obj;
    Res (*m_call)(void *);
};

// Every element derives from Elem and has
//   template <class K> Res run(Proc &p, K &k) const;
// which runs the element and, when it holds, its continuation k().
// Elements are small values composed at compile time: no heap, no virtual
// call.
//
// An element whose kQuick is true also has
//   bool quick(Self *self) const;
// a check that changes nothing and answers false only where the element
// would fail here (a comparison, a field of the next token; a sequence by
// its first element). kExact: it answers true exactly where the element
// holds, so that its negation can be checked too. An alternative that
// starts with one is passed over when the check fails, without the choice
// point pushed and backtracked to: most alternatives of a rule list fail
// at their first check.
//
// An element whose kFlat is true also has
//   bool holds(Self *self) const;
// and its run is exactly holds() ? k() : p.back(), where holds() never
// puts a record on the run-time stack (a test or a scan, no backtrackable
// assignment, no choice point). A test statement or an alternative that
// starts with flat elements asks them without a continuation: when one
// fails, the statement's own choice point is taken in line, and an
// alternative's records are never pushed; most fail there.
struct Elem {
    static constexpr bool kQuick = false;
    static constexpr bool kExact = false;
    static constexpr bool kFlat = false;
};
template <class E>
constexpr bool kIsElem = std::is_base_of_v<Elem, std::decay_t<E>>;
namespace detail {
template <class... Es>
constexpr bool kFirstQuick = false;
template <class E, class... Es>
constexpr bool kFirstQuick<E, Es...> = E::kQuick;
template <class... Es>
constexpr bool kFirstExact = false;
template <class E, class... Es>
constexpr bool kFirstExact<E, Es...> = E::kExact;
}  // namespace detail

// An element of one of several shapes chosen at run time (object pointer
// plus call pointer). It refers to the element, which must outlive it.
class Any : public Elem {
public:
    template <class E, class = std::enable_if_t<kIsElem<E> && !std::is_same_v<E, Any>>>
    Any(const E &e) : m_obj(&e), m_call(&call<E>) {}
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        return m_call(m_obj, p, Next(k));
    }

private:
    template <class E>
    static Res call(const void *o, Proc &p, Next k) {
        return static_cast<const E *>(o)->run(p, k);
    }
    const void *m_obj;
    Res (*m_call)(const void *, Proc &, Next);
};

template <class Body>
struct Stmt {
    using BodyType = Body;
    int32_t label;  // 0: automatic; kZeroLabel: label(0, ...), refused
    bool test;      // opens a test statement
    Body body;
};

template <class S>
struct IsStmt : std::false_type {};
template <class B>
struct IsStmt<Stmt<B>> : std::true_type {};

// Loops (rulekit_scan.h) given where a statement goes run as the rule
// language's loop statement; inside a statement's elements they are closed.
struct LoopTag {};

// An element given where a statement goes: an action statement of that
// element (a loop: the loop statement).
template <class E>
struct AsStatement : Elem {
    E e;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        if constexpr (std::is_base_of_v<LoopTag, E>)
            return e.open(p, k);
        else
            return e.run(p, k);
    }
};

// The same for an element that lives as long as the call (an argument of
// Proc::run): referred to, not copied, so that a loop given as a statement
// is not copied with its body on every call.
template <class E>
struct AsStatementOf : Elem {
    const E *e;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        if constexpr (std::is_base_of_v<LoopTag, E>)
            return e->open(p, k);
        else
            return e->run(p, k);
    }
};

namespace detail {
// What a list of statements holds: a statement by reference (it lives as
// long as the call), an element as a statement referring to it.
template <class S>
using HeldStmt = std::conditional_t<IsStmt<S>::value, const S &, Stmt<AsStatementOf<S>>>;
template <class S>
RK_GLUE decltype(auto) holdStmt(const S &s) {
    if constexpr (IsStmt<S>::value)
        return (s);
    else
        return Stmt<AsStatementOf<S>>{0, false, AsStatementOf<S>{{}, &s}};
}
// The same, always by value (loop bodies keep their statements).
template <class S>
using OwnStmt = std::conditional_t<IsStmt<S>::value, S, Stmt<AsStatement<S>>>;
template <class S>
RK_GLUE OwnStmt<S> ownStmt(const S &s) {
    if constexpr (IsStmt<S>::value)
        return s;
    else
        return Stmt<AsStatement<S>>{0, false, AsStatement<S>{{}, s}};
}
}  // namespace detail

template <class... Es>
struct Seq;

namespace detail {
// An element's flat head: how much of it is flat from its first element
// (n; a flat element is its own head), that part asked without a
// continuation, and the rest run after it.
template <class E>
struct FlatHead {
    static constexpr size_t n = E::kFlat ? 1 : 0;
    RK_GLUE static bool holds(const E &e, Self *self) { return e.holds(self); }
    template <class K>
    RK_GLUE static Res rest(const E &, Proc &, K &k) {
        return k();
    }
};
template <class... Es>
struct FlatHead<Seq<Es...>> {
    static constexpr size_t n = Seq<Es...>::kFlatPrefix;
    RK_GLUE static bool holds(const Seq<Es...> &e, Self *self) {
        return e.template holdsUpTo<n>(self);
    }
    template <class K>
    RK_GLUE static Res rest(const Seq<Es...> &e, Proc &p, K &k) {
        return e.template from<n>(p, k);
    }
};
// A statement's body is a sequence, or an element given as a statement.
template <class B>
constexpr size_t kFlatPrefixOf = 0;
template <class... Es>
constexpr size_t kFlatPrefixOf<Seq<Es...>> = FlatHead<Seq<Es...>>::n;
// Runs a statement with a continuation that ends it (after Proc; in line in
// the entry points: a call of its own would cost every statement).
template <class S>
inline Res runStatement(Proc &p, const S &st);

// One entry point per statement of a list (a tuple of statements); one
// static table per shape.
template <class Tup, size_t I>
RK_GLUE Res stmtEntry(Proc &p, const void *t) {
    return runStatement(p, std::get<I>(*static_cast<const Tup *>(t)));
}
template <class Tup, size_t... I>
Res (*const *stmtEntries(std::index_sequence<I...>))(Proc &, const void *) {
    static constexpr Res (*const table[])(Proc &, const void *) = {&stmtEntry<Tup, I>...};
    return table;
}
// A procedure's statements are reached by address, one entry point per
// statement type: a long list costs its length, not its square.
template <class S>
RK_GLUE Res ownEntry(Proc &p, const void *s) {
    return runStatement(p, *static_cast<const S *>(s));
}
template <class... S>
Res (*const *ownEntries())(Proc &, const void *) {
    static constexpr Res (*const table[])(Proc &, const void *) = {&ownEntry<S>...};
    return table;
}
}  // namespace detail

// ---- numbers ----------------------------------------------------------------

// A number computed in native code as a rule short: truncated toward zero,
// saturated at the ends of the 16-bit range (-32768 and 32767; NaN gives 0).
// Every short a rule procedure writes from its own arithmetic goes through
// here: a plain cast of a double out of range is undefined.
inline int16_t toShort(double v) {
    return rulix::toInteger<int16_t>(v, rulix::Rounding::Truncate, rulix::OutOfRange::Saturate);
}
inline void setShort(VarStruct &v, double value) {
    v.kind = VK_SHORT;
    v.sval = toShort(value);
}

// ---- the frame -------------------------------------------------------------

constexpr int kMaxStreams = 16;
constexpr int kMaxGiveBacks = 8;

class Proc {
public:
    // Enters the procedure (ventproc) and installs its fence list. `id`
    // identifies the procedure for look-ups of active procedures (vonstack).
    Proc(Self *self, std::initializer_list<int> fences, const void *id = nullptr);
    Proc(const Proc &) = delete;
    Proc &operator=(const Proc &) = delete;
    // Leaving is run()'s explicit last step; a frame that was never run is
    // left here as a failure (a pending rule error stays raised).
    ~Proc();

    Self *self() const { return m_self; }
    bool entered() const { return m_entered; }

    // Runs the statements and leaves the procedure: 0 or 94. Running past
    // the last statement fails; run_through() makes it a success.
    // Statements: test(...), action(...), label(n, ...), or an element alone
    // (a loop statement, or an action of that one element).
    template <class... S>
    RK_GLUE int run(const S &...st) {
        return runAll(false, detail::holdStmt(st)...);
    }
    template <class... S>
    RK_GLUE int run_through(const S &...st) {
        return runAll(true, detail::holdStmt(st)...);
    }

    // An argument written back when the procedure succeeds (Out, InOut);
    // more than kMaxGiveBacks refuse the procedure.
    void give_back(VarStruct *local, VarStruct *arg);
    // Registration of a local pointer failed: the procedure fails at once.
    void refuse() { m_refused = true; }

    int32_t new_label() { return m_nextInner++; }
    // n consecutive fresh labels; the first is returned.
    int32_t new_labels(int n) {
        int32_t first = m_nextInner;
        m_nextInner += n;
        return first;
    }
    Res back() { return vback(m_self, 0); }

    // What a procedure shape's statements hold for every call, made when
    // the shape first runs (labels are constants): their labels, whether
    // each opens a test, and the explicit labels sorted for the dispatcher.
    struct ShapeIndex {
        const int32_t *labels;
        const uint8_t *tests;
        int count;         // explicit labels
        int32_t *keys;     // sorted
        int32_t *stmts;    // the statement of each
        char refused[64];  // names a label out of range or given twice; else empty
    };
    // The statements of one call as the dispatcher sees them: their
    // addresses, one entry point each (a static table per shape), their
    // labels and tests (copied from the statements, which are at hand), and
    // the index, null for a shape without explicit labels.
    struct Shape {
        int n;
        const void *const *stmts;
        Res (*const *entries)(Proc &, const void *);
        const int32_t *labels;
        const uint8_t *tests;
        const ShapeIndex *index;
    };
    static void indexLabels(ShapeIndex &ix, int n);

private:
    template <class... B>
    RK_GLUE int runAll(bool end_succeeds, const Stmt<B> &...st) {
        constexpr size_t n = sizeof...(B);
        static_assert(n > 0, "a procedure has statements");
        const void *const stmts[n] = {&st...};
        const int32_t labels[n] = {st.label...};
        const uint8_t tests[n] = {st.test...};
        // Most procedures name no label: they never touch a static index
        // (its guard and its table are a cache miss on every call).
        const ShapeIndex *ix = nullptr;
        if (((st.label != 0) || ...)) {
            static const ShapeTable<n> index(st...);
            ix = &index.ix;
        }
        Shape shape{
            static_cast<int>(n), stmts, detail::ownEntries<Stmt<B>...>(), labels, tests, ix};
        return runShape(shape, end_succeeds);
    }
    template <size_t n>
    struct ShapeTable {
        int32_t labels[n], keys[n], stmts[n];
        uint8_t tests[n];
        ShapeIndex ix;
        template <class... B>
        RK_GLUE explicit ShapeTable(const Stmt<B> &...st)
            : labels{st.label...}, tests{st.test...}, ix{labels, tests, 0, keys, stmts, {}} {
            indexLabels(ix, static_cast<int>(n));
        }
    };
    int runShape(const Shape &shape, bool end_succeeds);
    template <bool Numbered>
    Res exec(const Shape &shape, bool end_succeeds);
    int leave(bool success);

    Self *m_self;
    bool m_entered = false;
    bool m_refused = false;
    // The statement running (0-based), where a report tracing this
    // procedure reads which statement a literal matched in (in the room
    // before the frame: the Proc grows by nothing).
    int32_t m_stmt = 0;
    // Filled by ventproc, fence() and give_back() before use: not cleared
    // on entry, which every call would pay for. The fence arrays serve only
    // a procedure that fences a stream.
    ProcFrameStruct m_frame;
    uint8_t m_fenceIndex[kMaxStreams];
    uint8_t m_fenceList[kMaxStreams];
    uint8_t m_passFlags[kMaxStreams + 1];
    int32_t m_nextInner = kInnerLabel;
    int m_backCount = 0;
    VarStruct *m_backs[kMaxGiveBacks][2];
};

// ---- locals ----------------------------------------------------------------

// A local variable of a procedure (a VarStruct that lives in its frame).
class Var {
public:
    Var(const Var &) = delete;
    Var &operator=(const Var &) = delete;
    VarStruct *v() { return &m_var; }
    operator VarStruct *() { return &m_var; }

protected:
    Var() = default;
    // A numeric local of the kind: the argument's value converted, else zero.
    void take(Proc &p, VarStruct *arg, int16_t kind) {
        m_var.kind = kind;
        if (arg) get_parm(p.self(), &m_var, arg, kind);
    }
    VarStruct m_var{};
};

// A local pointer: registered on the pointer stack; a copy of the argument
// when one is given (get_parm), else null (push_ptr_init).
class Ptr : public Var {
public:
    explicit Ptr(Proc &p, VarStruct *arg = nullptr) { enterPointer(p, m_var, arg); }
    RObj sync() const { return reinterpret_cast<RObj>(m_var.value.p); }

protected:
    Ptr() = default;
    static void enterPointer(Proc &p, VarStruct &var, VarStruct *arg) {
        var = VarStruct{};
        var.kind = VK_POINTER;
        if (!p.entered()) return;
        int ok = arg ? get_parm(p.self(), &var, arg, VK_POINTER) == 0
                     : push_ptr_init(p.self(), &var) == 1;
        if (!ok) p.refuse();
    }
};

// A local pointer of statements kept between calls (run_kept): it lives
// with them, and each call enters it as a Ptr is made, a copy of the
// argument or null.
class KeptPtr : public Ptr {
public:
    KeptPtr() { m_var.kind = VK_POINTER; }
    void enter(Proc &p, VarStruct *arg = nullptr) { enterPointer(p, m_var, arg); }
};

// Pointer arguments written back to the caller's variable when the
// procedure succeeds: InOut starts as a copy of it, Out as null.
class InOut : public Ptr {
public:
    InOut(Proc &p, VarStruct *arg) : Ptr(p, arg) { p.give_back(&m_var, arg); }
};
class Out : public Ptr {
public:
    Out(Proc &p, VarStruct *arg) : Ptr(p) { p.give_back(&m_var, arg); }
};

// Numeric locals copied from an argument (converted) or zero; in line, as
// get_parm's copy of an argument of the same kind.
class Short : public Var {
public:
    explicit Short(Proc &p, VarStruct *arg = nullptr) { take(p, arg, VK_SHORT); }
    int16_t value() const { return m_var.sval; }

protected:
    Short() { m_var.kind = VK_SHORT; }
};

// A short local of statements kept between calls (run_kept): each call
// enters it as a Short is made, the argument's value or zero.
class KeptShort : public Short {
public:
    KeptShort() = default;
    void enter(Proc &p, VarStruct *arg = nullptr) {
        m_var = VarStruct{};
        take(p, arg, VK_SHORT);
    }
};
class Long : public Var {
public:
    explicit Long(Proc &p, VarStruct *arg = nullptr) { take(p, arg, VK_LONG); }
    int32_t value() const { return m_var.value.l; }
};
class Double : public Var {
public:
    explicit Double(Proc &p, VarStruct *arg = nullptr) { take(p, arg, VK_DOUBLE); }
    double value() const { return m_var.value.d; }

protected:
    Double() { m_var.kind = VK_DOUBLE; }
};
// A double local of statements kept between calls (run_kept), entered as
// KeptShort is.
class KeptDouble : public Double {
public:
    KeptDouble() = default;
    void enter(Proc &p, VarStruct *arg = nullptr) {
        m_var = VarStruct{};
        take(p, arg, VK_DOUBLE);
    }
};
// Numeric arguments written back to the caller's variable when the
// procedure succeeds, as InOut and Out are for pointers: InOutShort and the
// others start as the argument's value in their kind, OutShort and the
// others as zero. GivenBack<V, copy> names them in a template.
template <class V, bool Copy>
class GivenBack : public V {
public:
    GivenBack(Proc &p, VarStruct *arg) : V(p, Copy ? arg : nullptr) { p.give_back(this->v(), arg); }
};
using InOutShort = GivenBack<Short, true>;
using InOutLong = GivenBack<Long, true>;
using InOutDouble = GivenBack<Double, true>;
using OutShort = GivenBack<Short, false>;
using OutLong = GivenBack<Long, false>;
using OutDouble = GivenBack<Double, false>;
// A local token variable of a stream, empty.
class Token {
public:
    Token(Proc &p, int stream);
    Token(const Token &) = delete;
    Token &operator=(const Token &) = delete;
    VarStruct *v() { return &m_tv.var; }
    operator VarStruct *() { return &m_tv.var; }
    unsigned char *area() { return rxTokenVarArea(&m_tv.var); }

protected:
    Token() = default;
    // Empty, of the stream.
    void clear(int stream);

private:
    TokenVar m_tv{};
};
// A token local of statements kept between calls (run_kept): each call
// enters it empty, as a Token is made.
class KeptToken : public Token {
public:
    KeptToken() = default;
    void enter(Proc &, int stream) { clear(stream); }
};

// ---- elements ------------------------------------------------------------------

// A run-time test or action: fn(self, args...). A result of 0 holds, any
// other value fails; an operation without a result always holds.
template <bool Flat, class Fn, class... Args>
struct TCallOf : Elem {
    static constexpr bool kFlat = Flat;
    Fn fn;
    detail::Tuple<Args...> args;
    // The call apart from the continuation: generated once per call shape
    // rather than once per place in a statement (run() is made for every
    // continuation, and most elements are calls).
    RK_GLUE bool holds(Self *self) const {
        return holdsWith(self, std::index_sequence_for<Args...>{});
    }
    template <size_t... I>
    RK_GLUE bool holdsWith(Self *self, std::index_sequence<I...>) const {
        // A call that names variables is made out of line, where it finds
        // them: in line at every place the test grew the module by some 4 %
        // (one instance's peak by 0.5 MiB); out of line it costs a call.
        if constexpr (detail::kNamesVars<Args...>)
            return holdsPlaced(self);
        else
            return callWith<false>(self, std::index_sequence<I...>{});
    }
    __attribute__((noinline)) bool holdsPlaced(Self *self) const {
        if (__builtin_expect(self->slot_size != 0, 0))
            return callWith<true>(self, std::index_sequence_for<Args...>{});
        return callWith<false>(self, std::index_sequence_for<Args...>{});
    }
    template <bool Placed, size_t... I>
    RK_GLUE bool callWith(Self *self, std::index_sequence<I...>) const {
        if constexpr (std::is_void_v<decltype(fn(self, detail::get<I>(args)...))>) {
            if constexpr (Placed)
                fn(self, detail::placeNow(self, detail::get<I>(args))...);
            else
                fn(self, detail::get<I>(args)...);
            return true;
        } else if constexpr (Placed) {
            return fn(self, detail::placeNow(self, detail::get<I>(args))...) == 0;
        } else {
            return fn(self, detail::get<I>(args)...) == 0;
        }
    }
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        return holds(p.self()) ? k() : p.back();
    }
};
namespace detail {
// A local (Ptr, Short, Token...) is passed as the variable it holds.
template <class A>
decltype(auto) argOf(A &a) {
    if constexpr (std::is_base_of_v<Var, A> || std::is_same_v<Token, A>)
        return a.v();
    else
        return a;
}
template <class A>
using ArgOf = std::decay_t<decltype(argOf(std::declval<A &>()))>;
}  // namespace detail

template <class Fn, class... Args>
using TCall = TCallOf<false, Fn, Args...>;

template <class Fn, class... Args>
TCall<std::decay_t<Fn>, detail::ArgOf<std::remove_reference_t<Args>>...> T(Fn fn, Args &&...args) {
    return {{}, fn, {detail::argOf(args)...}};
}
namespace detail {
// T() of an entry point that never puts a record on the run-time stack (a
// register load, a scan's start or step, a test): a flat element. Only the
// kit's named elements say so, for the entry points they wrap.
template <class Fn, class... Args>
TCallOf<true, std::decay_t<Fn>, ArgOf<std::remove_reference_t<Args>>...> flatT(Fn fn,
                                                                               Args &&...args) {
    return {{}, fn, {argOf(args)...}};
}
}  // namespace detail

// A condition in C++: holds when the callable answers true.
template <class F>
struct When : Elem {
    static constexpr bool kFlat = true;
    F f;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        return holds(p.self()) ? k() : p.back();
    }
    // A condition given the instance reads variables by their place (at()).
    RK_GLUE bool holds(Self *self) const {
        if constexpr (std::is_invocable_v<const F &, Self *>)
            return f(self);
        else
            return f();
    }
};
template <class F>
When<F> when(F f) {
    return {{}, f};
}

// An action in C++ that always holds.
template <class F>
struct Run : Elem {
    F f;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        if constexpr (std::is_invocable_v<const F &, Self *>)
            f(p.self());
        else
            f();
        return k();
    }
};
template <class F>
Run<F> run(F f) {
    return {{}, f};
}

// A C++ condition or action on variables: f(vars...) with each variable
// found by its place (at()), so that shared statements can hold it.
// run_on always holds; when_on holds when f answers true.
template <bool Cond, class F, class... V>
struct OnVars : Elem {
    static constexpr bool kFlat = Cond;
    F f;
    detail::Tuple<V *...> vars;
    template <size_t... I>
    RK_GLUE auto callWith(Self *self, std::index_sequence<I...>) const {
        return f(at(self, detail::get<I>(vars))...);
    }
    RK_GLUE bool holds(Self *self) const {
        if constexpr (Cond) {
            return callWith(self, std::index_sequence_for<V...>{});
        } else {
            callWith(self, std::index_sequence_for<V...>{});
            return true;
        }
    }
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        return holds(p.self()) ? k() : p.back();
    }
};
template <class F, class... V>
OnVars<false, F, V...> run_on(F f, V *...vars) {
    return {{}, f, {vars...}};
}
template <class F, class... V>
OnVars<true, F, V...> when_on(F f, V *...vars) {
    return {{}, f, {vars...}};
}

// Elements in order.
template <class... Es>
struct Seq : Elem {
    static constexpr bool kQuick = detail::kFirstQuick<Es...>;
    static constexpr bool kExact = sizeof...(Es) == 1 && detail::kFirstExact<Es...>;
    static constexpr bool kFlat = (Es::kFlat && ...);
    // How many elements from the first are flat.
    static constexpr size_t kFlatPrefix = [] {
        size_t n = 0;
        bool flat = true;
        ((flat = flat && Es::kFlat, n += flat), ...);
        return n;
    }();
    detail::Tuple<Es...> es;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        return from<0>(p, k);
    }
    // The sequence cannot hold when its first element cannot.
    RK_GLUE bool quick(Self *self) const { return detail::get<0>(es).quick(self); }
    RK_GLUE bool holds(Self *self) const { return holdsUpTo<sizeof...(Es)>(self); }
    // The first N elements hold, tried in order (N flat ones).
    template <size_t N>
    RK_GLUE bool holdsUpTo(Self *self) const {
        return holdsFrom(self, std::make_index_sequence<N>{});
    }
    template <size_t... I>
    RK_GLUE bool holdsFrom([[maybe_unused]] Self *self, std::index_sequence<I...>) const {
        return (detail::get<I>(es).holds(self) && ...);
    }
    template <size_t I, class K>
    RK_GLUE Res from(Proc &p, K &k) const {
        if constexpr (I == sizeof...(Es)) {
            return k();
        } else {
            auto rest = [&]() RK_GLUE -> Res { return from<I + 1>(p, k); };
            return detail::get<I>(es).run(p, rest);
        }
    }
};
template <class... Es>
Seq<Es...> seq(Es... es) {
    return {{}, {es...}};
}

namespace detail {
template <class S>
RK_GLUE __attribute__((always_inline)) inline Res runStatement(Proc &p, const S &st) {
    auto done = []() RK_GLUE -> Res { return kDone; };
    using Head = FlatHead<typename S::BodyType>;
    constexpr size_t flat = kFlatPrefixOf<typename S::BodyType>;
    if constexpr (flat > 0) {
        // The flat elements first (each runs as holds() ? k() : p.back()).
        // When one fails in a test, the statement's own choice point, which
        // its start pushed, is on top: it answers, as backtracking would.
        Self *self = p.self();
        if (!Head::holds(st.body, self)) return st.test ? rulixBackToTop(self) : p.back();
        return Head::rest(st.body, p, done);
    } else {
        return st.body.run(p, done);
    }
}

// A choice point with a scan restore: an alternative that read tokens
// before failing leaves the next one to start where the first did.
void pushAlternative(Proc &p, int32_t label);
// The same, the scan restored being the one the alternative began with.
void pushAlternativeFrom(Proc &p, int32_t label, const ScanState &scan);
template <class E>
RK_GLUE bool passOver(Self *self, const E &e) {
    return !self->pending_label && !rulixErrorThrown(self) && !e.quick(self);
}
// Backtracking took the alternative's choice point: its begin record is on
// top.
inline void popAlternative(Proc &p) {
    RulixChartState *cs = p.self()->chart;
    if (*cs->stack_top != RSK_BOA) return bspop_boa(p.self());
    cs->stack_top += RULIX_REC_BOA;
    cs->stack_free += RULIX_REC_BOA;
}
unsigned char *negationEnter(Proc &p, int32_t label);
Res negationHeld(Proc &p, unsigned char *mark);
void assign(Self *self, VarStruct *target, VarStruct *source, bool backtrackable);
void assignShort(Self *self, VarStruct *target, int16_t value, bool backtrackable);
}  // namespace detail

// The first alternative that holds; a later failure comes back for the next.
template <class... Es>
struct Alt : Elem {
    static constexpr bool kQuick = sizeof...(Es) > 0 && (Es::kQuick && ...);
    static constexpr bool kExact = kQuick && (Es::kExact && ...);
    detail::Tuple<Es...> es;
    RK_GLUE bool quick(Self *self) const {
        return quickFrom(self, std::index_sequence_for<Es...>{});
    }
    template <size_t... I>
    RK_GLUE bool quickFrom(Self *self, std::index_sequence<I...>) const {
        return (detail::get<I>(es).quick(self) || ...);
    }
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        if constexpr (sizeof...(Es) == 0)
            return p.back();
        else
            return from<0>(p, k);
    }
    template <size_t I, class K>
    RK_GLUE Res from(Proc &p, K &k) const {
        if constexpr (I + 1 == sizeof...(Es)) {
            return detail::get<I>(es).run(p, k);
        } else {
            using E = std::tuple_element_t<I, std::tuple<Es...>>;
            using Head = detail::FlatHead<E>;
            const E &e = detail::get<I>(es);
            Res r;
            int32_t l;
            if constexpr (Head::n > 0) {
                // Its flat head first: when that fails, backtracking to the
                // alternative's records would only put the scan back (a
                // pending label or a rule error aside, which it answers);
                // they are pushed when it holds, as it found the scan.
                Self *self = p.self();
                const ScanState scan = self->ccode->scan;
                const bool held = Head::holds(e, self);
                if (!held && !self->pending_label && !rulixErrorThrown(self)) {
                    self->ccode->scan = scan;
                    return from<I + 1>(p, k);
                }
                l = p.new_label();
                detail::pushAlternativeFrom(p, l, scan);
                r = held ? Head::rest(e, p, k) : p.back();
            } else {
                // Backtracking from its failed check would answer our own
                // label and leave everything as it is now (a pending label
                // or rule error aside, which it answers first).
                if constexpr (E::kQuick)
                    if (detail::passOver(p.self(), e)) return from<I + 1>(p, k);
                l = p.new_label();
                detail::pushAlternative(p, l);
                r = e.run(p, k);
            }
            if (r != l) return r;
            // Backtracking took our choice point; the begin record is on top.
            detail::popAlternative(p);
            return from<I + 1>(p, k);
        }
    }
};
template <class... Es>
Alt<Es...> alt(Es... es) {
    return {{}, {es...}};
}

namespace detail {
// The report's record when the procedure running is the one it traces.
inline RulixRuleTrace *tracing(Self *self) {
    RulixRuleTrace *t = self->ccode->rule_trace;
    return t && t->depth == t->traced ? t : nullptr;
}
}  // namespace detail
// Marks the report's record on the way into the alternative N of Count
// (level 0: a rule, level 1: a sub-rule), and takes the mark back when the
// alternative fails.
template <int Level, int16_t N, int16_t Count>
struct RuleMark : Elem {
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        RulixRuleTrace *t = detail::tracing(p.self());
        if (!t) return k();
        int16_t &slot = Level == 0 ? t->rule : t->sub;
        const int16_t before = slot, subBefore = t->sub;
        // A literal an alternative matched before it failed decided nothing.
        const char *litBefore = t->last_lit;
        const int32_t litStmtBefore = t->last_lit_stmt;
        slot = N;
        if (Level == 0) {
            t->sub = 0;
            t->rules = Count;
        }
        const Res r = k();
        if (r == kDone || r == kSucceed || r == kBreak) {
            if (Level == 0)
                t->rule_lit = t->at_stmt && t->last_lit_stmt == *t->at_stmt ? t->last_lit : nullptr;
        } else {
            slot = before;
            t->sub = subBefore;
            t->last_lit = litBefore;
            t->last_lit_stmt = litStmtBefore;
        }
        return r;
    }
};
namespace detail {
template <int Level, class... Es, size_t... I>
auto numbered(std::index_sequence<I...>, Es... es) {
    constexpr auto count = static_cast<int16_t>(sizeof...(Es));
    return alt(seq(RuleMark<Level, static_cast<int16_t>(I + 1), count>{}, es)...);
}
}  // namespace detail
// An ordered alternative whose choices a report numbers (RulixRuleTrace):
// the rule list of a procedure (level 0) and the sub-rules of one of its
// rules (level 1). Without a report it is alt.
template <class... Es>
auto rules(Es... es) {
    return detail::numbered<0>(std::index_sequence_for<Es...>{}, es...);
}
template <class... Es>
auto sub_rules(Es... es) {
    return detail::numbered<1>(std::index_sequence_for<Es...>{}, es...);
}

// Runs e (a call of a procedure) with the report recording that
// procedure's rules, then hands the record to the report's step with
// `what`; without a report it is e.
template <class E>
struct Traced : Elem {
    int32_t what;
    E e;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        Self *self = p.self();
        RulixRuleTrace *t = self->ccode->rule_trace;
        if (!t) return e.run(p, k);
        const int32_t outer = t->traced;
        t->traced = t->depth + 1;
        t->stmt = t->stmts = t->rule = t->sub = t->rules = 0;
        t->lit = t->last_lit = t->rule_lit = nullptr;
        t->last_lit_stmt = -1;
        t->at_stmt = nullptr;
        auto after = [&]() RK_GLUE -> Res {
            t->traced = outer;
            if (t->step) t->step(t, self, what);
            return k();
        };
        Res r = e.run(p, after);
        t->traced = outer;
        return r;
    }
};
template <class E>
Traced<E> traced(int32_t what, E e) {
    return {{}, what, e};
}

// Optional elements: tried, skipped when they fail.
template <class... Es>
Alt<Seq<Es...>, Seq<>> opt(Es... es) {
    return alt(seq(es...), seq());
}

// Holds when the element fails; what it did is undone either way.
template <class E>
struct No : Elem {
    static constexpr bool kQuick = E::kExact;
    static constexpr bool kExact = E::kExact;
    // Of a flat element nothing is on the stack to undo.
    static constexpr bool kFlat = E::kFlat;
    E e;
    RK_GLUE bool quick(Self *self) const { return !e.quick(self); }
    RK_GLUE bool holds(Self *self) const { return !e.holds(self); }
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        int32_t l = p.new_label();
        unsigned char *mark = detail::negationEnter(p, l);
        auto held = [&]() RK_GLUE -> Res { return detail::negationHeld(p, mark); };
        Res r = e.run(p, held);
        return r == l ? k() : r;
    }
};
template <class E>
No<E> no(E e) {
    return {{}, e};
}

// Ends the procedure at once.
struct Succeed : Elem {
    template <class K>
    RK_GLUE Res run(Proc &, K &) const {
        return kSucceed;
    }
};
struct Fail : Elem {
    template <class K>
    RK_GLUE Res run(Proc &, K &) const {
        return kFail;
    }
};
// Fails here: backtracks to the latest choice point.
struct Backtrack : Elem {
    template <class K>
    RK_GLUE Res run(Proc &p, K &) const {
        return p.back();
    }
};
inline Backtrack backtrack() {
    return {};
}
inline Succeed succeed() {
    return {};
}
inline Fail fail() {
    return {};
}

// Assignments. set*: backtrackable (saved while a test statement runs);
// put*: direct, never undone.
void storePointer(Self *self, VarStruct *target, RObj sync, bool backtrackable);

template <bool Backtrackable>
struct Assign : Elem {
    VarStruct *target, *source;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        detail::assign(p.self(), target, source, Backtrackable);
        return k();
    }
};
template <bool Backtrackable>
struct AssignShort : Elem {
    VarStruct *target;
    int16_t value;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        detail::assignShort(p.self(), target, value, Backtrackable);
        return k();
    }
};
// A short variable += delta.
template <bool Backtrackable>
struct AddShort : Elem {
    VarStruct *target;
    int16_t delta;
    template <class K>
    Res run(Proc &p, K &k) const {
        VarStruct *t = at(p.self(), target);
        detail::assignShort(p.self(), t, static_cast<int16_t>(t->sval + delta), Backtrackable);
        return k();
    }
};
// A pointer variable := a sync computed when the element runs.
template <bool Backtrackable, class F>
struct AssignPtr : Elem {
    VarStruct *target;
    F sync;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        storePointer(p.self(), target, sync(), Backtrackable);
        return k();
    }
};
inline Assign<true> set(VarStruct *target, VarStruct *source) {
    return {{}, target, source};
}
inline Assign<false> put(VarStruct *target, VarStruct *source) {
    return {{}, target, source};
}
inline AssignShort<true> set_i(VarStruct *target, int16_t value) {
    return {{}, target, value};
}
inline AssignShort<false> put_i(VarStruct *target, int16_t value) {
    return {{}, target, value};
}
inline AddShort<true> add_i(VarStruct *target, int16_t delta) {
    return {{}, target, delta};
}
template <class F>
AssignPtr<true, F> set_ptr(VarStruct *target, F sync) {
    return {{}, target, sync};
}
template <class F>
AssignPtr<false, F> put_ptr(VarStruct *target, F sync) {
    return {{}, target, sync};
}

// ---- statements kept between calls ------------------------------------------------
//
// Three ways to run a procedure's statements:
// - p.run(stmts...): built on the stack by every call. The way for most
//   procedures: short lists cost a few hundred instructions to build, and
//   elements may name anything of the call (its locals, a capturing
//   lambda).
// - run_shared(p, enter, build): built once in the process against the
//   prototypes and read by every instance and thread; each call's locals
//   and the running instance are found by place (at()). The way for a
//   long list, whose building would cost more than its run; it holds no
//   memory per instance.
// - run_kept(p, enter, build): built once per instance, with that
//   instance's own variables (their addresses, or lambdas capturing the
//   instance's globals), and kept with it. For a long list whose build
//   names one instance's variables rather than the prototypes', so that
//   no other instance may run it: it costs its size in every instance,
//   and building it against protoSelf() instead makes it a shared one.

// A procedure's statements built once per instance: a large rule list whose
// elements only name its locals, the instance's variables and constants
// costs its building and copying on every call when it is made on the
// stack. run_kept(p, enter, build) keeps a Locals (KeptPtrs and other
// plain members) and the statements build(locals) makes (a std::tuple of
// statements, as run() takes them) with the instance, made on the first
// call; each call enters the locals (enter(locals): every KeptPtr, in the
// order a frame would make them) and runs the statements. Elements must
// not refer to anything of the call that builds them (a lambda capturing
// its frame, an Any of a temporary). A call made while the kept statements
// run (recursion) builds its own on the stack, as an unkept call does.
namespace detail {
void *keptObject(Self *self, const void *key);
// False when memory runs out (the object is not kept then).
bool keepObject(Self *self, const void *key, void *object, void (*release)(void *));

template <class Locals, class Build>
struct KeptStatements {
    Locals locals;
    decltype(std::declval<Build &>()(std::declval<Locals &>())) stmts;
    bool busy = false;
    explicit KeptStatements(Build &build) : locals(), stmts(build(locals)) {}
};
template <bool Through, class Held, class Enter>
RK_GLUE int runHeld(Proc &p, Held &held, Enter &enter) {
    enter(held.locals);
    return std::apply(
        [&p](const auto &...st) RK_GLUE {
            if constexpr (Through)
                return p.run_through(st...);
            else
                return p.run(st...);
        },
        held.stmts);
}
template <bool Through, class Held, class Enter, class Build>
__attribute__((noinline)) int runUnkept(Proc &p, Enter &enter, Build &build) {
    Held held(build);
    return runHeld<Through>(p, held, enter);
}

template <bool Through, class Locals, class Enter, class Build>
int runKept(Proc &p, Enter &enter, Build &build) {
    using Held = KeptStatements<Locals, Build>;
    static const char key = 0;
    Self *self = p.self();
    auto *held = static_cast<Held *>(keptObject(self, &key));
    if (!held) {
        held = new (std::nothrow) Held(build);
        if (held && !keepObject(self, &key, held, [](void *o) { delete static_cast<Held *>(o); })) {
            delete held;
            held = nullptr;
        }
    }
    if (!held || held->busy) return runUnkept<Through, Held>(p, enter, build);
    struct Busy {
        bool &flag;
        ~Busy() { flag = false; }
    } busy{held->busy};
    held->busy = true;
    return runHeld<Through>(p, *held, enter);
}
}  // namespace detail

template <class Locals, class Enter, class Build>
int run_kept(Proc &p, Enter enter, Build build) {
    return detail::runKept<false, Locals>(p, enter, build);
}
// The same for statements run as run_through() runs them: falling off the
// end succeeds.
template <class Locals, class Enter, class Build>
int run_kept_through(Proc &p, Enter enter, Build build) {
    return detail::runKept<true, Locals>(p, enter, build);
}

// The common locals of kept statements: P pointers, the first copies of
// the arguments given and the rest null, and S shorts, zero; run_kept<P,
// S>(p, {args...}, build) enters them in that order.
template <int P, int S = 0>
struct KeptLocals {
    KeptPtr ptr[P];
    KeptShort num[S > 0 ? S : 1];
    void enter(Proc &p, std::initializer_list<VarStruct *> args) {
        for (int i = 0; i < P; i++)
            ptr[i].enter(p, i < static_cast<int>(args.size()) ? args.begin()[i] : nullptr);
        for (KeptShort &n : num) n.enter(p);
    }
};
template <int P, int S = 0, class Build>
int run_kept(Proc &p, std::initializer_list<VarStruct *> args, Build build) {
    return run_kept<KeptLocals<P, S>>(
        p, [&p, args](KeptLocals<P, S> &f) { f.enter(p, args); }, build);
}
template <int P, int S = 0, class Build>
int run_kept_through(Proc &p, std::initializer_list<VarStruct *> args, Build build) {
    return run_kept_through<KeptLocals<P, S>>(
        p, [&p, args](KeptLocals<P, S> &f) { f.enter(p, args); }, build);
}

// ---- statements shared by every instance -------------------------------------

// A procedure's statements built once in the process, at its first call
// (thread-safe), and run read-only by every instance and thread: the
// elements name variables by their place (at()), the instance's against
// protoSelf() and the locals against a static prototype of Locals. Each
// call makes its own Locals on the stack, enters them (enter(locals), as
// run_kept's) and runs the statements with the prototype's places found
// in them. build(proto, locals) makes the statements (a std::tuple, as
// run_kept's build) from the prototypes only: it reads nothing of either
// (their addresses only), and a lambda in them captures no instance,
// frame or locals: it takes the instance (Self *) and reads a variable
// through at(). Recursion needs nothing more: each call has its locals.
namespace detail {
// The call's locals stand in for the prototype's while its statements run
// (set on entry, put back on the way out, a rule error included).
class SlotScope {
public:
    RK_GLUE SlotScope(Self *self, const void *proto, size_t size, void *own)
        : m_self(self), m_from(self->slot_from), m_size(self->slot_size), m_to(self->slot_to) {
        self->slot_from = reinterpret_cast<uintptr_t>(proto);
        self->slot_size = size;
        self->slot_to = reinterpret_cast<uintptr_t>(own);
    }
    RK_GLUE ~SlotScope() {
        m_self->slot_from = m_from;
        m_self->slot_size = m_size;
        m_self->slot_to = m_to;
    }
    SlotScope(const SlotScope &) = delete;
    SlotScope &operator=(const SlotScope &) = delete;

private:
    Self *m_self;
    uintptr_t m_from, m_size, m_to;
};
// build(proto, locals), or build(locals) for statements that name none of
// the instance's variables.
template <class Build, class Locals>
auto buildShared(Build &build, Locals &locals) {
    if constexpr (std::is_invocable_v<Build &, Self *, Locals &>)
        return build(protoSelf(), locals);
    else
        return build(locals);
}
template <class Locals, class Build>
struct SharedStatements {
    Locals proto;
    decltype(buildShared(std::declval<Build &>(), std::declval<Locals &>())) stmts;
    explicit SharedStatements(Build &build) : proto(), stmts(buildShared(build, proto)) {}
};
template <bool Through, class Locals, class Enter, class Build>
int runShared(Proc &p, Enter &enter, Build &build) {
    static const SharedStatements<Locals, Build> shared(build);
    Locals locals;
    enter(locals);
    SlotScope slots(p.self(), &shared.proto, sizeof(Locals), &locals);
    return std::apply(
        [&p](const auto &...st) RK_GLUE {
            if constexpr (Through)
                return p.run_through(st...);
            else
                return p.run(st...);
        },
        shared.stmts);
}
}  // namespace detail

template <class Locals, class Enter, class Build>
int run_shared(Proc &p, Enter enter, Build build) {
    return detail::runShared<false, Locals>(p, enter, build);
}
template <class Locals, class Enter, class Build>
int run_shared_through(Proc &p, Enter enter, Build build) {
    return detail::runShared<true, Locals>(p, enter, build);
}
template <int P, int S = 0, class Build>
int run_shared(Proc &p, std::initializer_list<VarStruct *> args, Build build) {
    return run_shared<KeptLocals<P, S>>(
        p, [&p, args](KeptLocals<P, S> &f) { f.enter(p, args); }, build);
}
template <int P, int S = 0, class Build>
int run_shared_through(Proc &p, std::initializer_list<VarStruct *> args, Build build) {
    return run_shared_through<KeptLocals<P, S>>(
        p, [&p, args](KeptLocals<P, S> &f) { f.enter(p, args); }, build);
}

// Statements.
template <class... Es>
Stmt<Seq<Es...>> test(Es... es) {
    return {0, true, seq(es...)};
}
template <class... Es>
Stmt<Seq<Es...>> action(Es... es) {
    return {0, false, seq(es...)};
}
// A statement reached by an explicit label (an action number, 1 to
// kAutoLabel - 1): a constant of the procedure, as its shape keeps the
// labels of its first run.
template <class B>
Stmt<B> label(int32_t l, Stmt<B> s) {
    s.label = l == 0 ? kZeroLabel : l;
    return s;
}

}  // namespace rk

#endif
