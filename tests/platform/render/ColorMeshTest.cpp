/*
 * Covers two areas: converting colours to and from HTML text, and the mesh class with its
 * primitive builders. The colour tests feed tables of good and bad texts through the parser and
 * write colours back to hex. The mesh tests check the primitives' geometry through vertices,
 * normals and triangle indices, then edit meshes to see how copies, sub-meshes and rejected index
 * lists behave. Each test builds its own meshes and colours, so they need no running player and
 * can run in any order.
 */
#include <gtest/gtest.h>

#include "platform/render/Color.h"
#include "platform/render/Mesh.h"

using namespace Engine;

namespace {
// Compares with a tolerance because channels such as 0x54 / 255 are rounded fractions; the text
// passed as what shows which table row failed.
void ExpectColor(const Color& expected, const Color& actual, const std::string& what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(expected[i], actual[i], 1e-6f) << what << " channel " << i;
}
}  // namespace

TEST(ColorUtility, ParsesHtmlColours) {
    struct Case { const char* text; Color expected; };
    // Short forms double each digit, so #F80 reads as FF 88 00, and the fourth digit of #F808
    // gives alpha 0x88. Forms without alpha come out opaque.
    const Case cases[] = {
        {"#546BFF", Color(0x54 / 255.0f, 0x6B / 255.0f, 1.0f, 1.0f)},
        {"#546bff", Color(0x54 / 255.0f, 0x6B / 255.0f, 1.0f, 1.0f)},
        {"#FF000080", Color(1.0f, 0.0f, 0.0f, 128 / 255.0f)},
        {"#F80", Color(1.0f, 0x88 / 255.0f, 0.0f, 1.0f)},
        {"#F808", Color(1.0f, 0x88 / 255.0f, 0.0f, 0x88 / 255.0f)},
        {"red", Color(1.0f, 0.0f, 0.0f, 1.0f)},
        {"Orange", Color(1.0f, 0xA5 / 255.0f, 0.0f, 1.0f)},
    };
    for (const auto& c : cases) {
        // Starts outside the 0 to 1 range, so a parser that returned true without writing its
        // result would fail the comparison.
        Color out(9.0f);
        EXPECT_TRUE(ColorUtility::TryParseHtmlString(c.text, out)) << c.text;
        ExpectColor(c.expected, out, c.text);
    }
}

// A text that is not a colour fails and gives fully transparent black (an empty colour text shows nothing).
TEST(ColorUtility, RejectsMalformedTexts) {
    // Five or seven digits match no accepted length, surrounding spaces are not trimmed, and a
    // name must match as a whole: "reddish" does not count as "red".
    for (const char* text : {"", "#", "546BFF", "#12345", "#1234567", "#GG0000", "#546BFF ", " #546BFF", "reddish"}) {
        // Starts at a value other than clear, so the check below proves that a failed parse
        // overwrites the output.
        Color out(0.25f);
        EXPECT_FALSE(ColorUtility::TryParseHtmlString(text, out)) << "'" << text << "'";
        ExpectColor(Colors::clear, out, text);
        EXPECT_FALSE(ColorUtility::ParseHtmlString(text).has_value()) << text;
    }
}

TEST(ColorUtility, WritesHtmlTexts) {
    EXPECT_EQ("546BFF", ColorUtility::ToHtmlStringRGB(*ColorUtility::ParseHtmlString("#546BFF")));
    EXPECT_EQ("FF000080", ColorUtility::ToHtmlStringRGBA(Color(1.0f, 0.0f, 0.0f, 128 / 255.0f)));
    EXPECT_EQ("FFFFFF", ColorUtility::ToHtmlStringRGB(Color(2.0f, 1.5f, 1.0f, 1.0f)));  // clamped
}

// Every primitive's triangles face outwards, agree with its vertex normals and index valid vertices.
TEST(MeshBuilder, PrimitivesAreClosedOutwardShapes) {
    struct Case { const char* name; std::shared_ptr<Mesh> mesh; glm::vec3 size; };
    const Case cases[] = {
        {"cube", MeshBuilder::Cube(), {1, 1, 1}},
        {"quad", MeshBuilder::Quad(), {1, 1, 0}},
        {"cylinder", MeshBuilder::Cylinder(), {1, 2, 1}},
        {"sphere", MeshBuilder::Sphere(), {1, 1, 1}},
        {"big cube", MeshBuilder::Cube(4.0f), {4, 4, 4}},
    };
    for (const auto& c : cases) {
        const Mesh& m = *c.mesh;
        SCOPED_TRACE(c.name);
        ASSERT_EQ(m.vertices.size(), m.normals.size());
        ASSERT_EQ(m.vertices.size(), m.uv.size());
        const std::vector<int> tris = m.triangles();
        ASSERT_FALSE(tris.empty());
        ASSERT_EQ(0u, tris.size() % 3);
        for (size_t i = 0; i < tris.size(); i += 3) {
            // Indices are checked before they are used, since the next line reads the vertex array
            // with them; a failed ASSERT leaves the test at once.
            for (int k = 0; k < 3; ++k) ASSERT_LT(tris[i + k], m.vertexCount());
            const glm::vec3 a = m.vertices[tris[i]], b = m.vertices[tris[i + 1]], cc = m.vertices[tris[i + 2]];
            // The cross product takes its direction from the index order, so it exposes flipped
            // winding, and its length is zero when the three corners lie on one line.
            const glm::vec3 face = glm::cross(b - a, cc - a);
            ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << i / 3;
            const glm::vec3 centroid = (a + b + cc) / 3.0f;
            // The solids are convex and centred on the origin, so an outward face points the same
            // way as its centroid. The flat quad passes through the origin, which makes that
            // product zero, so it is left to the normal check below.
            if (c.size.z > 0.0f) {
                EXPECT_GT(glm::dot(face, centroid), 0.0f) << "inward triangle " << i / 3;
            }
            for (int k = 0; k < 3; ++k) EXPECT_GT(glm::dot(face, m.normals[tris[i + k]]), 0.0f) << i / 3;
        }
        const glm::vec3 size = m.bounds().size();
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(c.size[axis], size[axis], 1e-5f) << axis;
        EXPECT_NEAR(0.0f, glm::length(m.bounds().center), 1e-5f);
    }
    // Corners are not shared between faces, because each face needs its own normal: 6 faces x 4
    // corners = 24 vertices, and 6 x 2 triangles x 3 = 36 indices.
    EXPECT_EQ(24, MeshBuilder::Cube()->vertexCount());
    EXPECT_EQ(36u, MeshBuilder::Cube()->triangles().size());
    // The quad faces -Z.
    EXPECT_EQ(glm::vec3(0, 0, -1), MeshBuilder::Quad()->normals[0]);
}

TEST(Mesh, RecalculatedNormalsMatchTheCubeFaces) {
    auto cube = MeshBuilder::Cube();
    // Taken before the normals are cleared, as the reference for the recomputed ones.
    const auto built = cube->normals;
    cube->normals.clear();
    cube->RecalculateNormals();
    ASSERT_EQ(built.size(), cube->normals.size());
    for (size_t i = 0; i < built.size(); ++i) EXPECT_NEAR(0.0f, glm::length(built[i] - cube->normals[i]), 1e-6f) << i;
}

// A copy under a new name is independent of the original.
TEST(Mesh, CopyUnderNewNameIsDeep) {
    auto original = MeshBuilder::Quad();
    original->colors.assign(4, Colors::white);
    auto copy = original->Copy("Mesh_Tile (Copy)");
    EXPECT_EQ("Mesh_Tile (Copy)", copy->name);
    EXPECT_EQ("Quad", original->name);
    copy->uv[0] = {0.5f, 0.5f};
    copy->vertices[0] = {9, 9, 9};
    copy->colors[0] = Colors::red;
    // Shortens the copy to one triangle; the original must keep its two, which are six indices.
    copy->SetTriangles({0, 1, 2});
    EXPECT_EQ(glm::vec2(0, 0), original->uv[0]);
    EXPECT_EQ(Colors::white, original->colors[0]);
    EXPECT_EQ(6u, original->triangles().size());
    EXPECT_EQ(original->bounds(), MeshBuilder::Quad()->bounds());
    // The other corners lie within one unit of the origin, so the moved vertex alone sets the
    // maximum.
    copy->RecalculateBounds();
    EXPECT_EQ(glm::vec3(9, 9, 9), copy->bounds().max());
}

TEST(Mesh, SubMeshesAndInvalidTriangles) {
    auto mesh = MeshBuilder::Quad();
    EXPECT_EQ(1, mesh->subMeshCount());
    // Writing to sub-mesh 1 grows the count from one to two. Sub-mesh 1 is filled before 0 is
    // replaced, yet triangles() joins them by sub-mesh index, not by order of the calls.
    EXPECT_TRUE(mesh->SetTriangles({0, 2, 3}, 1));
    EXPECT_TRUE(mesh->SetTriangles({0, 1, 2}, 0));
    EXPECT_EQ(2, mesh->subMeshCount());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0, 2, 3}), mesh->triangles());
    EXPECT_EQ((std::vector<int>{0, 2, 3}), mesh->GetTriangles(1));
    EXPECT_TRUE(mesh->GetTriangles(7).empty());
    EXPECT_TRUE(mesh->GetTriangles(-1).empty());

    // Out-of-range indices or a count that is not a multiple of three change nothing.
    EXPECT_FALSE(mesh->SetTriangles({0, 1, 4}, 0));
    EXPECT_FALSE(mesh->SetTriangles({0, 1}));
    // The negative index must be refused before sub-mesh 2 is created, which is why the count
    // stays at two below.
    EXPECT_FALSE(mesh->SetTriangles({0, 1, -1}, 2));
    EXPECT_EQ(2, mesh->subMeshCount());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), mesh->GetTriangles(0));

    mesh->SetSubMeshCount(3);
    EXPECT_TRUE(mesh->GetTriangles(2).empty());
    mesh->Clear();
    EXPECT_EQ(0, mesh->vertexCount());
    EXPECT_EQ(0, mesh->subMeshCount());
}
