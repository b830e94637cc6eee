/*
 * Turns context and curtain style values into text through the shared enum naming.
 */
#include "src/ui/contexts/GameContext.h"

#include "src/core/model/Enums.h"

std::string GameContextName(GameContext context) { return DV::Model::EnumName(context); }
std::string TransitionStyleName(TransitionStyle style) { return DV::Model::EnumName(style); }
