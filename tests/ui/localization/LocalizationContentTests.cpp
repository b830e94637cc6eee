// The authored localisation content: the table reads without a skipped row and holds every key the
// built screens and services use, in English and Spanish; services created on demand find it.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "src/core/server/ClientConstants.h"
#include "src/ui/localization/LanguageDynamicService.h"
#include "src/ui/localization/LanguageService.h"
#include "tests/ui/localization/LocalizationTestSupport.h"

using DV::Utils::ClientConstants;
using DV::Utils::LanguageDynamicService;

namespace {

class LocalizationContentTest : public LocalizationTestSupport::World {
protected:
    void SetUp() override {
        World::SetUp();
        Engine::Catalogue::Clear();
        std::string error;
        ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + "/content/ui/localization/catalogue.json", &error))
            << error;
    }
    void TearDown() override {
        World::TearDown();
        Engine::Catalogue::Clear();
    }
};

}  // namespace

TEST_F(LocalizationContentTest, TheTableHoldsEveryKeyInEnglishAndSpanish) {
    LanguageService* service = LanguageService::Instance();
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
    ASSERT_TRUE(service->serviceReady());

    std::vector<std::string_view> keys = {
        ClientConstants::ERR_HEADER_MAINTENANCE, ClientConstants::ERR_CONTENT_MAINTENANCE,
        ClientConstants::ERR_HEADER_COMMUNICATION, ClientConstants::ERR_CONTENT_COMMUNICATION,
        ClientConstants::ERR_HEADER_OUTDATEDCLIENT, ClientConstants::ERR_CONTENT_OUTDATEDCLIENT,
        ClientConstants::ERR_HEADER_FATAL, ClientConstants::ERR_CONTENT_FATAL, ClientConstants::ERR_HEADER_SYNC,
        ClientConstants::ERR_CONTENT_SYNC, ClientConstants::ERR_HEADER_BANKALREADYFULL,
        ClientConstants::ERR_CONTENT_BANKALREADYFULL, ClientConstants::ERR_HEADER_UNKAUTH,
        ClientConstants::ERR_CONTENT_UNKAUTH, ClientConstants::WAR_HEADER_LOGOUT, ClientConstants::WAR_CONTENT_LOGOUT,
        ClientConstants::BTN_CLOSE, ClientConstants::BTN_CONTINUE, ClientConstants::BTN_RETRY,
        ClientConstants::BTN_GOTOSTORE, ClientConstants::BTN_CANCEL, ClientConstants::TXT_VERSION,
        LanguageDynamicService::KEY_UNKNOWNPLAYER, LanguageDynamicService::KEY_USER_TEAM,
        LanguageDynamicService::KEY_ENEMY_TEAM, LanguageDynamicService::KEY_CONS_NA,
        LanguageDynamicService::KEY_DESC_HOUSE, LanguageDynamicService::KEY_DESC_BSNS_MAX,
        LanguageDynamicService::KEY_DESC_BSNS_BROKEN, LanguageDynamicService::KEY_HEADER_HOUSE_REPAIR,
        LanguageDynamicService::KEY_DESC_BSNS, LanguageDynamicService::KEY_DESC_BSNS_NOTOWNED,
        LanguageDynamicService::KEY_HEADER_BSNS_NOTOWNED, LanguageDynamicService::KEY_HEADER_BANK_OPERATIONAL,
        LanguageDynamicService::KEY_DESC_BANK_NOTOWNED, LanguageDynamicService::KEY_HEADER_BANK_DESTROYED,
        LanguageDynamicService::KEY_TXT_UNLOCK_AT_LVL, LanguageDynamicService::KEY_TXT_MAX,
        LanguageDynamicService::KEY_TXT_MAX_LVL, LanguageDynamicService::KEY_TXT_MAX_LVL_DESC,
        LanguageDynamicService::KEY_TXT_LVL, LanguageDynamicService::KEY_TXT_UPGRADE,
        LanguageDynamicService::KEY_TXT_BATTLE, LanguageDynamicService::KEY_TXT_REPAIR,
        LanguageDynamicService::KEY_TXT_MANAGE, LanguageDynamicService::KEY_DEFEAT_MESSAGE,
        "Battle_Results_Victory_Message_0", "Loading_Txt_00", "Loading_Txt_04",
    };
    for (Language language : {Language::English, Language::Spanish, Language::German}) {
        service->SetLanguage(language);
        for (std::string_view key : keys) {
            const std::string text = service->GetMessageByKey(key);
            EXPECT_FALSE(text.empty() || text.starts_with("E:")) << key << " in " << LanguageName(language) << ": " << text;
        }
    }
}

TEST_F(LocalizationContentTest, EveryTaskIdHasItsAuthoredKeys) {
    LanguageDynamicService* dynamic = LanguageDynamicService::Instance();
    ASSERT_EQ(13u, dynamic->m_TasksKeys.size());
    for (int id = 0; id <= static_cast<int>(DV::Utils::TasksIds::upgradeBusiness); ++id) {
        const std::string name = DV::Model::EnumName(static_cast<DV::Utils::TasksIds>(id));
        for (int goal : {1, 3}) {
            const std::string text = dynamic->GetTaskDescription(name, goal, "4");
            EXPECT_TRUE(text.find("ERR") == std::string::npos && text.find("E:") == std::string::npos &&
                        text.find('{') == std::string::npos)
                << name << "/" << goal << ": " << text;
        }
    }
    EXPECT_EQ("Upgrade 3 housings to level 4", dynamic->GetTaskDescription("upgradeHousing", 3, "4"));
}

TEST_F(LocalizationContentTest, TheBuiltInTableAnswersBeforeAnyTable) {
    auto* object = Engine::GameObject::Create("LanguageService", nullptr, false);
    auto* service = object->AddComponent<LanguageService>();
    service->parserMode = ParserMode::Config;
    service->m_LocalLanguage = Engine::Catalogue::Data<LocalLanguage>("ui/localization/LocalLanguage");
    object->SetActive(true);
    EXPECT_FALSE(service->serviceReady());
    EXPECT_EQ("Retry", service->GetMessageByKey(ClientConstants::BTN_RETRY));
    EXPECT_EQ("Connection problem", service->GetMessageByKey(ClientConstants::ERR_HEADER_COMMUNICATION));
}
