// Platform procedures: the engine's logical files at start and end, the
// flush of pending input, the prompt hook and the phone placements of a
// synthesis range.
#include <klatt/rule_calls.h>
#include <mandarin/engine_calls.h>
#include <mandarin/engine_link.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulix_io.h>
#include <rulix/rulix_logio.h>

#include "literals.h"
#include "rule_support.h"

using namespace univ;
using namespace rk;

namespace {

namespace EF = universal::L::engine_files;

// Opens a logical file of the engine by name; a rule error when it cannot.
void openEngineFile(Rulix_This_Struct *self, const char *name, int input) {
    int lf = vffind_lf(self, name);
    if (lf < 0 || (input ? open_input(self, lf) : open_output(self, lf)) == 0)
        rulixRaiseError(self, "a logical file of the engine cannot be opened");
}

// The host escapes one byte at a time on the input link.
void escapeByByte(Rulix_This_Struct *self, const char *name) {
    vfset_literal_escapes(self, vffind_lf(self, name), 1);
}

// Reads what is left of the link's current line; what the link still holds
// stays for later.
void dropCurrentLine(Rulix_This_Struct *self) {
    RuleGlobals &g = G(self);
    int lf = vffind_lf(self, EF::wordsin.name());
    g.input_char.var.kind = stm::inp;
    if (lf < 0) return;
    DynaBuf *line = logicalFileInputBuffer(self, lf);
    while (line && line->cursor < line->length && !atInputEnd(self, lf)) {
        if (line->cursor + 1 == line->length && line->text[line->cursor] == '\n') {
            line->cursor = line->length;
            break;
        }
        if (read_tvar(self, lf, &g.input_char.var) != 0) break;
    }
}

}  // namespace

int init_platform(Rulix_This_Struct *self) {
    Proc p(self, {});
    Short count(p), inp(p), cc(p);
    return p.run(action(call(initializeIO),
                        step(turnLazyWriteOn),
                        put_i(count, 2),
                        put_i(inp, stm::inp),
                        put_i(cc, stm::char_count),
                        T(setNonSequential, count, inp, cc, static_cast<VarStruct *>(nullptr)),
                        T(openEngineFile, EF::wordsin.name(), 1),
                        T(escapeByByte, EF::wordsin.name()),
                        T(openEngineFile, EF::sprout.name(), 0),
                        T(openEngineFile, EF::errorout.name(), 0),
                        T(openEngineFile, EF::consprout.name(), 0),
                        succeed()));
}

int close_platform(Rulix_This_Struct *self) {
    Proc p(self, {});
    return p.run(action(step(closeIO), succeed()));
}

int read_end(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // A character held back for the next read was of that line too.
    return p.run(action(T(dropCurrentLine),
                        put_i(&g.char_pushed_back, 0),
                        name_token(g.input_char.ptr(), int16_t{val::inp_name::end_of_line}),
                        succeed()));
}

int RulixProc_flush(Rulix_This_Struct *self) {
    Proc p(self, {});
    return p.run_through(
        action(step(init_rulix), put_i(&G(self).input_char_count, 0), step(read_end)));
}

int print_prompt(Rulix_This_Struct *self) {
    Proc p(self, {});
    return p.run(action(succeed()));
}

int PhonemeIndex(Rulix_This_Struct *self, V *from_arg, V *to_arg) {
    Proc p(self, {});
    Ptr from(p, from_arg), to(p, to_arg), at(p);
    Token phone(p, stm::phone), text(p, stm::inp);
    Short rate(p), time(p), zero(p);
    Long lead(p);
    RuleGlobals &g = G(self);
    // The phone that begins at from's position: a range starts with the
    // transition into its phone, an empty stretch of the phone stream, and
    // the phone is placed where it begins, after that transition.
    return p.run(action(var_field(g.voice_settings.ptr(), stm::klatt, fld::klatt::sr, rate),
                        put(at, from),
                        opt(settle(at, stm::phone)),
                        opt(copy_token_at(at, stm::phone, phone)),
                        opt(length_along(stm::Ms, from, at, lead), put(time, lead))),
                 action(service_step(svc::placePhoneme, phone, time, rate)),
                 // The last range: the end of the text too.
                 test(same_sync(to, &g.chart_end),
                      name_token(text, int16_t{val::inp_name::phone_text_end}),
                      service_step(svc::placePhonemeText, text, zero, rate)),
                 action(succeed()));
}
