#pragma once
// What the raid board's turn loop asks of the raid dice and the raid result pop-up, which plug themselves
// in on the controller (one that is not plugged in is skipped: no dice throw, an exit without a pop-up).

#include <cstdint>
#include <vector>

namespace DV::ViewController {

class IRaidDice {
public:
    virtual ~IRaidDice() = default;
    // Throws the dice to the server's values; Done() is false until they have settled.
    virtual void RollDices(const std::vector<int32_t>& values) = 0;
    virtual bool Done() const = 0;
    // Hides the raid dice (the raid has ended).
    virtual void Hide() = 0;
    // Shows the raid dice ready to roll (an extra lap after the lap's end).
    virtual void GiveBack() = 0;
};

class IRaidResult {
public:
    virtual ~IRaidResult() = default;
    // Opens the result pop-up in its success or retreat layout.
    virtual void Launch(bool success) = 0;
    // The result was confirmed (the raid is over).
    virtual bool DoneRaw() const = 0;
    // An extra lap was bought since the last Launch: the raid goes on.
    virtual bool ExtraLapTaken() const = 0;
};

}  // namespace DV::ViewController
