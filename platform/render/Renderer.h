#pragma once
// Renderers: what draws a mesh, a skinned mesh or a sprite with materials.
//
// Material slots hold shared materials. sharedMaterial(s) reads and writes them as they are: every
// renderer given the same material shows changes made to it. material() / materials() give this
// renderer its own instance of each slot on first use (a copy named "<name> (Instance)"), so changes
// through them touch this renderer only; assigning a material to a slot (either way) replaces the
// slot and forgets its instance. A copy of the renderer (Instantiate) starts without instances.
// m_Materials is the authored list of slots (content fills it before the renderer wakes).

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/physics/Geometry.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace Engine {

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };
DV_ENUM(ShadowCastingMode, Off, On, TwoSided, ShadowsOnly)

class Renderer : public Component {
public:
    Renderer() = default;
    Renderer(const Renderer& other);

    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    int sortingOrder = 0;
    std::vector<std::shared_ptr<Material>> m_Materials;

    int MaterialCount() const { return static_cast<int>(m_Materials.size()); }
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    std::vector<std::shared_ptr<Material>> sharedMaterials() const;
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // This renderer's own copies (made on first use; a slot without material stays empty).
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
    std::vector<std::shared_ptr<Material>> materials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials) { SetSharedMaterials(std::move(materials)); }
    // Whether slot `index` holds an instance made by material()/materials().
    bool HasInstance(int index) const;

    // World-space box around what it draws.
    Bounds bounds() const;
    // What the renderer draws now, for the recording back end ("" when nothing).
    virtual std::string DrawnAssetName() const = 0;
    virtual const char* Kind() const = 0;

    // Enabled renderers on active objects, in enabling order.
    static std::vector<Renderer*> AllEnabled();
    // Every enabled renderer in enabling order, whether its object is active or not (a drawing back
    // end filters with IsActiveAndEnabled; no copy is made).
    static const std::vector<Renderer*>& Registered();

protected:
    virtual Bounds LocalBounds() const = 0;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Material> InstanceOf(size_t slot);
    // The instance made for each slot; a slot holds an instance while its material is that one.
    std::vector<const Material*> m_Instances;
};

// Holds the mesh a mesh renderer draws.
class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;
    // This filter's own copy of the mesh, made on first use ("<name> Instance").
    std::shared_ptr<Mesh> mesh();
    void SetMesh(std::shared_ptr<Mesh> m) {
        sharedMesh = std::move(m);
        m_OwnCopy = false;
    }

private:
    bool m_OwnCopy = false;
};

DV_RECORD(MeshFilter, sharedMesh)

class MeshRenderer : public Renderer {
public:
    std::string DrawnAssetName() const override;
    const char* Kind() const override { return "mesh"; }

protected:
    Bounds LocalBounds() const override;
};
DV_RECORD(MeshRenderer, shadowCastingMode, receiveShadows, sortingOrder, m_Materials)

// A mesh deformed by bones: the mesh, the bone transforms and the root bone.
class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;
    std::string DrawnAssetName() const override { return sharedMesh ? sharedMesh->name : std::string(); }
    const char* Kind() const override { return "skinned"; }

protected:
    Bounds LocalBounds() const override { return sharedMesh ? sharedMesh->bounds() : Bounds(); }
};
DV_RECORD(SkinnedMeshRenderer, shadowCastingMode, receiveShadows, sortingOrder, m_Materials, sharedMesh, bones, rootBone)

enum class SpriteDrawMode { Simple, Sliced, Tiled };
DV_ENUM(SpriteDrawMode, Simple, Sliced, Tiled)

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    // World size used by the sliced and tiled modes; the simple mode uses the sprite's own size.
    glm::vec2 size{1.0f, 1.0f};

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite; }
    void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }
    const Color& GetColor() const { return color; }
    void SetColor(const Color& c) { color = c; }
    std::string DrawnAssetName() const override { return sprite ? sprite->name : std::string(); }
    const char* Kind() const override { return "sprite"; }

protected:
    Bounds LocalBounds() const override;
};
DV_RECORD(SpriteRenderer, shadowCastingMode, receiveShadows, sortingOrder, m_Materials, sprite, color, flipX, flipY,
          drawMode, size)

enum class LightType { Spot, Directional, Point, Area };
DV_ENUM(LightType, Spot, Directional, Point, Area)
enum class LightShadows { None, Hard, Soft };
DV_ENUM(LightShadows, None, Hard, Soft)

// A light; a directional light shines along its transform's forward axis.
class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::None;
    float range = 10.0f;
    float spotAngle = 30.0f;

    glm::vec3 Direction() const;
    // Enabled lights on active objects, in enabling order.
    static std::vector<Light*> AllEnabled();
    static const std::vector<Light*>& Registered();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
DV_RECORD(Light, type, color, intensity, shadows, range, spotAngle)

}  // namespace Engine
