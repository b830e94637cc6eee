#pragma once
// Loads the authored scene by name (single, not additive).

#include <string>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"

class SceneLoader : public Engine::Component {
public:
    std::string m_SceneName;
    void LoadScene();
};
DV_RECORD(SceneLoader, m_SceneName)
