/*
 * Gives each UI test its own manual-clock player, a 1000 by 800 screen, a canvas and an event
 * system. The player is a member, so it exists before SetUp creates any object and is still alive
 * in TearDown, which resets the input and screen state shared between tests. Widgets hang under a
 * canvas through their parent's transform, and the pointers kept here do not own what they point
 * to.
 */
#pragma once
// A headless player with a screen-space canvas and an event system, and helpers to place widgets.

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasUpdate.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

struct UiFixture : ::testing::Test {
    Engine::Player player{Engine::ClockMode::Manual};
    Engine::Canvas* canvas = nullptr;
    Engine::EventSystem* events = nullptr;

    void SetUp() override {
        Engine::Screen::SetSize(1000, 800);
        Engine::Input::Reset();
        canvas = MakeCanvas("Canvas", 0);
        events = Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    }
    void TearDown() override {
        Engine::Input::Reset();
        Engine::Screen::Reset();
    }

    Engine::Canvas* MakeCanvas(const char* name, int order) {
        auto* object = Engine::GameObject::Create(name);
        auto* c = object->AddComponent<Engine::Canvas>();
        // A canvas with a higher order lies over one with a lower order.
        c->SetSortingOrder(order);
        return c;
    }

    // A rectangle centred on its parent's centre, moved by `offset`.
    static Engine::RectTransform* Rect(const char* name, Engine::Component* parent, glm::vec2 size,
                                      glm::vec2 offset = {0, 0}) {
        auto* object = Engine::GameObject::Create(name, parent->GetTransform());
        auto* rect = Engine::RectTransform::Of(object);
        rect->SetSizeDelta(size);
        // Under the 1000 by 800 canvas, offset {-400, 0} puts the centre at (100, 400).
        rect->SetAnchoredPosition(offset);
        return rect;
    }
    static Engine::Image* ImageAt(const char* name, Engine::Component* parent, glm::vec2 size, glm::vec2 offset = {0, 0}) {
        return Rect(name, parent, size, offset)->GetGameObject()->AddComponent<Engine::Image>();
    }
};
