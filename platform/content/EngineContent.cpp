// The engine's component types and asset kinds, known to content by name.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/anim/Animator.h"
#include "platform/anim/FeedbackPlayer.h"
#include "platform/content/AuthoredFeedbacks.h"
#include "platform/anim/Typewriter.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/content/Content.h"
#include "platform/core/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/Resources.h"
#include "platform/render/Texture.h"
#include "platform/core/Debug.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"

namespace Engine {
namespace {

// Bounds of authored sizes: a picture's side, and a UI rectangle's size and place.
constexpr int kMaxImageSide = 16384;
// The limit applies to the magnitude of x and y separately and is inclusive, so -100000 and 100000
// both pass and 100001 is refused.
constexpr float kMaxUiExtent = 100000.0f;

// A sprite entry: {"width": w, "height": h, "pivot": [x, y], "pixelsPerUnit": p, "border": [l, b, r, t]}.
struct SpriteEntry {
    float width = 0.0f;
    float height = 0.0f;
    glm::vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    glm::vec4 border{0.0f};
    std::string file;  // a PNG or JPEG beside the catalogue: the sprite is the whole picture
};
DV_RECORD(SpriteEntry, width, height, pivot, pixelsPerUnit, border, file)

// A texture entry: the pixel size of the picture it stands for, {"width": w, "height": h}.
struct TextureEntry {
    // Without a file both sides must be 1 to kMaxImageSide. With a file they may stay 0.
    int width = 0;
    int height = 0;
    std::string file;  // a PNG or JPEG beside the catalogue; its size wins over width and height
};
DV_RECORD(TextureEntry, width, height, file)

// A texture decoded from `file` beside the catalogue. One that cannot be decoded is kept, with one
// warning, as a missing texture of the authored size (the window shows the missing-texture checkerboard for it).
std::shared_ptr<Texture2D> TextureFromFile(std::string_view name, const std::filesystem::path& dir,
                                           const std::string& file, int width, int height) {
    // The texture exists before the decode is tried, so a failed load still leaves one with a
    // size. Each side is raised to at least 1: an authored 0 x 64 becomes 1 x 64.
    auto texture = std::make_shared<Texture2D>(std::string(name), std::max(1, width), std::max(1, height));
    std::string why;
    // Failure goes to the log and not to the caller. The result is non-null either way, so a bad
    // picture does not make the catalogue entry fail.
    if (!texture->LoadImageFile((dir / file).string(), &why))
        Debug::LogWarning("texture '" + std::string(name) + "': " + why + "; shown as missing");
    return texture;
}

// A mesh entry: a primitive by name with its sizes, or the vertex streams and triangle lists.
//   {"primitive": "cube", "size": 1}      {"primitive": "quad", "width": 1, "height": 1}
//   {"primitive": "cylinder", "radius": 0.5, "height": 2, "segments": 24}
//   {"primitive": "sphere", "radius": 0.5, "longitude": 24, "latitude": 16}
//   {"vertices": [[x,y,z], ...], "normals": [...], "colors": [...], "uv": [...],
//    "triangles": [0, 1, 2, ...]}                  (or "submeshes": [[...], [...]])
// Normals are computed when not given; the bounds always are.
struct MeshEntry {
    std::string primitive;
    // The sizes are optional rather than defaulted because the fallback depends on the primitive:
    // an absent height means 1 for a quad and 2 for a cylinder. BuildMesh fills them in.
    std::optional<float> size;
    std::optional<float> width;
    std::optional<float> height;
    std::optional<float> radius;
    std::optional<int> segments;
    std::optional<int> longitude;
    std::optional<int> latitude;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> colors;
    std::vector<glm::vec2> uv;
    // One flat index list for the whole mesh, three indices per triangle. It excludes submeshes,
    // which holds one such list per submesh.
    std::vector<int> triangles;
    std::vector<std::vector<int>> submeshes;
};
DV_RECORD(MeshEntry, primitive, size, width, height, radius, segments, longitude, latitude, vertices, normals, colors,
          uv, triangles, submeshes)

std::shared_ptr<Mesh> BuildMesh(std::string_view name, const MeshEntry& e, std::string& error) {
    // Returns null with the reason in error when the entry cannot be used. The primitive branch
    // treats a non-empty error as a failed size check, so error must be empty on entry.
    std::shared_ptr<Mesh> mesh;
    // Index lists count as streams even without vertices, so a primitive with stray triangles is
    // refused instead of having them silently dropped.
    const bool streams = !e.vertices.empty() || !e.triangles.empty() || !e.submeshes.empty();
    if (!e.primitive.empty()) {
        if (streams) {
            error = "a mesh is either a primitive or vertex streams";
            return nullptr;
        }
        // Reports through error but still returns the bad value, so the caller has to test error
        // before building. The test is written as !(v > 0) so that NaN is refused along with 0 and
        // negative numbers. With several bad sizes the last one checked is the one reported.
        auto positive = [&](const std::optional<float>& v, float fallback, const char* what) {
            if (v && !(*v > 0.0f)) error = std::string("\"") + what + "\" must be above 0";
            return v.value_or(fallback);
        };
        // Same contract as positive, with an inclusive lower limit: segments of 2 is refused
        // because the least is 3, and 3 passes. An absent value takes the fallback and is not
        // checked.
        auto count = [&](const std::optional<int>& v, int fallback, int least, const char* what) {
            if (v && *v < least) error = std::string("\"") + what + "\" must be at least " + std::to_string(least);
            return v.value_or(fallback);
        };
        if (e.primitive == "cube") {
            const float size = positive(e.size, 1.0f, "size");
            // The builder is called when error is still empty. Otherwise mesh stays null and the
            // shared exit below returns it.
            if (error.empty()) mesh = MeshBuilder::Cube(size);
        } else if (e.primitive == "quad") {
            const float w = positive(e.width, 1.0f, "width");
            const float h = positive(e.height, 1.0f, "height");
            if (error.empty()) mesh = MeshBuilder::Quad(w, h);
        } else if (e.primitive == "cylinder") {
            // All three values are read before error is tested. A bad radius together with a bad
            // height therefore reports the height, which overwrites the first message.
            const float r = positive(e.radius, 0.5f, "radius");
            const float h = positive(e.height, 2.0f, "height");
            const int n = count(e.segments, 24, 3, "segments");
            if (error.empty()) mesh = MeshBuilder::Cylinder(r, h, n);
        } else if (e.primitive == "sphere") {
            const float r = positive(e.radius, 0.5f, "radius");
            const int lon = count(e.longitude, 24, 3, "longitude");
            const int lat = count(e.latitude, 16, 2, "latitude");
            if (error.empty()) mesh = MeshBuilder::Sphere(r, lon, lat);
        } else {
            error = "unknown primitive \"" + e.primitive + "\" (cube, quad, cylinder, sphere)";
        }
        // A refused size or an unknown primitive name arrives here as a null mesh with error
        // already set.
        if (!mesh) return nullptr;
        mesh->name = std::string(name);
        return mesh;
    }
    // Without a primitive the vertices are required; triangles or submeshes alone are not enough.
    if (e.vertices.empty()) {
        error = "a mesh needs a \"primitive\" or \"vertices\"";
        return nullptr;
    }
    const size_t n = e.vertices.size();
    // Each of these streams may be left out, but one that is present must match the vertices one
    // to one: 4 vertices with 3 normals is refused, 4 vertices with no normals is fine.
    if ((!e.normals.empty() && e.normals.size() != n) || (!e.colors.empty() && e.colors.size() != n) ||
        (!e.uv.empty() && e.uv.size() != n)) {
        error = "normals, colors and uv need one entry per vertex";
        return nullptr;
    }
    if (!e.triangles.empty() && !e.submeshes.empty()) {
        error = "give \"triangles\" or \"submeshes\", not both";
        return nullptr;
    }
    mesh = std::make_shared<Mesh>(std::string(name));
    // The vertices go in before any triangles, because the indices set below must name vertices
    // the mesh already has. With 4 vertices the valid indices are 0 to 3.
    mesh->vertices = e.vertices;
    mesh->normals = e.normals;
    mesh->colors = e.colors;
    mesh->uv = e.uv;
    if (!e.submeshes.empty()) {
        // The submesh count is set first so that every index i used in the loop names a submesh
        // that exists.
        mesh->SetSubMeshCount(static_cast<int>(e.submeshes.size()));
        for (size_t i = 0; i < e.submeshes.size(); ++i) {
            // The first bad list ends the build. The half-filled mesh is released with its shared
            // pointer, so no caller sees it.
            if (!mesh->SetTriangles(e.submeshes[i], static_cast<int>(i))) {
                error = "submeshes[" + std::to_string(i) + "]: indices must come in threes and name existing vertices";
                return nullptr;
            }
        }
    } else if (!mesh->SetTriangles(e.triangles)) {
        error = "triangles: indices must come in threes and name existing vertices";
        return nullptr;
    }
    // Authored normals are kept as given. A mesh of bare vertices has no faces to derive normals
    // from, so it is left without them.
    if (mesh->normals.empty() && !mesh->triangles().empty()) mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// A culling mask: a list of layer names, or the mask's number.
bool ReadCullingMask(Camera& camera, const boost::json::value& value, ContentDetail::ReadState& state) {
    // The JSON library keeps integers too large for int64_t as uint64_t, so both forms are
    // accepted. Such a large value turns negative in the cast and is caught by the range check
    // below. A number written with a fraction, such as 3.0, is neither form and is refused as not
    // being a list.
    if (value.is_int64() || value.is_uint64()) {
        const auto number = value.is_int64() ? value.get_int64() : static_cast<int64_t>(value.get_uint64());
        if (number < 0 || number > 0xffffffffLL) return state.Fail("a layer mask number is 0..4294967295");
        camera.cullingMask = LayerMask{static_cast<uint32_t>(number)};
        return true;
    }
    if (!value.is_array()) return state.Fail("expected a list of layer names or a mask number");
    // The mask is gathered in a local and assigned after the whole list has been read, so an
    // unknown name leaves the camera's mask as it was. An empty list assigns a default-constructed
    // LayerMask.
    LayerMask mask;
    for (const auto& item : value.get_array()) {
        if (!item.is_string()) return state.Fail("expected a list of layer names");
        // A negative index is how an unknown layer name shows itself.
        const int layer = Layers::NameToLayer(std::string_view(item.get_string()));
        if (layer < 0) return state.Fail("unknown layer \"" + std::string(item.get_string()) + "\"");
        // With returns the extended mask and its result has to be stored back; calling it alone
        // would lose the layer.
        mask = mask.With(layer);
    }
    camera.cullingMask = mask;
    return true;
}

// The text a typewriter types: a path to an object with a text component.
bool ReadTypewriterTarget(Typewriter& typewriter, const boost::json::value& value, ContentDetail::ReadState& state) {
    if (!value.is_string()) return state.Fail("expected a path");
    // The callback below runs after this function has returned, so it captures a pointer to the
    // component. The typewriter must still be alive at the same address when the pending reference
    // is resolved.
    Typewriter* self = &typewriter;
    // The path is queued rather than looked up here, with state.where kept beside it to say where
    // the reference was written and the type name to say what was wanted.
    state.pending.push_back(ContentDetail::PendingRef{state.where, value,
                                                      [self](GameObject* object) {
                                                          // Both a null object and an object without a
                                                          // TextGraphic give false, which marks the reference
                                                          // as unresolved and leaves the typewriter's target
                                                          // unchanged.
                                                          auto* text = object ? object->GetComponent<TextGraphic>() : nullptr;
                                                          if (!text) return false;
                                                          self->SetTarget(text);
                                                          return true;
                                                      },
                                                      "TextGraphic"});
    // True means the value has the right form and was queued, not that the target was found.
    return true;
}

}  // namespace

// Fills two tables. Component types are registered under the name content uses for them, some with
// their own readers for particular fields. Asset kinds are registered under their catalogue
// section, each with a loader that turns one JSON entry into a shared pointer. The hand-written
// loaders report a bad entry by returning null with a message in e.
void ComponentRegistry::RegisterEngineComponents() {
    static bool done = false;
    // Later calls do nothing, so no name is registered twice and the unload handler at the end is
    // added once.
    if (done) return;
    done = true;

    // A rectangle's size and place are finite and within kMaxUiExtent pixels.
    const auto uiVector = [](glm::vec2 RectTransform::* member) {
        // The member pointer is captured by value, so the reader stays valid after uiVector itself
        // has gone out of scope. One body serves both fields of the rectangle.
        return [member](RectTransform& rect, const boost::json::value& value, ContentDetail::ReadState& state) {
            glm::vec2 v;
            std::string why;
            if (!Json::FromValue(value, v, &why)) return state.Fail(why);
            // The finite test is needed besides the limit, because NaN compares false with
            // everything and would slip past the > test.
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || std::fabs(v.x) > kMaxUiExtent || std::fabs(v.y) > kMaxUiExtent)
                return state.Fail(Json::Serialize(value) + " is not a finite size within " +
                                  std::to_string(static_cast<int>(kMaxUiExtent)) + " pixels");
            // Written after both checks, so a refused value leaves the rectangle's member
            // unchanged.
            rect.*member = v;
            return true;
        };
    };
    // These two members go through the bounds-checking reader made above.
    ComponentRegistry::RegisterWithFields<RectTransform>(
        "RectTransform", {{"m_SizeDelta", uiVector(&RectTransform::m_SizeDelta)},
                          {"m_AnchoredPosition", uiVector(&RectTransform::m_AnchoredPosition)}});
    Register<Canvas>("Canvas");
    Register<CanvasGroup>("CanvasGroup");
    Register<Image>("Image");
    Register<Text>("Text");
    Register<RichText>("RichText");
    Register<RectMask2D>("RectMask2D");
    Register<Mask>("Mask");
    Register<Button>("Button");
    Register<Toggle>("Toggle");
    Register<ToggleGroup>("ToggleGroup");
    Register<Slider>("Slider");
    Register<EventTrigger>("EventTrigger");
    Register<PointerDownTrigger>("PointerDownTrigger");
    Register<ScrollRect>("ScrollRect");
    Register<ScrollSnap>("ScrollSnap");
    Register<VerticalSnapScroller>("VerticalSnapScroller");
    Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    Register<GridLayoutGroup>("GridLayoutGroup");
    Register<FlowLayoutGroup>("FlowLayoutGroup");
    Register<LayoutElement>("LayoutElement");
    Register<ContentSizeFitter>("ContentSizeFitter");
    // Registered by hand with a factory and a reader. The static_cast in the reader relies on the
    // component having been made by the factory beside it.
    RegisterType("EventSystem", std::type_index(typeid(EventSystem)),
                 [](GameObject* object) -> Component* { return object->AddComponent<EventSystem>(); },
                 [](Component& component, const boost::json::value& json, ContentDetail::ReadState& state) {
                     for (const auto& [key, value] : json.get_object()) {
                         // The "type" key sits in the same object as the fields but is not one of
                         // them. Without this skip it would be refused as unknown just below.
                         if (key == "type") continue;
                         // One field is accepted. Any other key fails the read, so a misspelt name
                         // is reported instead of ignored.
                         if (key != "m_DragThreshold") return state.Fail("unknown field \"" + std::string(key) + "\"");
                         if (!ContentDetail::ReadField(value, static_cast<EventSystem&>(component).m_DragThreshold, state)) return false;
                     }
                     return true;
                 });

    // Animation, cameras, rendering, physics and audio.
    Register<Animation>("Animation");
    Register<Animator>("Animator");
    // This component and the next two have a field whose JSON form differs from the member it
    // fills, so that field is given its own reader.
    RegisterWithFields<FeedbackPlayer>("FeedbackPlayer", {{"feedbacks", &ContentDetail::ReadFeedbacks}});
    // The target is written as a path and ends up as a pointer to a text component, set once the
    // pending reference is resolved.
    RegisterWithFields<Typewriter>("Typewriter", {{"m_Target", &ReadTypewriterTarget}});
    RegisterWithFields<Camera>("Camera", {{"cullingMask", &ReadCullingMask}});
    Register<CameraOutline>("CameraOutline");
    Register<VirtualCamera>("VirtualCamera");
    Register<CameraBrain>("CameraBrain");
    Register<CameraNoise>("CameraNoise");
    Register<MeshFilter>("MeshFilter");
    Register<MeshRenderer>("MeshRenderer");
    Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    Register<SpriteRenderer>("SpriteRenderer");
    Register<TrailRenderer>("TrailRenderer");
    Register<Light>("Light");
    Register<ParticleSystem>("ParticleSystem");
    Register<UIParticle>("UIParticle");
    Register<BoxCollider>("BoxCollider");
    Register<SphereCollider>("SphereCollider");
    Register<AudioSource>("AudioSource");
    Register<AudioListener>("AudioListener");

    Catalogue::RegisterNamedKind<Sprite>("sprites", [](std::string_view name, const boost::json::value& v,
                                                       const std::filesystem::path& dir, std::string& e) {
        SpriteEntry entry;
        if (!Json::FromValue(v, entry, &e)) return std::shared_ptr<Sprite>();
        // Accepts 0 to 16384 inclusive and refuses NaN and infinity. The same check guards the
        // casts to int further down, since converting a float that does not fit an int is
        // undefined.
        const auto size = [](float pixels) { return std::isfinite(pixels) && pixels >= 0.0f && pixels <= kMaxImageSide; };
        if (!size(entry.width) || !size(entry.height)) {
            e = "sprite \"" + std::string(name) + "\": its size " + Json::Write(entry.width) + " x " + Json::Write(entry.height) +
                " is not 0.." + std::to_string(kMaxImageSide) + " pixels";
            return std::shared_ptr<Sprite>();
        }
        // The pivot may lie outside 0..1 and the border is not compared with the sprite's size;
        // they just have to be finite. Pixels per unit must also be above 0.
        if (!std::isfinite(entry.pixelsPerUnit) || entry.pixelsPerUnit <= 0.0f || !std::isfinite(entry.pivot.x) ||
            !std::isfinite(entry.pivot.y) || !std::isfinite(entry.border.x) || !std::isfinite(entry.border.y) ||
            !std::isfinite(entry.border.z) || !std::isfinite(entry.border.w)) {
            e = "sprite \"" + std::string(name) + "\": its pivot, border and pixels per unit are finite (pixels per unit above 0)";
            return std::shared_ptr<Sprite>();
        }
        std::shared_ptr<Sprite> sprite;
        if (!entry.file.empty()) {
            // The cast drops fractions: 64.9 becomes 64, and 0.5 becomes 0, which TextureFromFile
            // raises to 1. This size shows if the picture cannot be decoded.
            auto texture = TextureFromFile(name, dir, entry.file, static_cast<int>(entry.width), static_cast<int>(entry.height));
            // The rectangle is taken from the texture after loading, not from the entry. A 200 x
            // 100 picture authored as 64 x 64 gives a sprite of 200 x 100.
            sprite = Sprite::Create(texture, Rect{0.0f, 0.0f, static_cast<float>(texture->width), static_cast<float>(texture->height)});
            sprite->name = std::string(name);
        } else {
            sprite = Sprite::CreateSized(std::string(name), entry.width, entry.height);
        }
        // Set after either branch, so sprites from a picture and sprites of a bare size both
        // follow the entry.
        sprite->pivot = entry.pivot;
        sprite->pixelsPerUnit = entry.pixelsPerUnit;
        sprite->border = entry.border;
        return sprite;
    });
    Catalogue::RegisterKind<TextAsset>("texts", [](const boost::json::value& v, const std::filesystem::path& dir, std::string& e) {
        auto asset = std::make_shared<TextAsset>();
        if (v.is_object()) {
            const auto& o = v.get_object();
            // Inline text is tried first and wins when both keys are present. A "text" that is not
            // a string is passed over and "file" is tried.
            if (const auto* t = o.if_contains("text"); t && t->is_string()) {
                asset->text = std::string(t->get_string());
                return asset;
            }
            if (const auto* f = o.if_contains("file"); f && f->is_string()) {
                const std::filesystem::path path = dir / std::string(f->get_string());
                std::error_code sized;
                // The size is checked before reading, so an oversized file is not pulled into
                // memory; a file of exactly the limit passes. The error_code overload does not
                // throw, and a failed size query is left for the open below to report.
                if (const auto bytes = std::filesystem::file_size(path, sized); !sized && bytes > ContentLoader::MaxFileBytes) {
                    e = path.string() + ": " + std::to_string(bytes) + " bytes, above the content file limit of " +
                        std::to_string(ContentLoader::MaxFileBytes) + " bytes";
                    return std::shared_ptr<TextAsset>();
                }
                // Binary mode keeps the bytes as they are on disk, with no line-end conversion.
                std::ifstream in(path, std::ios::binary);
                if (!in) {
                    e = (dir / std::string(f->get_string())).string() + ": cannot read the file";
                    return std::shared_ptr<TextAsset>();
                }
                // Reads to the end of the stream. An empty file gives an empty text, which counts
                // as success.
                asset->text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                asset->file = path.string();
                return asset;
            }
        }
        // Reached when the entry is not an object, or when neither key holds a string.
        e = "a text entry needs \"file\" or \"text\"";
        return std::shared_ptr<TextAsset>();
    });
    Catalogue::RegisterNamedKind<Texture2D>("textures", [](std::string_view name, const boost::json::value& v,
                                                           const std::filesystem::path& dir, std::string& e) {
        TextureEntry entry;
        if (!Json::FromValue(v, entry, &e)) return std::shared_ptr<Texture2D>();
        // A picture brings its own size, so the checks below are for entries without a file.
        if (!entry.file.empty()) return TextureFromFile(name, dir, entry.file, entry.width, entry.height);
        // Together with the next check this limits each side to 1..16384. Unlike a sprite, a
        // texture of size 0 is refused.
        if (entry.width > kMaxImageSide || entry.height > kMaxImageSide) {
            e = "texture \"" + std::string(name) + "\": its size is at most " + std::to_string(kMaxImageSide) + " pixels a side";
            return std::shared_ptr<Texture2D>();
        }
        if (entry.width <= 0 || entry.height <= 0) {
            e = "a texture needs a width and a height above 0";
            return std::shared_ptr<Texture2D>();
        }
        return std::make_shared<Texture2D>(std::string(name), entry.width, entry.height);
    });
    Catalogue::RegisterNamedKind<Material>("materials", [](std::string_view name, const boost::json::value& v,
                                                           const std::filesystem::path&, std::string& e) {
        MaterialData data;
        if (!Json::FromValue(v, data, &e)) return std::shared_ptr<Material>();
        // An authored name wins; the catalogue key is the fallback, so the material does not go
        // unnamed for lack of a "name". Clips, animators and sounds follow the same rule.
        if (data.name.empty()) data.name = std::string(name);
        // The material refers to its shader and textures by name, and the two callbacks turn those
        // names into objects. Textures come from this same catalogue, so loading a material can
        // look up entries of another kind.
        return Material::FromData(
            data, [](std::string_view shader) { return Shader::Create(std::string(shader)); },
            [](std::string_view texture) { return Catalogue::Get<Texture2D>(texture); }, &e);
    });
    Catalogue::RegisterNamedKind<Mesh>("meshes", [](std::string_view name, const boost::json::value& v,
                                                    const std::filesystem::path&, std::string& e) {
        MeshEntry entry;
        if (!Json::FromValue(v, entry, &e)) return std::shared_ptr<Mesh>();
        // BuildMesh takes e as its own error flag, so nothing may be written to it between a
        // successful parse and this call.
        return BuildMesh(name, entry, e);
    });
    // A curve needs no loader of its own: it is registered as a plain record, with no name passed
    // in and no extra checks here.
    Catalogue::RegisterRecordKind<AnimationCurve>("curves");
    Catalogue::RegisterNamedKind<AnimationClip>("clips", [](std::string_view name, const boost::json::value& v,
                                                            const std::filesystem::path&, std::string& e) {
        AnimationClipData data;
        if (!Json::FromValue(v, data, &e)) return std::shared_ptr<AnimationClip>();
        if (data.name.empty()) data.name = std::string(name);
        return AnimationClip::FromData(data);
    });
    // Controllers name their states' clips from "clips"; an unknown clip fails the controller.
    Catalogue::RegisterNamedKind<AnimatorController>("animators", [](std::string_view name, const boost::json::value& v,
                                                                     const std::filesystem::path&, std::string& e) {
        AnimatorControllerData data;
        if (!Json::FromValue(v, data, &e)) return std::shared_ptr<AnimatorController>();
        if (data.name.empty()) data.name = std::string(name);
        // The clips are checked before the controller is created, because the callback given to
        // Create has no way to pass on a reason. A state "Run" with a missing clip fails with a
        // message starting with state "Run" and followed by the catalogue's reason.
        for (const auto& state : data.states) {
            // A state may have no clip, so an empty name is skipped rather than looked up.
            if (state.clip.empty()) continue;
            std::string why;
            if (!Catalogue::Get<AnimationClip>(state.clip, &why)) {
                e = "state \"" + state.name + "\": " + why;
                return std::shared_ptr<AnimatorController>();
            }
        }
        // The names are looked up a second time here, after the loop has found every named clip.
        return AnimatorController::Create(data, [](std::string_view clip) { return Catalogue::Get<AnimationClip>(clip); });
    });
    Catalogue::RegisterNamedKind<AudioClip>("sounds", [](std::string_view name, const boost::json::value& v,
                                                         const std::filesystem::path&, std::string& e) {
        AudioClipData data;
        if (!Json::FromValue(v, data, &e)) return std::shared_ptr<AudioClip>();
        if (data.name.empty()) data.name = std::string(name);
        auto clip = AudioClip::FromData(data);
        // FromData signals unusable data with null and gives no text, so the message is supplied
        // here. The null clip is then returned as the failure.
        if (!clip) e = "unusable sample rate or size";
        return clip;
    });

    // The catalogue's caches give up what nothing else holds when unused assets are unloaded.
    Resources::AddUnloadHandler([] { return Catalogue::UnloadUnused(); });
}

}  // namespace Engine
