// Four instances on four threads speak different English notation
// sentences at the same time: each gives the samples it gives alone (no
// state of the English duration rules shared between instances).
#include <gtest/gtest.h>

#include "speakers_on_threads.h"

TEST(EnglishSpeechThreads, FourInstancesGiveWhatEachGivesAlone) {
    pinyin_speech::expectThreadsSpeakAsAlone({"`[b1Ed] `[b1Et].",
                                              "`[st1Ap] `[gr1in] `[sk1in].",
                                              "ni3 `[h1E.0lo] hao3.",
                                              "`[T1Ent] `[y1u] `[b1EFx]?"},
                                             22050);
}
