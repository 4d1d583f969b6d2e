// The SSML filter object that the module hands to libulx, and the
// registration of the module in ulx.ini.
#ifndef SSMLCORE_SSMLFILTER_H
#define SSMLCORE_SSMLFILTER_H

#include <stddef.h>

#include <ssmlcore/ssmltok.h>
#include <ulxmodule.h>
#include <vukdev/vukthread.h>

class SSMLState;

// Statuses of filterText: 1 all of the text kept, markup that is not well
// formed mended or dropped (report() says what first).
enum { kFilterOk = 0, kFilterRepaired = 1, kFilterNoMemory = 2, kFilterError = 3 };

// The description by which libulx recognises this filter.
#define SSML_FILTER_DESCRIPTION "NUV SSML Filter"

class SSMLFilter final : public Filter {
public:
    SSMLFilter();

    // Filters text into annotated text, which the filter owns until its
    // next call: 0 all of it read as written, 1 repaired (see
    // kFilterRepaired), 2 memory ran out, 3 an error (content dropped, no
    // environment; *output as the status decides). The holder hears of
    // every nonzero status, with report(), through its environment's
    // filterReport.
    int filterText(const char *input, char **output, bool force) override;
    int activateFilter() override;
    int deactivateFilter() override;
    int deleteFilter() override;
    bool isActive() override;
    int updateFilter(const char *key, const char *value) override;
    void setEnvironment(ULXEnvironment *environment) override;
    // The token loop over escaped text; the filtered text, or null.
    virtual const char *filterSSMLText(const char *escapedText, size_t length);
    virtual const char *getFilterDescription();

    // The handlers the token loop calls and their data; null handlers
    // restore the element handlers with the filter's state, null data
    // means the filter's state.
    void setHandlers(const SSMLHandlers *handlers, void *data);
    SSMLState *getState() const { return m_state; }
    int getStatus() const { return m_status; }
    // The repairs of the last call and the message naming the earliest
    // ("SSML: mismatched end tag </p> at byte 16"; empty when none).
    size_t repairCount() const { return m_repairCount; }
    const char *report() const { return m_report; }

    // Serialises all SSML filtering of the process.
    static Mutex lexerMutex;

private:
    ~SSMLFilter();
    void copyInput(const char *input, char **output);
    void summarise(const char *input, const SSMLRepairs &dropped);

    bool m_active;
    int m_status;
    SSMLState *m_state;
    char *m_output;
    const SSMLHandlers *m_handlers;
    void *m_handlerData;
    ULXEnvironment *m_environment;
    size_t m_repairCount;
    char m_report[160];
};

// Writes Path_Filter1 (modulePath) and Desc_Filter1 into section "1.0" of
// iniDir's ulx.ini: 1, or 0 (an empty path, a failed write).
int reg(const char *iniDir, const char *modulePath);
// Empties both keys: 1, or 0.
int unreg(const char *iniDir);

#endif
