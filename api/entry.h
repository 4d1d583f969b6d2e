// Private to libulx's api/: how a C entry point runs its body. The object
// its handle names is held while the body runs, a handle that names no
// live object gets the entry's own answer, and no exception leaves: memory
// running out and any other failure get the entry's answers for them.
#ifndef ULX_API_ENTRY_H
#define ULX_API_ENTRY_H

#include <stdint.h>

#include <utility>

#include <vukdev/ulxlog.h>

#include "api.h"

namespace ulxapi {

// Runs op on the object behind number, held while op runs; missing()
// answers when the number is not live, thrown() (inside the handler, so
// it may look at the exception) when something was thrown.
template <class Held, class Op, class Missing, class Thrown>
auto withHeld(uintptr_t number, Op &&op, Missing &&missing, Thrown &&thrown) noexcept
    -> decltype(missing()) {
    try {
        Held held(number);
        if (!held) return missing();
        return op(held.get());
    } catch (...) {
        return thrown();
    }
}

// ---- the handle layer (the members ending in 2) ----

inline int32_t logged(const char *what, int32_t r) {
    if (r < 0)
        ULX_LOG_WARNING(kComponent, "%s failed: returning: %d", what, r);
    else
        ULX_LOG_DEBUG(kComponent, "%s returning: %d", what, r);
    return r;
}

// Runs op on the held instance and logs its result; -3 (or none) for a
// handle not in the table, -2 when memory ran out, -1 for any other
// exception.
template <class Op>
int32_t withInstance(ULXhand h, const char *what, Op op, int32_t none = -3) noexcept {
    ULX_LOG_DEBUG(kComponent, "%s executing: hULX=%p", what, static_cast<void *>(h));
    return withHeld<InstanceHold>(
        fromHand(h),
        [&](ULXinstance *i) { return logged(what, op(i)); },
        [&] { return logged(what, none); },
        [&] { return logged(what, currentIsOutOfMemory() ? -2 : -1); });
}

// ---- the old-style interface (a ULXHand and its record) ----

// What an entry point answers when it does not run its body: for a handle
// that names no live record (none, with the line it logs then, naming the
// entry; no line when absent is null), when memory ran out (noResources,
// status bit 0x2 on the instance) and for any other exception (systemError,
// bit 0x1).
template <class R>
struct Answers {
    R none;
    R noResources;
    R systemError;
    const char *function = nullptr;
    const char *absent = nullptr;  // a format, with at most one %s: arg
    UlxLog::LogLevel level = UlxLog::LOG_WARNING;
    const char *arg = "";
};

// One answer for all three, nothing logged.
template <class R>
Answers<R> always(R answer) {
    return Answers<R>{answer, answer, answer};
}
// One answer for all three; a dead handle logs the line at the level.
template <class R>
Answers<R> always(R answer, const char *function, const char *absent,
                  UlxLog::LogLevel level = UlxLog::LOG_WARNING) {
    return Answers<R>{answer, answer, answer, function, absent, level};
}

// Runs body(record, args...) on h's record, held while it runs.
template <class R, class Body, class... Args>
R withRecord(ULXHand h, const Answers<R> &answers, Body &&body, Args &&...args) noexcept {
    return withHeld<RecordHold>(
        reinterpret_cast<uintptr_t>(h),
        [&](InstanceRecord *rec) -> R { return body(rec, std::forward<Args>(args)...); },
        [&]() -> R {
            if (answers.absent)
                ULX_LOG(
                    answers.level, kComponent, answers.function, 1, answers.absent, answers.arg);
            return answers.none;
        },
        [&]() -> R { return failedEntry<R>(h, answers.noResources, answers.systemError); });
}

// The same for an entry point that answers nothing: a dead handle does
// nothing.
template <class Body, class... Args>
void withRecordVoid(ULXHand h, Body &&body, Args &&...args) noexcept {
    withHeld<RecordHold>(
        reinterpret_cast<uintptr_t>(h),
        [&](InstanceRecord *rec) { body(rec, std::forward<Args>(args)...); },
        [] {},
        [&] { failedEntry(h); });
}

// Runs body(args...) for an entry point without a live record to hold (one
// that takes no handle, or takes one that may be dead); h, when given,
// gets the status bit of a failure.
template <class R, class Body, class... Args>
R guarded(ULXHand h, R noResources, R systemError, Body &&body, Args &&...args) noexcept {
    try {
        return body(std::forward<Args>(args)...);
    } catch (...) {
        return failedEntry<R>(h, noResources, systemError);
    }
}
template <class Body, class... Args>
void guardedVoid(ULXHand h, Body &&body, Args &&...args) noexcept {
    try {
        body(std::forward<Args>(args)...);
    } catch (...) {
        failedEntry(h);
    }
}

}  // namespace ulxapi

#endif
