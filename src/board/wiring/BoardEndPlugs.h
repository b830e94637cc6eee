#pragma once
// The board end's neighbours in the client: the stand-in boss battle (FakeBossBattle) in the battle
// entry's place, whose end shows the board's end again as a return to the board would. Idempotent.

namespace DV::BoardWiring {
void PlugBoardEnd();
}
