#pragma once
// One localised text of the package (member "translation"): one text per language, in language order from English.

#include <string>

#include "platform/json/JsonRules.h"
#include "src/core/model/ModelTypes.h"

namespace DV::Model {

struct TranslationConfig {
    Text key;
    List<std::string> values;
};
DV_RECORD(TranslationConfig, key, values)

}  // namespace DV::Model
