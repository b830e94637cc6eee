#pragma once
// The authored assets of a capo: its arena figure, its board figure and its two portraits.

#include <string>

#include "platform/json/JsonRules.h"
#include "platform/render/Texture.h"
#include "src/startup/containers/ContentRef.h"

namespace DV::Data {

struct BattleCapoData {
    TemplateRef prefabCapo;  // the capo in the arena
    std::string CapoID;
};
DV_RECORD(BattleCapoData, prefabCapo, CapoID)

struct CapoViewData {
    TemplateRef prefabCapo;  // the capo's figure on the board
    std::string CapoID;
};
DV_RECORD(CapoViewData, prefabCapo, CapoID)

struct UICapoData {
    std::string CapoID;
    AssetRef<Engine::Sprite> keyshot_fullbody;
    AssetRef<Engine::Sprite> keyshot_icon;
};
DV_RECORD(UICapoData, CapoID, keyshot_fullbody, keyshot_icon)

}  // namespace DV::Data
