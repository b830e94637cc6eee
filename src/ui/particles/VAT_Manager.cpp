/*
 * Advances one shared time value each update and writes it to every material that is set, skipping
 * empty slots.
 */
#include "src/ui/particles/VAT_Manager.h"

#include "platform/core/Time.h"

using namespace Engine;

std::optional<double> VAT_Manager::UpdateDueIn() const {
    for (const auto& material : m_VATMaterials)
        if (material && m_TimeSpeed != 0.0f) return 0.0;
    return std::nullopt;
}

void VAT_Manager::Update() {
    m_eta += Time::DeltaTime() * m_TimeSpeed;
    for (auto& material : m_VATMaterials) {
        if (material) material->SetFloat("Time", m_eta);
    }
    // Checked after the write, and the overshoot is dropped: 20.3 becomes 0, not 0.3.
    if (m_eta > WrapAfter) m_eta = 0.0f;
}

void VAT_Manager::OnApplicationQuit() {
    for (auto& material : m_VATMaterials) {
        if (material) material->SetFloat("Time", 0.0f);
    }
}
