#pragma once
// The skin's shared shader values: element colour, fog colour and fog distances, applied to the
// materials of board meshes, buildings, hollows and the raid gate when they are made or revealed.

#include <memory>

#include "platform/core/Event.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/startup/containers/BoardData.h"

class ChangeMaterials_Controller : public SingletonAsComponent<ChangeMaterials_Controller> {
public:
    std::shared_ptr<DV::Data::BoardSkinData> boardSkin;
    Engine::Color elementColor{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::Color fColor{1.0f, 1.0f, 1.0f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    Engine::Event<> OnSkinAssigned;

    // Keeps the skin and reads its four values (a missing entry leaves its value as it was).
    void AssignSkin(std::shared_ptr<DV::Data::BoardSkinData> skin);

    // On the renderer's own material (nothing when it has none yet), or on a material.
    void SetColorsAndValues(Engine::Renderer* renderer);
    void SetColorsAndValues(Engine::Material* material);
    // Every material of the renderer.
    void SetColorsAndValuesAll(Engine::Renderer* renderer);
    void SetColors(Engine::Renderer* renderer);
    void SetValues(Engine::Renderer* renderer);
    void SetColors_mat(Engine::Material* material);
    void SetValues_mat(Engine::Material* material);
    void SetColors(Engine::Renderer* renderer, Engine::Color elemtColor, Engine::Color fogColor);
    void SetValues(Engine::Renderer* renderer, float start, float end);
};
