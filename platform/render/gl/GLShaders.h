#pragma once
// The shader library: one GL program per kind of shader, chosen by the material's shader name, with
// the uniform locations of the property names it reads.
//
//   lit        ("Standard", "Lit", "Diffuse", and any name not listed below) main colour x main
//              texture x vertex colour, lit by the ambient light and up to four directional lights
//              (Lambert)
//   unlit      ("Unlit...", "Sprites...", "Particles...") colour x texture x vertex colour
//   ui         ("UI/Default" and graphics without a material) the same, for UI vertices; glyphs
//              (marked in the vertex) take their coverage from the font atlas on unit 1
//   ui dimmed  ("UI/Dimmed", or a shader name containing "Dim") the ui shader, greyed and darkened
//
// Material values are given to the program by property name: a uniform of the same name ("_Color",
// "_MainTex", "Time", ...) gets the material's value, or the global value of that name.

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/gl/GL.h"

namespace Engine::GLBackend {

enum class ProgramKind { Lit, Unlit, UI, UIDimmed, Count };

// The uniform block every program reads its view and lights from (std140), one per view.
constexpr GLuint kFrameBlockBinding = 0;
struct FrameBlock {
    float viewProj[16];
    float ambient[4];
    float lightDir[4][4];
    float lightColor[4][4];
    int lightCount[4];
};
static_assert(sizeof(FrameBlock) == 224, "the std140 layout of the Frame block");

struct Program {
    GLuint id = 0;
    GLint model = -1, normalMatrix = -1;
    GLint color = -1, mainTex = -1, fontAtlas = -1;
    // Property id -> uniform location (-1 when the program does not read it), filled on first use.
    std::unordered_map<int, GLint> byProperty;
    GLint Uniform(int propertyId);
};

class ShaderLibrary {
public:
    // Compiles every program; false with `error` when the driver refuses one.
    bool Build(std::string* error);
    void Release();
    Program& Get(ProgramKind kind) { return m_Programs[static_cast<int>(kind)]; }
    static ProgramKind KindFor(std::string_view shaderName, bool ui);

private:
    Program m_Programs[static_cast<int>(ProgramKind::Count)];
};

}  // namespace Engine::GLBackend
