#pragma once
// The authored look-up tables from a type to a sprite or a colour. Content names each entry by the
// key's name ("Business": "tiles/business"); a name that is no key of the type is an authoring error
// reported when the table wakes, and that entry is left out.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <boost/describe/enum_from_string.hpp>

#include "platform/core/Component.h"
#include "platform/core/Debug.h"
#include "platform/json/JsonRules.h"
#include "platform/render/Color.h"
#include "platform/render/Texture.h"
#include "src/core/model/Enums.h"
#include "src/ui/widgets/LookupKeys.h"

template <class Key, class Value>
class TypeLookupTable : public Engine::Component {
public:
    std::map<std::string, Value> entries;  // authored, by key name

    // The value for `key`; none when the table has no entry for it.
    std::optional<Value> Get(Key key) const {
        auto found = m_Table.find(key);
        if (found == m_Table.end()) return std::nullopt;
        return found->second;
    }
    bool Contains(Key key) const { return m_Table.count(key) != 0; }
    const std::map<Key, Value>& Table() const { return m_Table; }

protected:
    void Awake() override {
        for (const auto& [name, value] : entries) {
            Key key{};
            if (!boost::describe::enum_from_string(name.c_str(), key)) {
                Engine::Debug::LogError("Look-up table \"" + GetName() + "\": \"" + name + "\" is no key of its type");
                continue;
            }
            m_Table[key] = value;
        }
    }

private:
    std::map<Key, Value> m_Table;
};

using SpriteRef = std::shared_ptr<Engine::Sprite>;

class TypeTileImageDictionary : public TypeLookupTable<TileInfoType, SpriteRef> {};
DV_RECORD(TypeTileImageDictionary, entries)
class TypeWeaponDictionary : public TypeLookupTable<DV::Model::CapoWeaponType, SpriteRef> {};
DV_RECORD(TypeWeaponDictionary, entries)
class TypeRoleColorDictionary : public TypeLookupTable<DV::Model::RoleSlotType, Engine::Color> {};
DV_RECORD(TypeRoleColorDictionary, entries)
class TypeCapoBackgroundDictionary : public TypeLookupTable<DV::Model::RoleSlotType, SpriteRef> {};
DV_RECORD(TypeCapoBackgroundDictionary, entries)
class TypeCurrencyIconDictionary : public TypeLookupTable<DV::Model::PriceType, SpriteRef> {};
DV_RECORD(TypeCurrencyIconDictionary, entries)
class MissionTypeSpriteDictionary : public TypeLookupTable<PopupEventInfo::MissionType, SpriteRef> {};
DV_RECORD(MissionTypeSpriteDictionary, entries)
class TutorialSampleSpriteDictionary : public TypeLookupTable<DialogSampleIcon, SpriteRef> {};
DV_RECORD(TutorialSampleSpriteDictionary, entries)
