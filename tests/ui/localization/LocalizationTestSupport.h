#pragma once
// What the localisation tests share: a fresh engine world with memory preferences and a set device
// language, and a service built from a table text as if it were authored.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/prefs/Prefs.h"
#include "src/ui/localization/LanguageService.h"
#include "src/ui/localization/LocalLanguage.h"

namespace LocalizationTestSupport {

class World : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Prefs::Use(nullptr);
        Engine::Application::ResetState();
        Engine::Application::SetSystemLanguage(Engine::SystemLanguage::English);
        player = std::make_unique<Engine::Player>();
    }
    void TearDown() override {
        player.reset();
        Engine::Prefs::Use(nullptr);
        Engine::Application::ResetState();
    }

    // A service whose authored table is `tsv` (none when `mode` is Config and `tsv` is empty).
    LanguageService* MakeService(const std::string& tsv, ParserMode mode = ParserMode::TSV,
                                 std::shared_ptr<LocalLanguage> local = nullptr) {
        auto* object = Engine::GameObject::Create("LanguageService", nullptr, false);
        auto* service = object->AddComponent<LanguageService>();
        service->parserMode = mode;
        if (!tsv.empty() || mode == ParserMode::TSV)
            service->File_TSV_Translations = std::make_shared<Engine::TextAsset>(Engine::TextAsset{"test table", tsv});
        service->m_LocalLanguage = local ? std::move(local) : std::make_shared<LocalLanguage>();
        object->SetActive(true);
        return service;
    }

    Engine::ScopedLogCapture logs;
    std::unique_ptr<Engine::Player> player;
};

}  // namespace LocalizationTestSupport
