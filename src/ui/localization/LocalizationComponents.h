#pragma once
// Makes the localisation components authorable in content ("LanguageService", "LanguageComp",
// "LanguageRefreshTask", "LanguageDynamicService"). Idempotent.

void RegisterLocalizationComponents();
