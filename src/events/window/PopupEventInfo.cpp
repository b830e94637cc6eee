/*
 * Fills the authored mission lines of the rules pop-up from the scoring configuration of the
 * event's theme. FillData ranks the missions through TopMissions, then writes or hides each line;
 * the mission's name serves as both text key suffix and icon key.
 */
#include "src/events/window/PopupEventInfo.h"

#include "src/core/services/ConfigMediationService.h"
#include "src/events/service/EventRules.h"
#include "src/events/window/EventsSpritesProvider.h"
#include "src/events/window/EventsUI.h"

namespace DV::ViewController {

void PopupEventInfo::Start() {
    // A second Start would otherwise add a second close listener to the buttons.
    if (m_Wired) return;
    m_Wired = true;
    for (const auto& button : {btnClose, btnGotit})
        if (button) button->onClick.Add(this, [this] { Close(); });
}

void PopupEventInfo::FillData(const Model::EventStatus& event) {
    CacheEvent = event;
    const auto scoring = ServerMediation::ConfigMediationService::Instance()->GetRaidEventScoringConfig(event.theme);
    // The limit is three or the number of authored lines, whichever is less: five lines show at
    // most three missions, two lines at most two. Without a configuration the list is empty and
    // the lines are hidden.
    const std::vector<Events::Mission> shown = scoring ? Events::TopMissions(*scoring, std::min<size_t>(3, missions.size()))
                                                       : std::vector<Events::Mission>{};
    const EventsSpritesProvider* sprites = EventsSpritesProvider::Instance();
    for (size_t i = 0; i < missions.size(); ++i) {
        const MissionsComp& line = missions[i];
        const bool used = i < shown.size();
        if (line.txtMission) line.txtMission->GetGameObject()->SetActive(used);
        if (line.txtAmount) line.txtAmount->GetGameObject()->SetActive(used);
        if (line.imgIcon) line.imgIcon->GetGameObject()->SetActive(used);
        if (!used) continue;
        const std::string name(Events::MissionName(shown[i].type));
        if (line.txtMission) line.txtMission->SetText(EventsUI::Localised(std::string(EventsUI::EVENT_RULE_PREFIX_KEY) + name));
        if (line.txtAmount) line.txtAmount->SetText("+" + std::to_string(shown[i].points));
        if (line.imgIcon) {
            auto icon = sprites->missionTypeIcon.find(name);
            // A mission without an icon clears the picture left by an earlier event.
            line.imgIcon->SetSprite(icon == sprites->missionTypeIcon.end() ? nullptr : icon->second);
        }
    }
}

}  // namespace DV::ViewController
