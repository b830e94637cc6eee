#pragma once
// Binds one text element of the UI to a localisation key and renders it in the current language (or
// always in `defaultLanguage` with `keepLanguage`), re-rendered on every language or table change.
// It registers with the localisation service when first enabled and leaves it when destroyed. The text
// goes to the object's RichText for the Rich type, to its plain Text for Text and RTL.
//
// Authored as {"type": "LanguageComp", "search": "Btn_Retry", "m_StyleText": "Uppers"}.

#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "src/ui/localization/Language.h"
#include "src/ui/localization/TranslationPack.h"

class LanguageComp : public Engine::Component {
public:
    bool keepLanguage = false;
    Language defaultLanguage = Language::Unknown;
    std::string search;  // the key
    StyleText m_StyleText = StyleText::None;
    TextType m_TypeText = TextType::Rich;

    LanguageComp() = default;
    // A copy is a new binding: it registers itself when it is first enabled.
    LanguageComp(const LanguageComp& other);

    const std::string& Key() const { return search; }
    bool IsInitialized() const { return isInit; }
    // The last text rendered, before its case style.
    const std::string& wordTrasnlatedString() const { return m_WordTranslated; }
    void SetWordTrasnlatedString(std::string text) { m_WordTranslated = std::move(text); }

    // Registers with the service (once) and binds the key.
    void Initialize();
    void AssignTranslation(TranslationPack pack);
    // Renders the bound entry; nothing before initialisation. A failure is logged and the element keeps
    // its text.
    void RefreshText();

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    bool isInit = false;
    std::optional<TranslationPack> translations;
    std::string m_WordTranslated;
};
DV_RECORD(LanguageComp, keepLanguage, defaultLanguage, search, m_StyleText, m_TypeText)
