// The converter's one call into the normaliser: rewrites a GB18030 piece
// (numbers, dates, times and other written forms) before segmentation.
#ifndef ROM_TEXTPROCESS_H
#define ROM_TEXTPROCESS_H

class TextProcess;

// Rewrites the length bytes of text. annotationsInText is the instance's
// mode state. Returns true with *out a malloc'ed, NUL-terminated text of
// *outLength bytes that the caller frees; false when the piece is to be
// converted as it is (declined, or no memory).
bool romNormalise(TextProcess *normaliser, const char *text, int length, int annotationsInText,
                  char **out, int *outLength);

#endif
