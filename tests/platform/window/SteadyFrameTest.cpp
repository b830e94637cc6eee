// A steady frame of the OpenGL back end (nothing in the scene changed) allocates no memory: its
// lists, vertex streams and uploads are reused.

#include <gtest/gtest.h>

// The counting operator new below pairs malloc with free; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

#include "WindowFixture.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace {
std::atomic<bool> g_Counting{false};
std::atomic<long> g_Allocations{0};
}  // namespace

// Break here in a debugger to see where a steady frame allocates.
extern "C" __attribute__((noinline)) void DvSteadyFrameAllocation() { asm volatile(""); }

// Under AddressSanitizer the sanitizer owns operator new; the count is then not taken.
#ifndef __SANITIZE_ADDRESS__
#define DV_COUNT_ALLOCATIONS 1
void* operator new(std::size_t size) {
    if (g_Counting.load(std::memory_order_relaxed)) {
        g_Allocations.fetch_add(1, std::memory_order_relaxed);
        DvSteadyFrameAllocation();
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

using namespace Engine;
using namespace Engine::WindowTesting;

TEST_F(WindowTest, SteadyFramesAllocateNothing) {
#ifndef DV_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
#endif
    std::string error;
    Font::SetDefault(Font::LoadFile("DejaVu Sans", Font::DefaultFontPath, &error));
    ASSERT_TRUE(Font::Default()) << error;
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->GetTransform()->SetPosition({0, 0, -10});
    cameraObject->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
    GameObject::Create("Sun")->AddComponent<Light>();
    auto material = std::make_shared<Material>(Shader::Create("Standard"), "m");
    material->SetColor(Color{1, 0, 0, 1});
    for (int i = 0; i < 20; ++i) {
        GameObject* cube = GameObject::Create("Cube");
        cube->GetTransform()->SetPosition({i * 0.3f - 3.0f, 0, 0});
        cube->AddComponent<MeshFilter>()->sharedMesh = MeshBuilder::Cube(0.2f);
        cube->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    }
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = GameObject::Create("Panel", canvas->GetTransform());
    RectTransform::Of(panel)->SetSizeDelta({600, 600});
    panel->AddComponent<RectMask2D>();
    for (int i = 0; i < 50; ++i) {
        GameObject* w = GameObject::Create("W", panel->GetTransform());
        RectTransform::Of(w)->SetAnchoredPosition({i * 10.0f - 250.0f, 0});
        if (i % 5 == 0) w->AddComponent<Text>()->SetText("Label <color=#ff0>" + std::to_string(i) + "</color>");
        else w->AddComponent<Image>();
    }
    Frame();
    Frame();
    g_Allocations = 0;
    g_Counting = true;
    for (int i = 0; i < 5; ++i) window.Renderer().RenderNow();
    g_Counting = false;
    EXPECT_EQ(0, g_Allocations.load());
    // Every cube and widget is in the frame: the cubes in one batch, the panel's images and labels in one run.
    const GLFrameStats& stats = window.Renderer().LastStats();
    EXPECT_EQ(20, stats.meshes);
    EXPECT_GT(stats.uiQuads, 40);
    EXPECT_LE(stats.drawCalls, 3);
}
