/*
 * Holds the GLSL sources and turns them into one linked Program per ProgramKind. Build runs Link
 * for each pair of sources; Link compiles both stages, looks up the fixed uniforms, ties the Frame
 * block to its shared binding point and assigns the sampler units, so drawing code need not repeat
 * that. KindFor maps a shader name to a kind, and Program::Uniform resolves further material
 * properties when they are first asked for. Building and releasing need the GL context current.
 */
#include "platform/render/gl/GLShaders.h"

#include <string>

#include "platform/render/Material.h"

namespace Engine::GLBackend {
namespace {

// What every program shares in a frame: the view of the camera (or of the screen), the ambient light
// and the directional lights. One block per view in one uniform buffer, bound once per view.
#define DV_FRAME_BLOCK \
    "layout(std140) uniform Frame {\n" \
    "    mat4 uViewProj;\n" \
    "    vec4 uAmbient;\n" \
    "    vec4 uLightDir[4];\n" \
    "    vec4 uLightColor[4];\n" \
    "    ivec4 uLightCount;\n" \
    "};\n"

// The normal has a matrix of its own and is not normalised here; the lit fragment stage does that
// after interpolation, which shortens normals anyway.
const char* kMeshVertex = "#version 330 core\n" DV_FRAME_BLOCK R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
    gl_Position = uViewProj * uModel * vec4(aPosition, 1.0);
    vNormal = uNormalMatrix * aNormal;
    vUV = aUV;
    vColor = aColor;
}
)";

// uLightDir points the way the light travels, hence the minus: a normal (0, 1, 0) under a light
// going (0, -1, 0) gets the full 1.0, and surfaces facing away are clamped to 0. The loop trusts
// uLightCount.x to be at most 4, the size of the arrays. Alpha is not lit.
const char* kLitFragment = "#version 330 core\n" DV_FRAME_BLOCK R"(
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
    vec4 base = texture(_MainTex, vUV) * _Color * vColor;
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient.rgb;
    for (int i = 0; i < uLightCount.x; ++i) light += uLightColor[i].rgb * max(dot(n, -uLightDir[i].xyz), 0.0);
    fragColor = vec4(base.rgb * light, base.a);
}
)";

const char* kUnlitFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, vUV) * _Color * vColor; }
)";

// The normal's x marks a glyph: its coverage comes from the font atlas (unit 1) and is drawn in the
// vertex colour, so texts and images share one draw.
const char* kUIVertex = "#version 330 core\n" DV_FRAME_BLOCK R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
out vec2 vUV;
out vec4 vColor;
out float vGlyph;
void main() {
    gl_Position = uViewProj * vec4(aPosition, 1.0);
    vUV = aUV;
    vColor = aColor;
    vGlyph = aNormal.x;
}
)";

// Implicit derivatives are undefined inside a branch that varies per pixel, which is why both
// samples use textureGrad. DIMMED changes colour but not alpha: white becomes 0.55 grey, and pure
// red 0.299 * 0.55, about 0.16.
const char* kUIFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
in float vGlyph;
uniform sampler2D _MainTex;
uniform sampler2D uFontAtlas;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    // Gradients taken outside the branch, so the atlas's smaller levels are chosen as before.
    vec2 dx = dFdx(vUV), dy = dFdy(vUV);
    vec4 t;
    if (vGlyph > 0.5) t = vec4(1.0, 1.0, 1.0, textureGrad(uFontAtlas, vUV, dx, dy).r);
    else t = textureGrad(_MainTex, vUV, dx, dy);
    fragColor = t * vColor * _Color;
#ifdef DIMMED
    float grey = dot(fragColor.rgb, vec3(0.299, 0.587, 0.114));
    fragColor.rgb = vec3(grey) * 0.55;
#endif
}
)";

// Returns 0 on failure with the shader already deleted; on success the caller must delete it.
// `error` may be null, and a driver log longer than the buffer is cut off.
GLuint Compile(GLenum type, const std::string& source, std::string* error) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (error) *error = std::string("shader compile failed: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool Link(Program& p, const std::string& vertex, const std::string& fragment, std::string* error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return false;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        // The vertex shader compiled, but no program owns it yet, so it has to be freed here.
        glDeleteShader(vs);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // Deleting an attached shader only marks it; GL frees it together with the program, so nothing
    // else has to remember it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        if (error) *error = std::string("shader link failed: ") + log;
        // p.id stays set after a failed link, so Release still deletes the program.
        return false;
    }
    // A uniform the program does not use gives -1, which is why the writes below test for it.
    p.model = glGetUniformLocation(p.id, "uModel");
    p.normalMatrix = glGetUniformLocation(p.id, "uNormalMatrix");
    p.color = glGetUniformLocation(p.id, "_Color");
    p.mainTex = glGetUniformLocation(p.id, "_MainTex");
    p.fontAtlas = glGetUniformLocation(p.id, "uFontAtlas");
    const GLuint block = glGetUniformBlockIndex(p.id, "Frame");
    // GLSL 3.30 cannot state a block's binding in the source, so it is set here, once per program.
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(p.id, block, kFrameBlockBinding);
    // glUniform calls write to the program in use, so it must be made current before the samplers
    // and colour are set.
    glUseProgram(p.id);
    if (p.mainTex >= 0) glUniform1i(p.mainTex, 0);
    if (p.fontAtlas >= 0) glUniform1i(p.fontAtlas, 1);
    // The colour starts white: the UI programs keep it, meshes set their material's.
    if (p.color >= 0) glUniform4f(p.color, 1, 1, 1, 1);
    glUseProgram(0);
    return true;
}

// #version has to come before any other directive, so the define goes in just after the first
// line.
std::string WithDefine(const char* source, const char* define) {
    std::string s(source);
    const size_t eol = s.find('\n');
    s.insert(eol + 1, std::string("#define ") + define + "\n");
    return s;
}

}  // namespace

GLint Program::Uniform(int propertyId) {
    auto it = byProperty.find(propertyId);
    if (it != byProperty.end()) return it->second;
    const GLint location = glGetUniformLocation(id, Shader::IDToName(propertyId).c_str());
    // A result of -1 is stored too, so a property the program lacks costs one driver query, not
    // one per draw.
    byProperty.emplace(propertyId, location);
    return location;
}

bool ShaderLibrary::Build(std::string* error) {
    // The chain stops at the first failure, leaving that program's message in `error`; programs
    // linked before it stay until Release.
    return Link(Get(ProgramKind::Lit), kMeshVertex, kLitFragment, error) &&
           Link(Get(ProgramKind::Unlit), kMeshVertex, kUnlitFragment, error) &&
           Link(Get(ProgramKind::UI), kUIVertex, kUIFragment, error) &&
           Link(Get(ProgramKind::UIDimmed), kUIVertex, WithDefine(kUIFragment, "DIMMED"), error);
}

void ShaderLibrary::Release() {
    for (auto& p : m_Programs) {
        if (p.id) glDeleteProgram(p.id);
        // Resetting the whole Program also drops the cached locations, which mean nothing for a
        // program linked later.
        p = Program{};
    }
}

ProgramKind ShaderLibrary::KindFor(std::string_view name, bool ui) {
    // Tested first because "UI/Dimmed" also starts with "UI/". The ui flag then outranks the other
    // prefixes: "Sprites/Default" gives UI with it and Unlit without.
    if (name.find("Dim") != std::string_view::npos) return ProgramKind::UIDimmed;
    if (ui || name.starts_with("UI/")) return ProgramKind::UI;
    if (name.starts_with("Unlit") || name.starts_with("Sprites") || name.starts_with("Particles")) return ProgramKind::Unlit;
    return ProgramKind::Lit;
}

}  // namespace Engine::GLBackend
