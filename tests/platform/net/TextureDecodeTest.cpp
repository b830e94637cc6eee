// Picture decoding for downloads: exact pixels, only PNG and JPEG, caps before any pixel is made.

#include "platform/net/TextureDownload.h"
#include "tests/platform/net/TestImages.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine::Net;

// The last pixel keeps its colour (10, 20, 30) although its alpha is 0. Comparing all bytes
// therefore also shows that colour is not multiplied by alpha on the way in.
TEST(DecodeImage, PngGivesItsExactRgbaRowsFromTheTop) {
    const std::vector<uint8_t> pixels = {
        255, 0, 0, 255,   0, 255, 0, 128,  // top row: red, half-transparent green
        0, 0, 255, 255,   10, 20, 30, 0,   // bottom row
    };
    std::string error;
    const auto image = DecodeImage(TestImages::Png(2, 2, pixels), {}, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(2, image->width);
    EXPECT_EQ(2, image->height);
    EXPECT_EQ(pixels, image->rgba);
}

TEST(DecodeImage, JpegDecodesToRgba) {
    std::string error;
    const auto image = DecodeImage(TestImages::Jpeg(8, 4), {}, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(8, image->width);
    EXPECT_EQ(4, image->height);
    // 8 x 4 pixels at 4 bytes each make 128 bytes. Checking the size first matters because index
    // 3, the first pixel's alpha, is read next, and JPEG stores no alpha of its own.
    ASSERT_EQ(8u * 4u * 4u, image->rgba.size());
    EXPECT_EQ(255, image->rgba[3]) << "opaque alpha is filled in";
}

TEST(DecodeImage, RefusesWhatIsNotASmallPngOrJpeg) {
    const std::string png = TestImages::Png(64, 32, std::vector<uint8_t>(64 * 32 * 4, 7));
    struct Case {
        std::string name;
        std::string bytes;
        TextureLimits limits;
    };
    // Each of the last three cases lowers one limit to one below the picture's real measure, for
    // example width 63 for 64 columns, so no other limit can cause the refusal.
    const Case cases[] = {
        {"empty", "", {}},
        {"text", "<html>not a picture</html>", {}},
        {"gif", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13), {}},
        {"bmp", TestImages::Bmp(2, 2), {}},
        {"truncated png", png.substr(0, png.size() / 2), {}},
        {"too wide", png, {.maxWidth = 63}},
        {"too tall", png, {.maxHeight = 31}},
        {"too many bytes", png, {.maxBytes = png.size() - 1}},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so an earlier message cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(DecodeImage(c.bytes, c.limits, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    EXPECT_TRUE(DecodeImage(png, {.maxBytes = png.size(), .maxWidth = 64, .maxHeight = 32})) << "limits are inclusive";
}

TEST(DecodeImage, DownloadThatFailedOrIsUnfinishedGivesNoPicture) {
    HttpRequest unfinished(TextureRequest("https://h/p.png"));
    std::string error;
    EXPECT_FALSE(TextureFrom(unfinished, {}, &error));

    HttpRequest failed(TextureRequest("https://h/p.png"));
    // The body is a valid PNG, so only the failed status can explain the refusal, and the
    // request's own error text must come through.
    failed.Complete(404, TestImages::Png(1, 1, {1, 2, 3, 4}), {}, true, "HTTP 404");
    EXPECT_FALSE(TextureFrom(failed, {}, &error)) << "an error page is never shown as a picture";
    EXPECT_EQ("HTTP 404", error);

    // The texture byte limit travels with the request as its response limit.
    const auto outgoing = TextureRequest("https://h/p.png", {.maxBytes = 1234});
    EXPECT_EQ(HttpMethod::Get, outgoing.method);
    EXPECT_EQ(1234u, outgoing.maxResponseBytes);
}

}  // namespace
