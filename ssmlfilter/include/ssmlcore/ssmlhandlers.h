// The element handlers' parts: attribute lookup, language entries, and the
// openers and closers of the elements that keep state across their content.
// All of them work on the SSMLState of the running call.
#ifndef SSMLCORE_SSMLHANDLERS_H
#define SSMLCORE_SSMLHANDLERS_H

#include <vukdev/langid.h>

class SSMLState;

// The value of the first attribute whose name, trimmed of white space,
// equals name ignoring case; null when there is none.
const char *getAttributeValue(const char **atts, const char *name);

bool langSupportProsody(LanguageId language);
bool langSupportEmphasis(LanguageId language);

// Pushes the language of an xml:lang value (marked not available when it
// is malformed, unknown or not configured), writing the switch to it.
void xmllangOpen(SSMLState *state, char *value);
// Pops a language entry, writing the switch back when both are available.
void xmllangClose(SSMLState *state);

void ipaPhonemeConvert(SSMLState *state, char *ph);
void audioOpen(SSMLState *state, char *src);
void audioClose(SSMLState *state);
void markOpen(SSMLState *state, char *name);

void openSayAs(SSMLState *state, const char **atts);
void closeSayAs(SSMLState *state);
void openVoice(SSMLState *state, const char **atts);
void closeVoice(SSMLState *state);
void openProsody(SSMLState *state, const char **atts);
void closeProsody(SSMLState *state);

#endif
