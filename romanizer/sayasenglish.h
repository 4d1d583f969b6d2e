// The SSML filter's say-as forms in an English sentence, written as the
// English text the engine reads: an ordinal 3 as 3rd, a cardinal 1234 as
// 1,234, a date as December 25th, 2026, a truth value as yes or no. The
// words come from data/romanizer/sayas_english.tsv.
#ifndef ROM_SAYASENGLISH_H
#define ROM_SAYASENGLISH_H

#include <string>

namespace romanizer {

// Rewrites every say-as form of text (`ord[...], `card[...], `tel[...],
// `telpunc[...], `date...[...], `cur[...], `time[...], `bool[...], and
// `card or `ord before a number) into English text; a form without its
// "]" is dropped and its text kept. Everything else is copied.
std::string englishSayAs(const std::string &text);

}  // namespace romanizer

#endif
