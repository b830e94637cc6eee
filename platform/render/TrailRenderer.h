#pragma once
// A trail behind a moving object: while emitting, each late update adds the object's position when
// it has moved at least minVertexDistance from the last point; points older than `time` seconds
// (scaled time) are dropped. Turning emitting off keeps the points, which age out; Clear removes
// them at once. Drawn as a strip facing the camera, startWidth at the newest point to endWidth at the
// oldest, coloured startColor to endColor.

#include <vector>

#include <glm/glm.hpp>

#include "platform/json/JsonRules.h"
#include "platform/render/Color.h"
#include "platform/render/Renderer.h"

namespace Engine {

class TrailRenderer : public Renderer {
public:
    float time = 1.0f;
    float minVertexDistance = 0.1f;
    float startWidth = 0.2f;
    float endWidth = 0.0f;
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    bool emitting = true;

    void Clear();
    int positionCount() const { return static_cast<int>(m_Points.size()); }
    // Oldest first; out of range gives the origin.
    glm::vec3 GetPosition(int index) const;
    // Age of a point in seconds (0 for the newest); out of range gives 0.
    float GetAge(int index) const;

    // A trail of fewer than two points draws nothing.
    std::string DrawnAssetName() const override { return m_Points.size() >= 2 ? "trail" : std::string(); }
    const char* Kind() const override { return "trail"; }
    // Due when its oldest point fades out.
    std::optional<double> UpdateDueIn() const override;

protected:
    Bounds LocalBounds() const override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    struct Point {
        glm::vec3 position;
        double born;
    };
    std::vector<Point> m_Points;
};
DV_RECORD(TrailRenderer, m_Materials, sortingOrder, time, minVertexDistance, startWidth, endWidth, startColor, endColor,
          emitting)

}  // namespace Engine
