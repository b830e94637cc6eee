/*
 * Turns the current scene into a FrameRecord and a matching set of render counters. Attach hooks
 * RenderNow in after the cameras, but it can also be called directly. Each pass orders the
 * cameras, lists the renderers and then the particle systems each one sees, and derives the
 * counters from those draws. The finished record replaces the previous one, so pointers obtained
 * from the last frame must not be kept across a pass.
 */
#include "platform/render/NullRenderer.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderCounters.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"

namespace Engine {

// Returns the first match, so an object with several draws, or a repeated name, gives the earliest
// one.
const DrawRecord* CameraRecord::Find(std::string_view object) const {
    for (const auto& d : draws)
        if (d.object == object) return &d;
    return nullptr;
}

const CameraRecord* FrameRecord::Find(std::string_view camera) const {
    for (const auto& c : cameras)
        if (c.camera == camera) return &c;
    return nullptr;
}

// The stage callback captures this object, so it has to be removed before the object goes away.
NullRenderer::~NullRenderer() { Detach(); }

void NullRenderer::Attach() {
    // A second Attach is ignored; otherwise each frame would be recorded twice and one stage could
    // no longer be removed.
    if (m_Stage) return;
    m_Stage = CameraSystem::AddAfterCameras([this] { RenderNow(); });
}

void NullRenderer::Detach() {
    if (!m_Stage) return;
    CameraSystem::RemoveStage(m_Stage);
    m_Stage = 0;
}

void NullRenderer::RenderNow() {
    FrameRecord frame;
    frame.frame = Time::FrameCount();
    frame.ambientLight = RenderSettings::ambientLight();
    std::vector<Camera*> cameras = Camera::allCameras();
    // The stable sort keeps cameras of equal depth in their listed order: depths 1, 0, 1 come out
    // as second, first, third.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    const std::vector<Renderer*> renderers = Renderer::AllEnabled();
    const std::vector<ParticleSystem*> systems = Object::FindObjectsOfType<ParticleSystem>();
    // The counts a drawing back end would submit: one call per draw, a switch per change of materials.
    RenderCounters counters;
    for (const Camera* camera : cameras) {
        CameraRecord record;
        record.camera = camera->GetName();
        record.position = camera->Position();
        record.rotation = camera->Rotation();
        record.fieldOfView = camera->fieldOfView;
        record.cullingMask = camera->cullingMask.value;
        record.background = camera->backgroundColor;
        for (const Renderer* r : renderers) {
            const GameObject* object = r->GetGameObject();
            if (!camera->Sees(object->GetLayer())) continue;
            DrawRecord draw;
            draw.asset = r->DrawnAssetName();
            // An empty asset name means there is nothing to draw, so the renderer adds neither a
            // draw nor vertices.
            if (draw.asset.empty()) continue;
            draw.object = object->GetName();
            draw.kind = r->Kind();
            // An empty material slot keeps its place as an empty name, so positions still match
            // the renderer's slots.
            for (const auto& m : r->sharedMaterials()) draw.materials.push_back(m ? m->name : std::string());
            draw.layer = object->GetLayer();
            draw.sortingOrder = r->sortingOrder;
            if (const auto* trail = dynamic_cast<const TrailRenderer*>(r)) draw.pointCount = trail->positionCount();
            draw.position = object->GetTransform()->GetPosition();
            // Anything without a mesh counts as one quad, including a trail of any length. Counts
            // add up per camera: a 24-vertex mesh seen by two cameras adds 48.
            if (const auto* filter = object->GetComponent<MeshFilter>(); filter && filter->sharedMesh)
                counters.vertices += filter->sharedMesh->vertexCount();
            else
                counters.vertices += 4;
            record.draws.push_back(std::move(draw));
        }
        for (const ParticleSystem* s : systems) {
            const GameObject* object = s->GetGameObject();
            if (s->particleCount() == 0 || !camera->Sees(object->GetLayer())) continue;
            DrawRecord draw;
            draw.object = object->GetName();
            draw.kind = "particles";
            draw.layer = object->GetLayer();
            draw.particleCount = s->particleCount();
            // Each particle counts as a quad, so 10 particles add 40 vertices.
            counters.vertices += 4 * static_cast<int64_t>(draw.particleCount);
            draw.position = object->GetTransform()->GetPosition();
            record.draws.push_back(std::move(draw));
        }
        const std::vector<std::string>* materials = nullptr;
        for (const DrawRecord& draw : record.draws) {
            ++counters.drawCalls;
            // Draws are compared with their predecessor only, and every camera starts afresh.
            // Material lists A, A, B, A give four draw calls and three switches. Particle draws
            // take part with an empty list.
            if (!materials || *materials != draw.materials) ++counters.setPassCalls;
            materials = &draw.materials;
        }
        // The move must follow the counting loop, which still reads record.draws.
        frame.cameras.push_back(std::move(record));
    }
    counters.frame = frame.frame;
    RenderCounters::Publish(counters);
    m_Last = std::move(frame);
    ++m_Count;
}

}  // namespace Engine
