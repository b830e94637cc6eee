// The authored content's pictures: every sprite a template or data asset names is in a catalogue,
// every sprite that names an image file has that file, and every picture (an icon, picture, portrait
// or key shot) drawn in plain white names an image, so none shows as a white square. (Object paths
// that components name, capitalised, are not sprites.)

#include <gtest/gtest.h>

#include <cctype>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <boost/json.hpp>

namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

json::value ReadJson(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

struct Sprites {
    std::map<std::string, std::string> files;  // sprite -> its image file (empty: sized only)
    std::set<std::string> missingFiles;
};

// Keys whose values name sprites: an image's sprite, and authored sprite fields and lists.
bool NamesSprites(std::string_view key) {
    return key == "m_Sprite" || key == "holderEnable" || key == "holderDisable" || key.ends_with("Images") ||
           key.ends_with("Icons") || key.ends_with("Sprites") || key.ends_with("Icon") || key.ends_with("Sprite");
}

// Every sprite reference under `v`, with where it is; white images (m_Color #FFFFFF or none) apart.
void FindReferences(const json::value& v, const std::string& where, std::map<std::string, std::string>& refs,
                    std::map<std::string, std::string>& white) {
    if (const auto* o = v.if_object()) {
        const auto* type = o->if_contains("type");
        const bool image = type && type->is_string() && type->get_string() == "Image";
        for (const auto& [key, value] : *o) {
            if (NamesSprites(key)) {
                if (value.is_string()) refs.emplace(std::string(value.get_string()), where);
                if (const auto* list = value.if_array())
                    for (const auto& item : *list)
                        if (item.is_string()) refs.emplace(std::string(item.get_string()), where);
            }
            FindReferences(value, o->if_contains("name") && o->at("name").is_string()
                                      ? where + "/" + std::string(o->at("name").get_string())
                                      : where,
                           refs, white);
        }
        // Images named as pictures (icons, pictures, portraits, key shots) show their sprite's colours.
        const std::string name = where.substr(where.rfind('/') + 1);
        const bool picture = name.find("Icon") != std::string::npos || name.find("Picture") != std::string::npos ||
                             name.find("Portrait") != std::string::npos || name.find("Keyshot") != std::string::npos;
        if (image && picture && o->if_contains("m_Sprite") && o->at("m_Sprite").is_string()) {
            const auto* colour = o->if_contains("m_Color");
            const std::string c = colour && colour->is_string() ? std::string(colour->get_string()) : "#FFFFFF";
            if (c == "#FFFFFF" || c == "#FFFFFFFF" || c == "#ffffff") white.emplace(std::string(o->at("m_Sprite").get_string()), where);
        }
    } else if (const auto* a = v.if_array()) {
        for (const auto& item : *a) FindReferences(item, where, refs, white);
    }
}

}  // namespace

TEST(ContentPictures, EverySpriteResolvesAndEveryWhitePictureHasItsImage) {
    const fs::path content = fs::path(DV_SOURCE_DIR) / "content";
    Sprites sprites;
    std::map<std::string, std::string> refs, white;
    for (const auto& entry : fs::recursive_directory_iterator(content)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const json::value doc = ReadJson(entry.path());
        const std::string where = fs::relative(entry.path(), content).string();
        if (entry.path().filename() == "catalogue.json") {
            if (const auto* table = doc.as_object().if_contains("sprites"))
                for (const auto& [name, value] : table->as_object()) {
                    const auto* file = value.as_object().if_contains("file");
                    const std::string path = file && file->is_string() ? std::string(file->get_string()) : "";
                    sprites.files[std::string(name)] = path;
                    if (!path.empty() && !fs::exists(entry.path().parent_path() / path))
                        sprites.missingFiles.insert(std::string(name) + " (" + path + ")");
                }
        }
        // Data assets and templates (catalogue entries carry data inline too).
        FindReferences(doc, where, refs, white);
    }
    ASSERT_GT(sprites.files.size(), 100u);
    ASSERT_GT(refs.size(), 50u) << "the scan found the references";
    EXPECT_TRUE(sprites.missingFiles.empty()) << "sprites whose image file is not there: " << *sprites.missingFiles.begin();
    for (const auto& [sprite, where] : refs) {
        // Sprites of other kinds of reference (audio clips, prefab names) are not sprites: only names
        // that look like sprite paths are checked.
        if (sprite.find('/') == std::string::npos || !std::islower(static_cast<unsigned char>(sprite[0]))) continue;
        EXPECT_TRUE(sprites.files.contains(sprite)) << "the sprite " << sprite << " named in " << where << " is in no catalogue";
    }
    for (const auto& [sprite, where] : white) {
        const auto found = sprites.files.find(sprite);
        if (found == sprites.files.end()) continue;  // reported above
        EXPECT_FALSE(found->second.empty()) << where << " shows " << sprite
                                            << " in plain white, and that sprite names no image: a white square";
    }
}

namespace {

// A rectangle stretched between its anchors takes its size from the parent plus its size delta; the
// engine's default delta (100 x 100) is for a fixed-size rectangle, so a stretched one that names no
// delta grows 100 units past its parent (a button spilling off the screen, a glow over its neighbour).
void FindStretchedWithoutDelta(const json::value& value, const std::string& where, std::vector<std::string>& found) {
    if (value.is_array()) {
        for (const auto& item : value.as_array()) FindStretchedWithoutDelta(item, where, found);
        return;
    }
    if (!value.is_object()) return;
    const json::object& object = value.as_object();
    if (const auto* type = object.if_contains("type"); type && type->is_string() && type->get_string() == "RectTransform") {
        const auto axis = [&object](const char* key, size_t i) {
            const auto* anchor = object.if_contains(key);
            if (!anchor || !anchor->is_array() || anchor->as_array().size() <= i) return 0.5;
            return anchor->as_array()[i].to_number<double>();
        };
        const bool stretched = axis("m_AnchorMin", 0) != axis("m_AnchorMax", 0) || axis("m_AnchorMin", 1) != axis("m_AnchorMax", 1);
        if (stretched && !object.contains("m_SizeDelta")) found.push_back(where);
    }
    for (const auto& [key, child] : object) {
        std::string inner = where;
        if (key == "children" || key == "components") {
            if (const auto* name = object.if_contains("name"); name && name->is_string()) inner += "/" + std::string(name->get_string());
        }
        FindStretchedWithoutDelta(child, inner, found);
    }
}

}  // namespace

TEST(ContentLayout, EveryStretchedRectangleNamesItsSizeDelta) {
    const fs::path content = fs::path(DV_SOURCE_DIR) / "content";
    std::vector<std::string> found;
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(content)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        ++files;
        FindStretchedWithoutDelta(ReadJson(entry.path()), fs::relative(entry.path(), content).string(), found);
    }
    ASSERT_GT(files, 50u);
    for (const std::string& where : found) ADD_FAILURE() << where << ": stretched between its anchors without a size delta";
}
