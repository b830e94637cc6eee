#pragma once
// The automatic player's play of one card, as a person plays it: the hand row's button opens the
// carousel, the centre card is dragged upwards past the use threshold through the pointer's events
// and released (a trickster card the bank cannot take is played anyway from the waste confirmation);
// then it waits for the card's effect (a move card's replay, a draw at its end) to end. Nothing is
// done during the tutorial or with no card on the carousel; `played` tells whether a card was played.

#include "platform/routines/Routine.h"

// Whether the hand row offers a card to play.
bool HandOffersACard();
Engine::Routine PlayACard(double pause, bool& played);
