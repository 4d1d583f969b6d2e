// The rule kit: the layer in which rule procedures are written.
//
// A procedure is a C++ function with the instance first that returns 0 or
// 94. Its body is a list of statements run by a dispatcher over the run
// time's own records:
//
//   int mark_if_noun(Rulix_This_Struct *self, VarStruct *left_arg) {
//     rk::Proc p(self, {stm::inton_phr});        // ventproc, fence
//     rk::Ptr left(p, left_arg), found(p);        // get_parm, push_ptr_init
//     return p.run({
//       rk::test(rk::T(lpta_loadp, left.v()),
//                rk::alt(rk::T(is_noun, left.v()),           // A | B
//                        rk::seq(rk::T(is_adj, left.v()), rk::no(rk::T(is_verb, left.v())))),
//                rk::set(found, left),                       // saved while the test runs
//                rk::T(mark_s, stm::word, fld::word::category, noun, 0)),
//       rk::action(rk::T(other_proc, found.v()), rk::succeed()),
//     });
//   }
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
// succeed() fails, unless run() is told otherwise.
//
// A rule error (RulixError) unwinds to the frame: the frame restores the
// caller and raises it on, the outermost answers 94 with the flag left set.
#ifndef RULIX_RULEKIT_H
#define RULIX_RULEKIT_H

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <rulix/rulix.h>
#include <rulix/rulix_proc.h>
#include <rulix/rulix_vars.h>

namespace rk {

using Self = Rulix_This_Struct;

// What running an element of a statement ends in: the statement reached its
// end, the procedure succeeds or fails at once, or the label that
// backtracking answered (-1: nothing left).
using Res = int32_t;
constexpr Res kDone = INT32_MIN;
constexpr Res kSucceed = INT32_MIN + 1;
constexpr Res kFail = INT32_MIN + 2;

// Labels: explicit statement labels (action numbers) stay below kAutoLabel.
constexpr int32_t kAutoLabel = 1 << 20;
constexpr int32_t kInnerLabel = 1 << 24;

class Proc;

// A non-owning reference to the continuation of an element.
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

// An element of a statement: runs, then calls its continuation on success.
struct Node {
    std::function<Res(Proc &, Next)> run;
};

struct Stmt {
    int32_t label;  // 0: automatic
    bool test;      // opens a test statement
    Node body;
};

// ---- the frame -------------------------------------------------------------

constexpr int kMaxStreams = 16;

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

    // Runs the statements and leaves the procedure: 0 or 94. `end_succeeds`:
    // running past the last statement is a success.
    int run(std::vector<Stmt> statements, bool end_succeeds = false);

    // The arguments that are written back when the procedure succeeds.
    void give_back(VarStruct *local, VarStruct *arg) { m_backs.push_back({local, arg}); }
    // Registration of a local pointer failed: the procedure fails at once.
    void refuse() { m_refused = true; }

    int32_t new_label() { return m_nextInner++; }
    Res back() { return vback(m_self, 0); }

private:
    Res exec(std::vector<Stmt> &statements, bool end_succeeds);
    int leave(bool success);

    Self *m_self;
    bool m_entered = false;
    bool m_refused = false;
    ProcFrameStruct m_frame{};
    uint8_t m_fenceIndex[kMaxStreams] = {};
    uint8_t m_fenceList[kMaxStreams] = {};
    uint8_t m_passFlags[kMaxStreams + 1] = {};
    int32_t m_nextInner = kInnerLabel;
    std::vector<std::pair<VarStruct *, VarStruct *>> m_backs;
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
    VarStruct m_var{};
};

// A local pointer: registered on the pointer stack; a copy of the argument
// when one is given (get_parm), else null (push_ptr_init).
class Ptr : public Var {
public:
    explicit Ptr(Proc &p, VarStruct *arg = nullptr);
    RObj sync() const { return reinterpret_cast<RObj>(m_var.value.p); }
};

// Numeric locals copied from an argument (converted) or zero.
class Short : public Var {
public:
    explicit Short(Proc &p, VarStruct *arg = nullptr);
    int16_t value() const { return m_var.sval; }
};
class Long : public Var {
public:
    explicit Long(Proc &p, VarStruct *arg = nullptr);
    int32_t value() const { return m_var.value.l; }
};
class Double : public Var {
public:
    explicit Double(Proc &p, VarStruct *arg = nullptr);
    double value() const { return m_var.value.d; }
};
// A local token variable of a stream, empty.
class Token {
public:
    Token(Proc &p, int stream);
    Token(const Token &) = delete;
    Token &operator=(const Token &) = delete;
    VarStruct *v() { return &m_tv.var; }
    operator VarStruct *() { return &m_tv.var; }
    unsigned char *area() { return rxTokenVarArea(&m_tv.var); }

private:
    TokenVar m_tv{};
};

// ---- elements ------------------------------------------------------------------

namespace detail {

template <class R>
Res result(Proc &p, Next k, R r) {
    return r == 0 ? k() : p.back();
}

inline void collect(std::vector<Node> &) {}
template <class... Rest>
void collect(std::vector<Node> &v, Node n, Rest... rest) {
    v.push_back(std::move(n));
    collect(v, std::move(rest)...);
}

Res runSeq(Proc &p, const std::vector<Node> &nodes, size_t i, Next k);
Res runAlt(Proc &p, const std::vector<Node> &nodes, size_t i, Next k);

}  // namespace detail

// A run-time test or action: fn(self, args...). A result of 0 holds, any
// other value fails; an operation without a result always holds.
template <class Fn, class... Args>
Node T(Fn fn, Args... args) {
    return Node{[fn, args...](Proc &p, Next k) -> Res {
        using R = decltype(fn(p.self(), args...));
        if constexpr (std::is_void_v<R>) {
            fn(p.self(), args...);
            return k();
        } else {
            return detail::result(p, k, fn(p.self(), args...));
        }
    }};
}

// A condition in C++: holds when the callable answers true.
template <class F>
Node when(F f) {
    return Node{[f](Proc &p, Next k) -> Res { return f() ? k() : p.back(); }};
}

// An action in C++ that always holds.
template <class F>
Node run(F f) {
    return Node{[f](Proc &, Next k) -> Res {
        f();
        return k();
    }};
}

// Elements in order.
template <class... Nodes>
Node seq(Nodes... nodes) {
    std::vector<Node> v;
    detail::collect(v, std::move(nodes)...);
    return Node{[v](Proc &p, Next k) -> Res { return detail::runSeq(p, v, 0, k); }};
}

// The first alternative that holds; a later failure comes back for the next.
template <class... Nodes>
Node alt(Nodes... nodes) {
    std::vector<Node> v;
    detail::collect(v, std::move(nodes)...);
    return Node{[v](Proc &p, Next k) -> Res { return detail::runAlt(p, v, 0, k); }};
}

// Optional elements: tried, skipped when they fail.
template <class... Nodes>
Node opt(Nodes... nodes) {
    return alt(seq(std::move(nodes)...), seq());
}

// Holds when the elements fail; what they did is undone either way.
Node no(Node n);

// Ends the procedure at once.
Node succeed();
Node fail();

// Assignments. set*: backtrackable (saved while a test statement runs);
// put*: direct, never undone.
Node set(VarStruct *target, VarStruct *source);
Node put(VarStruct *target, VarStruct *source);
Node set_i(VarStruct *target, int16_t value);
Node put_i(VarStruct *target, int16_t value);
// A pointer variable := a sync computed when the element runs.
Node set_ptr(VarStruct *target, std::function<RObj()> sync);
Node put_ptr(VarStruct *target, std::function<RObj()> sync);
void storePointer(Self *self, VarStruct *target, RObj sync, bool backtrackable);

// Statements.
template <class... Nodes>
Stmt test(Nodes... nodes) {
    return Stmt{0, true, seq(std::move(nodes)...)};
}
template <class... Nodes>
Stmt action(Nodes... nodes) {
    return Stmt{0, false, seq(std::move(nodes)...)};
}
// A statement reached by an explicit label (an action number).
inline Stmt label(int32_t l, Stmt s) {
    s.label = l;
    return s;
}

// ---- literals ------------------------------------------------------------------

constexpr int kIntegers = -1;  // the "stream" of 16-bit integer literals

// One literal of a rule: its scope (a rule unit, a procedure or a letter
// family), its label, its stream, its text and its stated length in
// symbols or values. Text: the characters themselves for inp, value names
// separated by blanks for other symbol streams (phone), decimal numbers
// separated by blanks for integers. Look a literal up once and keep the
// reference (a function-local static): the table does not change after load.
struct LitDef {
    const char *scope;
    const char *label;
    int stream;
    const char *text;
    int length;
};

class Literal {
public:
    bool valid() const { return m_valid; }
    int count() const { return m_count; }
    // One code per symbol (test_string_s, insert_2pt_s): count() bytes.
    const uint8_t *s() const { return m_codes.data(); }
    int s_len() const { return static_cast<int>(m_codes.size()); }
    // 16-bit values, sign-magnitude, high byte first (test_string_i,
    // insert_2pt_i): 2 * count() bytes.
    const uint8_t *i() const { return m_pairs.data(); }
    int i_len() const { return static_cast<int>(m_pairs.size()); }
    // Kind byte and values (insert_l, insert_r, ins_tokens): the length
    // counts the kind byte.
    const uint8_t *typed() const { return m_typed.data(); }
    int typed_len() const { return static_cast<int>(m_typed.size()); }
    int stream() const { return m_stream; }

private:
    friend class LiteralTable;
    bool m_valid = false;
    int m_count = 0;
    int m_stream = kIntegers;
    std::vector<uint8_t> m_codes, m_pairs, m_typed;
};

// Sign-magnitude encoding of a 16-bit literal value, high byte first.
void encodeInt16(int value, uint8_t out[2]);
int decodeInt16(const uint8_t in[2]);

class LiteralTable {
public:
    LiteralTable() = default;
    template <size_t N>
    explicit LiteralTable(const LitDef (&defs)[N]) {
        load(defs, N);
    }
    // Builds the table; false (with error()) at the first literal whose text
    // names no value, holds a number out of range, differs from its stated
    // length, or repeats a label of its scope.
    bool load(const LitDef *defs, size_t n);
    bool ok() const { return m_error.empty(); }
    const std::string &error() const { return m_error; }
    // The literal, or an invalid empty one when the label is unknown.
    const Literal &get(const char *scope, const char *label) const;
    size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::string scope, label;
        Literal lit;
    };
    std::vector<Entry> m_entries;
    std::string m_error;
};

}  // namespace rk

#endif
