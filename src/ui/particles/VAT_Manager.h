#pragma once
// The clock of the vertex-animation materials: their "Time" value runs at m_TimeSpeed and restarts
// from 0 once it passes 20 (the materials see a value just above 20 for one frame). Set back to 0
// when the application quits.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/render/Material.h"

class VAT_Manager : public Engine::Component {
public:
    std::vector<std::shared_ptr<Engine::Material>> m_VATMaterials;
    float m_TimeSpeed = 1.0f;
    float m_eta = 0.0f;

    static constexpr float WrapAfter = 20.0f;

    // Due every frame while it drives a material.
    std::optional<double> UpdateDueIn() const override;

protected:
    void Update() override;
    void OnApplicationQuit() override;
};
DV_RECORD(VAT_Manager, m_VATMaterials, m_TimeSpeed)
