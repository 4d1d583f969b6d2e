// The rule kit: frame, dispatcher and combinators.
#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulekit_scan.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <sys/mman.h>

#include <rulix/chart.h>

namespace rk {

LitName litName(const char *names) {
    if (!names) return {nullptr, nullptr, nullptr};
    const auto *b = reinterpret_cast<const uint8_t *>(names);
    const char *label = names + 2;
    return {names - (b[0] | b[1] << 8), label, label + std::strlen(label) + 1};
}

// ---- frame -------------------------------------------------------------------

Proc::Proc(Self *self, std::initializer_list<int> fences, const void *id) : m_self(self) {
    if (!self || !self->ccode || !self->chart || self->stream_count > kMaxStreams) return;
    // Most procedures fence nothing: the instance's own arrays say that for
    // them (every stream's index the stream count; their pass flags are
    // read only for fenced streams), and nothing is filled.
    const bool unfenced = fences.size() == 0 && self->default_fence_index;
    uint8_t *index = m_fenceIndex, *list = m_fenceList, *pass = m_passFlags;
    if (unfenced) {
        index = self->default_fence_index;
        list = self->default_fence_list;
        pass = self->default_pass_flags;
    }
    if (ventproc(self, &m_frame, index, list, pass) != 0) return;
    m_entered = true;
    self->ccode->current_proc = id;
    if (RulixRuleTrace *t = self->ccode->rule_trace)
        if (++t->depth == t->traced) t->at_stmt = &m_stmt;
    if (unfenced) {
        self->ccode->fence_count = 0;
        return;
    }
    // fence() on the frame's own arrays (ventproc installed them): their
    // size is known, so the index is filled whole in a fixed-size store
    // (entries past the streams are never read).
    const int count = self->stream_count;
    std::memset(m_passFlags, 0, sizeof m_passFlags);
    std::memset(m_fenceIndex, count, sizeof m_fenceIndex);
    const int n = std::min(static_cast<int>(fences.size()), count);
    int k = 0;
    for (int i = 0; i < n; i++) {
        const int s = fences.begin()[i];
        if (s < 0 || s >= count) continue;  // not a stream: not fenced
        m_fenceList[k] = static_cast<uint8_t>(s);
        m_fenceIndex[s] = static_cast<uint8_t>(k);
        k++;
    }
    self->ccode->fence_count = static_cast<uint8_t>(k);
}

Proc::~Proc() {
    if (!m_entered) return;
    m_entered = false;
    if (RulixRuleTrace *t = m_self->ccode->rule_trace) t->depth--;
    try {
        vretproc(m_self, RULIX_FAILED);
    } catch (const RulixError &) {
        // The flag stays raised; the caller fails at its next backtrack.
    }
}

void Proc::give_back(VarStruct *local, VarStruct *arg) {
    if (m_backCount == kMaxGiveBacks) {
        m_refused = true;
        return;
    }
    m_backs[m_backCount][0] = local;
    m_backs[m_backCount][1] = arg;
    m_backCount++;
}

// In line in runShape, its one caller: every call returns through here.
__attribute__((always_inline)) inline int Proc::leave(bool success) {
    m_entered = false;
    if (RulixRuleTrace *t = m_self->ccode->rule_trace) t->depth--;
    // A give-back that names a deleted sync (restored by backtracking after a
    // callee deleted it) goes back null: the outermost return below frees
    // the kept syncs, and the caller's variable need not be one the flush
    // can see.
    if (success)
        for (int i = 0; i < m_backCount; i++) {
            VarStruct *local = m_backs[i][0];
            RObj x = local->kind == VK_POINTER ? rxPtr(local->value.p) : nullptr;
            if (x && rxDeleted(x)) local->value.p = 0;
        }
    // One return for both ends (succeed is vretproc): it raises a pending rule
    // error on into the caller, which the outermost procedure answers 1 for
    // instead.
    const int answer = vretproc(m_self, success ? 1 : RULIX_FAILED);
    if (!success || answer != 0) return RULIX_FAILED;
    for (int i = 0; i < m_backCount; i++) rulixStore(m_self, m_backs[i][1], m_backs[i][0]);
    return RULIX_SUCCEEDED;
}

void Proc::indexLabels(ShapeIndex &ix, int n) {
    const int32_t *labels = ix.labels;
    ix.count = 0;
    ix.refused[0] = 0;
    for (int i = 0; i < n; i++) {
        int32_t l = labels[i];
        if (l == 0) continue;
        if (l < 0 || l >= kAutoLabel) {
            std::snprintf(ix.refused,
                          sizeof ix.refused,
                          "statement label %ld is out of range (1 to %ld)",
                          static_cast<long>(l == kZeroLabel ? 0 : l),
                          static_cast<long>(kAutoLabel - 1));
            return;
        }
        ix.stmts[ix.count++] = i;
    }
    std::sort(
        ix.stmts, ix.stmts + ix.count, [&](int32_t a, int32_t b) { return labels[a] < labels[b]; });
    for (int i = 0; i < ix.count; i++) ix.keys[i] = labels[ix.stmts[i]];
    for (int i = 1; i < ix.count; i++)
        if (ix.keys[i] == ix.keys[i - 1]) {
            std::snprintf(ix.refused,
                          sizeof ix.refused,
                          "statement label %ld is given twice",
                          static_cast<long>(ix.keys[i]));
            return;
        }
}

namespace {

// The statement index of a label, -1 when none has it. Automatic labels are
// the index itself; explicit ones (action numbers, possibly hundreds) are
// found by binary search in the shape's index.
int findLabel(const Proc::Shape &sh, Res label) {
    const int n = sh.n;
    if (label == kAutoLabel + n) return n;
    if (label >= kAutoLabel && label < kAutoLabel + n) {
        int i = label - kAutoLabel;
        return sh.labels[i] == 0 ? i : -1;
    }
    if (label <= 0 || label >= kAutoLabel || !sh.index) return -1;
    const Proc::ShapeIndex &ix = *sh.index;
    const int32_t *keys = ix.keys, *end = keys + ix.count;
    const int32_t *hit = std::lower_bound(keys, end, label);
    return hit != end && *hit == label ? ix.stmts[hit - keys] : -1;
}

}  // namespace

// The start of a test statement (starttest: the stack cleared back, a choice
// point pushed) for a dispatcher that starts many: the place the stack is
// cleared back to (this frame's record, or a bottom marker above it) stays
// the same from one statement to the next, so it is worked out only when
// the marker differs from the last time (an action may leave one; the frame
// is the dispatcher's own at every start, callees put it back, and the
// stack's segment is the instance's). The records and the stack's top are
// those starttest leaves; the answer is the choice point's place.
namespace {
class TestStart {
public:
    __attribute__((always_inline)) unsigned char *operator()(Self *self, int32_t label) {
        RulixChartState *cs = self->chart;
        RulixCcodeState *cc = self->ccode;
        if (__builtin_expect(!m_to || cs->vbot != m_vbot, 0))
            if (m_to || !first(self)) return start(self, label);
        cc->stmt_label = label;
        if (m_free < RULIX_REC_CHOICE) rulixRaiseError(self, "run-time stack overflow");
        unsigned char *top = m_to - RULIX_REC_CHOICE;
        cs->stack_top = top;
        cs->stack_free = m_free - RULIX_REC_CHOICE;
        std::memset(top, 0, RULIX_REC_CHOICE);
        auto *r = reinterpret_cast<RulixChoiceRec *>(top);
        r->kind = RSK_CHOICE;
        r->label = label;
        cc->backtrackable = 1;
        return top;
    }

private:
    // A procedure's statements begin with the stack's top at its frame
    // record; with no bottom marker above that record, that is where they
    // clear back to.
    bool first(Self *self) {
        RulixChartState *cs = self->chart;
        unsigned char *frame = self->ccode->current_frame;
        if (!cs->stack_seg || !frame || cs->stack_top != frame || (cs->vbot && cs->vbot <= frame))
            return false;
        keep(self, frame, cs->stack_free);
        return true;
    }
    // starttest itself; then the place it cleared back to and what was free
    // there are kept when the stack had room.
    __attribute__((noinline)) unsigned char *start(Self *self, int32_t label) {
        RulixChartState *cs = self->chart;
        starttest(self, label);
        unsigned char *choice = cs->stack_top;
        m_to = nullptr;
        if (cs->stack_seg) keep(self, choice + RULIX_REC_CHOICE, cs->stack_free + RULIX_REC_CHOICE);
        return choice;
    }
    void keep(Self *self, unsigned char *to, int32_t free) {
        m_to = to;
        m_free = free;
        m_vbot = self->chart->vbot;
    }
    unsigned char *m_to = nullptr;  // null until the first statement starts
    int32_t m_free;
    const unsigned char *m_vbot;
};
}  // namespace

// A report tracing this procedure learns the statement it succeeded with
// and the literal that decided: the last matched in the statement where
// the rule that held ran, or with no rule in the statement that ended it.
static inline void traceEnd(Self *self, int stmt, int stmts) {
    if (RulixRuleTrace *t = detail::tracing(self)) {
        t->stmt = stmt;
        t->stmts = stmts;
        t->lit = t->rule ? t->rule_lit : t->last_lit_stmt == stmt - 1 ? t->last_lit : nullptr;
    }
}

namespace detail {
// Never read or written: shared statements name the instance's variables
// by their places in it. Made inaccessible when the module loads, so that
// a build or a lambda that reads the prototype instance's variables
// instead of finding them (at()) faults in the tests rather than reading
// zeros. Not under AddressSanitizer: its leak check reads every global
// and would fault on the block itself (the plain and ThreadSanitizer
// builds keep the guard). g++ says so by __SANITIZE_ADDRESS__, clang by
// __has_feature (its fuzz builds).
alignas(4096) char protoBlock[kProtoBlockBytes];
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RK_UNDER_ASAN 1
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(RK_UNDER_ASAN)
namespace {
[[maybe_unused]] const int kProtoGuarded = mprotect(protoBlock, sizeof protoBlock, PROT_NONE);
}  // namespace
#endif

void *placeOf(Self *self, void *v) {
    return placeNow(self, static_cast<VarStruct *>(v));
}

void noteLit(Self *self, const char *names) {
    RulixRuleTrace *t = tracing(self);
    if (!t) return;
    t->last_lit = names;
    t->last_lit_stmt = t->at_stmt ? *t->at_stmt : -1;
}

namespace {
template <int (*Test)(Self *, int, int, const unsigned char *)>
int testLit(Self *self, int s, int len, const uint8_t *bytes, int names_at) {
    if (__builtin_expect(self->ccode->rule_trace == nullptr, 1)) return Test(self, s, len, bytes);
    const int r = Test(self, s, len, bytes);
    if (r == 0) litMatched(self, bytes - 1, names_at);
    return r;
}
}  // namespace

int testLitSymbols(Self *self, int s, int len, const uint8_t *bytes, int names_at) {
    return testLit<test_string_s>(self, s, len, bytes, names_at);
}
int testLitNumbers(Self *self, int s, int len, const uint8_t *bytes, int names_at) {
    return testLit<test_string_i>(self, s, len, bytes, names_at);
}
}  // namespace detail

// In line in runShape, its one caller; Numbered: the shape has explicit
// labels (an index), else statement i answers to kAutoLabel + i.
template <bool Numbered>
__attribute__((always_inline)) inline Res Proc::exec(const Shape &sh, bool end_succeeds) {
    const int n = sh.n;
    const int32_t *labels = sh.labels;
    const uint8_t *tests = sh.tests;
    auto labelOf = [&](int i) -> int32_t {
        return Numbered && i < n && labels[i] ? labels[i] : kAutoLabel + i;
    };
    TestStart startTest;
    int pc = 0;
    while (true) {
        if (pc >= n) {
            if (end_succeeds) traceEnd(m_self, n, n);
            return end_succeeds ? kSucceed : kFail;
        }
        Res r;
        m_stmt = pc;
        if (tests[pc]) {
            const int32_t next = labelOf(pc + 1);
            unsigned char *mark = startTest(m_self, next);
            r = sh.entries[pc](*this, sh.stmts[pc]);
            // Completed: its bindings stay; only its continuation is kept.
            // Failed: its own choice point answered, the next statement runs.
            if (r == kDone) rulixCutTo(m_self, mark);
            if (r == kDone || r == next) {
                pc++;
                continue;
            }
        } else {
            r = sh.entries[pc](*this, sh.stmts[pc]);
            if (r == kDone) {
                pc++;
                continue;
            }
        }
        if (r == kSucceed) traceEnd(m_self, pc + 1, n);
        if (r == kSucceed || r == kFail) return r;
        pc = findLabel(sh, r);
        if (pc < 0) return kFail;
    }
}

int Proc::runShape(const Shape &shape, bool end_succeeds) {
    // A refused entry answers 94 and leaves the caller untouched.
    if (!m_entered) return RULIX_FAILED;
    bool ok = false;
    if (!m_refused) {
        try {
            if (shape.index && shape.index->refused[0])
                rulixRaiseError(m_self, shape.index->refused);
            ok = (shape.index ? exec<true>(shape, end_succeeds)
                              : exec<false>(shape, end_succeeds)) == kSucceed;
        } catch (const RulixError &) {
            ok = false;
        }
    }
    return leave(ok);
}

// ---- locals --------------------------------------------------------------------

Token::Token(Proc &, int stream) {
    clear(stream);
}
void Token::clear(int stream) {
    m_tv = TokenVar{};
    m_tv.var.kind = static_cast<int16_t>(stream);
    m_tv.var.sval = -1;
}

// ---- elements ----------------------------------------------------------------------

namespace detail {

// A found object moves to the front: the procedures called most (per
// phone, per word) are found at once, the list being one per instance.
void *keptObject(Self *self, const void *key) {
    RulixKept **head = &self->ccode->kept;
    for (RulixKept **at = head; *at; at = &(*at)->next) {
        RulixKept *k = *at;
        if (k->key != key) continue;
        if (at != head) {
            *at = k->next;
            k->next = *head;
            *head = k;
        }
        return k->object;
    }
    return nullptr;
}

bool keepObject(Self *self, const void *key, void *object, void (*release)(void *)) {
    auto *k = new (std::nothrow) RulixKept{key, object, release, self->ccode->kept};
    if (!k) return false;
    self->ccode->kept = k;
    return true;
}

void pushAlternative(Proc &p, int32_t label) {
    bspush_ca_scan_boa(p.self(), label);
}

void pushAlternativeFrom(Proc &p, int32_t label, const ScanState &scan) {
    rulixPushAlternative(p.self(), label, scan);
}

unsigned char *negationEnter(Proc &p, int32_t label) {
    unsigned char *mark = rulixStackTop(p.self());
    bspush_ca(p.self(), label);
    return mark;
}

Res negationHeld(Proc &p, unsigned char *mark) {
    rulixUnwindTo(p.self(), mark);
    return p.back();
}

void assign(Self *self, VarStruct *target, VarStruct *source, bool backtrackable) {
    // Here rather than at each element: shared statements name their variables by place.
    target = at(self, target), source = at(self, source);
    if (backtrackable)
        copyvar(self, target, source);
    else
        rulixStore(self, target, source);
}

void assignShort(Self *self, VarStruct *target, int16_t value, bool backtrackable) {
    target = at(self, target);
    if (backtrackable) {
        move_i(self, target, value);
        return;
    }
    RulixCcodeState *cc = self->ccode;
    uint8_t saved = cc->backtrackable;
    cc->backtrackable = 0;
    try {
        move_i(self, target, value);
    } catch (...) {
        cc->backtrackable = saved;  // the flag goes back before the error goes on
        throw;
    }
    cc->backtrackable = saved;
}

}  // namespace detail

namespace detail {

// The run time's if-tests compare the value pushed last (the constant) with
// the one pushed first (v): v > c is "c < v".
template <Rel R>
int compareToConstant(Self *self, VarStruct *v, int32_t c) {
    v = at(self, v);
    if (v && (v->kind == VK_SHORT || v->kind == VK_LONG || v->kind == VK_DOUBLE)) {
        // A plain number: the comparison the value stack would make (the
        // constant first, as a double against a double), without it.
        auto order = [](auto a, auto b) -> int8_t { return a < b ? -1 : (a > b ? 1 : 0); };
        self->ccode->comparison =
            v->kind == VK_DOUBLE ? order(static_cast<double>(c), v->value.d)
                                 : order(c, v->kind == VK_SHORT ? int32_t(v->sval) : v->value.l);
    } else {
        npush_v(self, v);
        npush_lng(self, c);
        ncompare(self);
    }
    if constexpr (R == Rel::eq)
        return testeq(self);
    else if constexpr (R == Rel::ne)
        return testneq(self);
    else if constexpr (R == Rel::gt)
        return testlt(self);
    else if constexpr (R == Rel::ge)
        return testle(self);
    else if constexpr (R == Rel::lt)
        return testgt(self);
    else
        return testge(self);
}
template int compareToConstant<Rel::eq>(Self *, VarStruct *, int32_t);
template int compareToConstant<Rel::ne>(Self *, VarStruct *, int32_t);
template int compareToConstant<Rel::gt>(Self *, VarStruct *, int32_t);
template int compareToConstant<Rel::ge>(Self *, VarStruct *, int32_t);
template int compareToConstant<Rel::lt>(Self *, VarStruct *, int32_t);
template int compareToConstant<Rel::le>(Self *, VarStruct *, int32_t);

}  // namespace detail

namespace detail {

LoopFence enterClosedLoop(Self *self) {
    LoopFence f{self->ccode->backtrackable, nullptr};
    bspush_vbot(self);
    f.fence = rulixStackTop(self);
    return f;
}

void leaveClosedLoop(Self *self, const LoopFence &f) {
    self->pending_label = 0;
    rulixCutTo(self, f.fence);
    bspop_vbot(self);
    self->ccode->backtrackable = f.backtrackable;
}

Res closeLoop(Proc &p, const LoopFence &f, Res r) {
    Self *self = p.self();
    if (r == kDone) {
        leaveClosedLoop(self, f);
    } else {
        // Ending the procedure, or backtracking went back through the
        // loop's bottom restore already.
        self->pending_label = 0;
        self->ccode->backtrackable = f.backtrackable;
    }
    return r;
}

// A loop left by break_loop: what the pass left goes, as at the loop's own
// end, and the bookkeeping is as the loop's own end leaves it.
static Res leftLoop(Self *self, unsigned char *mark, uint8_t backtrackable) {
    self->pending_label = 0;
    rulixCutTo(self, mark);
    self->ccode->backtrackable = backtrackable;
    return kDone;
}

// A pass of a loop's body, in line in each driver; startTest lives as long
// as the loop, whose passes clear back to the same place.
__attribute__((always_inline)) static inline Res runPass(Proc &p, const BodyShape &body,
                                                         TestStart &startTest) {
    Self *self = p.self();
    const int n = body.n;
    // One action statement: nothing to dispatch.
    if (n == 1 && !(body.tests & 1)) return body.entries[0](p, body.stmts);
    // Statement i of the body answers to label first + i; first + n is the
    // body's end.
    const int32_t first = p.new_labels(n + 1);
    int pc = 0;
    while (pc < n) {
        unsigned char *mark = nullptr;
        if ((body.tests >> pc) & 1) mark = startTest(self, first + pc + 1);
        Res r = body.entries[pc](p, body.stmts);
        if (r == kDone) {
            if (mark) rulixCutTo(self, mark);
            pc++;
            continue;
        }
        if (r == kSucceed || r == kFail) return r;
        if (r > first && r <= first + n) {
            pc = r - first;
            continue;
        }
        return r;  // a choice point of an enclosing construct
    }
    return kDone;
}

Res runBody(Proc &p, const BodyShape &body) {
    TestStart startTest;
    return runPass(p, body, startTest);
}

void saveScanPointer(Self *self, int32_t label, VarStruct *v) {
    savescptr(self, label, at(self, v));
}

Res ChartLoop::drive(Proc &p, const BodyShape &body) const {
    TestStart startTest;
    Self *self = p.self();
    const int32_t exit = p.new_labels(3), head = exit + 1, bodyLabel = exit + 2;
    VarStruct *const var = at(self, v), *const until = at(self, marker);
    startloop(self, exit);
    unsigned char *mark = rulixStackTop(self);
    while (true) {
        int r = until ? dir.forto(self, exit, head, bodyLabel, dir.stream, var, until)
                      : dir.forall(self, exit, head, bodyLabel, dir.stream, var);
        self->pending_label = 0;
        if (r != 2) {
            rulixCutTo(self, mark);  // what the last pass left goes
            return r == 0 ? kDone : p.back();
        }
        Res b = runPass(p, body, startTest);
        if (b != kDone) return b == kBreak ? leftLoop(self, mark, 0) : b;
    }
}

Res ForLoop::drive(Proc &p, const BodyShape &body) const {
    TestStart startTest;
    Self *self = p.self();
    const int32_t exit = p.new_labels(2), head = exit + 1;
    VarStruct *lim = at(self, limit.get()), *inc = at(self, step.get()), *var = at(self, v);
    startloop(self, exit);
    unsigned char *mark = rulixStackTop(self);
    for_cont_from(self, exit, head, 0, var, at(self, start.get()));
    int r = for_test(self, var, lim, inc);
    self->pending_label = 0;
    while (r == 0) {
        Res b = runPass(p, body, startTest);
        if (b != kDone) return b == kBreak ? leftLoop(self, mark, 0) : b;
        if (for_adv(self, exit, head, var, lim, inc) != 2) break;
        self->pending_label = 0;
        while_iterate(self, exit, head, 0);
    }
    self->pending_label = 0;
    rulixCutTo(self, mark);
    return kDone;
}

Res WhileLoop::drive(Proc &p, const BodyShape &body) const {
    TestStart startTest, condStart, stepStart;
    Self *self = p.self();
    const int32_t exit = p.new_labels(4), head = exit + 1, failed = exit + 2, stuck = exit + 3;
    startloop(self, exit);
    unsigned char *mark = rulixStackTop(self);
    bool held = false;
    auto stop = [&]() -> Res {
        held = true;
        return kDone;
    };
    while (true) {
        // The condition is a test: when it fails, backtracking answers
        // `failed`.
        condStart(self, failed);
        held = false;
        Res r = cond->run(p, stop);
        if (!held && r != failed) return r;
        rulixCutTo(self, mark);  // the condition's bindings stay
        if (held == until) return kDone;
        if (step) {
            // The step is a test statement of the pass.
            unsigned char *moved = stepStart(self, stuck);
            held = false;
            r = step->run(p, stop);
            if (!held) return r == stuck ? leftLoop(self, mark, self->ccode->backtrackable) : r;
            rulixCutTo(self, moved);
        }
        Res b = runPass(p, body, startTest);
        if (b != kDone) return b == kBreak ? leftLoop(self, mark, self->ccode->backtrackable) : b;
        // while_iterate's labels; its clearing is the condition's start.
        self->ccode->stmt_label = exit;
        self->ccode->loop_label = head;
    }
}

int firstMatch(Self *self, const FirstMatch &table) {
    ScanState &scan = self->ccode->scan;
    const ScanState start = scan;
    // Every entry is tried at the same place: a literal of symbols whose
    // first symbol is not the next token's key fails there at once, untried.
    const int next = table.count > 0 ? rulixNextKeyByte(self) : -1;
    for (int i = 0; i < table.count; i++) {
        const Lit &l = table.entries[i];
        if (l.ruled_out_by(next)) continue;
        int r = l.symbols() ? test_string_s(self, l.stream, l.byte_len(), l.bytes())
                            : test_string_i(self, l.stream, l.byte_len(), l.bytes());
        if (r == 0) return i;
        scan = start;
    }
    return -1;
}

int markInt(Self *self, int s, int field, int32_t value, int mode) {
    int16_t kind = s >= 0 && s < stm::kCount && field >= 0 && field < vstmtbl[s].field_count
                       ? vstmtbl[s].fields[field].kind
                       : int16_t(VK_SYM8);
    switch (kind) {
    case VK_SYM16:
        return mark_l(self, s, field, static_cast<uint16_t>(value), mode);
    case VK_SHORT:
        return mark_i(self, s, field, static_cast<int16_t>(value), mode);
    case VK_LONG:
        return mark_lng(self, s, field, value, mode);
    case VK_DOUBLE:
        return mark_f(self, s, field, value, mode);
    default:
        return mark_s(self, s, field, static_cast<uint8_t>(value), mode);
    }
}

int markNumber(Self *self, int s, int field, VarStruct *v, int mode) {
    if (v && v->kind == VK_SHORT) return markInt(self, s, field, v->sval, mode);
    if (v && v->kind == VK_LONG) return markInt(self, s, field, v->value.l, mode);
    return mark_v(self, s, field, v, mode);
}

void reinitStreams(Self *self, const StreamList &streams) {
    initrulix(self, streams.n, streams.s);
}

}  // namespace detail

void storePointer(Self *self, VarStruct *target, RObj sync, bool backtrackable) {
    target = at(self, target);
    if (backtrackable && self->ccode->backtrackable) save_var(self, target);
    target->kind = VK_POINTER;
    target->value.p = reinterpret_cast<uintptr_t>(sync);
}

}  // namespace rk
