// A line's onset placed in the pause before its speech moves on to where the
// speech starts; one in speech, or with no speech soon after it, stays.

#include "align/Onset.h"

#include <gtest/gtest.h>

using namespace verbalux::align;

TEST(Onset, AnOnsetInAPauseMovesToTheSpeech) {
    // 1 s of room noise (-30), then speech whose first frame is a soft
    // consonant (-20) between louder vowels, a short gap, and more speech.
    std::vector<float> loudness(100, -30.0f);
    for (float v : {-18.0f, -4.0f, -2.0f, -12.0f, -3.0f, -25.0f, -26.0f, -5.0f, -2.0f, -6.0f})
        loudness.push_back(v);
    loudness.resize(300, -30.0f);
    for (size_t i = 200; i < 260; ++i)
        loudness[i] = -6.0f;
    const float level = SpeechLevel(loudness);
    EXPECT_GT(level, -28.0f);
    EXPECT_LT(level, -18.0f);

    const struct {
        double onset, limit, expected;
    } cases[] = {
        {44.0, 300, 100},  // 0.56 s early, in the pause: on to the speech
        {99.5, 300, 100},  // just before it
        {101.0, 300, 101}, // in the speech: stays
        {105.0, 300, 107}, // in a short gap inside it: on to the next sound
        {10.0, 300, 10},   // the speech is more than 0.8 s away: stays
        {44.0, 90, 44},    // the next line starts first: stays
        {280.0, 300, 280}, // no speech after it at all: stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstSpeech(loudness, level, c.onset, c.limit), c.expected) << c.onset;
}
