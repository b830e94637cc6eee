// Textures and sprites whose authored entry names an image file: decoded pixels, and a file that
// cannot be decoded kept as a missing texture (one warning), never a failed catalogue.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/render/Texture.h"

using namespace Engine;

// Writes a small PNG, a text file posing as a picture and a catalogue naming both into a temporary
// directory, then loads the catalogue and reads the entries back by type and name. The log capture
// has to exist before the load, because the warning about the bad file is counted afterwards. The
// catalogue is shared by the whole process, so the test clears it before it ends. The process id
// in the directory name keeps runs side by side from sharing files.
TEST(ImageFileKinds, TexturesAndSpritesDecodeTheirFiles) {
    const auto dir = std::filesystem::temp_directory_path() / ("dv_image_kinds_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // 3 x 2: the top-left pixel red, the rest blue.
    std::vector<uint8_t> rgba(6 * 4, 0);
    for (size_t i = 0; i < 6; ++i) {
        // Pixel 0 gets its 255 in channel 0; pixel 1 writes byte 1 * 4 + 2 = 6, its blue channel.
        rgba[i * 4 + (i == 0 ? 0 : 2)] = 255;
        rgba[i * 4 + 3] = 255;
    }
    // The last argument is the row stride in bytes: 3 pixels of 4 channels make 12.
    ASSERT_TRUE(stbi_write_png((dir / "pic.png").c_str(), 3, 2, 4, rgba.data(), 12));
    { std::ofstream(dir / "broken.png") << "not a picture"; }
    { std::ofstream(dir / "catalogue.json") << R"({
        "textures": {"pic": {"file": "pic.png"}, "broken": {"file": "broken.png", "width": 8, "height": 8}},
        "sprites": {"icon": {"file": "pic.png", "pivot": [0, 0]}}
    })"; }
    ScopedLogCapture logs;
    std::string error;
    ASSERT_TRUE(Catalogue::LoadFile(dir / "catalogue.json", &error)) << error;

    auto pic = Catalogue::Get<Texture2D>("pic");
    ASSERT_TRUE(pic);
    EXPECT_EQ(3, pic->width);
    EXPECT_EQ(2, pic->height);
    EXPECT_EQ(Color(1, 0, 0, 1), pic->GetPixel(0, 0));
    // The corner opposite the red pixel: x = 3 - 1, y = 2 - 1.
    EXPECT_EQ(Color(0, 0, 1, 1), pic->GetPixel(2, 1));

    auto broken = Catalogue::Get<Texture2D>("broken");
    ASSERT_TRUE(broken) << "kept, to show as missing";
    EXPECT_TRUE(broken->pixels.empty());
    EXPECT_FALSE(broken->file.empty());
    // Without decoded pixels the size can only be the authored one.
    EXPECT_EQ(8, broken->width);
    EXPECT_EQ(1u, logs.Sink().Count(LogLevel::Warning));

    auto icon = Catalogue::Get<Sprite>("icon");
    ASSERT_TRUE(icon);
    ASSERT_TRUE(icon->texture);
    EXPECT_EQ(glm::vec2(3, 2), icon->nativeSize());
    EXPECT_EQ(glm::vec2(0, 0), icon->pivot);
    EXPECT_EQ("icon", icon->name);
    Catalogue::Clear();
    std::filesystem::remove_all(dir);
}
