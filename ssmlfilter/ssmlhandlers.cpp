// The element handlers the token loop drives. For now the markup itself
// is read and dropped, and every run of text goes into the filtered text.
#include <limits.h>

#include <ssmlcore/ssmlstate.h>
#include <ssmlcore/ssmltok.h>

void startElement(void *, const char *, const char **) {}

void endElement(void *, const char *) {}

void charData(void *state, char *text, size_t length) {
    SSMLState *s = static_cast<SSMLState *>(state);
    if (!s || !text) return;
    while (length > 0) {
        const int n = length > INT_MAX ? INT_MAX : static_cast<int>(length);
        if (s->addToFilteredText(text, n) < n) return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

const SSMLHandlers kSSMLElementHandlers = {startElement, endElement, charData};
