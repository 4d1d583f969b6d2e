// The SSML filter object: escaping, the token loop, restoring.
#include <ssmlcore/ssmlfilter.h>

#include <stdlib.h>
#include <string.h>

#include <new>

#include <ssmlcore/ssmlescape.h>
#include <ssmlcore/ssmlstate.h>
#include <vukdev/inifile.h>
#include <vukdev/ulxlog.h>

namespace {

// Turns an SSML document into text with backquote annotations. filterText escapes the input into a
// work buffer, the token loop feeds the element handlers, which gather text in m_state, and the
// result is restored to multi-byte form in m_output. Each call first clears m_status, the repair
// count and the report, and later steps set them. A document is processed only after
// setEnvironment, and while the filter is active or the call is forced. reg and unreg keep the
// module's entries in the ini file.
const char kComponent[] = "ssmlfilter";
const char kFilterText[] = "SSMLFilter::filterText";
const char kFilterSSMLText[] = "SSMLFilter::filterSSMLText";

// The level is tested first, so the arguments are evaluated only when the message will be logged.
#define FILTER_LOG(level, function, file, ...)                                             \
    do {                                                                                   \
        if (ulxLog.enabledLevel() >= (level))                                              \
            ulxLog.log((level), kComponent, (function), (file), __LINE__, 1, __VA_ARGS__); \
    } while (0)

// The filtered text may grow to 16 times the escaped text plus 64 KiB: room
// for every annotation a document can ask for, a bound on what it can make.
size_t textLimit(size_t escapedLength) {
    const size_t extra = 64 * 1024;
    // Testing by division keeps the check itself from overflowing. An escaped length of 1000 gives
    // 16 * 1000 + 65536 = 81536.
    if (escapedLength > (SIZE_MAX - extra) / 16) return SIZE_MAX;
    return 16 * escapedLength + extra;
}

const char kRegSection[] = "1.0";
const char kPathKey[] = "Path_Filter1";
const char kDescKey[] = "Desc_Filter1";

}  // namespace

// Shared by all filter objects. filterText holds it from escaping to restoring; filterSSMLText
// takes no lock and relies on its caller.
Mutex SSMLFilter::lexerMutex(0);

// The nothrow new leaves m_state null when memory runs out, and later calls answer
// kFilterNoMemory.
SSMLFilter::SSMLFilter()
    : m_active(false),
      m_status(kFilterOk),
      m_state(new (std::nothrow) SSMLState()),
      m_output(nullptr),
      m_handlers(&kSSMLElementHandlers),
      m_handlerData(nullptr),
      m_environment(nullptr),
      m_repairCount(0),
      m_report() {}

SSMLFilter::~SSMLFilter() {
    delete m_state;
    free(m_output);
}

int SSMLFilter::activateFilter() {
    m_active = true;
    return 0;
}

int SSMLFilter::deactivateFilter() {
    m_active = false;
    return 0;
}

// The object must have been made with new, and must not be touched after this call.
int SSMLFilter::deleteFilter() {
    delete this;
    return 0;
}

bool SSMLFilter::isActive() {
    return m_active;
}

int SSMLFilter::updateFilter(const char *, const char *) {
    return 0;
}

void SSMLFilter::setEnvironment(ULXEnvironment *environment) {
    m_environment = environment;
    if (m_state) m_state->setEnvironment(environment);
}

const char *SSMLFilter::getFilterDescription() {
    return SSML_FILTER_DESCRIPTION;
}

// Null handlers bring back the standard ones. Null data makes filterSSMLText pass m_state instead,
// so handlers given their own data must find the state through it.
void SSMLFilter::setHandlers(const SSMLHandlers *handlers, void *data) {
    m_handlers = handlers ? handlers : &kSSMLElementHandlers;
    m_handlerData = data;
}

// m_output becomes a copy of the input, backquotes blanked (status 2 when even that fails).
void SSMLFilter::copyInput(const char *input, char **output) {
    // The old text goes first, so input must not point into it.
    free(m_output);
    m_output = strdup(input);
    if (!m_output) m_status = kFilterNoMemory;
    // The copy is still spoken: its backquotes must not issue annotations.
    for (char *p = m_output; p && *p; ++p)
        if (*p == '`') *p = ' ';
    *output = m_output;
}

// Counts the repairs of the call (the escaping's at input positions, the
// tokenizer's and the handlers' at escaped ones) and names the earliest.
void SSMLFilter::summarise(const char *input, const SSMLRepairs &dropped) {
    const SSMLRepairs &read = m_state->repairs();
    m_repairCount = dropped.count + read.count;
    if (m_repairCount == 0) return;
    // An escaped position is mapped back to the input first, since the two earliest positions can
    // be compared only in the same units.
    const size_t readAt =
        read.count > 0 ? SSMLInputOffset(input, read.firstAt) : SSMLRepairs::kNone;
    // Positions count from the document's first byte that is not white
    // space: a holder may have put blanks before it.
    const size_t lead = strspn(input, " \t\r\n");
    // A tie goes to the escaping. With two leading blanks, dropped.firstAt 12 and readAt 20, the
    // message names position 12 - 2 = 10.
    if (dropped.count > 0 && dropped.firstAt <= readAt)
        SSMLRepairMessage(dropped, dropped.firstAt - lead, m_report, sizeof m_report);
    else
        SSMLRepairMessage(read, readAt - lead, m_report, sizeof m_report);
    FILTER_LOG(UlxLog::LOG_WARNING,
               kFilterText,
               __FILE__,
               "%zu repairs, the first: %s",
               m_repairCount,
               m_report);
    // An error already set outranks the repairs; only a success becomes kFilterRepaired.
    if (m_status == kFilterOk) m_status = kFilterRepaired;
}

// Returns m_status and sets *output to the input pointer itself, to text owned by this object, or
// to null. Owned text lasts until a later call replaces it or the object is deleted. When the work
// buffer, the state or its reset fails, *output keeps the caller's value, so it must be
// initialised.
int SSMLFilter::filterText(const char *input, char **output, bool force) {
    m_status = kFilterOk;
    m_repairCount = 0;
    m_report[0] = '\0';
    FILTER_LOG(UlxLog::LOG_TRACE, kFilterText, __FILE__, "input text: %s", input ? input : "");
    if (!output) return m_status = kFilterError;
    // force overrides an inactive filter but not a null input. Both cases hand the caller's own
    // pointer back with kFilterOk and take no lock.
    if ((!isActive() && !force) || !input) {
        *output = const_cast<char *>(input);
    } else {
        Mutex::Lock hold(lexerMutex);
        // The escaped form's exact size (at most 5 times the input plus 1):
        // a buffer of just that much is reused by the allocator from one
        // call to the next, where one of the bound would be mapped afresh.
        size_t size = 0;
        Mbcs2Sbcs(input, nullptr, &size);
        // SIZE_MAX is refused because size + 1 would wrap to 0.
        char *work = size < SIZE_MAX ? static_cast<char *>(malloc(size + 1)) : nullptr;
        if (!work) {
            FILTER_LOG(UlxLog::LOG_ERROR, kFilterText, __FILE__, "Unable to allocate memmory");
            m_status = kFilterNoMemory;
        } else {
            size_t escapedLength = 0;
            SSMLRepairs dropped;
            const int escaping = Mbcs2Sbcs(input, work, &escapedLength, &dropped);
            if (escaping == kEscapeIllFormed)
                FILTER_LOG(UlxLog::LOG_WARNING,
                           kFilterText,
                           __FILE__,
                           "Input is not UTF-8 characters, those bytes were dropped");
            if (!m_state) {
                m_status = kFilterNoMemory;
            } else if (!m_state->resetFilterState()) {
                FILTER_LOG(UlxLog::LOG_ERROR,
                           kFilterText,
                           __FILE__,
                           "Unable to set initial filter environment, ulx environment not "
                           "available");
                m_status = kFilterError;
            } else if (const char *text = filterSSMLText(work, escapedLength)) {
                const size_t length = strlen(text);
                // The new buffer has the size of the unrestored text, so restoring must never
                // lengthen it.
                free(m_output);
                m_output = static_cast<char *>(malloc(length + 1));
                size_t restored = 0;
                if (!m_output) {
                    m_status = kFilterNoMemory;
                    *output = nullptr;
                } else if (Sbcs2Mbcs(text, m_output, &restored) != 0) {
                    FILTER_LOG(UlxLog::LOG_WARNING,
                               kFilterText,
                               __FILE__,
                               "Unrecoverable Error in converting back to multi byte "
                               "characters, returning input string unprocessed");
                    m_status = kFilterError;
                    copyInput(input, output);
                } else {
                    *output = m_output;
                }
            } else if (m_status != kFilterOk) {
                FILTER_LOG(UlxLog::LOG_WARNING,
                           kFilterText,
                           __FILE__,
                           "Internal error detected, returning the input text");
                copyInput(input, output);
            } else {
                free(m_output);
                m_output = nullptr;
                *output = nullptr;
            }
            // Runs after the status is settled, so that repairs cannot hide an error.
            if (m_state) summarise(input, dropped);
            free(work);
        }
    }
    // The lock is already released here. Repaired documents are reported too; without repairs
    // m_report is empty.
    if (m_status != kFilterOk && m_environment) m_environment->filterReport(m_status, m_report);
    FILTER_LOG(
        UlxLog::LOG_TRACE, kFilterText, __FILE__, "filtered text: %s", *output ? *output : "");
    return m_status;
}

// Runs the token loop and turns its end code and the state's error flags into m_status, which it
// never sets back to kFilterOk. Null with an error status makes filterText return a copy of the
// input, while text beside an error status is still used. The text comes from m_state and is not
// the caller's to free.
const char *SSMLFilter::filterSSMLText(const char *escapedText, size_t length) {
    if (!escapedText) return nullptr;
    if (!m_state) {
        m_status = kFilterNoMemory;
        return nullptr;
    }
    m_state->resetFilterText();
    m_state->setTextLimit(textLimit(length));
    void *data = m_handlerData ? m_handlerData : m_state;
    const int end = SSMLRunTokens(escapedText, length, m_state, *m_handlers, data);
    switch (end) {
    case kLoopNoParser:
    case kLoopNoTextStore:
        m_status = kFilterNoMemory;
        return nullptr;
    case NO_MEMORY:
        // Unlike the two cases above this goes on, so the text gathered so far can still be
        // returned.
        m_status = kFilterNoMemory;
        break;
    // Neither end sets a status: the flags read below decide it.
    case END:
    case kLoopStateError:
        break;
    case TAG_MISMATCH:
        // The text after the stop was dropped: what was read is kept, but
        // the call does not report success.
        if (m_status == kFilterOk) m_status = kFilterError;
        break;
    default:
        m_status = kFilterError;
        FILTER_LOG(UlxLog::LOG_ERROR,
                   kFilterSSMLText,
                   "ssmltok",
                   "Internal filter error detected by parser");
        return nullptr;
    }
    // The first flag found decides: a syntax error returns before the memory flag is read, and
    // that one before the phoneme flag.
    if (m_state->getErrorSyntax()) {
        FILTER_LOG(UlxLog::LOG_WARNING,
                   kFilterSSMLText,
                   "ssmltok",
                   "Unmatched tag encountered by internal state processor");
        m_status = kFilterError;
        return m_state->getFilteredText();
    }
    if (m_state->getErrorMalloc()) {
        FILTER_LOG(
            UlxLog::LOG_ERROR, kFilterSSMLText, "ssmltok", "Error in filter allocating memory");
        m_status = kFilterNoMemory;
        return m_state->getFilteredText();
    }
    if (m_state->getErrorPhoneme()) {
        FILTER_LOG(UlxLog::LOG_WARNING,
                   kFilterSSMLText,
                   "ssmltok",
                   "Filter encountered an unknown phoneme alphabet");
        m_status = kFilterError;
    }
    return m_state->getFilteredText();
}

int reg(const char *iniDir, const char *modulePath) {
    IniFileWriter writer(iniDir);
    // An empty path is refused before anything is written. The description is tried only once the
    // path is stored, and 1 means both succeeded.
    if (!modulePath || modulePath[0] == '\0') return 0;
    if (!writer.writeString(kRegSection, kPathKey, modulePath)) return 0;
    return writer.writeString(kRegSection, kDescKey, SSML_FILTER_DESCRIPTION) ? 1 : 0;
}

int unreg(const char *iniDir) {
    IniFileWriter writer(iniDir);
    if (!writer.deleteKeyFromSection(kRegSection, kPathKey)) return 0;
    return writer.deleteKeyFromSection(kRegSection, kDescKey) ? 1 : 0;
}
