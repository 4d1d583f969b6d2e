// The streams and logical files that the phonetic notation writer
// (spr_output.cpp) and the enhanced phonetic text (enhanced_spr.cpp) walk
// and write.
#ifndef UNIVERSAL_SPR_STREAMS_H
#define UNIVERSAL_SPR_STREAMS_H

#include <rulix/chart_schema_gen.h>

namespace spr_streams {

constexpr int kSprout = 8;  // the logical file sprout
constexpr int kCon = 9;     // the logical file consprout
constexpr int kInp = stm::inp;
constexpr int kPhone = stm::phone;
constexpr int kWord = stm::word;
constexpr int kSyll = stm::syllable;
constexpr int kPhrase = stm::inton_phr;

}  // namespace spr_streams

#endif
