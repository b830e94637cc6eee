#pragma once
// Shaders and materials: named properties (floats, ints, colours, vectors, textures), global shader
// values, and the shared-versus-instance distinction of materials.
//
// Property names map to ids (Shader::PropertyToID); every accessor takes a name or an id. A material
// has a property when its shader declares it or when it has been set on the material. Reading a
// property the material does not have gives 0 (black, a zero vector, no texture).
// Materials are shared assets held by std::shared_ptr: renderers and images point at the same
// material until a renderer is asked for its own instance (Renderer::material()), which copies it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/json/JsonRules.h"
#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace Engine {

enum class ShaderPropertyType { Float, Int, Color, Vector, Texture };
DV_ENUM(ShaderPropertyType, Float, Int, Color, Vector, Texture)

struct ShaderPropertyData {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    glm::vec4 defaultValue{0.0f};  // x for floats and ints
};

class Shader {
public:
    std::string name;
    std::vector<ShaderPropertyData> properties;

    static std::shared_ptr<Shader> Create(std::string name, std::vector<ShaderPropertyData> properties = {});
    const ShaderPropertyData* FindProperty(int id) const;

    // Property name <-> id, the same for every shader and material.
    static int PropertyToID(std::string_view name);
    static std::string IDToName(int id);

    // Global values by name (visible to every shader).
    static void SetGlobalFloat(std::string_view name, float value);
    static void SetGlobalFloat(int id, float value);
    static float GetGlobalFloat(std::string_view name);
    static float GetGlobalFloat(int id);
    static void SetGlobalInt(std::string_view name, int value) { SetGlobalFloat(name, static_cast<float>(value)); }
    static int GetGlobalInt(std::string_view name) { return static_cast<int>(GetGlobalFloat(name)); }
    static void SetGlobalVector(std::string_view name, glm::vec4 value);
    static void SetGlobalVector(int id, glm::vec4 value);
    static glm::vec4 GetGlobalVector(std::string_view name);
    static glm::vec4 GetGlobalVector(int id);
    static void SetGlobalColor(std::string_view name, Color value) { SetGlobalVector(name, value); }
    static void SetGlobalColor(int id, Color value) { SetGlobalVector(id, value); }
    static Color GetGlobalColor(std::string_view name) { return GetGlobalVector(name); }
    static Color GetGlobalColor(int id) { return GetGlobalVector(id); }
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture2D> texture);
    static std::shared_ptr<Texture2D> GetGlobalTexture(std::string_view name);
    static bool HasGlobal(std::string_view name);
    // Forgets every global value (tests, a new world).
    static void ClearGlobals();
    // Global values and the ambient light are also forgotten when the player that ran while they
    // were set goes away (each test world starts clean).
};

// The authored form of a material: colours as HTML colour texts, vectors as up to four numbers,
// textures and the shader by name (resolved by the content catalogue).
struct MaterialData {
    std::string name;
    std::string shader;
    int renderQueue = 2000;
    std::map<std::string, float> floats;
    std::map<std::string, std::string> colors;
    std::map<std::string, std::vector<float>> vectors;
    std::map<std::string, std::string> textures;
};
DV_RECORD(MaterialData, name, shader, renderQueue, floats, colors, vectors, textures)

class Material {
public:
    using ShaderResolver = std::function<std::shared_ptr<Shader>(std::string_view name)>;
    using TextureResolver = std::function<std::shared_ptr<Texture2D>(std::string_view name)>;
    // Builds a material from authored data. A colour text that does not parse, a vector of more than
    // four numbers or an unknown texture or shader is reported in `error` (naming the property) and
    // the material is not built (null).
    static std::shared_ptr<Material> FromData(const MaterialData& data, const ShaderResolver& shaders,
                                              const TextureResolver& textures, std::string* error = nullptr);

    explicit Material(std::shared_ptr<Shader> shader = nullptr, std::string name = {});
    // A copy: same shader and values, its own identity (used for instances).
    Material(const Material& other) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    int renderQueue = 2000;

    const std::shared_ptr<Shader>& shader() const { return m_Shader; }
    // A new shader keeps the values already set and gains the new shader's declared defaults.
    void SetShader(std::shared_ptr<Shader> shader);

    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
    bool HasProperty(int id) const;

    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;
    void SetInt(std::string_view name, int value) { SetInt(Shader::PropertyToID(name), value); }
    void SetInt(int id, int value);
    int GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }
    int GetInt(int id) const;
    void SetColor(std::string_view name, Color value) { SetColor(Shader::PropertyToID(name), value); }
    void SetColor(int id, Color value);
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int id) const;
    void SetVector(std::string_view name, glm::vec4 value) { SetVector(Shader::PropertyToID(name), value); }
    void SetVector(int id, glm::vec4 value);
    glm::vec4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    glm::vec4 GetVector(int id) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> texture) {
        SetTexture(Shader::PropertyToID(name), std::move(texture));
    }
    void SetTexture(int id, std::shared_ptr<Texture2D> texture);
    std::shared_ptr<Texture2D> GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
    std::shared_ptr<Texture2D> GetTexture(int id) const;

    // The main colour and texture ("_Color", "_MainTex").
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color value) { SetColor("_Color", value); }
    std::shared_ptr<Texture2D> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture2D> texture) { SetTexture("_MainTex", std::move(texture)); }

    void CopyPropertiesFromMaterial(const Material& other) { m_Values = other.m_Values; }
    // Names of the properties set or declared, in the order they were first known.
    std::vector<std::string> PropertyNames() const;

private:
    struct Value {
        int id;
        ShaderPropertyType type;
        glm::vec4 number{0.0f};
        std::shared_ptr<Texture2D> texture;
    };
    Value* Find(int id);
    const Value* Find(int id) const;
    Value& Slot(int id, ShaderPropertyType type);

    std::shared_ptr<Shader> m_Shader;
    std::vector<Value> m_Values;
};

// The scene's lighting values.
class RenderSettings {
public:
    static Color ambientLight();
    static void SetAmbientLight(Color color);
    static float ambientIntensity();
    static void SetAmbientIntensity(float intensity);
    static void Reset();  // ambient (0.2, 0.2, 0.2, 1), intensity 1
};

}  // namespace Engine
