#pragma once
// The automatic player's taps on the narrator speech boxes: while one is open it taps the screen's
// centre through the input layer, as a finger would, one tap every `pause` game seconds (a tap
// completes a page being typed, the next moves on).

class SpeechBoxTaps {
public:
    explicit SpeechBoxTaps(double pause) : m_Pause(pause) {}
    // Once per frame.
    void Update();
    int Taps() const { return m_Taps; }
    // A speech box or the tips box is open and waits for taps.
    static bool AnyOpen();
    // One is on screen, waiting or closing.
    static bool AnyShown();

private:
    double m_Pause;
    double m_Last = -1.0;
    bool m_Down = false;
    int m_Taps = 0;
};
