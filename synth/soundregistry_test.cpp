// The format registry holds twenty formats; this fills it, so it runs in a
// process of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <ulxsynth/soundfile.h>
#include <ulxsynth/soundformats.h>

namespace {
int refuseFile(SoundFormatStruct *, SoundFile *) {
    return 0;
}
}  // namespace

TEST(SoundRegistry, TwentyFormatsAtMost) {
    // The six formats are there from the start; a second set-up adds none.
    EXPECT_EQ(initializeSoundFormats(), 1);
    EXPECT_EQ(soundFormatNamed("rau"), &rawmuSoundFormat);
    static std::vector<std::string> names;
    names.reserve(15);
    static std::vector<SoundFormatStruct> extra(15, waveSoundFormat);
    int accepted = 0;
    for (int i = 0; i < 15; i++) {
        names.push_back("x" + std::to_string(i));
        extra[i].name = names.back().c_str();
        extra[i].checkFile = refuseFile;
        accepted += registerSoundFormat(&extra[i]);
    }
    EXPECT_EQ(accepted, 14);
    EXPECT_EQ(registerSoundFormat(&extra[14]), 0);
    EXPECT_EQ(soundFormatNamed("X13"), &extra[13]);
    EXPECT_EQ(soundFormatNamed("x14"), nullptr);
    EXPECT_EQ(initializeSoundFormats(), 1);
    EXPECT_EQ(defaultSoundFormat(), &waveSoundFormat);
}
