/*
 * Assembles a thrower and its dice from authored content. The dice share one data object and one
 * sprite set, and missing data still yields dice, which then show their value without a recorded
 * throw.
 */
#include "src/board/dice/BoardDice.h"

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"

namespace DiceRoller {

DieThrower* MakeBoardDice(int count) {
    Engine::GameObject* root = Engine::GameObject::Create("Dice");
    auto* thrower = root->AddComponent<DieThrower>();
    std::string error;
    auto data = Engine::Catalogue::Data<DieData>("boardscene/DieData", &error);
    if (!data) Engine::Debug::LogError("The dice data is missing: " + error);
    auto sprites = data ? Engine::Catalogue::Data<SpriteSetData>(data->m_SpriteSet, &error) : nullptr;
    Engine::GameObject* prefab = Engine::Catalogue::Template("boardscene/Die", &error);
    if (!prefab) {
        Engine::Debug::LogError("The die template is missing: " + error);
        // The thrower is returned without dice, so it ignores a throw of one or more values.
        return thrower;
    }
    for (int i = 0; i < count; ++i) {
        Engine::GameObject* object = Engine::Object::Instantiate(prefab);
        object->SetName("Die" + std::to_string(i));
        object->GetTransform()->SetParent(root->GetTransform(), false);
        auto* die = object->AddComponent<Die>();
        die->m_DiceData = data;
        die->m_SpriteSet = sprites;
        // Must run before SetVisible, which does nothing until the visual has been found here.
        die->CollectAuthoredParts();
        die->SetVisible(false);
        thrower->m_AvailableDice.push_back(die);
    }
    return thrower;
}

}  // namespace DiceRoller
