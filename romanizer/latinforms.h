// What an English sentence keeps that Chinese text reads otherwise: the
// GB18030 signs the engine's English reads in its own single-byte code
// (degrees, pounds, euros, curly quotes), and the titles whose period does
// not end a sentence before a name.
#ifndef ROMANIZER_LATINFORMS_H
#define ROMANIZER_LATINFORMS_H

namespace romanizer {

// The engine's bytes for the sign that starts the n bytes at p (NUL-ended),
// its GB18030 length in *len; null when p starts no such sign.
const char *latinSign(const char *p, int n, int *len);

// Whether the n bytes at p start a letter of latinSign (é, ü, ß, œ), its
// length in *len.
bool latinLetter(const char *p, int n, int *len);

// The name of the currency sign at p (¥, ₩, ₹) as said after its amount,
// singular when one is set; its length in *len; null when p holds none.
const char *currencyAfterAmount(const char *p, int n, int *len, bool one);

// The length of the face drawn of marks (:-), ;), ^_^) that starts the n
// bytes at p and ends a word there, else 0.
int emoticonAt(const char *p, int n);

// 1 when the len bytes at word are a title of data/romanizer/titles.txt, 2
// when that title also ends a street's name, else 0.
int titleAbbreviation(const char *word, int len);

}  // namespace romanizer

#endif
