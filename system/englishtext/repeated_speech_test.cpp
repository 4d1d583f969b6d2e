// English text read again by the same instance: its phones, syllables and
// stress are those of the first time, and of a fresh instance in the same
// state, however the user dictionary changed in between. Whatever an
// instance keeps from one word or text to the next must follow the
// dictionary's entries. (Samples are compared between instances alone:
// the noise source runs on from one text to the next.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <ulx.h>

#include "system_speaker.h"

namespace {

using system_speaker::Speaker;

// The system's character instance into its own buffer, every sample and
// message kept, the device emulated fast.
system_speaker::Setup keeping() {
    system_speaker::Setup s = system_speaker::systemSetup(system_speaker::kCharacters);
    s.keepSamples = true;
    s.record = true;
    return s;
}

// Words repeated inside the text as well as across the two speakings.
const std::string kText =
    "The record shows the record. She will record the lead, and the lead will follow the "
    "record.";

std::vector<short> spoken(Speaker &s, const std::string &text) {
    EXPECT_TRUE(s.say(text)) << s.error();
    std::vector<short> out = s.samples();
    EXPECT_FALSE(out.empty());
    return out;
}

std::string read(Speaker &s, const std::string &text) {
    std::string out = s.phonemes(text);
    EXPECT_FALSE(out.empty()) << s.error();
    return out;
}

// An instance's first reading opens with its voice's setting: read one
// text before those compared.
void warmUp(Speaker &s) {
    read(s, "A word.");
}

// One entry in the instance's active dictionary (a null translation
// removes it).
void setEntry(Speaker &s, ULXDictHand d, int volume, const char *key, const char *translation) {
    std::vector<UInt16> k = system_speaker::ucs2(key);
    std::vector<UInt16> t = translation ? system_speaker::ucs2(translation) : std::vector<UInt16>();
    ASSERT_EQ(ulxUpdateDict(s.handle(), d, volume, k.data(), translation ? t.data() : nullptr), 0)
        << key;
}

TEST(RepeatedSpeech, SameTextTwiceReadsTheSame) {
    Speaker s(keeping());
    ASSERT_TRUE(s.ok());
    warmUp(s);
    std::string first = read(s, kText);
    // The noun and the verb in the same text: a word's spelling alone
    // does not decide its reading.
    EXPECT_NE(first.find("`[.1rE.0kRd]"), std::string::npos) << first;
    EXPECT_NE(first.find("`[.0rx.1kcrd]"), std::string::npos) << first;
    EXPECT_EQ(read(s, kText), first);
    // Another text between, with the same words in other places.
    read(s, "Lead pipes record nothing.");
    EXPECT_EQ(read(s, kText), first);
    // Spoken rather than read, and read again.
    spoken(s, kText);
    EXPECT_EQ(read(s, kText), first);
}

// Two instances with the same history speak the same samples, the second
// text too.
TEST(RepeatedSpeech, SameHistorySameSamples) {
    Speaker a(keeping()), b(keeping());
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(spoken(a, kText), spoken(b, kText));
    EXPECT_EQ(spoken(a, kText), spoken(b, kText));
}

// An entry made after the text was read takes effect at once, reads as in
// an instance that had it from the start, and once removed (or the
// dictionary no longer active) the text reads as it did before it.
TEST(RepeatedSpeech, DictionaryChangesBetweenReadingsAreHeard) {
    const struct {
        int volume;
        const char *key, *translation;
    } cases[] = {
        {0, "record", "banana"},  // the whole token replaced
        {1, "record", "ledger"},  // the root read as other letters
        {1, "lead", "led"},       // a homograph's root
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.volume) + " " + c.key);
        Speaker s(keeping());
        ASSERT_TRUE(s.ok());
        ULXDictHand d = ulxNewDict(s.handle());
        ASSERT_NE(d, NULL_DICT_HAND);
        ASSERT_EQ(ulxSetDict(s.handle(), d), 0);
        warmUp(s);
        std::string before = read(s, kText);
        spoken(s, kText);
        setEntry(s, d, c.volume, c.key, c.translation);
        std::string with = read(s, kText);
        EXPECT_NE(with, before);

        Speaker fresh(keeping());
        ASSERT_TRUE(fresh.ok());
        ULXDictHand fd = ulxNewDict(fresh.handle());
        ASSERT_NE(fd, NULL_DICT_HAND);
        setEntry(fresh, fd, c.volume, c.key, c.translation);
        ASSERT_EQ(ulxSetDict(fresh.handle(), fd), 0);
        warmUp(fresh);
        EXPECT_EQ(read(fresh, kText), with);

        setEntry(s, d, c.volume, c.key, nullptr);
        EXPECT_EQ(read(s, kText), before);
        setEntry(s, d, c.volume, c.key, c.translation);
        EXPECT_EQ(read(s, kText), with);
        ASSERT_EQ(ulxSetDict(s.handle(), NULL_DICT_HAND), 0);
        EXPECT_EQ(read(s, kText), before);
        ulxDeleteDict(s.handle(), d);
        ulxDeleteDict(fresh.handle(), fd);
    }
}

}  // namespace
