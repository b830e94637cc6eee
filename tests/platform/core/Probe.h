/*
 * Records lifecycle hooks as "label.Hook" entries in a journal that belongs to the caller, so that
 * tests can compare the order of calls across several components. The hooks all write through
 * Note, and Update also counts its calls.
 */
#pragma once
// A component that writes every lifecycle hook it receives into a shared journal.

#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace EngineTest {

using Journal = std::vector<std::string>;

class Probe : public Engine::Component {
public:
    // The journal must outlive the probe, because OnDisable and OnDestroy still write to it; with
    // null nothing is recorded.
    explicit Probe(Journal* journal = nullptr, std::string label = {}) : m_Journal(journal), m_Label(std::move(label)) {}
    Journal* m_Journal;
    std::string m_Label;
    int updates = 0;

protected:
    void Note(const char* hook) {
        if (m_Journal) m_Journal->push_back(m_Label + "." + hook);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        Note("Update");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }
};

}  // namespace EngineTest
