/*
 * Stores shader property values for materials and for the whole program, together with the ambient
 * light. Property names are turned into small integer ids in one shared table, and materials and
 * global values are both keyed by those ids. A material copies missing defaults from its shader,
 * then keeps its own values. Setting a global or ambient value also ties the reset of that state
 * to the running player through WatchPlayer. The shared tables take no lock, so calls from several
 * threads need ordering by the caller.
 */
#include "platform/render/Material.h"

#include <algorithm>
#include <map>

#include "platform/core/Player.h"

namespace Engine {
namespace {

// The two containers mirror each other: the name with id n sits at names[n - 1]. Entries are only
// added, so an id keeps its meaning for the whole run.
struct PropertyNames {
    std::map<std::string, int, std::less<>> ids;
    std::vector<std::string> names;
};

PropertyNames& Names() {
    static PropertyNames names;
    return names;
}

// A number and a texture set under the same name share one entry, and setting one leaves the other
// as it was.
struct GlobalValue {
    glm::vec4 number{0.0f};
    std::shared_ptr<Texture2D> texture;
};

std::map<int, GlobalValue>& Globals() {
    static std::map<int, GlobalValue> globals;
    return globals;
}

struct Ambient {
    Color light{0.2f, 0.2f, 0.2f, 1.0f};
    float intensity = 1.0f;
};

Ambient& AmbientState() {
    static Ambient ambient;
    return ambient;
}

// Global shader values and the ambient light belong to the running world: they are forgotten when
// the player that was running when they were set goes away.
std::weak_ptr<int> g_Watched;
// Does its work on destruction: the hook given to the player owns it, so it runs when the last
// copy of that hook is dropped.
struct LightingReset {
    ~LightingReset() {
        Globals().clear();
        AmbientState() = Ambient();
    }
};
// The empty hook exists only for its captures. While it lives, the token keeps g_Watched from
// expiring, so later setters add no second hook. Without a current player nothing is registered,
// and values set then stay until a later reset or clear.
void WatchPlayer() {
    if (!g_Watched.expired()) return;
    Player* player = Player::Current();
    if (!player) return;
    auto token = std::make_shared<int>(0);
    auto reset = std::make_shared<LightingReset>();
    g_Watched = token;
    player->AddRenderHook([token, reset] {});
}

}  // namespace

// ---- Shader ----

std::shared_ptr<Shader> Shader::Create(std::string name, std::vector<ShaderPropertyData> properties) {
    auto shader = std::make_shared<Shader>();
    shader->name = std::move(name);
    shader->properties = std::move(properties);
    return shader;
}

// Compares ids, so the shader's property names are registered as a side effect. The pointer refers
// into properties and is valid only while that vector is unchanged.
const ShaderPropertyData* Shader::FindProperty(int id) const {
    for (const auto& p : properties)
        if (PropertyToID(p.name) == id) return &p;
    return nullptr;
}

// Returns the known id or registers the name, so even a lookup such as HasGlobal gives an unseen
// name an id.
int Shader::PropertyToID(std::string_view name) {
    auto& n = Names();
    auto it = n.ids.find(name);
    if (it != n.ids.end()) return it->second;
    // Computed before the name is appended, so the first name gets 1 and 0 is never issued.
    const int id = static_cast<int>(n.names.size()) + 1;
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), id);
    return id;
}

std::string Shader::IDToName(int id) {
    const auto& n = Names();
    if (id < 1 || id > static_cast<int>(n.names.size())) return {};
    return n.names[static_cast<size_t>(id - 1)];
}

void Shader::SetGlobalFloat(std::string_view name, float value) { SetGlobalFloat(PropertyToID(name), value); }
void Shader::SetGlobalFloat(int id, float value) {
    WatchPlayer();
    // Overwrites all four components, so after setting 2 the same name reads as the vector (2, 0,
    // 0, 0).
    Globals()[id].number = glm::vec4(value, 0.0f, 0.0f, 0.0f);
}
float Shader::GetGlobalFloat(std::string_view name) { return GetGlobalFloat(PropertyToID(name)); }
float Shader::GetGlobalFloat(int id) {
    // Uses find because operator[] would create an entry, and HasGlobal would then report a value
    // nobody had set.
    auto it = Globals().find(id);
    return it == Globals().end() ? 0.0f : it->second.number.x;
}
void Shader::SetGlobalVector(std::string_view name, glm::vec4 value) { SetGlobalVector(PropertyToID(name), value); }
void Shader::SetGlobalVector(int id, glm::vec4 value) {
    WatchPlayer();
    Globals()[id].number = value;
}
glm::vec4 Shader::GetGlobalVector(std::string_view name) { return GetGlobalVector(PropertyToID(name)); }
glm::vec4 Shader::GetGlobalVector(int id) {
    auto it = Globals().find(id);
    return it == Globals().end() ? glm::vec4(0.0f) : it->second.number;
}
void Shader::SetGlobalTexture(std::string_view name, std::shared_ptr<Texture2D> texture) {
    WatchPlayer();
    Globals()[PropertyToID(name)].texture = std::move(texture);
}
std::shared_ptr<Texture2D> Shader::GetGlobalTexture(std::string_view name) {
    auto it = Globals().find(PropertyToID(name));
    return it == Globals().end() ? nullptr : it->second.texture;
}
// True for a number or a texture, including a texture that was set to null, since the entry
// remains.
bool Shader::HasGlobal(std::string_view name) { return Globals().count(PropertyToID(name)) != 0; }
void Shader::ClearGlobals() { Globals().clear(); }

// ---- Material ----

Material::Material(std::shared_ptr<Shader> shader, std::string n) : name(std::move(n)) { SetShader(std::move(shader)); }

// Fills in only the properties the material lacks. Values already set survive a change of shader,
// including those the new shader does not declare, and a null shader leaves them all in place.
void Material::SetShader(std::shared_ptr<Shader> shader) {
    m_Shader = std::move(shader);
    if (!m_Shader) return;
    for (const auto& p : m_Shader->properties) {
        const int id = Shader::PropertyToID(p.name);
        if (Find(id)) continue;
        Value& v = Slot(id, p.type);
        v.number = p.defaultValue;
    }
}

Material::Value* Material::Find(int id) {
    for (auto& v : m_Values)
        if (v.id == id) return &v;
    return nullptr;
}

const Material::Value* Material::Find(int id) const {
    for (const auto& v : m_Values)
        if (v.id == id) return &v;
    return nullptr;
}

// Finds or adds the entry for an id. An existing entry takes the new type but keeps its other
// contents, so setting a texture does not clear the number. Use the reference at once, as a later
// call may grow the container.
Material::Value& Material::Slot(int id, ShaderPropertyType type) {
    if (Value* v = Find(id)) {
        v->type = type;
        return *v;
    }
    m_Values.push_back(Value{id, type});
    return m_Values.back();
}

bool Material::HasProperty(int id) const { return Find(id) != nullptr; }

void Material::SetFloat(int id, float value) { Slot(id, ShaderPropertyType::Float).number = glm::vec4(value, 0, 0, 0); }
float Material::GetFloat(int id) const {
    const Value* v = Find(id);
    return v ? v->number.x : 0.0f;
}
void Material::SetInt(int id, int value) {
    // Integers are kept as floats, so whole numbers up to 16777216 in size come back exactly from
    // GetInt.
    Slot(id, ShaderPropertyType::Int).number = glm::vec4(static_cast<float>(value), 0, 0, 0);
}
// The stored type is not checked: a property set as the float 2.9 reads as 2, and a missing one as
// 0.
int Material::GetInt(int id) const {
    const Value* v = Find(id);
    return v ? static_cast<int>(v->number.x) : 0;
}
void Material::SetColor(int id, Color value) { Slot(id, ShaderPropertyType::Color).number = value; }
Color Material::GetColor(int id) const {
    const Value* v = Find(id);
    return v ? v->number : Color(0.0f);
}
void Material::SetVector(int id, glm::vec4 value) { Slot(id, ShaderPropertyType::Vector).number = value; }
glm::vec4 Material::GetVector(int id) const {
    const Value* v = Find(id);
    return v ? v->number : glm::vec4(0.0f);
}
void Material::SetTexture(int id, std::shared_ptr<Texture2D> texture) {
    Slot(id, ShaderPropertyType::Texture).texture = std::move(texture);
}
std::shared_ptr<Texture2D> Material::GetTexture(int id) const {
    const Value* v = Find(id);
    return v ? v->texture : nullptr;
}

std::vector<std::string> Material::PropertyNames() const {
    std::vector<std::string> names;
    names.reserve(m_Values.size());
    for (const auto& v : m_Values) names.push_back(Shader::IDToName(v.id));
    return names;
}

// Builds a material from plain data, stopping at the first problem. A failure returns null and
// drops the partly filled material; `error`, if given, is written only then. Shader defaults go in
// first through the constructor, so the data's values replace them.
std::shared_ptr<Material> Material::FromData(const MaterialData& data, const ShaderResolver& shaders,
                                            const TextureResolver& textures, std::string* error) {
    auto fail = [&](const std::string& what) -> std::shared_ptr<Material> {
        if (error) *error = "material '" + data.name + "': " + what;
        return nullptr;
    };
    std::shared_ptr<Shader> shader;
    if (!data.shader.empty()) {
        // An empty resolver is treated like an unknown name. Data that names no shader is accepted
        // and gets a material without one.
        shader = shaders ? shaders(data.shader) : nullptr;
        if (!shader) return fail("unknown shader '" + data.shader + "'");
    }
    auto material = std::make_shared<Material>(shader, data.name);
    material->renderQueue = data.renderQueue;
    for (const auto& [key, value] : data.floats) material->SetFloat(key, value);
    for (const auto& [key, text] : data.colors) {
        Color c;
        if (!ColorUtility::TryParseHtmlString(text, c)) return fail("colour '" + key + "' is not a colour: '" + text + "'");
        material->SetColor(key, c);
    }
    for (const auto& [key, numbers] : data.vectors) {
        // Checked before the copy because v has only four components. Shorter lists are padded
        // with zeros: {1, 2} gives (1, 2, 0, 0).
        if (numbers.size() > 4) return fail("vector '" + key + "' has more than four numbers");
        glm::vec4 v(0.0f);
        for (size_t i = 0; i < numbers.size(); ++i) v[static_cast<int>(i)] = numbers[i];
        material->SetVector(key, v);
    }
    for (const auto& [key, textureName] : data.textures) {
        auto texture = textures ? textures(textureName) : nullptr;
        if (!texture) return fail("texture '" + key + "' names the unknown texture '" + textureName + "'");
        material->SetTexture(key, std::move(texture));
    }
    return material;
}

// ---- RenderSettings ----

Color RenderSettings::ambientLight() { return AmbientState().light; }
void RenderSettings::SetAmbientLight(Color color) {
    WatchPlayer();
    AmbientState().light = color;
}
float RenderSettings::ambientIntensity() { return AmbientState().intensity; }
void RenderSettings::SetAmbientIntensity(float intensity) {
    WatchPlayer();
    AmbientState().intensity = intensity;
}
// Restores the Ambient defaults, a 0.2 grey at intensity 1, and leaves the global shader values
// alone.
void RenderSettings::Reset() { AmbientState() = Ambient(); }

}  // namespace Engine
