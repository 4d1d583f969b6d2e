// Four instances of the engine on four threads, each speaking its own
// sentences through ulx.h at the same time: each gives the samples it
// gives alone (no state shared between instances of the rules, the
// synthesizer or libulx).
#include <gtest/gtest.h>

#include "speakers_on_threads.h"

TEST(PinyinThreads, FourInstancesGiveWhatEachGivesAlone) {
    pinyin_speech::expectThreadsSpeakAsAlone({"ni3hao3.",
                                              "ma1 ma2 ma4 ma3.",
                                              "wo3men0 qu4 bei3jing1 ba0?",
                                              "zhe4 shi4 yi2ge4 ce4shi4, xie4xie0."},
                                             11025,
                                             2);
}
