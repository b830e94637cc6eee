/*
 * Copies the fog and element values out of a board skin and writes them to materials on request.
 * AssignSkin fills the stored values and then raises OnSkinAssigned; the setters push whatever is
 * stored at that moment. Materials painted earlier are not tracked here, so after a skin change
 * they keep their old values until a setter is called for them again.
 */
#include "src/board/look/ChangeMaterials_Controller.h"

#include "platform/json/Json.h"

using DV::Data::ColorsKeys;
using DV::Data::ValuesKeys;

void ChangeMaterials_Controller::AssignSkin(std::shared_ptr<DV::Data::BoardSkinData> skin) {
    boardSkin = std::move(skin);
    if (boardSkin) {
        // The search stops at the first entry with the key, so later duplicates are ignored.
        auto colour = [&](ColorsKeys key, Engine::Color& out) {
            for (const auto& entry : boardSkin->MaterialColors.colors) {
                if (entry.idInShader == key) {
                    out = entry.color;
                    return;
                }
            }
        };
        auto value = [&](ValuesKeys key, float& out) {
            for (const auto& entry : boardSkin->MaterialValues.values) {
                if (entry.idInShader == key) {
                    out = entry.value;
                    return;
                }
            }
        };
        colour(ColorsKeys::_ElemColors, elementColor);
        colour(ColorsKeys::_FColor, fColor);
        value(ValuesKeys::_FogStart, fogStart);
        value(ValuesKeys::_FogEnd, fogEnd);
    }
    // Raised after the values are copied, so listeners already read the new skin. It is also
    // raised for a null skin, when the four values remain those of the previous one.
    OnSkinAssigned.Invoke();
}

void ChangeMaterials_Controller::SetColors_mat(Engine::Material* material) {
    if (!material) return;
    material->SetColor("_ElemColors", elementColor);
    material->SetColor("_FColor", fColor);
}

void ChangeMaterials_Controller::SetValues_mat(Engine::Material* material) {
    if (!material) return;
    material->SetFloat("_FogStart", fogStart);
    material->SetFloat("_FogEnd", fogEnd);
}

void ChangeMaterials_Controller::SetColorsAndValues(Engine::Material* material) {
    SetColors_mat(material);
    SetValues_mat(material);
}

void ChangeMaterials_Controller::SetColorsAndValues(Engine::Renderer* renderer) {
    // The shared material is tested first, so material() is asked for only when there is something
    // to paint.
    if (!renderer || !renderer->sharedMaterial()) return;
    SetColorsAndValues(renderer->material().get());
}

void ChangeMaterials_Controller::SetColorsAndValuesAll(Engine::Renderer* renderer) {
    if (!renderer) return;
    // Covers renderers with several materials, where the single-material overload is not enough;
    // null entries are skipped by the checks in the two _mat setters.
    for (const auto& material : renderer->materials()) SetColorsAndValues(material.get());
}

void ChangeMaterials_Controller::SetColors(Engine::Renderer* renderer) {
    if (renderer && renderer->sharedMaterial()) SetColors_mat(renderer->material().get());
}

void ChangeMaterials_Controller::SetValues(Engine::Renderer* renderer) {
    if (renderer && renderer->sharedMaterial()) SetValues_mat(renderer->material().get());
}

// Paints the given colours without storing them, so a later SetColors(renderer) puts the skin's
// colours back.
void ChangeMaterials_Controller::SetColors(Engine::Renderer* renderer, Engine::Color elemtColor, Engine::Color fogColor) {
    if (!renderer || !renderer->sharedMaterial()) return;
    auto material = renderer->material();
    material->SetColor("_ElemColors", elemtColor);
    material->SetColor("_FColor", fogColor);
}

// The fog distances passed here are likewise not stored; fogStart and fogEnd keep the skin's
// values.
void ChangeMaterials_Controller::SetValues(Engine::Renderer* renderer, float start, float end) {
    if (!renderer || !renderer->sharedMaterial()) return;
    auto material = renderer->material();
    material->SetFloat("_FogStart", start);
    material->SetFloat("_FogEnd", end);
}
