/*
 * Keeps one text element in step with the localisation service. The first enable subscribes the
 * component and asks the service for its entry; the service answers through AssignTranslation,
 * which stores the entry and renders it. A language change skips that lookup and calls RefreshText
 * on the stored entry.
 */
#include "src/ui/localization/LanguageComp.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"
#include "src/ui/localization/LanguageService.h"
#include "src/ui/localization/TextCase.h"

// isInit is left out on purpose and starts false: a copy carrying true would skip Initialize and
// never enter the service's list.
LanguageComp::LanguageComp(const LanguageComp& other)
    : Engine::Component(other),
      keepLanguage(other.keepLanguage),
      defaultLanguage(other.defaultLanguage),
      search(other.search),
      m_StyleText(other.m_StyleText),
      m_TypeText(other.m_TypeText),
      translations(other.translations),
      m_WordTranslated(other.m_WordTranslated) {}

void LanguageComp::OnEnable() {
    if (!isInit) Initialize();
}

void LanguageComp::OnDestroy() {
    // The service may be gone before this component at shutdown, so Instance() is asked only while
    // it is alive.
    if (isInit && LanguageService::IsAlive()) LanguageService::Instance()->UnsubscribeComponent(this);
}

void LanguageComp::Initialize() {
    // Must be set before UpdateTraslations, which comes back through AssignTranslation to
    // RefreshText; that returns at once while the flag is false.
    isInit = true;
    LanguageService* service = LanguageService::Instance();
    service->SubscribeComponent(this);
    service->UpdateTraslations(this);
}

void LanguageComp::AssignTranslation(TranslationPack pack) {
    translations = std::move(pack);
    RefreshText();
}

void LanguageComp::RefreshText() {
    if (!isInit) return;
    const auto fail = [this](const std::string& why) {
        Engine::Debug::LogError("[TextComp] [" + GetName() + "] Exception: " + why);
    };
    // Reached when a language change comes before a table is installed. A key missing from an
    // installed table gets an empty entry instead, and so passes this check.
    if (!translations) {
        fail("no translation is bound to the key \"" + search + "\" yet");
        return;
    }
    Engine::TextGraphic* element = nullptr;
    if (m_TypeText == TextType::Rich) element = GetComponent<Engine::RichText>();
    else element = GetComponent<Engine::Text>();
    if (!element) {
        fail(m_TypeText == TextType::Rich ? "the object has no rich text element" : "the object has no text element");
        return;
    }
    Language language = keepLanguage ? defaultLanguage : Language::Unknown;
    if (!keepLanguage) {
        if (!LanguageService::IsAlive()) return;  // the game is shutting down
        language = LanguageService::Instance()->CurrentLanguage();
    }
    const std::string* text = translations->Text(language);
    m_WordTranslated = text ? *text : std::string(LanguageService::ERR_TEXT_NOTFOUND);
    switch (m_StyleText) {
        case StyleText::Uppers: element->SetText(TextCase::ToUpper(m_WordTranslated)); break;
        case StyleText::Lowers: element->SetText(TextCase::ToLower(m_WordTranslated)); break;
        case StyleText::None: element->SetText(m_WordTranslated); break;
    }
}
