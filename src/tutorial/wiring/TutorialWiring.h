#pragma once
// Plugs the tutorial into the running client: its interpreter's neighbours (the screen shell, the board
// cameras, the HUD's switches, the watched flags of the board, the capos and the cards) from the real
// controllers, and its start into the board's load pipeline.

namespace DV::Pipeline {
struct BoardPipelineNeighbours;
}
namespace DV::Steps {
class FTUEMediationService;
}

namespace DV::TutorialWiring {

// Before the service's InitializeService; also starts the tips service.
void PlugTutorial(Steps::FTUEMediationService* service);
// The pipeline runs the interpreter after the board is built; a board built again while it runs (a soft
// reset) starts it again at the service's current step.
void PlugIntoBoardPipeline(Pipeline::BoardPipelineNeighbours& pipeline);

}  // namespace DV::TutorialWiring
