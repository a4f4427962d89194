// The recording's text form: its start record, the marks that bound the frames a file may claim,
// and the old format, read and written as it was.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/input/touch_recording.h"

namespace canopy::testing {
namespace {

// Both touch lines lie at frames 10 and 11, so the rest is silence and the frames argument decides
// how many marks the text needs.
TouchRecording Sample(std::int64_t frames) {
    TouchRecording r;
    r.seed = 7;
    r.contentVersion = "0123456789abcdef";
    r.frames = frames;
    r.startRecord = R"({"realLevelIndex":3})";
    r.touches = {{10, 0, {1.0f, 2.0f}, TouchPhase::Began}, {11, 0, {1.0f, 2.0f}, TouchPhase::Ended}};
    return r;
}

// The lines before the checksum, sealed with a checksum that matches them.
std::string Sealed(std::string body) {
    return body + TouchRecording::CheckLine(body) + "\n";
}

// Cuts at the last "check " and keeps the newline before it, so an edited body can go straight
// into Sealed.
std::string Body(const std::string& text) {
    return text.substr(0, text.rfind("check "));
}

TEST(TouchRecordingTest, AStartRecordAndMarksReadBackAsWritten) {
    // With 10000 frames the marks fall at 11 + 3600 = 3611 and 3611 + 3600 = 7211; the next,
    // 10811, would lie past the end.
    const TouchRecording r = Sample(10000);
    const std::string text = r.ToText();
    EXPECT_NE(text.find("canopy-touches 2\n"), std::string::npos);
    EXPECT_NE(text.find("\nstart {\"realLevelIndex\":3}\n"), std::string::npos);
    // Silent stretches after the last touch: a mark every kMaxSilentFrames frames.
    EXPECT_NE(text.find("\nmark 3611\nmark 7211\n"), std::string::npos) << text;
    std::string error;
    const std::optional<TouchRecording> back = TouchRecording::Parse(text, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->startRecord, r.startRecord);
    EXPECT_EQ(back->touches.size(), 2u);
    EXPECT_EQ(back->ToText(), text);
}

TEST(TouchRecordingTest, TheOldFormatIsReadWithoutAStartAndWrittenAsItWas) {
    // Sample sets a start record, yet the old format has no line for it: it is left out of the
    // text and comes back empty.
    TouchRecording r = Sample(500);
    r.version = TouchRecording::kOldFormatVersion;
    const std::string text = r.ToText();
    // A backward search from position 0 can match only at the very start, so this is a starts-with
    // test.
    EXPECT_EQ(text.rfind("canopy-touches 1\n", 0), 0u);
    EXPECT_EQ(text.find("start "), std::string::npos);
    std::string error;
    const std::optional<TouchRecording> back = TouchRecording::Parse(text, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->version, TouchRecording::kOldFormatVersion);
    EXPECT_TRUE(back->startRecord.empty());
    EXPECT_EQ(back->ToText(), text);
}

// Files that claim more frames than their lines allow are told apart from damaged ones.
TEST(TouchRecordingTest, FramesBeyondWhatTheLinesHoldAreRefusedAsImplausible) {
    const std::string good = Body(Sample(10000).ToText());
    // The silence after frame 11 is 2989 frames here, below the 3600 between marks; the 5000
    // claimed in a case below makes it 4989.
    TouchRecording old = Sample(3000);
    old.version = TouchRecording::kOldFormatVersion;
    const std::string oldBody = Body(old.ToText());
    // Changes the first match only. A pattern that is not found fails the test, since the case
    // would otherwise run on unedited text.
    const auto replace = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // Without mark 3611 the gap is 7211 - 11 = 7200 frames, twice the allowed silence. Mark 10000
    // counts as past the end of 10000 frames, so a mark must stay below the frame count.
    struct Case {
        const char* name;
        std::string text;
        // True when the lines are too sparse for the frames claimed, false when a line is
        // malformed, missing or out of place.
        bool implausible;
        const char* says;
    } cases[] = {
        {"a billion frames", replace(good, "frames 10000\n", "frames 1000000000\n"), true,
         "cannot be that long"},
        {"a mark dropped", replace(good, "mark 3611\n", ""), true, "no line from frame 11 to frame 7211"},
        {"the old format, run on long past its last touch",
         replace(oldBody, "frames 3000\n", "frames 5000\n"), true, "claims 5000 frames"},
        {"the first touch late", replace(good, "touch 10 ", "touch 4000 "), true, "no line from frame 0"},
        {"a mark out of order", replace(good, "mark 7211\n", "mark 7211\nmark 5\n"), false, "mark FRAME"},
        {"a mark past the end", replace(good, "mark 7211\n", "mark 7211\nmark 10000\n"), false, "mark FRAME"},
        {"no start", replace(good, "start {\"realLevelIndex\":3}\n", ""), false, "start RECORD"},
        {"an empty start", replace(good, "start {\"realLevelIndex\":3}\n", "start \n"), false,
         "start RECORD"},
        {"a start with a control byte", replace(good, "\":3}", "\":3\t}"), false, "start RECORD"},
        {"a mark in the old format", replace(oldBody, "touch 11 ", "mark 10\ntouch 11 "), false,
         "touch FRAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TouchRecording::Refusal refusal;
        // The edited text gets a matching checksum, so the refusal must come from its content.
        EXPECT_FALSE(TouchRecording::Parse(Sealed(c.text), refusal));
        EXPECT_EQ(refusal.implausibleLength, c.implausible);
        EXPECT_NE(refusal.reason.find(c.says), std::string::npos) << refusal.reason;
    }
}

}  // namespace
}  // namespace canopy::testing
