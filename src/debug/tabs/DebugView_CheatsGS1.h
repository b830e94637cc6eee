#pragma once
// "MAIN": the wallet and the dice of the copy (clamped), and the delete of the whole state.

#include <string>

#include "src/debug/views/DebugView_Cheats.h"

namespace DV::DevDebug {

class DebugView_CheatsGS1 final : public DebugView_Cheats {
public:
    std::string ViewName() const override { return "MAIN"; }
    void Show() override;
    void Draw(const DebugViewData& data) override;

    static constexpr int MaxHardCurrency = 1000000;
    static constexpr int MaxDice = 1000;

protected:
    bool DrawInterlude(AlignmentData& align) override;
    void OnGameStateUploaded(ServerCom::ServerError response) override;

private:
    void DrawDeleteZone(AlignmentData& align);
    void DrawOverrideZone(AlignmentData& align);

    bool m_Flag_DEL = false;
    bool m_Flag_PUT = false;
    std::string m_DeleteDataMessage;
    bool m_DeletingData = false;
};

}  // namespace DV::DevDebug
