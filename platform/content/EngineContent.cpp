// The engine's component types and asset kinds, known to content by name.

#include <fstream>
#include <iterator>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/Content.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"

namespace Engine {
namespace {

// A sprite entry: {"width": w, "height": h, "pivot": [x, y], "pixelsPerUnit": p, "border": [l, b, r, t]}.
struct SpriteEntry {
    float width = 0.0f;
    float height = 0.0f;
    glm::vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    glm::vec4 border{0.0f};
};
DV_RECORD(SpriteEntry, width, height, pivot, pixelsPerUnit, border)

}  // namespace

void ComponentRegistry::RegisterEngineComponents() {
    static bool done = false;
    if (done) return;
    done = true;

    Register<RectTransform>("RectTransform");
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
    RegisterType("EventSystem", std::type_index(typeid(EventSystem)),
                 [](GameObject* object) -> Component* { return object->AddComponent<EventSystem>(); },
                 [](Component& component, const boost::json::value& json, ContentDetail::ReadState& state) {
                     for (const auto& [key, value] : json.get_object()) {
                         if (key == "type") continue;
                         if (key != "m_DragThreshold") return state.Fail("unknown field \"" + std::string(key) + "\"");
                         if (!ContentDetail::ReadField(value, static_cast<EventSystem&>(component).m_DragThreshold, state)) return false;
                     }
                     return true;
                 });

    Catalogue::RegisterKind<Sprite>("sprites", [](const boost::json::value& v, const std::filesystem::path&, std::string& e) {
        SpriteEntry entry;
        if (!Json::FromValue(v, entry, &e)) return std::shared_ptr<Sprite>();
        auto sprite = Sprite::CreateSized("", entry.width, entry.height);
        sprite->pivot = entry.pivot;
        sprite->pixelsPerUnit = entry.pixelsPerUnit;
        sprite->border = entry.border;
        return sprite;
    });
    Catalogue::RegisterKind<TextAsset>("texts", [](const boost::json::value& v, const std::filesystem::path& dir, std::string& e) {
        auto asset = std::make_shared<TextAsset>();
        if (v.is_object()) {
            const auto& o = v.get_object();
            if (const auto* t = o.if_contains("text"); t && t->is_string()) {
                asset->text = std::string(t->get_string());
                return asset;
            }
            if (const auto* f = o.if_contains("file"); f && f->is_string()) {
                std::ifstream in(dir / std::string(f->get_string()), std::ios::binary);
                if (!in) {
                    e = (dir / std::string(f->get_string())).string() + ": cannot read the file";
                    return std::shared_ptr<TextAsset>();
                }
                asset->text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                return asset;
            }
        }
        e = "a text entry needs \"file\" or \"text\"";
        return std::shared_ptr<TextAsset>();
    });
    Catalogue::RegisterKind<Material>("materials", [](const boost::json::value& v, const std::filesystem::path&, std::string& e) {
        MaterialData data;
        if (!Json::FromValue(v, data, &e)) return std::shared_ptr<Material>();
        return Material::FromData(
            data, [](std::string_view shader) { return Shader::Create(std::string(shader)); },
            [](std::string_view) { return std::shared_ptr<Texture2D>(); }, &e);
    });
    Catalogue::RegisterRecordKind<AnimationCurve>("curves");
    Catalogue::RegisterKind<AnimationClip>("clips", [](const boost::json::value& v, const std::filesystem::path&, std::string& e) {
        AnimationClipData data;
        if (!Json::FromValue(v, data, &e)) return std::shared_ptr<AnimationClip>();
        return AnimationClip::FromData(data);
    });
    Catalogue::RegisterKind<AudioClip>("sounds", [](const boost::json::value& v, const std::filesystem::path&, std::string& e) {
        AudioClipData data;
        if (!Json::FromValue(v, data, &e)) return std::shared_ptr<AudioClip>();
        return AudioClip::FromData(data);
    });
}

}  // namespace Engine
