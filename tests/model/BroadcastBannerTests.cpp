/*
 * Checks that a banner record survives a JSON round trip, fails on each single broken field, and
 * that its effects map to and from their raw names by exact text.
 */
#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "model/BroadcastBanner.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;

namespace {
// The id holds hex letters, so its lower-case form really differs when the last check of the
// bad-input test reads it.
const char* kBanner = R"({"id":"ABCDEF01-2345-6789-ABCD-EF0123456789","message":"Congratulations, Level 4!","effect":"sparkle","duration":6.5})";
} // namespace

TEST(BroadcastBannerJson, RoundTripKeepsAllFourFields)
{
    expectRoundTrip<BroadcastBanner>(kBanner);
    const BroadcastBanner b = decodeText<BroadcastBanner>(kBanner);
    EXPECT_EQ(b.effect, AudienceEffect::sparkle);
    EXPECT_EQ(b.duration, 6.5);
    EXPECT_EQ(b.message, u"Congratulations, Level 4!"_s);
    // The record does not check its values: empty text and a negative duration pass.
    expectRoundTrip<BroadcastBanner>(R"({"id":"ABCDEF01-2345-6789-ABCD-EF0123456789","message":"","effect":"confetti","duration":-1.0})");
}

TEST(BroadcastBannerJson, BadInputsFail)
{
    // All four keys are required, and a value of the wrong type is refused rather than converted:
    // the text "4" is no duration.
    expectEachFails<BroadcastBanner>(kBanner, {
        {"missing id", [](Json& j) { j.erase("id"); }},
        {"missing message", [](Json& j) { j.erase("message"); }},
        {"missing effect", [](Json& j) { j.erase("effect"); }},
        {"missing duration", [](Json& j) { j.erase("duration"); }},
        {"null message", [](Json& j) { j["message"] = nullptr; }},
        {"capitalised effect", [](Json& j) { j["effect"] = "Confetti"; }},
        {"unknown effect", [](Json& j) { j["effect"] = "balloons"; }},
        {"text duration", [](Json& j) { j["duration"] = "4"; }},
        {"id not a UUID", [](Json& j) { j["id"] = "banner-1"; }},
    });
    expectLowerCaseUuidRead<BroadcastBanner>(kBanner, "id");
}

TEST(AudienceEffect, RawValues)
{
    // List equality also fixes the order of the effects.
    EXPECT_EQ(allAudienceEffects(), (QList<AudienceEffect>{AudienceEffect::confetti, AudienceEffect::stars,
                                                           AudienceEffect::fireworks, AudienceEffect::sparkle}));
    for (const char* raw : {"confetti", "stars", "fireworks", "sparkle"})
        EXPECT_EQ(rawValue(*fromRaw<AudienceEffect>(QString::fromLatin1(raw))), QString::fromLatin1(raw));
    // Nothing is trimmed, case-folded or completed: "star" is only the start of "stars", and the
    // leading space alone makes " sparkle" unknown.
    for (const char* raw : {"Confetti", "STARS", "", "star", " sparkle"})
        EXPECT_FALSE(fromRaw<AudienceEffect>(QString::fromLatin1(raw)).has_value()) << raw;
}
