// The rule trace: a RulixRuleTrace whose step writes one line a call.
#include <mandarin/engine_instance.h>
#include <mandarin/rule_trace.h>
#include <rulix/chart.h>
#include <rulix/chart_schema.h>
#include <rulix/rulekit_place.h>

#include <cstdio>
#include <new>
#include <string>

namespace {

struct TraceLog : RulixRuleTrace {
    FILE *out = nullptr;
};

RObj pointer(const VarStruct &v) {
    return reinterpret_cast<RObj>(v.value.p);
}

std::string valueName(int s, int field, RObj token) {
    const FieldDescStruct &f = vstmtbl[s].fields[field];
    const int32_t v = rulixGetField(s, field, TFLDS(token));
    return f.values && v >= 0 && v < f.nvalues ? f.values[v] : std::to_string(v);
}

// The key names of stream s's tokens from sync a up to sync b (b past a
// on the chart; the walk stops at the word's end otherwise), sep between.
std::string tokensBetween(Rulix_This_Struct *rx, int s, RObj a, RObj b, const char *sep) {
    std::string out;
    RObj x = a ? rk::detail::snapSync(rx, s, a, false) : nullptr;
    RObj end = b ? rk::detail::snapSync(rx, s, b, false) : nullptr;
    for (int k = 0; x && x != end && k < 512; k++) {
        RObj o = rxRightOf(rx, x, s);
        if (!o) break;
        if (rxIsSync(o)) {
            x = o;
            continue;
        }
        if (!out.empty()) out += sep;
        out += valueName(s, 0, o);
        x = rxRightOf(rx, o, s);
    }
    return out;
}

// Where a morph's phones came from (its phonesAssigned).
std::string source(RObj morph) {
    const std::string v = valueName(stm::morph, fld::morph::phonesAssigned, morph);
    return v == "dict"  ? "a dictionary"
           : v == "spr" ? "the notation"
           : v == "no"  ? "the letter rules"
                        : v;
}

// Each morph of the word from sync a up to sync b: "root cold from a
// dictionary", joined by ", ".
std::string morphsBetween(Rulix_This_Struct *rx, RObj a, RObj b) {
    std::string out;
    RObj x = a ? rk::detail::snapSync(rx, stm::morph, a, false) : nullptr;
    RObj end = b ? rk::detail::snapSync(rx, stm::morph, b, false) : nullptr;
    for (int k = 0; x && x != end && k < 512; k++) {
        RObj o = rxRightOf(rx, x, stm::morph);
        if (!o) break;
        if (rxIsSync(o)) {
            x = o;
            continue;
        }
        RObj next = rxRightOf(rx, o, stm::morph);
        if (!out.empty()) out += ", ";
        // An affix's phones come with its analysis: no source of their own.
        const std::string from = source(o);
        out += valueName(stm::morph, fld::morph::name, o) + " " +
               tokensBetween(rx, stm::inp, x, next, "") + (from == "undef" ? "" : " from " + from);
        x = next;
    }
    return out;
}

// The literal matched last where it was decided, as its file names it:
// ' lit o_rules.P12 "ld"'; nothing when none was.
std::string literal(const RulixRuleTrace *t) {
    if (!t->lit) return "";
    const rk::LitName n = rk::litName(t->lit);
    return std::string(" lit ") + n.scope + "." + n.label + " \"" + n.text + "\"";
}

// "rule 17b" of a rules(...) list, "statement 3" of a procedure without;
// then the literal.
std::string decided(const RulixRuleTrace *t) {
    std::string sub = t->sub ? std::string(1, static_cast<char>('a' + t->sub - 1)) : "";
    if (t->rules)
        return (t->rule ? "rule " + std::to_string(t->rule) + sub : "closing steps") + literal(t);
    return "statement " + std::to_string(t->stmt > 0 ? t->stmt : 1) + sub + literal(t);
}

void step(RulixRuleTrace *t, Rulix_This_Struct *rx, int32_t what) {
    auto *log = static_cast<TraceLog *>(t);
    RuleGlobals &g = G(rx);
    std::string line;
    if (what > 0 && what < 128) {
        RObj a = pointer(g.letter_start), b = pointer(g.letter_end);
        line = "letters " + tokensBetween(rx, stm::inp, a, b, "") + ": " +
               std::string(1, static_cast<char>(what)) + "_rules " + decided(t) + " wrote " +
               tokensBetween(rx, stm::phone, a, b, " ");
    } else if (what == kTraceRootStress) {
        RObj a = pointer(g.root_start), b = pointer(g.root_end);
        line = "root " + tokensBetween(rx, stm::inp, a, b, "") + ": stress by stressRoot " +
               decided(t);
    } else if (what == kTraceWordStress) {
        RObj a = pointer(g.word_start), b = pointer(g.word_end);
        line = "word " + tokensBetween(rx, stm::inp, a, b, "") + ": " + morphsBetween(rx, a, b) +
               "; stress by assign_eng_stress " + decided(t);
    } else {
        line = "call " + std::to_string(what) + ": " + decided(t);
    }
    std::fprintf(log->out, "%s\n", line.c_str());
    std::fflush(log->out);
}

}  // namespace

bool ruleTraceStart(Rulix_This_Struct *self, const char *path) {
    if (!self || !self->ccode || !path) return false;
    ruleTraceStop(self);
    FILE *f = std::fopen(path, "w");
    if (!f) return false;
    auto *log = new (std::nothrow) TraceLog();
    if (!log) {
        std::fclose(f);
        return false;
    }
    log->out = f;
    log->step = &step;
    self->ccode->rule_trace = log;
    return true;
}

void ruleTraceStop(Rulix_This_Struct *self) {
    if (!self || !self->ccode || !self->ccode->rule_trace) return;
    // Only a trace this file started has a step of its own.
    if (self->ccode->rule_trace->step != &step) return;
    auto *log = static_cast<TraceLog *>(self->ccode->rule_trace);
    self->ccode->rule_trace = nullptr;
    std::fclose(log->out);
    delete log;
}
