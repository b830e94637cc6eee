#pragma once
// One lobby entry: the candidate's frame for the tab, board level, avatar or social picture, name, bank
// reward and gate guardians, whose maximum attack is counted up one guardian at a time. A press picks
// the candidate.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/battle/capos/CapoIconComponent.h"
#include "src/core/model/RaidRecords.h"
#include "src/raid/lobby/CopiedEmpty.h"
#include "src/raid/lobby/TypeTargetList.h"
#include "src/ui/pool/TemplatePool.h"

namespace DV::ViewController {

class RaidSocial_Target : public Engine::Component {
public:
    static constexpr double kGuardianStep = 0.2;  // seconds between two guardians added to the attack

    // --- Authored ---
    Engine::Ref<Capos::CapoIconComponent> capoIcon;  // the avatar
    Engine::Ref<Engine::Text> stageId;
    Engine::Ref<Engine::Image> imgHolder;
    Engine::Ref<Engine::Button> btnTarget;
    Engine::Ref<Engine::Text> txDebugUserId;
    Engine::Ref<Engine::Text> txTargetLvl;
    Engine::Ref<Engine::Text> txTargetName;
    Engine::Ref<Engine::Text> txAttack;
    Engine::Ref<Engine::Text> txtCoins;
    Engine::Ref<Capos::CapoIconComponent> prefSocial;  // an inactive guardian icon
    Engine::Ref<Engine::Transform> container;
    std::vector<std::shared_ptr<Engine::Sprite>> holders;  // by tab

    // --- State ---
    Model::Ref<Model::RaidCandidate> candidate;
    // Pressed: the candidate is picked.
    std::function<void(Model::Ref<Model::RaidCandidate>)> OnPicked;

    void FillData(Model::Ref<Model::RaidCandidate> target, TypeTargetList type);
    // The guardian count-up is over.
    bool AttackCounted() const { return m_Counted; }
    int GuardianIconsShown() const;
    void ReturnGuardians();

    // "{0:00}" of the profile level + 1.
    static std::string LevelText(int32_t profileLevel);
    // The name shown: the social name when shown, else the profile's name, else the unknown player's.
    static std::string NameOf(const Model::PlayerProfile* profile);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static Engine::Routine EnemyCaposData(RaidSocial_Target* self, Model::Ref<Model::RaidCandidate> target);
    void ShowAvatar(const Model::PlayerProfile* profile);
    void Press();

    CopiedEmpty<std::unique_ptr<TemplatePool<Capos::CapoIconComponent>>> m_Guardians;
    Engine::RoutineHandle m_Count;
    CopiedEmpty<Engine::EventToken> m_Press;
    bool m_Counted = false;
    int m_Fill = 0;  // the picture of an older fill is dropped
};
DV_RECORD(RaidSocial_Target, capoIcon, stageId, imgHolder, btnTarget, txDebugUserId, txTargetLvl, txTargetName, txAttack, txtCoins,
          prefSocial, container, holders)

}  // namespace DV::ViewController
