// SSML that no filter reads, and what the filters report: a minimal tag
// stripper of libulx's own for text whose SSML filter is missing or will
// not load, and the plumbing that turns the filters' reports into the
// instance's status bits and error message.
#ifndef API_SSMLFALLBACK_H
#define API_SSMLFALLBACK_H

#include <stddef.h>

namespace ulxapi {

struct InstanceRecord;

// Writes in without its markup into out (room for strlen(in) + 1): tags,
// comments, processing instructions and declarations become one blank
// each, so that words stay apart; a CDATA section keeps its content; the
// five named references and numeric ones naming an ASCII character become
// that character, other references nothing; backquotes become blanks, so
// the text issues no annotations. Returns the length written.
size_t stripMarkup(const char *in, char *out);

// Whether filter number (language-independent) loads for the instance.
bool ssmlFilterLoads(InstanceRecord *rec, int number);

// SSML text (UTF-8) for an instance without an SSML filter: the filter
// error is reported (bits 0x4000 and 0x8000, the message naming it) and
// the text comes back without its markup, in the instance's code set;
// malloc'ed, null when out of memory.
char *ssmlWithoutFilter(InstanceRecord *rec, const char *text);

// UTF-8 text (malloc'ed, taken) in the instance's code set, as the
// synthesis thread turns the text of a switched-on SSML filter: through
// the language's romanizer, else into Windows-1252. What is left when a
// conversion fails is the text as it came.
char *inInstanceCodeSet(InstanceRecord *rec, char *text);

// Adds what the filters reported since the last call to the instance's
// status (the last error becoming 0x8000).
void takeFilterReports(InstanceRecord *rec);
// The message of the first report since the errors were cleared.
void filterReportMessage(InstanceRecord *rec, char *out, size_t size);
void clearFilterReports(InstanceRecord *rec);

}  // namespace ulxapi

#endif
