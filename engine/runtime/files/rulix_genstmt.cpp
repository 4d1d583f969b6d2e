// Generation statements: the default and current generation settings, and
// the listing of the range between the registers into a logical file; the
// same from a parsed command.
#include <new>

#include <rulix/chart_gen.h>
#include <rulix/rulix_vars.h>

namespace {

// The two records (0 default, 1 current), made on first use; null when
// memory runs out.
RulixGenSettings *settings(Rulix_This_Struct *self, int which) {
    // One array holds both records, so the first request for either makes both. The nothrow form
    // gives null instead of an exception, which lets gen_copy answer a code where settingsOrError
    // raises a rule error.
    RulixCcodeState *cc = self->ccode;
    if (!cc->gen_settings) {
        cc->gen_settings = new (std::nothrow) RulixGenSettings[2]();
        if (!cc->gen_settings) return nullptr;
    }
    return &cc->gen_settings[which];
}

RulixGenSettings *settingsOrError(Rulix_This_Struct *self, int which) {
    RulixGenSettings *g = settings(self, which);
    if (!g) rulixRaiseError(self, "out of memory for the generation settings");
    return g;
}

void framedur(Rulix_This_Struct *self, int which, VarStruct *v) {
    RulixGenSettings *g = settingsOrError(self, which);
    // The value is assigned to a local 32-bit number first, so the record changes only after the
    // conversion has returned.
    int32_t step = 0;
    ValueRef target{&step, VK_LONG, 0}, source;
    vinitloc_new(self, &source, v);
    vassign(self, &target, &source);
    reset_field(v);
    g->frame_step = step;
    g->flags |= GEN_STEP_SET;
}

void timestm(Rulix_This_Struct *self, int which, int t) {
    // Checked before the record is asked for, so an unknown stream changes no setting.
    if (t < 0 || t >= rxN(self)) rulixRaiseError(self, "generation over an unknown stream");
    RulixGenSettings *g = settingsOrError(self, which);
    g->time_stream = static_cast<uint8_t>(t);
    g->flags |= GEN_STREAM_SET;
}

// Copies the n bytes into the record's own buffer, which later calls empty and refill, so the
// caller keeps its array. The flag is set last, after the whole list is in.
void params(Rulix_This_Struct *self, int which, int column, int n, const unsigned char *bytes) {
    RulixGenSettings *g = settingsOrError(self, which);
    // An empty list still asks for a buffer of size 1.
    if (!g->fields) g->fields = dynaBufNew(n > 0 ? n : 1);
    if (!g->fields) rulixRaiseError(self, "out of memory for the generation field list");
    dynaBufReset(g->fields);
    for (int i = 0; i < n; i++)
        if (!dynaBufAddChar(g->fields, static_cast<char>(bytes[i]), 1))
            rulixRaiseError(self, "out of memory for the generation field list");
    g->column = static_cast<uint8_t>(column);
    g->flags |= GEN_FIELDS_SET;
}

}  // namespace

void gendef_framedur(Rulix_This_Struct *self, VarStruct *v) {
    framedur(self, 0, v);
}
void gendef_timestm(Rulix_This_Struct *self, int t) {
    timestm(self, 0, t);
}
void gendef_params(Rulix_This_Struct *self, int column, int n, const unsigned char *bytes) {
    params(self, 0, column, n, bytes);
}
void gencur_framedur(Rulix_This_Struct *self, VarStruct *v) {
    framedur(self, 1, v);
}
void gencur_timestm(Rulix_This_Struct *self, int t) {
    timestm(self, 1, t);
}
void gencur_params(Rulix_This_Struct *self, int column, int n, const unsigned char *bytes) {
    params(self, 1, column, n, bytes);
}

// Makes the current settings equal to the default ones. Failures are answered with 245 and not
// raised.
int gen_copy(Rulix_This_Struct *self) {
    RulixGenSettings *d = settings(self, 0), *c = settings(self, 1);
    const uint8_t all = GEN_STEP_SET | GEN_STREAM_SET | GEN_FIELDS_SET;
    // All three default settings must be present: with only the step and the stream set, the
    // masked flags differ from all and the current record stays as it was.
    if (!d || !c || (d->flags & all) != all) return 245;
    if (!c->fields) c->fields = dynaBufNew(dynaBufLength(d->fields) + 1);
    if (!c->fields) return 245;
    dynaBufReset(c->fields);
    // The contents are copied, not the pointer, so each record keeps its own buffer and a later
    // gendef_params does not alter the current list.
    if (!dynaBufAddDynaBuf(c->fields, d->fields, 1)) return 245;
    c->frame_step = d->frame_step;
    c->time_stream = d->time_stream;
    c->column = d->column;
    c->flags |= all;
    return 0;
}

// Lists with the current record only; default settings take effect here after gen_copy. Both
// failures are rule errors, where vgenerate answers a code.
void generate(Rulix_This_Struct *self, int lf) {
    RulixGenSettings *c = settingsOrError(self, 1);
    if (!vprt_range(self, &self->lpta, &self->rpta))
        rulixRaiseError(self, "generation range cannot be made");
    if (!vgen(self, &self->lpta, &self->rpta, c, lf)) rulixRaiseError(self, "generation failed");
}

// ---- from a parsed command

namespace {

const int kCommandFailed = 245;

// The command and the record it chooses (0 default, 1 current); null
// without a command.
const RulixGenCommand *command(Rulix_This_Struct *self, int *which) {
    const RulixGenCommand *cmd = self->ccode ? self->ccode->gen_command : nullptr;
    // Every code other than the default one chooses the current record.
    if (cmd) *which = cmd->code == RULIX_GENCMD_DEFAULT ? 0 : 1;
    return cmd;
}

// Runs a setting as the statements do; a rule error (no memory for the
// settings) is the command's failure and leaves the instance's flag clear.
template <class F>
int commandStep(Rulix_This_Struct *self, F step) {
    // Only RulixError is turned into a code; another kind of exception passes through to the
    // caller.
    try {
        step();
    } catch (const RulixError &) {
        catchRulixError(self);
        return kCommandFailed;
    }
    return 0;
}

}  // namespace

int vgen_frame(Rulix_This_Struct *self) {
    int which = 1;
    const RulixGenCommand *cmd = command(self, &which);
    if (!cmd) return kCommandFailed;
    // The command's number is put into a short variable because framedur takes its step from a
    // variable, as the statements do.
    VarStruct v{};
    v.kind = VK_SHORT;
    v.sval = static_cast<int16_t>(cmd->value);
    return commandStep(self, [&] { framedur(self, which, &v); });
}

int vgen_time(Rulix_This_Struct *self) {
    int which = 1;
    const RulixGenCommand *cmd = command(self, &which);
    // A stream number that is too high is answered here, without raising and catching a rule
    // error.
    if (!cmd || cmd->stream >= rxN(self)) return kCommandFailed;
    return commandStep(self, [&] { timestm(self, which, cmd->stream); });
}

int vgen_params(Rulix_This_Struct *self) {
    int which = 1;
    const RulixGenCommand *cmd = command(self, &which);
    // A count of 0 needs no bytes and sets an empty field list; a positive count without bytes is
    // refused before params would read them.
    if (!cmd || cmd->count < 0 || (cmd->count > 0 && !cmd->bytes)) return kCommandFailed;
    return commandStep(self, [&] { params(self, which, cmd->column, cmd->count, cmd->bytes); });
}

int vgen_copy(Rulix_This_Struct *self) {
    return gen_copy(self);
}

int vgenerate(Rulix_This_Struct *self) {
    int which = 1;
    const RulixGenCommand *cmd = command(self, &which);
    if (!cmd) return kCommandFailed;
    int done = 0;
    int r = commandStep(self, [&] {
        // The record is always the current one, whichever the command's code names; the command
        // supplies only the logical file.
        RulixGenSettings *c = settingsOrError(self, 1);
        done = vprt_range(self, &self->lpta, &self->rpta) &&
               vgen(self, &self->lpta, &self->rpta, c, cmd->lf);
    });
    // Two failures meet here: r is set when a rule error was caught, and done stays 0 when the
    // range or the listing reports failure without raising.
    return r == 0 && done ? 0 : kCommandFailed;
}
