// Registration of the module in ulx.ini.
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include <mandarin/engine_calls.h>
#include <mandarin/engine_instance.h>
#include <mandarin/language_id.h>
#include <mandarin/module_registration.h>
#include <rulix/chart_access.h>
#include <rulix/chart_schema.h>
#include <vukdev/inifile.h>

namespace {

// One per load of the module. Recursive: the rule-callable functions run
// inside a registration that already holds it.
struct RegistrationState {
    std::recursive_mutex lock;
    char libpath[255] = {};
    // Set before the registration procedure runs, since writeEntry opens the ini file of this
    // directory for each entry.
    std::string iniDirectory;
    // Once set, the register functions return before they write anything, and reg and unreg answer
    // failure even when their own run went well.
    bool regError = false;  // never cleared
    int callbackFlag = 0;
    char callbackFlagString[15] = {};
    // Set by unreg: the register functions then answer 0 without writing, so a run of the
    // procedure only tells which language it registers.
    bool justGetLanguage = false;
};

// The state is made on the first call and shared by every caller; the functions that change it
// take its lock first.
RegistrationState &regState() {
    static RegistrationState s;
    return s;
}

using Guard = std::lock_guard<std::recursive_mutex>;

// Keeps the low 16 bits of the 32-bit value, so 70000 becomes 4464 rather than the largest short.
int16_t value16(const VarStruct *v) {
    return static_cast<int16_t>(ruleArgValue(v));
}

// Keeps the low 8 bits as signed: 200 becomes -56.
signed char value8(const VarStruct *v) {
    return static_cast<signed char>(ruleArgValue(v));
}

// Formats into buf; false when it does not fit.
bool format(char *buf, size_t size, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
bool format(char *buf, size_t size, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, size, fmt, ap);
    va_end(ap);
    // vsnprintf answers the length the whole text needs without its zero, so a length equal to
    // size is already a cut text; a negative answer is a formatting error.
    return n >= 0 && static_cast<size_t>(n) < size;
}

// One entry written into the language's section; a failure latches.
int writeEntry(RegistrationState &s, LanguageID id, const char *key, const char *value,
               bool formatted) {
    // A text that did not fit counts as a failed write, so a cut key or value never reaches the
    // file.
    bool ok = formatted;
    if (ok) {
        IniFileWriter w(s.iniDirectory.c_str());
        ok = w.writeString(id.getLanguageDialectString(), key, value) == 1;
    }
    if (ok) return 0;
    s.regError = true;
    return -1;
}

// Runs the registration procedure on a temporary instance. 1 when it ran
// to its end, 2 when the instance has no input stream to register with, 0
// when no instance could be made or the procedure failed.
int runRegistration(const char *directory, const EngineEntryProcs *procs) {
    // The caller holds the lock, because iniDirectory and regError are used across the whole run.
    RegistrationState &s = regState();
    Rulix_This_Struct *inst = rulix_new();
    if (!inst) return 0;
    // The table goes in before engsynStart, which would otherwise start the instance with the
    // module's own entries. An instance without a link ends as result 2, since ensureInputStream
    // refuses it.
    if (inst->link) inst->link->procs = procs;
    engsynStart(inst);  // a failed start shows in what the procedure can do
    int result = 2;
    if (ensureInputStream(inst)) {
        s.iniDirectory = directory ? directory : "";
        RuleProcedure proc = procs ? procs->register_languages : nullptr;
        // A null procedure counts as a failing one. The error flag of the instance is checked as
        // well as the answer, and either one makes the run fail.
        result = engineRunEntry(inst, proc) == 0 && !rulixErrorThrown(inst) ? 1 : 0;
    }
    rulix_delete(inst);
    return result;
}

}  // namespace

const char *getFullPathName() {
    return regState().libpath;
}

// The path is stored before reg runs because registerLanguage reads it back for the "Path" entry.
// reg takes the same lock again, which the recursive mutex allows. The cwd buffer need only last
// for the call, as runRegistration copies the directory into a string.
int unixRegister(const char *modulePath, const char *directory, const EngineEntryProcs *procs) {
    RegistrationState &s = regState();
    Guard g(s.lock);
    std::snprintf(s.libpath, sizeof s.libpath, "%s", modulePath ? modulePath : "");
    char cwd[256];
    if (!directory) {
        // A longer working directory is a failure, not a cut name.
        if (!getcwd(cwd, sizeof cwd)) return -1;
        directory = cwd;
    }
    return reg(directory, procs) == 1 ? 0 : -1;
}

int reg(const char *directory, const EngineEntryProcs *procs) {
    RegistrationState &s = regState();
    Guard g(s.lock);
    int ran = runRegistration(directory, procs);
    // Without an input stream the procedure is not run, and this is answered as success.
    if (ran == 2) return 1;
    // regError is looked at too, since the rules may carry on after a register function has
    // answered -1.
    return ran == 1 && !s.regError ? 1 : 0;
}

int unreg(const char *directory, const EngineEntryProcs *procs) {
    RegistrationState &s = regState();
    Guard g(s.lock);
    // Must be set before the procedure runs, or registerLanguage would write the very section that
    // is to be deleted.
    s.justGetLanguage = true;
    Rulix_This_Struct *inst = rulix_new();
    if (!inst) return 0;
    if (inst->link) inst->link->procs = procs;
    engsynStart(inst);
    if (ensureInputStream(inst)) {
        s.iniDirectory = directory ? directory : "";
        engineRunEntry(inst, procs ? procs->register_languages : nullptr);
        // The link cannot be null here, as ensureInputStream answered 1. registerLanguage left the
        // packed language in it: 0x00060001 names section "6.1".
        LanguageID id(static_cast<long>(inst->link->language));
        IniFileWriter w(s.iniDirectory.c_str());
        if (w.deleteSection(id.getLanguageDialectString()) != 1) s.regError = true;
    }
    rulix_delete(inst);
    return s.regError ? 0 : 1;
}

int registerLanguage(Rulix_This_Struct *self, VarStruct *language, VarStruct *dialect,
                     VarStruct *versionMajor, VarStruct *versionMinor, VarStruct *concatMajor,
                     VarStruct *concatMinor, ...) {
    RegistrationState &s = regState();
    Guard g(s.lock);
    LanguageID id(value8(language), value8(dialect));
    // Stored ahead of the early return below, because unreg needs the language from a run that
    // writes nothing.
    if (self && self->link) self->link->language = id.getPackedInt();
    int l = id.language();
    // The four listed languages get bits 8 and 9 on top of 0x3f: language 6 is written as "0x33f",
    // language 1 as "0x3f".
    s.callbackFlag = l == 6 || l == 8 || l == 10 || l == 11 ? 0x33f : 0x3f;
    std::snprintf(s.callbackFlagString, sizeof s.callbackFlagString, "%#x", s.callbackFlag);
    if (s.justGetLanguage || s.regError) return 0;
    char version[16], concat[16];
    bool v = format(version, sizeof version, "%d.%d", value16(versionMajor), value16(versionMinor));
    bool c = format(concat, sizeof concat, "%d.%d", value16(concatMajor), value16(concatMinor));
    // Entries are written in order and the first failure stops the rest; those already written
    // stay in the file.
    if (writeEntry(s, id, "Path", getFullPathName(), true) != 0 ||
        writeEntry(s, id, "Version", version, v) != 0 ||
        writeEntry(s, id, "Concatenative", concat, c) != 0 ||
        writeEntry(s, id, "CallbackFlag", s.callbackFlagString, true) != 0)
        return -1;
    return 0;
}

int registerVoice(Rulix_This_Struct *, VarStruct *language, VarStruct *dialect, VarStruct *voice,
                  VarStruct *, VarStruct *, VarStruct *vocalTract, VarStruct *headSize,
                  VarStruct *pitchBaseline, VarStruct *pitchFluctuation, VarStruct *roughness,
                  VarStruct *breathiness, VarStruct *speed, VarStruct *volume) {
    RegistrationState &s = regState();
    Guard g(s.lock);
    if (s.justGetLanguage || s.regError) return 0;
    LanguageID id(value8(language), value8(dialect));
    char key[16], text[101];
    // If the key does not fit, text is left unset, which is harmless because writeEntry does not
    // read it when ok is false. Eight 16-bit values need at most 55 characters, so the text itself
    // fits.
    bool ok =
        format(key, sizeof key, "Voice%d", value16(voice)) && format(text,
                                                                     sizeof text,
                                                                     "%d %d %d %d %d %d %d %d",
                                                                     value16(vocalTract),
                                                                     value16(headSize),
                                                                     value16(pitchBaseline),
                                                                     value16(pitchFluctuation),
                                                                     value16(roughness),
                                                                     value16(breathiness),
                                                                     value16(speed),
                                                                     value16(volume));
    return writeEntry(s, id, key, text, ok);
}

int registerPhoneme(Rulix_This_Struct *, VarStruct *language, VarStruct *dialect,
                    VarStruct *phoneme, VarStruct *const values[15]) {
    RegistrationState &s = regState();
    Guard g(s.lock);
    if (s.justGetLanguage || s.regError) return 0;
    LanguageID id(value8(language), value8(dialect));
    int v[15] = {};
    // A null array registers fifteen zeros.
    for (int i = 0; i < 15; i++) v[i] = values ? value16(values[i]) : 0;
    char key[16], text[101];
    // Fifteen values of six characters with 14 spaces would need 104 characters, more than text
    // holds; such a phoneme is not written and latches regError like any failed write.
    bool ok = format(key, sizeof key, "Phoneme%d", value16(phoneme)) &&
              format(text,
                     sizeof text,
                     "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d",
                     v[0],
                     v[1],
                     v[2],
                     v[3],
                     v[4],
                     v[5],
                     v[6],
                     v[7],
                     v[8],
                     v[9],
                     v[10],
                     v[11],
                     v[12],
                     v[13],
                     v[14]);
    return writeEntry(s, id, key, text, ok);
}

int registerSAPIVoice(Rulix_This_Struct *, ...) {
    return 0;
}

int ensureInputStream(Rulix_This_Struct *self) {
    EngineLinkState *st = self ? self->link : nullptr;
    if (!st) return 0;
    // 255 stands for a stream not yet chosen. The search below stops short of that index, so a
    // found stream always fits the byte and cannot be mistaken for the mark.
    if (st->input_stream != 255) return 1;
    int n = num_streams(self);
    for (int i = 0; i < n && i < 255; i++) {
        const char *name = stream_name(i);
        if (name && std::strcmp(name, "inp") == 0) {
            st->input_stream = static_cast<uint8_t>(i);
            return single_letter_stream(i) ? 1 : 0;
        }
    }
    return 0;
}

int extractInputStreamString(Rulix_This_Struct *self, VarStruct *from, VarStruct *to, char *buffer,
                             int size) {
    // ensureInputStream also rejects a null instance or link, so self->link can be used from here
    // on.
    if (!from || !to || !buffer || size <= 0 || !ensureInputStream(self)) return 0;
    int s = self->link->input_stream;
    auto a = reinterpret_cast<SyncMark>(from->value.p);
    auto b = reinterpret_cast<SyncMark>(to->value.p);
    // Both syncs must lie in the input stream before the text between them is asked for.
    if (!a || !b || !sync_in_stm(self, s, a) || !sync_in_stm(self, s, b) ||
        !extract_string(self, s, a, b, buffer, size))
        return 0;
    // Turns each quote, space, quote into a single space, so x' 'y becomes x y. The text only
    // shrinks, so out never overtakes in and the work can be done in place; fewer than three
    // characters cannot hold the sequence.
    if (std::strlen(buffer) >= 3) {
        char *out = buffer;
        for (const char *in = buffer; *in;) {
            if (in[0] == '\'' && in[1] == ' ' && in[2] == '\'') {
                *out++ = ' ';
                in += 3;
            } else {
                *out++ = *in++;
            }
        }
        *out = 0;
    }
    return 1;
}
