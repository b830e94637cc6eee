// Index
//   --- Frame state ---          shared buffers and per-frame lists
//   --- Scene (per camera) ---   clear, opaque meshes, transparent meshes, sprites, particles
//   --- UI ---                   graphic collection in draw order, geometry, clipped runs
//   --- Renderer ---             the public class

#include "platform/render/gl/GLRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/camera/Camera.h"
#include "platform/core/Time.h"
#include "platform/render/RenderCounters.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/gl/GLResources.h"
#include "platform/render/gl/GLShaders.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasUpdate.h"
#include "platform/ui/DrawOrder.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLayout.h"

namespace Engine {

using namespace GLBackend;

namespace {

// Materials with a renderQueue of 2500 or more are drawn as transparent: blended, without depth
// writes, back to front after the opaque ones.
constexpr int kTransparentQueue = 2500;
// FillBlock fills up to this many slots of lightDir and lightColor, so neither array in the
// uniform block may be shorter.
constexpr int kMaxLights = 4;
// Sizes the mask arrays of a clip and also the room of 4 * 6 = 24 vertices that Render leaves at
// the end of the stream for ApplyClip.
constexpr int kMaxMasks = 4;

// Scales just the alpha; the colour channels stay as they are, which is what the GL_SRC_ALPHA
// blend set in Render expects.
Color Premultiplied(Color c, float alpha) { return Color{c.r, c.g, c.b, c.a * alpha}; }

}  // namespace

// --- Frame state ---

namespace {

// Marks a binding as not known. Zero would not do, since 0 is a real binding in GL (nothing bound)
// and a request for it would then be skipped.
constexpr GLuint kUnknown = ~0u;
// Sub-meshes up to this many indices are batched (put into world space on the CPU each drawn frame).
constexpr size_t kBatchIndices = 1536;
// Screen quads beyond this many are drawn in their order without being regrouped.
constexpr size_t kMaxRegrouped = 1024;

// The values index both kCapabilityNames and GLState::caps, so the names must keep this order;
// kCapabilities comes last and gives the array size.
enum Capability { kBlend, kDepthTest, kCullFace, kScissorTest, kStencilTest, kCapabilities };
constexpr GLenum kCapabilityNames[kCapabilities] = {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST,
                                                    GL_STENCIL_TEST};

// The GL state the renderer last set, so that what is already set is not set again; every call
// that reaches GL is counted.
struct GLState {
    // Must point at the frame's counters before a setter changes something, since the setters
    // count through it without a check.
    GLFrameStats* stats = nullptr;
    GLuint program = kUnknown, vao = kUnknown, arrayBuffer = kUnknown;
    std::array<GLuint, 2> textures{kUnknown, kUnknown};
    int unit = -1;
    // -1 is not known, 0 off and 1 on; depthMask uses the same values.
    std::array<int, kCapabilities> caps{};
    int depthMask = -1;
    glm::ivec4 scissor{-1}, viewport{-1};
    GLintptr frameBlock = -1;
    size_t uploads = 0;

    // Other code may change the GL state between frames, so Render calls this before its first
    // cached call: with the cache at unknown, the first request for a state reaches GL again.
    void Forget() {
        program = vao = arrayBuffer = kUnknown;
        textures = {kUnknown, kUnknown};
        unit = -1;
        caps.fill(-1);
        depthMask = -1;
        scissor = viewport = glm::ivec4(-1);
        frameBlock = -1;
    }
    // An upload binds textures and buffers of its own.
    void Sync(size_t resourceUploads) {
        // Equal counts mean nothing was uploaded since the last look, so the cached bindings still
        // hold. Otherwise the bindings an upload touches become unknown, while program,
        // capabilities and viewport are kept.
        if (resourceUploads == uploads) return;
        uploads = resourceUploads;
        vao = arrayBuffer = kUnknown;
        textures = {kUnknown, kUnknown};
        unit = -1;
    }
    void Program(GLuint id) {
        if (program == id) return;
        glUseProgram(id);
        program = id;
        ++stats->stateChanges;
        ++stats->programSwitches;
    }
    void VertexArray(GLuint id) {
        if (vao == id) return;
        glBindVertexArray(id);
        vao = id;
        ++stats->stateChanges;
    }
    void ArrayBuffer(GLuint id) {
        if (arrayBuffer == id) return;
        glBindBuffer(GL_ARRAY_BUFFER, id);
        arrayBuffer = id;
        ++stats->stateChanges;
    }
    // glBindTexture works on the active unit, so the unit is switched first. If the texture is
    // already bound to unit u, the method returns before that and the active unit stays where it
    // was.
    void Texture(int u, GLuint id) {
        if (textures[static_cast<size_t>(u)] == id) return;
        if (unit != u) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u));
            unit = u;
            ++stats->stateChanges;
        }
        glBindTexture(GL_TEXTURE_2D, id);
        textures[static_cast<size_t>(u)] = id;
        ++stats->stateChanges;
    }
    void Set(Capability cap, bool on) {
        int& known = caps[static_cast<size_t>(cap)];
        if (known == (on ? 1 : 0)) return;
        if (on) glEnable(kCapabilityNames[cap]);
        else glDisable(kCapabilityNames[cap]);
        known = on ? 1 : 0;
        ++stats->stateChanges;
    }
    void DepthMask(bool on) {
        if (depthMask == (on ? 1 : 0)) return;
        glDepthMask(on ? GL_TRUE : GL_FALSE);
        depthMask = on ? 1 : 0;
        ++stats->stateChanges;
    }
    // x, y, width, height
    void Scissor(glm::ivec4 r) {
        if (scissor == r) return;
        glScissor(r.x, r.y, r.z, r.w);
        scissor = r;
        ++stats->stateChanges;
    }
    void Viewport(glm::ivec4 r) {
        if (viewport == r) return;
        glViewport(r.x, r.y, r.z, r.w);
        viewport = r;
        ++stats->stateChanges;
    }
    // The offset alone identifies the binding, because the callers pass the one frameUbo, with a
    // block for each camera and one for the screen. A second buffer would need its id compared
    // too.
    void FrameBlock(GLuint buffer, GLintptr offset) {
        if (frameBlock == offset) return;
        glBindBufferRange(GL_UNIFORM_BUFFER, kFrameBlockBinding, buffer, offset,
                          static_cast<GLsizeiptr>(sizeof(GLBackend::FrameBlock)));
        frameBlock = offset;
        ++stats->stateChanges;
    }
};

}  // namespace

// Working state behind the public class. Render first builds the lists (PrepareCamera for a
// camera, CollectUI and BuildUI for the screen) and compares their Fingerprint with the last one.
// If the frame is to be drawn, it then lays out the vertices and uniform blocks, uploads them with
// UploadFrame and issues the draws. The lists are cleared rather than freed, so their capacity
// serves the next frame.
struct GLRenderer::Detail {
    ShaderLibrary shaders;
    GLResources resources;
    GLState gl;
    GLuint streamVao = 0, streamVbo = 0, frameUbo = 0;
    // Sizes of the two GL buffers in bytes; UploadFrame grows them and does not shrink them.
    size_t streamCapacity = 0, uboCapacity = 0;
    // Offsets given to glBindBufferRange must be multiples of this; Initialise replaces the 256
    // with the driver's value.
    GLint uboAlignment = 256;

    // One sub-mesh of a mesh renderer as one camera sees it.
    struct MeshItem {
        MeshRenderer* renderer;
        // Shared ownership keeps the mesh alive while the list holds it, even if the filter is
        // given another one.
        std::shared_ptr<Mesh> mesh;
        glm::mat4 model;
        int submesh;
        ProgramKind program;
        GLuint texture;
        Color color;
        float distance;
        bool transparent;
        // True when the vertices go into the frame's shared stream, false when the item is drawn
        // from its own GPU buffers.
        bool batched;
        // Place in listing order. As the last tie-break of the sort it gives items of equal
        // distance a fixed order.
        size_t index;
    };
    // A draw of the mesh pass: a batch (a range of the frame's stream) or one item from its own buffers.
    struct MeshOp {
        // For a batch this is its first item; the items joined to it share its program, texture
        // and transparency.
        size_t item;
        GLsizei first = 0, count = 0;
        bool batched = false;
    };
    // first counts vertices from the start of the camera's own part of the stream; DrawStream adds
    // streamBase.
    struct StreamDraw { GLsizei first, count; GLuint texture; int sortingOrder; float distance; size_t index = 0; };
    std::vector<MeshItem> meshes;
    std::vector<StreamDraw> streamDraws;
    std::vector<Vertex> stream, streamScratch;
    std::vector<const Camera*> cameras;

    // UI lists, reused each frame.
    struct UIItem {
        Graphic* graphic;
        const Canvas* root;
        int order;
        size_t path;  // index into paths
    };
    struct Clip {
        bool scissor = false;
        // Left, bottom, right, top in target pixels, not the width and height that
        // GLState::Scissor takes; ApplyClip converts.
        glm::ivec4 rect{0};
        int maskCount = 0;
        // Outermost mask first; entries from maskCount on are not used or compared.
        std::array<const Graphic*, kMaxMasks> masks{};
        bool operator==(const Clip& o) const {
            // The rectangle matters just when scissor is on, so two clips without it are equal
            // whatever rect holds.
            return scissor == o.scissor && (!scissor || rect == o.rect) && maskCount == o.maskCount &&
                   std::equal(masks.begin(), masks.begin() + maskCount, o.masks.begin());
        }
    };
    // Texture 0 and atlas 0 are "any": a run of glyphs takes any image texture, a run of images any atlas.
    struct UIRun {
        GLsizei first = 0, count = 0;
        GLuint texture = 0, atlas = 0;
        ProgramKind program = ProgramKind::UI;
        Clip clip;
    };
    // The quads of one graphic, before the runs are made.
    struct Segment {
        GLsizei first = 0, count = 0;
        GLuint texture = 0, atlas = 0;
        ProgramKind program = ProgramKind::UI;
        size_t clip = 0;  // index into clips
        // Bounds after the transform, grown by PushTriangle; MakeRuns tests them for overlap.
        glm::vec2 lo{0.0f}, hi{0.0f};
        int depth = 0;
        size_t index = 0;
    };
    std::vector<UIItem> items;
    std::vector<std::vector<int>> paths;
    // How many entries of paths are in use; the vectors beyond stay allocated for later frames.
    size_t pathsUsed = 0;
    std::vector<Vertex> ui, uiScratch;
    std::vector<UIRun> runs;
    std::vector<Segment> segments;
    std::vector<Clip> clips;
    TextLayoutResult layout;

    // What one camera draws, built before anything is drawn (so an unchanged frame can be skipped).
    struct CameraFrame {
        const Camera* camera = nullptr;
        glm::ivec4 px{0};
        GLbitfield clear = 0;
        Color background{0.0f};
        glm::mat4 viewProj{1.0f};
        std::vector<MeshItem> meshes;
        std::vector<MeshOp> meshOps;
        std::vector<Vertex> stream;
        std::vector<StreamDraw> streamDraws;
        std::vector<Vertex> ui;
        std::vector<UIRun> runs;
        // Where its parts start in the frame's stream, and its uniform block.
        GLint meshBase = 0, streamBase = 0, uiBase = 0;
        GLintptr block = 0;
    };
    std::vector<CameraFrame> frames;
    // Entries of frames beyond this are left from frames with more cameras and must not be read.
    size_t framesUsed = 0;
    std::vector<Vertex> screenUi;
    std::vector<UIRun> screenRuns;
    glm::mat4 screenProj{1.0f};
    // Vertex positions in the frame's stream: the start of the screen UI and of the room for mask
    // quads.
    GLint screenBase = 0, maskBase = 0;
    GLintptr screenBlock = 0;
    // The whole frame's vertices (batched meshes, sprites and particles, UI) and uniform blocks.
    std::vector<Vertex> all;
    std::vector<unsigned char> blocks;

    // Per program, the model matrix (whose renderer; none: identity) and colour last given to it.
    struct ProgramUniforms {
        bool modelKnown = false;
        const MeshRenderer* modelOf = nullptr;
        bool colorKnown = false;
        Color color{1, 1, 1, 1};
    };
    std::array<ProgramUniforms, static_cast<size_t>(ProgramKind::Count)> uniforms{};

    GLFrameStats* stats = nullptr;
    // The size drawn at, after the render scale, which can be smaller than the target.
    int width = 1, height = 1;

    void UploadFrame();
    void PrepareCamera(const Camera& camera, CameraFrame& frame);
    void BuildMeshOps(CameraFrame& frame);
    void DrawCamera(CameraFrame& frame);
    uint64_t Fingerprint(int targetWidth, int targetHeight);
    void FillBlock(GLintptr offset, const glm::mat4& viewProj);
    void UseMeshProgram(ProgramKind kind, const MeshRenderer* modelOf, const glm::mat4& model, const Color& color);
    void CollectStream(const Camera& camera);
    void DrawStream(const CameraFrame& frame);

    void CollectUI(bool worldSpace, const Camera* camera);
    void BuildUI(bool screenSpace);
    void MakeRuns(bool regroup);
    void DrawUI(const std::vector<UIRun>& uiRuns, GLint base, GLintptr block);
    void AddGraphic(const UIItem& item, bool screenSpace);
    void PushQuad(const glm::mat4& m, glm::vec2 a, glm::vec2 b, glm::vec2 uvA, glm::vec2 uvB, Color c, float glyph = 0.0f);
    void PushTriangle(const glm::mat4& m, glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 t0, glm::vec2 t1,
                      glm::vec2 t2, Color c, float glyph = 0.0f);
    void BeginSegment(GLuint texture, GLuint atlas, ProgramKind program, const Clip& clip);
    Clip ClipOf(const Graphic& g, bool screenSpace) const;
    void ApplyClip(const Clip& clip, GLintptr block);
};

// Sends the vertices and uniform blocks of the whole frame before the first draw. Growing at least
// doubles a buffer, so a slowly rising vertex count does not reallocate again and again: from 1000
// bytes a need of 1200 gives 2000, a need of 3000 gives 3000.
void GLRenderer::Detail::UploadFrame() {
    gl.VertexArray(streamVao);
    gl.ArrayBuffer(streamVbo);
    const size_t bytes = all.size() * sizeof(Vertex);
    if (bytes > streamCapacity) {
        streamCapacity = std::max(bytes, streamCapacity * 2);
        // A null pointer allocates storage without filling it; the data follow in glBufferSubData.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), all.data());
    glBindBuffer(GL_UNIFORM_BUFFER, frameUbo);
    if (blocks.size() > uboCapacity) {
        uboCapacity = std::max(blocks.size(), uboCapacity * 2);
        glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(uboCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (!blocks.empty()) glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(blocks.size()), blocks.data());
    stats->stateChanges += 2;
}

// --- Scene (per camera) ---

void GLRenderer::Detail::FillBlock(GLintptr offset, const glm::mat4& viewProj) {
    FrameBlock block{};
    std::memcpy(block.viewProj, glm::value_ptr(viewProj), sizeof block.viewProj);
    const Color ambient = RenderSettings::ambientLight();
    const float intensity = RenderSettings::ambientIntensity();
    block.ambient[0] = ambient.r * intensity;
    block.ambient[1] = ambient.g * intensity;
    block.ambient[2] = ambient.b * intensity;
    block.ambient[3] = 1.0f;
    int count = 0;
    for (const Light* light : Light::Registered()) {
        // The first four enabled directional lights, in the order Registered lists them, are used;
        // further ones are ignored.
        if (count == kMaxLights) break;
        if (!light->IsActiveAndEnabled() || light->type != LightType::Directional) continue;
        const glm::vec3 d = glm::normalize(light->Direction());
        float* dir = block.lightDir[count];
        dir[0] = d.x;
        dir[1] = d.y;
        dir[2] = d.z;
        float* color = block.lightColor[count];
        color[0] = light->color.r * light->intensity;
        color[1] = light->color.g * light->intensity;
        color[2] = light->color.b * light->intensity;
        color[3] = 1.0f;
        ++count;
    }
    block.lightCount[0] = count;
    // offset must leave room for a whole FrameBlock inside blocks; Render sizes the vector before
    // the first call.
    std::memcpy(blocks.data() + offset, &block, sizeof block);
}

// Selects the mesh program and sends it just the uniforms that differ from what it last got. The
// model matrix is recognised by the renderer's address and not compared, which relies on a
// renderer having one matrix per frame. A null address stands for the identity.
void GLRenderer::Detail::UseMeshProgram(ProgramKind kind, const MeshRenderer* modelOf, const glm::mat4& model,
                                        const Color& color) {
    Program& p = shaders.Get(kind);
    gl.Program(p.id);
    ProgramUniforms& u = uniforms[static_cast<size_t>(kind)];
    if (!u.modelKnown || u.modelOf != modelOf) {
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
        ++stats->uniformCalls;
        // A location below 0 means the program has no such uniform, so the inverse need not be
        // computed.
        if (p.normalMatrix >= 0) {
            // The inverse transpose keeps normals perpendicular to their surfaces under uneven
            // scale; the model matrix itself would tilt them.
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
            glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
            ++stats->uniformCalls;
        }
        u.modelKnown = true;
        u.modelOf = modelOf;
    }
    if (!u.colorKnown || !(u.color == color)) {
        glUniform4f(p.color, color.r, color.g, color.b, color.a);
        ++stats->uniformCalls;
        u.colorKnown = true;
        u.color = color;
    }
}

// The mesh pass's draws; batched sub-meshes are put into world space at the end of the frame's stream.
void GLRenderer::Detail::BuildMeshOps(CameraFrame& frame) {
    frame.meshOps.clear();
    frame.meshBase = static_cast<GLint>(all.size());
    for (size_t i = 0; i < frame.meshes.size(); ++i) {
        const MeshItem& item = frame.meshes[i];
        if (!item.batched) {
            frame.meshOps.push_back({i, 0, 0, false});
            continue;
        }
        // Counted from this camera's part: with meshBase 900 and 960 vertices in the stream, first
        // is 60. DrawCamera adds the base back.
        const GLsizei first = static_cast<GLsizei>(all.size()) - frame.meshBase;
        const Mesh& mesh = *item.mesh;
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
        // A stream shorter than the vertex list counts as absent, so the loop does not read past
        // its end. The fallbacks are a normal along -z, uv 0 and the item's colour alone.
        const bool hasNormals = mesh.normals.size() >= mesh.vertices.size();
        const bool hasUV = mesh.uv.size() >= mesh.vertices.size();
        const bool hasColors = mesh.colors.size() >= mesh.vertices.size();
        // Indices are expanded into plain vertices, so a batch needs no index buffer.
        // PrepareCamera has checked that the indices of batched items lie inside mesh.vertices.
        for (int index : mesh.GetTriangles(item.submesh)) {
            const size_t v = static_cast<size_t>(index);
            const glm::vec4 p = item.model * glm::vec4(mesh.vertices[v], 1.0f);
            const glm::vec3 n = normalMatrix * (hasNormals ? mesh.normals[v] : glm::vec3(0, 0, -1));
            const glm::vec2 uv = hasUV ? mesh.uv[v] : glm::vec2(0.0f);
            // The material colour is baked into the vertices, which is why a batch is drawn with
            // white and may mix colours.
            const Color c = hasColors ? mesh.colors[v] * item.color : item.color;
            all.push_back({p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
        }
        const GLsizei count = static_cast<GLsizei>(all.size()) - frame.meshBase - first;
        if (!frame.meshOps.empty()) {
            MeshOp& last = frame.meshOps.back();
            const MeshItem& lastItem = frame.meshes[last.item];
            // Neighbours join when program, texture and transparency match and their vertices
            // touch. The items are already sorted, so joining does not change the drawing order:
            // 36 vertices from 0 and 24 from 36 become one draw of 60.
            if (last.batched && lastItem.program == item.program && lastItem.texture == item.texture &&
                lastItem.transparent == item.transparent && last.first + last.count == first) {
                last.count += count;
                continue;
            }
        }
        frame.meshOps.push_back({i, first, count, true});
    }
}

// Turns the sprites, trails and particle systems this camera sees into world-space triangles, with
// one StreamDraw per object, then sorts the draws and rewrites the vertices in that order. The
// results are left in stream and streamDraws, which PrepareCamera swaps into the frame.
void GLRenderer::Detail::CollectStream(const Camera& camera) {
    stream.clear();
    streamDraws.clear();
    const glm::vec3 eye = camera.Position();
    const glm::quat rotation = camera.Rotation();
    for (Renderer* r : Renderer::Registered()) {
        auto* sprite = dynamic_cast<SpriteRenderer*>(r);
        if (!sprite || !sprite->IsActiveAndEnabled() || !sprite->sprite) continue;
        if (!camera.Sees(sprite->GetGameObject()->GetLayer())) continue;
        const Sprite& s = *sprite->sprite;
        const glm::vec2 extent = sprite->drawMode == SpriteDrawMode::Simple ? s.worldSize() : sprite->size;
        glm::vec2 pivot = s.pivot;
        // The pivot is a fraction of the extent and lands on the local origin: a width of 2 with
        // pivot 0.25 runs from -0.5 to 1.5.
        const glm::vec2 lo = -pivot * extent, hi = (glm::vec2(1.0f) - pivot) * extent;
        glm::vec2 uvLo(0.0f), uvHi(1.0f);
        if (s.texture && s.texture->width > 0 && s.texture->height > 0) {
            const glm::vec2 size(static_cast<float>(s.texture->width), static_cast<float>(s.texture->height));
            // Texture rows run from the top; sprite rectangles count from the bottom.
            uvLo = {s.rect.x / size.x, s.rect.y / size.y};
            uvHi = {(s.rect.x + s.rect.width) / size.x, (s.rect.y + s.rect.height) / size.y};
        }
        // Flipping swaps texture coordinates and leaves the corners alone, so the sprite stays in
        // place even when its pivot is off centre.
        if (sprite->flipX) std::swap(uvLo.x, uvHi.x);
        if (sprite->flipY) std::swap(uvLo.y, uvHi.y);
        const glm::mat4 m = sprite->GetTransform()->LocalToWorldMatrix();
        Color c = sprite->color;
        if (const auto& mat = sprite->sharedMaterial(); mat && mat->HasProperty("_Color")) c = c * mat->color();
        const GLsizei first = static_cast<GLsizei>(stream.size());
        const glm::vec2 corners[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
        const glm::vec2 uvs[4] = {{uvLo.x, 1 - uvLo.y}, {uvLo.x, 1 - uvHi.y}, {uvHi.x, 1 - uvHi.y}, {uvHi.x, 1 - uvLo.y}};
        // Corners go bottom-left, top-left, top-right, bottom-right; the six indices make two
        // triangles sharing the diagonal from 0 to 2.
        for (int k : {0, 1, 2, 0, 2, 3}) {
            const glm::vec4 w = m * glm::vec4(corners[k], 0.0f, 1.0f);
            stream.push_back({w.x, w.y, w.z, 0, 0, -1, uvs[k].x, uvs[k].y, c.r, c.g, c.b, c.a});
        }
        const GLuint texture = s.texture ? resources.TextureFor(s.texture) : resources.White();
        // One distance per object, measured from its origin, decides the order.
        const float distance = glm::length(glm::vec3(m[3]) - eye);
        streamDraws.push_back({first, 6, texture, sprite->sortingOrder, distance});
    }
    const glm::vec3 right = rotation * glm::vec3(1, 0, 0), up = rotation * glm::vec3(0, 1, 0);
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    for (Renderer* r : Renderer::Registered()) {
        auto* trail = dynamic_cast<TrailRenderer*>(r);
        if (!trail || !trail->IsActiveAndEnabled() || trail->positionCount() < 2) continue;
        if (!camera.Sees(trail->GetGameObject()->GetLayer())) continue;
        // A strip facing the camera: each segment widened across its direction.
        const GLsizei first = static_cast<GLsizei>(stream.size());
        const int n = trail->positionCount();
        for (int i = 0; i + 1 < n; ++i) {
            const glm::vec3 a = trail->GetPosition(i), b = trail->GetPosition(i + 1);
            // Perpendicular to both the segment and the view direction, so the strip shows its
            // width to the camera. A segment running straight along the view gives a product near
            // zero, which cannot be normalised; the camera's right is used then.
            glm::vec3 across = glm::cross(b - a, forward);
            const float len = glm::length(across);
            across = len > 1e-6f ? across / len : right;
            // Points come oldest first: with three points, ta and tb are 1 and 0.5 on the first
            // segment, 0.5 and 0 on the second. At least two points are ensured above, so n - 1 is
            // not zero.
            const float ta = 1.0f - static_cast<float>(i) / static_cast<float>(n - 1);  // 1 at the oldest
            const float tb = 1.0f - static_cast<float>(i + 1) / static_cast<float>(n - 1);
            const float wa = glm::mix(trail->startWidth, trail->endWidth, ta) * 0.5f;
            const float wb = glm::mix(trail->startWidth, trail->endWidth, tb) * 0.5f;
            const Color ca = glm::mix(trail->startColor, trail->endColor, ta);
            const Color cb = glm::mix(trail->startColor, trail->endColor, tb);
            const glm::vec3 quad[4] = {a - across * wa, a + across * wa, b + across * wb, b - across * wb};
            const Color colors[4] = {ca, ca, cb, cb};
            for (int k : {0, 1, 2, 0, 2, 3})
                stream.push_back({quad[k].x, quad[k].y, quad[k].z, 0, 0, -1, 0, 0, colors[k].r, colors[k].g, colors[k].b,
                                  colors[k].a});
        }
        Color tint{1, 1, 1, 1};
        if (const auto& mat = trail->sharedMaterial(); mat && mat->HasProperty("_Color")) tint = mat->color();
        // The tint goes onto the vertices added since first, which belong to this trail alone.
        for (size_t v = static_cast<size_t>(first); v < stream.size(); ++v) {
            stream[v].r *= tint.r;
            stream[v].g *= tint.g;
            stream[v].b *= tint.b;
            stream[v].a *= tint.a;
        }
        const float distance = glm::length(trail->GetTransform()->GetPosition() - eye);
        streamDraws.push_back({first, static_cast<GLsizei>(stream.size()) - first, resources.White(), trail->sortingOrder,
                               distance});
    }
    for (ParticleSystem* system : ParticleSystem::Registered()) {
        if (!system->IsActiveAndEnabled() || system->particleCount() == 0) continue;
        if (!camera.Sees(system->GetGameObject()->GetLayer())) continue;
        const GLsizei first = static_cast<GLsizei>(stream.size());
        for (const Particle& p : system->particles()) {
            const float half = p.startSize * 0.5f;
            // Share of life left, used to fade the alpha out: 0.5 of 2 seconds gives 0.25. A start
            // lifetime of 0 would divide by zero and counts as full.
            const float life = p.startLifetime > 0.0f ? std::clamp(p.remainingLifetime / p.startLifetime, 0.0f, 1.0f) : 1.0f;
            const Color c = Premultiplied(p.startColor, life);
            // Particles are squares in the camera's plane, built from its right and up vectors, so
            // the same system gets different vertices for each camera.
            const glm::vec3 corners[4] = {p.position + (-right - up) * half, p.position + (-right + up) * half,
                                          p.position + (right + up) * half, p.position + (right - up) * half};
            const glm::vec2 uvs[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
            for (int k : {0, 1, 2, 0, 2, 3})
                stream.push_back({corners[k].x, corners[k].y, corners[k].z, 0, 0, -1, uvs[k].x, uvs[k].y, c.r, c.g, c.b, c.a});
        }
        const float distance = glm::length(system->GetTransform()->GetPosition() - eye);
        // Particle systems sort with order 0, so among sprites and trails of order 0 their
        // distance decides.
        streamDraws.push_back({first, static_cast<GLsizei>(stream.size()) - first, resources.White(), 0, distance});
    }
    // Sorting order first, then back to front, then the order they were listed in.
    for (size_t i = 0; i < streamDraws.size(); ++i) streamDraws[i].index = i;
    std::sort(streamDraws.begin(), streamDraws.end(), [](const StreamDraw& a, const StreamDraw& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.index < b.index;
    });
    // The vertices in drawing order, so that neighbours of one texture are one draw.
    streamScratch.clear();
    size_t kept = 0;
    for (size_t i = 0; i < streamDraws.size(); ++i) {
        // A copy, because the loop writes kept draws back into the same vector. kept does not pass
        // i, so entries still to be read are not overwritten.
        StreamDraw d = streamDraws[i];
        const GLsizei first = static_cast<GLsizei>(streamScratch.size());
        streamScratch.insert(streamScratch.end(), stream.begin() + d.first, stream.begin() + d.first + d.count);
        // Just neighbours in the sorted order merge: textures 5, 5, 7, 5 give three draws, since
        // moving the last one forward could change what covers what.
        if (kept && streamDraws[kept - 1].texture == d.texture) {
            streamDraws[kept - 1].count += d.count;
            continue;
        }
        d.first = first;
        streamDraws[kept++] = d;
    }
    streamDraws.resize(kept);
    std::swap(stream, streamScratch);
}

void GLRenderer::Detail::DrawStream(const CameraFrame& frame) {
    if (frame.streamDraws.empty()) return;
    gl.VertexArray(streamVao);
    // The stream's vertices are already in world space and carry their colours, hence the identity
    // matrix and white.
    UseMeshProgram(ProgramKind::Unlit, nullptr, glm::mat4(1.0f), Color{1, 1, 1, 1});
    for (const StreamDraw& d : frame.streamDraws) {
        gl.Texture(0, d.texture);
        glDrawArrays(GL_TRIANGLES, frame.streamBase + d.first, d.count);
        ++stats->drawCalls;
        stats->triangles += d.count / 3;
    }
}

// Gathers what one camera draws without issuing a draw call, so that Render can still decide to
// skip the frame. The lists it fills hold vertices relative to this camera's part; the bases are
// set later in Render.
void GLRenderer::Detail::PrepareCamera(const Camera& camera, CameraFrame& frame) {
    frame.camera = &camera;
    frame.px = camera.PixelRect(width, height);
    frame.meshes.clear();
    frame.meshOps.clear();
    frame.stream.clear();
    frame.streamDraws.clear();
    frame.ui.clear();
    frame.runs.clear();
    // A camera without area keeps empty lists, and DrawCamera tests the same rectangle before it
    // draws.
    if (frame.px.z <= 0 || frame.px.w <= 0) return;
    frame.clear = 0;
    // Skybox is cleared like a solid colour. With flags other than the three tested here nothing
    // is cleared, and the camera draws over what the earlier ones left.
    if (camera.clearFlags == CameraClearFlags::SolidColor || camera.clearFlags == CameraClearFlags::Skybox) {
        frame.clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else if (camera.clearFlags == CameraClearFlags::Depth) {
        frame.clear = GL_DEPTH_BUFFER_BIT;
    }
    frame.background = camera.backgroundColor;
    frame.viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const glm::vec3 eye = camera.Position();
    // The lists are built in the frame's own buffers (swapped in and out, so each keeps its capacity).
    std::swap(frame.meshes, meshes);
    meshes.clear();
    for (Renderer* r : Renderer::Registered()) {
        auto* renderer = dynamic_cast<MeshRenderer*>(r);
        if (!renderer || !renderer->IsActiveAndEnabled()) continue;
        if (!camera.Sees(renderer->GetGameObject()->GetLayer())) continue;
        const MeshFilter* filter = renderer->GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh) continue;
        const Mesh& mesh = *filter->sharedMesh;
        const glm::mat4 model = renderer->GetTransform()->LocalToWorldMatrix();
        const float distance = glm::length(glm::vec3(model[3]) - eye);
        const auto& slots = renderer->m_Materials;
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            const std::vector<int>& triangles = mesh.GetTriangles(s);
            if (triangles.empty()) continue;
            // Vertex streams written directly may have shrunk under the triangles: such a sub-mesh is left
            // to the GPU copy.
            const bool batched = triangles.size() <= kBatchIndices &&
                                 std::all_of(triangles.begin(), triangles.end(), [&mesh](int i) {
                                     return i >= 0 && static_cast<size_t>(i) < mesh.vertices.size();
                                 });
            // A mesh with more sub-meshes than material slots uses the last slot for the rest:
            // with two slots, sub-mesh 4 takes slot 1. No slots, or an empty one, gives the
            // Standard shader, the white texture, a white colour and opaque drawing.
            const Material* material = slots.empty() ? nullptr : slots[std::min(static_cast<size_t>(s), slots.size() - 1)].get();
            const std::string_view shaderName =
                material && material->shader() ? std::string_view(material->shader()->name) : std::string_view("Standard");
            const std::shared_ptr<Texture2D> mainTexture = material ? material->mainTexture() : nullptr;
            meshes.push_back({renderer, filter->sharedMesh, model, s, ShaderLibrary::KindFor(shaderName, false),
                              mainTexture ? resources.TextureFor(mainTexture) : resources.White(),
                              material && material->HasProperty("_Color") ? material->color() : Color{1, 1, 1, 1},
                              distance, material && material->renderQueue >= kTransparentQueue, batched,
                              meshes.size()});
        }
    }
    // Opaque by shader and texture (batches), then front to back; transparent back to front. Ties keep
    // the enabling order. (Sorts with an explicit tie-break: a stable sort would allocate every frame.)
    std::sort(meshes.begin(), meshes.end(), [](const MeshItem& a, const MeshItem& b) {
        if (a.transparent != b.transparent) return !a.transparent;
        if (!a.transparent) {
            if (a.program != b.program) return a.program < b.program;
            if (a.texture != b.texture) return a.texture < b.texture;
            // Batched items come first within a program and texture, so that items drawn from
            // their own buffers do not split the batch.
            if (a.batched != b.batched) return a.batched;
        }
        if (a.distance != b.distance) return a.transparent ? a.distance > b.distance : a.distance < b.distance;
        return a.index < b.index;
    });
    std::swap(frame.meshes, meshes);

    std::swap(frame.stream, stream);
    std::swap(frame.streamDraws, streamDraws);
    CollectStream(camera);
    std::swap(frame.stream, stream);
    std::swap(frame.streamDraws, streamDraws);

    // World-space canvases on this camera's layers, depth-tested against the scene.
    CollectUI(true, &camera);
    std::swap(frame.ui, ui);
    std::swap(frame.runs, runs);
    ui.clear();
    runs.clear();
    // World canvases get no scissor from rectangle masks, and their segments are not regrouped.
    if (!items.empty()) BuildUI(false);
    std::swap(frame.ui, ui);
    std::swap(frame.runs, runs);
}

// Draws one prepared camera into its rectangle: meshes, then the stream, then world canvases. The
// order matters because the opaque meshes fill the depth buffer, and the later parts are tested
// against it without writing to it.
void GLRenderer::Detail::DrawCamera(CameraFrame& frame) {
    const glm::ivec4 px = frame.px;
    if (px.z <= 0 || px.w <= 0) return;
    gl.Viewport(px);
    if (frame.clear) {
        // glClear ignores the viewport but obeys the scissor, so this confines the clear to the
        // camera's rectangle.
        gl.Set(kScissorTest, true);
        gl.Scissor(px);
        if (frame.clear & GL_COLOR_BUFFER_BIT) {
            glClearColor(frame.background.r, frame.background.g, frame.background.b, 1.0f);
            ++stats->stateChanges;
        }
        // GL clears depth only while depth writes are on, and an earlier camera leaves them off.
        gl.DepthMask(true);
        glClear(frame.clear);
    }
    gl.Set(kScissorTest, false);
    gl.FrameBlock(frameUbo, frame.block);

    gl.Set(kDepthTest, true);
    // Front faces wind clockwise as seen by the camera (the mesh builders' convention).
    gl.Set(kCullFace, true);
    gl.Set(kBlend, false);
    gl.DepthMask(true);
    for (const MeshOp& op : frame.meshOps) {
        const MeshItem& item = frame.meshes[op.item];
        // Transparent items are sorted behind the opaque ones, so blending stays on and depth
        // writes off from the first of them to the end of the loop.
        if (item.transparent) {
            gl.Set(kBlend, true);
            gl.DepthMask(false);
        }
        if (op.batched) {
            gl.VertexArray(streamVao);
            UseMeshProgram(item.program, nullptr, glm::mat4(1.0f), Color{1, 1, 1, 1});
            gl.Texture(0, item.texture);
            glDrawArrays(GL_TRIANGLES, frame.meshBase + op.first, op.count);
            stats->triangles += op.count / 3;
        } else {
            // MeshFor may upload, which binds buffers of its own; Sync then drops the cached
            // bindings before they are relied on.
            const GpuMesh& gpu = resources.MeshFor(item.mesh);
            gl.Sync(resources.Uploads());
            const auto& range = gpu.submeshes[static_cast<size_t>(item.submesh)];
            gl.VertexArray(gpu.vao);
            UseMeshProgram(item.program, item.renderer, item.model, item.color);
            gl.Texture(0, item.texture);
            // The last argument is a byte offset into the mesh's index buffer: first index 36
            // gives 36 * 4 = 144.
            glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(range.first) * sizeof(GLuint)));
            stats->triangles += range.count / 3;
        }
        ++stats->drawCalls;
    }
    // Counts sub-meshes, not draws; several batched ones can share a draw call.
    stats->meshes += static_cast<int>(frame.meshes.size());
    // Sprites, trails and UI quads can face away after a rotation or a negative scale, so both
    // sides are drawn. They blend and are tested for depth but do not write it.
    gl.Set(kCullFace, false);
    gl.Set(kBlend, true);
    gl.DepthMask(false);
    DrawStream(frame);
    DrawUI(frame.runs, frame.uiBase, frame.block);
}

// --- UI ---

void GLRenderer::Detail::CollectUI(bool worldSpace, const Camera* camera) {
    // items and paths serve both the world-space and the screen-space lists, so BuildUI has to
    // turn the result into vertices before the next call replaces it.
    items.clear();
    pathsUsed = 0;
    for (Graphic* g : CanvasUpdate::Graphics()) {
        if (!g->IsActiveAndEnabled() || !g->ExistingRectTransform()) continue;
        const Canvas* canvas = g->canvas();
        if (!canvas) continue;
        const Canvas* root = canvas->GetRootCanvas();
        if (!root) continue;
        const bool isWorld = root->GetRenderMode() == RenderMode::WorldSpace;
        if (isWorld != worldSpace) continue;
        // The layer of the root canvas decides what a camera sees, not the layer of the graphic
        // itself.
        if (isWorld && camera && !camera->Sees(root->GetGameObject()->GetLayer())) continue;
        if (!g->IsDrawn()) continue;
        // The mask's own picture is hidden here, but its shape still clips: ClipOf finds the
        // graphic on its way up from the children.
        if (auto* mask = g->GetComponent<Mask>(); mask && mask->IsEnabled() && !mask->m_ShowMaskGraphic) continue;
        // Growing paths may move its elements, which is why items hold an index into it and not a
        // pointer.
        if (pathsUsed == paths.size()) paths.emplace_back();
        DrawPath(g->GetGameObject(), paths[pathsUsed]);
        items.push_back({g, root, canvas->EffectiveSortingOrder(), pathsUsed});
        ++pathsUsed;
    }
    // The event system's order, bottom first (paths are unique per object; the listing order breaks
    // the tie between graphics of one object).
    std::sort(items.begin(), items.end(), [this](const UIItem& a, const UIItem& b) {
        // If b draws above a, then a comes first. When neither is above the other, the path index
        // decides, which follows the listing order.
        if (DrawsAbove(b.order, paths[b.path], a.order, paths[a.path])) return true;
        if (DrawsAbove(a.order, paths[a.path], b.order, paths[b.path])) return false;
        return a.path < b.path;
    });
}

// Collects what clips a graphic by walking up from its parent, so a mask on the graphic's own
// object does not clip the graphic itself. Rectangle masks are intersected into one pixel
// rectangle, for screen canvases alone; image masks are gathered for the stencil.
GLRenderer::Detail::Clip GLRenderer::Detail::ClipOf(const Graphic& g, bool screenSpace) const {
    Clip clip;
    // Canvas units to target pixels: with a screen 1920 wide drawn at 960, sx is 0.5. The lower
    // limit of 1 avoids dividing by zero.
    const float sx = static_cast<float>(width) / static_cast<float>(std::max(1, Screen::Width()));
    const float sy = static_cast<float>(height) / static_cast<float>(std::max(1, Screen::Height()));
    std::array<const Graphic*, kMaxMasks> found{};
    int count = 0;
    for (const Transform* t = g.GetTransform()->GetParent(); t; t = t->GetParent()) {
        const GameObject* o = t->GetGameObject();
        if (screenSpace) {
            if (const auto* rm = o->GetComponent<RectMask2D>(); rm && rm->IsEnabled()) {
                if (const auto* rect = o->GetComponent<RectTransform>()) {
                    const Rect r = rect->GetWorldRect().Normalized();
                    // Rounded outwards, so a pixel the mask covers in part is kept: with sx 0.5,
                    // edges at 25 and 75 become 12.5 and 37.5, hence 12 and 38.
                    glm::ivec4 px(static_cast<int>(std::floor(r.x * sx)), static_cast<int>(std::floor(r.y * sy)),
                                  static_cast<int>(std::ceil((r.x + r.width) * sx)),
                                  static_cast<int>(std::ceil((r.y + r.height) * sy)));
                    if (clip.scissor) {
                        // Intersection of nested masks. Masks that do not overlap give a right
                        // edge below the left one, or a top below the bottom; ApplyClip turns that
                        // into a size of 0, which hides the graphic.
                        px = glm::ivec4(std::max(px.x, clip.rect.x), std::max(px.y, clip.rect.y),
                                        std::min(px.z, clip.rect.z), std::min(px.w, clip.rect.w));
                    }
                    clip.scissor = true;
                    clip.rect = px;
                }
            }
        }
        // The walk goes outwards, so when more than four masks are nested the four innermost are
        // kept. A mask without an Image on its object has no shape to draw and takes up no place.
        if (const auto* m = o->GetComponent<Mask>(); m && m->IsEnabled() && count < kMaxMasks) {
            if (const auto* graphic = o->GetComponent<Image>()) found[static_cast<size_t>(count++)] = graphic;
        }
    }
    // Outermost mask first.
    clip.maskCount = count;
    // found runs from inner to outer and is reversed here: with three masks, masks[0] takes
    // found[2].
    for (int i = 0; i < count; ++i) clip.masks[static_cast<size_t>(i)] = found[static_cast<size_t>(count - 1 - i)];
    return clip;
}

// Opens a segment for the triangles that follow. It must come before PushTriangle and PushQuad,
// which add to segments.back().
void GLRenderer::Detail::BeginSegment(GLuint texture, GLuint atlas, ProgramKind program, const Clip& clip) {
    size_t clipIndex = clips.size();
    // Searched from the end, as neighbouring graphics are likely to share a clip. Equal clips get
    // one index, so MakeRuns can sort and compare by index.
    for (size_t i = clips.size(); i-- > 0;) {
        if (clips[i] == clip) {
            clipIndex = i;
            break;
        }
    }
    if (clipIndex == clips.size()) clips.push_back(clip);
    Segment segment;
    segment.first = static_cast<GLsizei>(ui.size());
    segment.texture = texture;
    segment.atlas = atlas;
    segment.program = program;
    segment.clip = clipIndex;
    // Inverted bounds: the first vertex replaces both corners, and a segment left empty overlaps
    // nothing in MakeRuns.
    segment.lo = glm::vec2(std::numeric_limits<float>::max());
    segment.hi = glm::vec2(std::numeric_limits<float>::lowest());
    segment.index = segments.size();
    segments.push_back(segment);
}

void GLRenderer::Detail::PushTriangle(const glm::mat4& m, glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 t0,
                                      glm::vec2 t1, glm::vec2 t2, Color c, float glyph) {
    const glm::vec2 ps[3] = {p0, p1, p2};
    const glm::vec2 ts[3] = {t0, t1, t2};
    Segment& segment = segments.back();
    for (int k = 0; k < 3; ++k) {
        const glm::vec4 w = m * glm::vec4(ps[k], 0.0f, 1.0f);
        // The glyph flag travels in the x slot of the normal: 1 for text, 0 for images. Being
        // stored per vertex, it lets both kinds sit in one run.
        ui.push_back({w.x, w.y, w.z, glyph, 0, -1, ts[k].x, ts[k].y, c.r, c.g, c.b, c.a});
        segment.lo = glm::min(segment.lo, glm::vec2(w));
        segment.hi = glm::max(segment.hi, glm::vec2(w));
    }
    segment.count += 3;
}

void GLRenderer::Detail::PushQuad(const glm::mat4& m, glm::vec2 a, glm::vec2 b, glm::vec2 uvA, glm::vec2 uvB, Color c,
                                  float glyph) {
    // a: bottom-left, b: top-right; uv v runs down the texture.
    PushTriangle(m, {a.x, a.y}, {a.x, b.y}, {b.x, b.y}, {uvA.x, uvA.y}, {uvA.x, uvB.y}, {uvB.x, uvB.y}, c, glyph);
    PushTriangle(m, {a.x, a.y}, {b.x, b.y}, {b.x, a.y}, {uvA.x, uvA.y}, {uvB.x, uvB.y}, {uvB.x, uvA.y}, c, glyph);
    ++stats->uiQuads;
}

namespace {

// Where a ray from the centre at `angle` (radians, 0 = up, clockwise) leaves the rectangle.
glm::vec2 EdgePoint(const Rect& r, float angle) {
    const glm::vec2 c(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    const glm::vec2 d(std::sin(angle), std::cos(angle));
    const float hx = r.width * 0.5f, hy = r.height * 0.5f;
    // t becomes the distance along d to the nearer edge. For a rectangle 4 wide and 2 high at 90
    // degrees, d is (1, 0) and t is 2, the middle of the right edge. A component near zero does
    // not reach its edge and is left out, which also avoids dividing by it.
    float t = 1e9f;
    if (std::abs(d.x) > 1e-6f) t = std::min(t, hx / std::abs(d.x));
    if (std::abs(d.y) > 1e-6f) t = std::min(t, hy / std::abs(d.y));
    return c + d * t;
}

}  // namespace

// Turns a graphic into triangles under a single segment: text as glyph quads, images according to
// their type. Graphics that are neither add nothing. BuildUI calls it in drawing order, and the
// segments keep that order until MakeRuns.
void GLRenderer::Detail::AddGraphic(const UIItem& item, bool screenSpace) {
    Graphic* g = item.graphic;
    const RectTransform* rt = g->ExistingRectTransform();
    const glm::mat4 m = rt->LocalToWorld();
    const Rect r = rt->GetRect();
    const Clip clip = ClipOf(*g, screenSpace);
    const std::string_view shaderName =
        g->m_Material && g->m_Material->shader() ? std::string_view(g->m_Material->shader()->name) : "UI/Default";
    const ProgramKind program = ShaderLibrary::KindFor(shaderName, true);
    Color color = g->m_Color;
    // EffectiveAlpha replaces the alpha of m_Color; a material colour, if there is one, multiplies
    // the result.
    color.a = g->EffectiveAlpha();
    if (g->m_Material && g->m_Material->HasProperty("_Color")) color = color * g->m_Material->color();

    if (auto* text = dynamic_cast<TextGraphic*>(g)) {
        const Font* font = text->EffectiveFont();
        // Returns before BeginSegment, so empty text leaves no segment behind.
        if (!font || text->m_Text.empty()) return;
        TextLayoutInput input = text->LayoutInput(r);
        input.color = color;
        LayoutText(*font, input, layout);
        BeginSegment(0, resources.AtlasFor(*font), program, clip);
        const FontAtlas& atlas = font->Atlas();
        for (const LaidGlyph& lg : layout.glyphs) {
            if (lg.codePoint == ' ') continue;
            const AtlasGlyph& glyph = atlas.Glyph(lg.codePoint);
            // Glyph boxes are stored at the atlas's bake size: baked at 32 and laid out at 16, s
            // is 0.5.
            const float s = lg.size / atlas.bakeSize;
            Color c = lg.color;
            c.a *= color.a;
            // Glyph boxes measure y downwards and the canvas upwards, so y1 gives the bottom edge
            // and goes with v1.
            PushQuad(m, {lg.x + glyph.x0 * s, lg.y - glyph.y1 * s}, {lg.x + glyph.x1 * s, lg.y - glyph.y0 * s},
                     {glyph.u0, glyph.v1}, {glyph.u1, glyph.v0}, c, 1.0f);
            ++stats->glyphs;
        }
        return;
    }

    auto* image = dynamic_cast<Image*>(g);
    if (!image) return;
    const Sprite* sprite = image->m_Sprite.get();
    GLuint texture = resources.White();
    glm::vec2 uvMin(0.0f), uvMax(1.0f);  // in texture space, v from the bottom
    glm::vec4 border(0.0f);
    if (sprite && sprite->texture) {
        texture = resources.TextureFor(sprite->texture);
        // The lower limit of 1 avoids dividing by zero for a texture without a size.
        const float tw = static_cast<float>(std::max(1, sprite->texture->width));
        const float th = static_cast<float>(std::max(1, sprite->texture->height));
        uvMin = {sprite->rect.x / tw, sprite->rect.y / th};
        uvMax = {(sprite->rect.x + sprite->rect.width) / tw, (sprite->rect.y + sprite->rect.height) / th};
        border = sprite->border;
    }
    // Texture rows are stored from the top: flip v.
    const auto uvAt = [&](glm::vec2 f) {
        // f is a place inside the sprite, from (0, 0) at the bottom-left to (1, 1) at the
        // top-right.
        const glm::vec2 uv = uvMin + (uvMax - uvMin) * f;
        return glm::vec2(uv.x, 1.0f - uv.y);
    };
    BeginSegment(texture, 0, program, clip);
    const glm::vec2 lo(r.x, r.y), hi(r.x + r.width, r.y + r.height);
    switch (image->m_Type) {
        case Image::Type::Sliced: {
            if (!sprite || border == glm::vec4(0.0f)) {
                PushQuad(m, lo, hi, uvAt({0, 0}), uvAt({1, 1}), color);
                break;
            }
            // Nine cells: corners keep their pixel size, edges and centre stretch.
            const glm::vec2 size = sprite->rect.size();
            // border holds left, bottom, right and top in sprite pixels. A 32 pixel sprite with
            // borders of 8 on a rectangle from 0 to 100 gives xs 0, 8, 92, 100 and us 0, 0.25,
            // 0.75, 1, so the middle half of the sprite stretches over 84 units.
            const float xs[4] = {lo.x, lo.x + border.x, hi.x - border.z, hi.x};
            const float ys[4] = {lo.y, lo.y + border.y, hi.y - border.w, hi.y};
            const float us[4] = {0, border.x / size.x, 1 - border.z / size.x, 1};
            const float vs[4] = {0, border.y / size.y, 1 - border.w / size.y, 1};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    PushQuad(m, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, uvAt({us[i], vs[j]}), uvAt({us[i + 1], vs[j + 1]}),
                             color);
            break;
        }
        case Image::Type::Tiled: {
            // The sprite at its pixel size, repeated from the bottom-left; the last row and column are
            // cut to fit. Too many tiles (a tiny sprite on a large rectangle) fall back to one stretch.
            const glm::vec2 tile = sprite ? sprite->rect.size() : glm::vec2(0.0f);
            const glm::vec2 size = hi - lo;
            // The count comes from the ratio of the sizes: 64 by 64 tiles are still drawn, 65 by
            // 64 are not. A missing sprite gives a tile size of 0, with which the loops below
            // would not advance.
            if (tile.x <= 0.0f || tile.y <= 0.0f || (size.x / tile.x) * (size.y / tile.y) > 4096.0f) {
                PushQuad(m, lo, hi, uvAt({0, 0}), uvAt({1, 1}), color);
                break;
            }
            for (float y = lo.y; y < hi.y; y += tile.y) {
                const float y1 = std::min(hi.y, y + tile.y);
                for (float x = lo.x; x < hi.x; x += tile.x) {
                    const float x1 = std::min(hi.x, x + tile.x);
                    // A cut tile shows the matching part of the sprite: a rectangle 100 wide with
                    // tiles of 32 ends in a column 4 wide, with f.x up to 4 / 32 = 0.125.
                    PushQuad(m, {x, y}, {x1, y1}, uvAt({0, 0}), uvAt({(x1 - x) / tile.x, (y1 - y) / tile.y}), color);
                }
            }
            break;
        }
        case Image::Type::Filled: {
            const float f = std::clamp(image->m_FillAmount, 0.0f, 1.0f);
            // The segment opened above stays empty, and MakeRuns leaves it out.
            if (f <= 0.0f) break;
            if (image->m_FillMethod == Image::FillMethod::Horizontal || image->m_FillMethod == Image::FillMethod::Vertical) {
                const bool horizontal = image->m_FillMethod == Image::FillMethod::Horizontal;
                const bool fromEnd = image->m_FillOrigin == 1;  // right / top
                glm::vec2 a(0.0f), b(1.0f);
                // The references choose the axis, so one branch serves both directions. Position
                // and texture are cut by the same a and b, so the sprite is cropped and not
                // squeezed: f = 0.25 from the end covers 0.75 to 1.
                float& lowEdge = horizontal ? a.x : a.y;
                float& highEdge = horizontal ? b.x : b.y;
                if (fromEnd) lowEdge = 1.0f - f;
                else highEdge = f;
                PushQuad(m, lo + (hi - lo) * a, lo + (hi - lo) * b, uvAt(a), uvAt(b), color);
            } else {
                // Radial: a fan from the centre, starting at the origin edge (bottom, right, top, left).
                const float start = 3.14159265f * 0.5f * static_cast<float>((image->m_FillOrigin + 2) % 4);
                const float sweep = 2.0f * 3.14159265f * f * (image->m_FillClockwise ? 1.0f : -1.0f);
                // Up to 48 triangles for the full turn, 7.5 degrees apiece; f = 0.25 makes 12. At
                // least one is drawn for a tiny amount.
                const int segments = std::max(1, static_cast<int>(std::ceil(48.0f * f)));
                const glm::vec2 centre = (lo + hi) * 0.5f;
                // Place of a point in the rectangle as a fraction for uvAt; the lower limit avoids
                // dividing by a size of 0.
                const auto frac = [&](glm::vec2 p) { return (p - lo) / glm::max(hi - lo, glm::vec2(1e-6f)); };
                glm::vec2 prev = EdgePoint(r, start);
                for (int k = 1; k <= segments; ++k) {
                    const glm::vec2 next = EdgePoint(r, start + sweep * static_cast<float>(k) / segments);
                    PushTriangle(m, centre, prev, next, uvAt(frac(centre)), uvAt(frac(prev)), uvAt(frac(next)), color);
                    prev = next;
                }
                // The whole fan counts as one quad.
                ++stats->uiQuads;
            }
            break;
        }
        default:
            PushQuad(m, lo, hi, uvAt({0, 0}), uvAt({1, 1}), color);
            break;
    }
}

// Rebuilds the segments, clips, vertices and runs from items, which CollectUI must have filled for
// the same kind of canvas. The results land in ui and runs, and the caller swaps them into the
// lists that are drawn later.
void GLRenderer::Detail::BuildUI(bool screenSpace) {
    ui.clear();
    runs.clear();
    segments.clear();
    clips.clear();
    for (const UIItem& item : items) AddGraphic(item, screenSpace);
    // World-space canvases are depth-tested in the scene: their order stays as it is.
    MakeRuns(screenSpace && segments.size() <= kMaxRegrouped);
}

// Joins the graphics' quads into runs. Regrouping moves each graphic's quads as early as the
// graphics drawn before it that it overlaps allow: its layer is one above the highest layer of an
// overlapping earlier graphic that cannot share its draw (the same layer when it can); each layer is
// then drawn grouped by program, clip and texture. Graphics that overlap keep their order, so the
// picture stays the same.
void GLRenderer::Detail::MakeRuns(bool regroup) {
    const auto sameDraw = [](const Segment& a, const Segment& b) {
        return a.program == b.program && a.clip == b.clip && a.texture == b.texture && a.atlas == b.atlas;
    };
    if (regroup) {
        // Take two separate cards, each a background of texture 1 under an icon of texture 2. The
        // depths are 0, 1, 0, 1, so both backgrounds come first and then both icons: two draws
        // instead of four. The pairwise test needs n * (n - 1) / 2 checks, 523,776 at the limit of
        // 1024 segments.
        for (size_t i = 0; i < segments.size(); ++i) {
            Segment& s = segments[i];
            int depth = 0;
            for (size_t j = 0; j < i; ++j) {
                const Segment& o = segments[j];
                // Equality is included, so graphics that merely touch do not count as overlapping.
                if (o.count == 0 || s.lo.x >= o.hi.x || o.lo.x >= s.hi.x || s.lo.y >= o.hi.y || o.lo.y >= s.hi.y) continue;
                depth = std::max(depth, o.depth + (sameDraw(s, o) ? 0 : 1));
            }
            s.depth = depth;
        }
        std::sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) {
            if (a.depth != b.depth) return a.depth < b.depth;
            if (a.program != b.program) return a.program < b.program;
            if (a.clip != b.clip) return a.clip < b.clip;
            if (a.texture != b.texture) return a.texture < b.texture;
            if (a.atlas != b.atlas) return a.atlas < b.atlas;
            // Overlapping segments that share a draw can have the same depth, so their original
            // order has to decide here.
            return a.index < b.index;
        });
        uiScratch.clear();
        // The vertices follow the sorted segments, so that a group becomes one continuous range
        // that a single draw can cover.
        for (Segment& s : segments) {
            const GLsizei first = static_cast<GLsizei>(uiScratch.size());
            uiScratch.insert(uiScratch.end(), ui.begin() + s.first, ui.begin() + s.first + s.count);
            s.first = first;
        }
        std::swap(ui, uiScratch);
    }
    for (const Segment& s : segments) {
        if (s.count == 0) continue;
        if (!runs.empty()) {
            UIRun& last = runs.back();
            // 0 goes with anything, so a run of images can take up text and then hold both a
            // texture and an atlas. Two different textures still end the run.
            const bool textures = !last.texture || !s.texture || last.texture == s.texture;
            const bool atlases = !last.atlas || !s.atlas || last.atlas == s.atlas;
            if (last.program == s.program && last.clip == clips[s.clip] && textures && atlases &&
                last.first + last.count == s.first) {
                last.count += s.count;
                // A run without a texture takes over the first one it meets; from then on it
                // accepts just that one or 0.
                if (!last.texture) last.texture = s.texture;
                if (!last.atlas) last.atlas = s.atlas;
                continue;
            }
        }
        runs.push_back({s.first, s.count, s.texture, s.atlas, s.program, clips[s.clip]});
    }
}

// Sets scissor and stencil for the runs that follow. Building the stencil costs a clear and a draw
// per mask, so DrawUI calls this when the clip changes and not for each run.
void GLRenderer::Detail::ApplyClip(const Clip& clip, GLintptr block) {
    if (clip.scissor) {
        gl.Set(kScissorTest, true);
        // Converts the corners to a width and height. A negative size is an error in GL, so it is
        // held at 0, which lets nothing through.
        gl.Scissor({clip.rect.x, clip.rect.y, std::max(0, clip.rect.z - clip.rect.x), std::max(0, clip.rect.w - clip.rect.y)});
    } else {
        gl.Set(kScissorTest, false);
    }
    if (clip.maskCount == 0) {
        gl.Set(kStencilTest, false);
        return;
    }
    // Each mask's rectangle adds one to the stencil; children draw where every mask passed.
    gl.Set(kStencilTest, true);
    // glClear obeys both this mask and the scissor, so stale counts go away just where this clip
    // can draw.
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    // The mask quads must leave no colour; writing is turned on again once they are drawn.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    static thread_local std::vector<Vertex> maskVertices;
    maskVertices.clear();
    for (int i = 0; i < clip.maskCount; ++i) {
        const RectTransform* rt = clip.masks[static_cast<size_t>(i)]->ExistingRectTransform();
        if (!rt) continue;
        const glm::mat4 m = rt->LocalToWorld();
        const Rect r = rt->GetRect();
        const glm::vec2 ps[6] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height},
                                 {r.x, r.y}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
        for (const auto& p : ps) {
            const glm::vec4 w = m * glm::vec4(p, 0.0f, 1.0f);
            maskVertices.push_back({w.x, w.y, w.z, 0, 0, -1, 0, 0, 1, 1, 1, 1});
        }
    }
    // The mask quads go into the room left at the end of the frame's stream.
    gl.ArrayBuffer(streamVbo);
    // The same room is rewritten for each clip. GL keeps buffer updates and draws in call order,
    // so earlier mask draws still use their own vertices.
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(maskBase) * static_cast<GLintptr>(sizeof(Vertex)),
                    static_cast<GLsizeiptr>(maskVertices.size() * sizeof(Vertex)), maskVertices.data());
    // The stencil test lets everything through, and GL_INCR adds one where the quad also passes
    // the depth test. With two nested masks a pixel inside both holds 2, one inside the outer mask
    // alone holds 1.
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    // Stencil quads are drawn with the plain UI program and white.
    gl.Program(shaders.Get(ProgramKind::UI).id);
    gl.FrameBlock(frameUbo, block);
    gl.Texture(0, resources.White());
    for (int i = 0; i < static_cast<int>(maskVertices.size() / 6); ++i) {
        glDrawArrays(GL_TRIANGLES, maskBase + i * 6, 6);
        ++stats->drawCalls;
        stats->triangles += 2;
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Content passes where the count equals the number of masks; GL_KEEP leaves the count as it is
    // for further runs with this clip.
    glStencilFunc(GL_EQUAL, clip.maskCount, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    stats->stateChanges += 8;
}

// Draws the runs in list order. base is where their vertices start in the frame's stream, and
// block is the uniform block with the matching view. The caller sets blending and the depth test,
// which is on for world canvases and off for the screen.
void GLRenderer::Detail::DrawUI(const std::vector<UIRun>& uiRuns, GLint base, GLintptr block) {
    if (uiRuns.empty()) return;
    gl.VertexArray(streamVao);
    gl.FrameBlock(frameUbo, block);
    Clip current;
    bool first = true;
    for (const UIRun& run : uiRuns) {
        if (run.count == 0) continue;
        // current starts out as a clip without limits, so the flag is needed to have even such a
        // clip applied for the first run.
        if (first || !(run.clip == current)) {
            ApplyClip(run.clip, block);
            current = run.clip;
            first = false;
        }
        gl.Program(shaders.Get(run.program).id);
        // A run of text alone has no image texture and gets white.
        gl.Texture(0, run.texture ? run.texture : resources.White());
        if (run.atlas) gl.Texture(1, run.atlas);
        glDrawArrays(GL_TRIANGLES, base + run.first, run.count);
        ++stats->drawCalls;
        stats->triangles += run.count / 3;
    }
    // Later clears and draws must not inherit the last run's clip.
    gl.Set(kScissorTest, false);
    gl.Set(kStencilTest, false);
}

// --- Renderer ---

GLRenderer::GLRenderer() : m(std::make_unique<Detail>()) {}

// The GL context must still be current, since GL objects are deleted here. Detach comes first so
// that the camera system holds no callback to a destroyed object.
GLRenderer::~GLRenderer() {
    Detach();
    ReleaseScaledTarget();
    m->shaders.Release();
    m->resources.Release();
    if (m->streamVbo) glDeleteBuffers(1, &m->streamVbo);
    if (m->streamVao) glDeleteVertexArrays(1, &m->streamVao);
    if (m->frameUbo) glDeleteBuffers(1, &m->frameUbo);
}

bool GLRenderer::Initialise(std::string* error) {
    // A failed build returns before the buffers and the counter pointers are set up, and drawing
    // needs both.
    if (!m->shaders.Build(error)) return false;
    glGenVertexArrays(1, &m->streamVao);
    glGenBuffers(1, &m->streamVbo);
    glBindVertexArray(m->streamVao);
    // Attributes are tied to the buffer bound when the layout is set, so this bind has to come
    // before SetVertexLayout. Drawing then needs the vertex array alone.
    glBindBuffer(GL_ARRAY_BUFFER, m->streamVbo);
    SetVertexLayout();
    glBindVertexArray(0);
    glGenBuffers(1, &m->frameUbo);
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &m->uboAlignment);
    // The lower limit keeps the stride calculation in Render from dividing by zero.
    m->uboAlignment = std::max<GLint>(m->uboAlignment, 16);
    m->stats = &m_Stats;
    // Render resets m_Stats in place, so this pointer stays valid from frame to frame.
    m->gl.stats = &m_Stats;
    return true;
}

void GLRenderer::Attach() {
    // Zero means not attached; a second call is ignored, so the callback is not registered twice.
    if (m_Stage) return;
    m_Stage = CameraSystem::AddAfterCameras([this] { RenderIfChanged(); });
}

void GLRenderer::Detach() {
    if (!m_Stage) return;
    CameraSystem::RemoveStage(m_Stage);
    m_Stage = 0;
}

void GLRenderer::SetTargetSize(int width, int height) {
    m_Width = std::max(1, width);
    m_Height = std::max(1, height);
}

void GLRenderer::SetRenderScale(float scale) { m_RenderScale = std::clamp(scale, 0.1f, 1.0f); }

int GLRenderer::DrawWidth() const {
    // Rounds to the nearest pixel: 101 at scale 0.5 gives 50.5 + 0.5 = 51.
    return m_RenderScale >= 1.0f ? m_Width : std::max(1, static_cast<int>(m_Width * m_RenderScale + 0.5f));
}

int GLRenderer::DrawHeight() const {
    return m_RenderScale >= 1.0f ? m_Height : std::max(1, static_cast<int>(m_Height * m_RenderScale + 0.5f));
}

void GLRenderer::ReleaseScaledTarget() {
    if (m_ScaledFramebuffer) glDeleteFramebuffers(1, &m_ScaledFramebuffer);
    if (m_ScaledColour) glDeleteRenderbuffers(1, &m_ScaledColour);
    if (m_ScaledDepth) glDeleteRenderbuffers(1, &m_ScaledDepth);
    // Cleared names make a second call do nothing, and the cleared sizes make Render build the
    // target again when it next needs one.
    m_ScaledFramebuffer = m_ScaledColour = m_ScaledDepth = 0;
    m_ScaledWidth = m_ScaledHeight = 0;
}

namespace {

// Folds bytes into a 64-bit fingerprint, eight at a time.
struct Fingerprinter {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    void Mix(uint64_t v) {
        // The current state is shifted and mixed in before the multiply, so the order of the
        // values matters as well as the values.
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
    }
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t v;
            std::memcpy(&v, p + i, 8);
            Mix(v);
        }
        uint64_t tail = 0;
        std::memcpy(&tail, p + i, size - i);
        // The remainder is at most seven bytes. The size goes into the top byte, so that trailing
        // zeros count too: a 12 byte value mixes 8 bytes, then 4 bytes combined with 12 << 56.
        Mix(tail ^ (static_cast<uint64_t>(size) << 56));
    }
    template <class T>
    void Value(const T& v) {
        // Raw bytes are hashed, so padding would count too; a struct that has padding is to be
        // added field by field.
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&v, sizeof(T));
    }
    template <class T>
    void Vector(const std::vector<T>& v) {
        // The length goes in first, so that moving elements from one list to the next changes the
        // result.
        Mix(v.size());
        if (!v.empty()) Bytes(v.data(), v.size() * sizeof(T));
    }
};

}  // namespace

// Folds the inputs of the frame into one number, which Render compares with the last one. A new
// setting or item field that alters the picture has to be added here, or its change will not be
// drawn until something else changes as well.
uint64_t GLRenderer::Detail::Fingerprint(int targetWidth, int targetHeight) {
    Fingerprinter f;
    f.Value(targetWidth);
    f.Value(targetHeight);
    f.Value(width);
    f.Value(height);
    f.Value(Screen::Width());
    f.Value(Screen::Height());
    f.Value(RenderSettings::ambientLight());
    f.Value(RenderSettings::ambientIntensity());
    for (const Light* light : Light::Registered()) {
        if (!light->IsActiveAndEnabled() || light->type != LightType::Directional) continue;
        f.Value(light->Direction());
        f.Value(light->color);
        f.Value(light->intensity);
    }
    auto run = [&f](const UIRun& r) {
        f.Value(r.first);
        f.Value(r.count);
        f.Value(r.texture);
        f.Value(r.atlas);
        f.Value(r.program);
        f.Value(r.clip.scissor);
        f.Value(r.clip.rect);
        f.Value(r.clip.maskCount);
        // Mask quads are not among the UI vertices, so their place and size are added here; a
        // moved mask would otherwise go unnoticed.
        for (int i = 0; i < r.clip.maskCount; ++i) {
            const RectTransform* rt = r.clip.masks[static_cast<size_t>(i)]->ExistingRectTransform();
            if (!rt) continue;
            f.Value(rt->LocalToWorld());
            f.Value(rt->GetRect());
        }
    };
    for (size_t c = 0; c < framesUsed; ++c) {
        const CameraFrame& frame = frames[c];
        f.Value(frame.px);
        f.Value(frame.clear);
        f.Value(frame.background);
        f.Value(frame.viewProj);
        for (const MeshItem& d : frame.meshes) {
            if (!d.batched) resources.MeshFor(d.mesh);  // an edited mesh is uploaded (and counted) now
            f.Value(d.renderer);
            f.Value(d.mesh.get());
            // The address stays the same when a mesh is edited in place, so the revision is added
            // too.
            f.Value(d.mesh->revision());
            f.Value(d.model);
            f.Value(d.submesh);
            f.Value(d.program);
            f.Value(d.texture);
            f.Value(d.color);
            f.Value(d.transparent);
        }
        f.Vector(frame.stream);
        for (const StreamDraw& d : frame.streamDraws) {
            f.Value(d.first);
            f.Value(d.count);
            f.Value(d.texture);
        }
        f.Vector(frame.ui);
        for (const UIRun& r : frame.runs) run(r);
    }
    f.Vector(screenUi);
    for (const UIRun& r : screenRuns) run(r);
    // Textures, atlases or meshes uploaded while this frame was built.
    f.Value(resources.Uploads());
    return f.h;
}

bool GLRenderer::RenderIfChanged() { return Render(false); }

void GLRenderer::RenderNow() { Render(true); }

// Returns whether the frame was drawn. With always set, the lists and the fingerprint are built
// all the same, so a following RenderIfChanged compares with the frame just drawn.
bool GLRenderer::Render(bool always) {
    const int width = DrawWidth(), height = DrawHeight();
    m->width = width;
    m->height = height;
    m_Stats = {};
    m->stats = &m_Stats;

    // Everything is built first; an unchanged frame is not drawn again.
    m->cameras.clear();
    for (const Camera* c : Camera::Registered())
        if (c->IsActiveAndEnabled()) m->cameras.push_back(c);
    // By depth; cameras of one depth in enabling order (insertion sort: a handful, and no allocation).
    for (size_t i = 1; i < m->cameras.size(); ++i)
        for (size_t j = i; j > 0 && m->cameras[j]->depth < m->cameras[j - 1]->depth; --j)
            std::swap(m->cameras[j], m->cameras[j - 1]);
    // frames grows but does not shrink, so the buffers inside its entries are reused when the
    // number of cameras changes.
    if (m->frames.size() < m->cameras.size()) m->frames.resize(m->cameras.size());
    m->framesUsed = m->cameras.size();
    for (size_t i = 0; i < m->cameras.size(); ++i) m->PrepareCamera(*m->cameras[i], m->frames[i]);
    // Screen-space canvases over everything, in screen units mapped onto the whole target.
    m->CollectUI(false, nullptr);
    m->screenProj = glm::ortho(0.0f, static_cast<float>(Screen::Width()), 0.0f, static_cast<float>(Screen::Height()),
                               -1000.0f, 1000.0f);
    // Swapped in and out so that BuildUI fills the screen's own buffers.
    std::swap(m->screenUi, m->ui);
    std::swap(m->screenRuns, m->runs);
    m->BuildUI(true);
    std::swap(m->screenUi, m->ui);
    std::swap(m->screenRuns, m->runs);
    // Has to wait until the lists are complete. The target size is passed in besides the drawing
    // size, since a change of scale can keep one of them the same while the other changes.
    const uint64_t fingerprint = m->Fingerprint(m_Width, m_Height);
    const bool changed = !m_HasDrawn || fingerprint != m_LastFingerprint;
    m_LastFingerprint = fingerprint;
    m_DrewLastFrame = always || changed;
    if (!m_DrewLastFrame) {
        // The target still shows the last picture drawn, so the counters of that frame are
        // reported instead of the empty ones.
        m_Stats = m_DrawnStats;
        PublishCounters();
        return false;
    }
    m_HasDrawn = true;

    const bool scaled = width != m_Width || height != m_Height;
    if (!scaled && m_ScaledFramebuffer) ReleaseScaledTarget();
    // The off-screen target is rebuilt when the drawing size differs from its own. After a release
    // its size is 0, which no drawing size equals.
    if (scaled && (width != m_ScaledWidth || height != m_ScaledHeight)) {
        ReleaseScaledTarget();
        glGenFramebuffers(1, &m_ScaledFramebuffer);
        glGenRenderbuffers(1, &m_ScaledColour);
        glGenRenderbuffers(1, &m_ScaledDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, m_ScaledColour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, m_ScaledDepth);
        // Depth and stencil share one buffer; image masks need the stencil part.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, m_ScaledFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_ScaledColour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_ScaledDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        m_ScaledWidth = width;
        m_ScaledHeight = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, scaled ? m_ScaledFramebuffer : 0);
    Detail& d = *m;
    d.gl.Forget();
    // Forget leaves the upload count alone. Without this line the first Sync would drop valid
    // bindings because of uploads made while the lists were built.
    d.gl.uploads = d.resources.Uploads();
    // A renderer may have moved since the last frame, and the address check in UseMeshProgram
    // would not notice.
    d.uniforms = {};
    // The frame's stream: per camera its batched meshes, sprites and particles and world UI; then the
    // screen UI and room for the mask quads. The uniform blocks: one per camera, then the screen's.
    d.all.clear();
    // Rounds the block size up to a multiple of the alignment: with an alignment of 256, a block
    // of 300 bytes would take 512.
    const size_t stride = (sizeof(FrameBlock) + static_cast<size_t>(d.uboAlignment) - 1) /
                          static_cast<size_t>(d.uboAlignment) * static_cast<size_t>(d.uboAlignment);
    d.blocks.assign(stride * (d.framesUsed + 1), 0);
    // Each base is read just before its part is appended. The loop has to finish before
    // UploadFrame, because the draws read from the GL buffers and not from these vectors.
    for (size_t i = 0; i < d.framesUsed; ++i) {
        Detail::CameraFrame& frame = d.frames[i];
        frame.block = static_cast<GLintptr>(stride * i);
        d.FillBlock(frame.block, frame.viewProj);
        d.BuildMeshOps(frame);
        frame.streamBase = static_cast<GLint>(d.all.size());
        d.all.insert(d.all.end(), frame.stream.begin(), frame.stream.end());
        frame.uiBase = static_cast<GLint>(d.all.size());
        d.all.insert(d.all.end(), frame.ui.begin(), frame.ui.end());
    }
    d.screenBlock = static_cast<GLintptr>(stride * d.framesUsed);
    d.FillBlock(d.screenBlock, d.screenProj);
    d.screenBase = static_cast<GLint>(d.all.size());
    d.all.insert(d.all.end(), d.screenUi.begin(), d.screenUi.end());
    d.maskBase = static_cast<GLint>(d.all.size());
    // Two triangles for each mask a clip can hold. The room is part of the upload size, so the
    // buffer is large enough when ApplyClip writes there.
    d.all.resize(d.all.size() + kMaxMasks * 6);
    d.UploadFrame();

    d.gl.Viewport({0, 0, width, height});
    // glClear obeys the scissor test and the depth mask, so both are set before it.
    d.gl.Set(kScissorTest, false);
    d.gl.DepthMask(true);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Fixed for the whole frame.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // Alpha uses GL_ONE as its source factor so that an opaque target stays opaque: 0.25 over 1
    // gives 0.25 + 1 * 0.75 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_Stats.stateChanges += 5;

    for (size_t i = 0; i < d.framesUsed; ++i) d.DrawCamera(d.frames[i]);

    // Cameras leave their own viewport and the depth test behind; the screen UI covers the full
    // size and ignores depth.
    d.gl.Viewport({0, 0, width, height});
    d.gl.Set(kDepthTest, false);
    d.gl.DepthMask(false);
    d.gl.Set(kBlend, true);
    d.DrawUI(d.screenRuns, d.screenBase, d.screenBlock);
    d.gl.DepthMask(true);
    d.gl.VertexArray(0);
    // Unit 0 is released last, so that it is the active one afterwards.
    d.gl.Texture(1, 0);
    d.gl.Texture(0, 0);
    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_ScaledFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // A scissor test left on would cut the blit as well.
        glDisable(GL_SCISSOR_TEST);
        // GL allows linear filtering for colour but not for depth or stencil, and neither of those
        // is needed after drawing.
        glBlitFramebuffer(0, 0, width, height, 0, 0, m_Width, m_Height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    m_DrawnStats = m_Stats;
    PublishCounters();
    // Counts drawn frames; skipped ones return earlier and do not bring the next Collect nearer.
    if (++m_Frames % 300 == 0) m->resources.Collect();
    return true;
}

void GLRenderer::PublishCounters() const {
    RenderCounters::Publish({.setPassCalls = m_Stats.programSwitches,
                             .drawCalls = m_Stats.drawCalls,
                             .vertices = static_cast<int64_t>(m_Stats.triangles) * 3,
                             .frame = Time::FrameCount()});
}

// Gives the picture at the full target size, top row first. It reads whichever framebuffer is
// bound, which after a drawn frame is the default one.
void GLRenderer::ReadPixels(std::vector<uint8_t>& rgba) const {
    const size_t row = static_cast<size_t>(m_Width) * 4;
    rgba.resize(row * static_cast<size_t>(m_Height));
    // Rows are packed without padding, which the row arithmetic below relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL rows start at the bottom.
    std::vector<uint8_t> swap(row);
    // Swaps rows from both ends towards the middle: with a height of 5, rows 0 and 4, then 1 and 3
    // change places, and row 2 stays.
    for (int y = 0; y < m_Height / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = rgba.data() + static_cast<size_t>(m_Height - 1 - y) * row;
        std::copy(a, a + row, swap.data());
        std::copy(b, b + row, a);
        std::copy(swap.data(), swap.data() + row, b);
    }
}

}  // namespace Engine
