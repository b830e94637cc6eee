// The PKCE helpers and the dates of the stored sign-in.

#include <gtest/gtest.h>

#include <set>

#include "src/core/model/DateText.h"
#include "src/startup/signin/GoogleAuthController.h"
#include "src/startup/signin/Utils.h"

using DV::Auth::GoogleAuthController;
using DV::Auth::Utils;

// The S256 challenge of RFC 7636's appendix B.
TEST(PkceUtils, ChallengeMatchesTheRfcVector) {
    // The challenge is the SHA-256 of the verifier's characters in unpadded URL-safe base64, so
    // its 32 bytes always give 43 characters.
    EXPECT_EQ("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM",
              Utils::CreateCodeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"));
}

TEST(PkceUtils, Base64UrlHasNoPaddingAndTheUrlAlphabet) {
    struct Case { std::vector<uint8_t> bytes; const char* expected; };
    // The byte 0xfb is 111110 11: the first six bits are 62, "-", and the other two, filled up
    // with zeros, are 48, "w". The rows cover one, two and three bytes, so each length of the last
    // group is tried.
    const Case cases[] = {
        {{}, ""}, {{0xfb}, "-w"}, {{0xfb, 0xff}, "-_8"}, {{0xfb, 0xff, 0xbf}, "-_-_"}, {{'M', 'a', 'n'}, "TWFu"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, Utils::Base64UrlEncodeNoPadding(c.bytes)) << c.expected;
}

TEST(PkceUtils, QueryParsingUnescapesAndKeepsTheFirstOfRepeatedKeys) {
    // The address before the "?" gives no parameter. The second state must not replace the first,
    // since the first is the value that counts.
    const auto parameters = Utils::ParseQueryString(
        "google.auth:/oauth2callback?state=abc&code=4%2F0Ax&scope=openid%20email%20profile&state=evil&empty=&x");
    EXPECT_EQ("abc", parameters.at("state"));
    EXPECT_EQ("4/0Ax", parameters.at("code"));
    EXPECT_EQ("openid email profile", parameters.at("scope"));
    EXPECT_FALSE(parameters.contains("empty"));  // the pattern needs a value
    EXPECT_FALSE(parameters.contains("x"));
    // Keys are word characters only; a value runs to the next "&" and may hold "=" and "?".
    const auto odd = Utils::ParseQueryString("a-b=1&c.d=2&e=x=y?z&==&_k9=v");
    // A key is the run of word characters right before the "=", so "a-b=1" gives "b". A part
    // without "=" and the bare "==" give nothing.
    EXPECT_EQ((std::map<std::string, std::string>{{"b", "1"}, {"d", "2"}, {"e", "x=y?z"}, {"_k9", "v"}}), odd);
}

TEST(PkceUtils, EscapingKeepsOnlyUnreservedCharacters) {
    // A space becomes "%20" and not "+".
    EXPECT_EQ("openid%20email%20profile", Utils::EscapeUri("openid email profile"));
    EXPECT_EQ("google.auth%3A%2Foauth2callback", Utils::EscapeUri("google.auth:/oauth2callback"));
    EXPECT_EQ("a-b_c.d~e", Utils::EscapeUri("a-b_c.d~e"));
    EXPECT_EQ("%zz%4", Utils::UnescapeUri("%zz%4"));  // malformed sequences stay
    EXPECT_EQ("a b/", Utils::UnescapeUri("a%20b%2f"));
}

// Fresh, well-formed and different each time.
TEST(PkceUtils, StateAndVerifierAreFreshRandomTexts) {
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string guid = Utils::NewGuid(), verifier = Utils::NewCodeVerifier();
        ASSERT_EQ(36u, guid.size());
        EXPECT_EQ('-', guid[8]);
        // Character 14 is the version digit of a GUID, and 4 marks a random one.
        EXPECT_EQ('4', guid[14]);
        // RFC 7636 allows a verifier 43 to 128 characters.
        ASSERT_GE(verifier.size(), 43u);
        ASSERT_LE(verifier.size(), 128u);
        // The cast matters because isalnum is undefined for a negative char.
        for (char c : verifier) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') << verifier;
        seen.insert(guid);
        seen.insert(verifier);
    }
    // Twenty rounds with two texts each give 40 entries only if no text came twice.
    EXPECT_EQ(40u, seen.size());
}

// Written in the ISO round-trip form in UTC; read in that form and in the older general form.
TEST(CacheExpiry, WrittenIsoReadInBothForms) {
    const auto instant = DV::Model::DateToUtc(DV::Model::ReadDateText("2026-12-26T19:42:08Z", DV::Model::ZonelessDate::Utc).value());
    EXPECT_EQ("2026-12-26T19:42:08.0000000Z", GoogleAuthController::FormatExpiry(instant));
    struct Case { const char* text; std::optional<const char*> expected; };
    // The older form puts the month first, so month 13 is refused. 12:05 AM is five past midnight.
    // Hour 19 is read when no AM or PM follows, but hour 13 with PM is refused.
    const Case cases[] = {
        {"2026-12-26T19:42:08.0000000Z", "2026-12-26T19:42:08Z"},
        {"12/26/2026 7:42:08 PM", "2026-12-26T19:42:08Z"},
        {"12/26/2026 12:05:00 AM", "2026-12-26T00:05:00Z"},
        {"12/26/2026 19:42:08", "2026-12-26T19:42:08Z"},
        {"13/26/2026 7:42:08 PM", std::nullopt},
        {"12/26/2026 13:42:08 PM", std::nullopt},
        {"tomorrow", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto read = GoogleAuthController::ParseExpiry(c.text);
        if (!c.expected) {
            EXPECT_FALSE(read) << c.text;
            continue;
        }
        ASSERT_TRUE(read) << c.text;
        EXPECT_EQ(DV::Model::DateToUtc(DV::Model::ReadDateText(*c.expected, DV::Model::ZonelessDate::Utc).value()), *read) << c.text;
    }
}
