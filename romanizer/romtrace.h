// The module's debug trace, rom.dbg in the working directory of the
// process: on only when that file exists (a regular file, not a symlink)
// when the module is loaded.
#ifndef ROM_ROMTRACE_H
#define ROM_ROMTRACE_H

// Writes one line (the formatted text, then a line feed) while tracing is on.
void romTrace(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Run at module load and unload.
void romTraceStart();
void romTraceEnd();

#endif
