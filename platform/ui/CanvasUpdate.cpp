/*
 * Holds the process-wide lists of UI objects and runs the pass over them once per frame through a
 * render hook on the current Player. Objects enter and leave through Register and Unregister, and
 * layout roots are queued by MarkLayoutRoot until RebuildMarkedLayouts takes the whole queue. The
 * lists hold plain pointers, so an object must be unregistered before it is destroyed, while
 * queued roots are held as Ref and may die while waiting.
 */
#include "platform/ui/CanvasUpdate.h"

#include <algorithm>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace Engine {
namespace {

struct Registry {
    std::vector<Canvas*> canvases;
    std::vector<Graphic*> graphics;
    std::vector<LayoutGroup*> groups;
    // Unlike the other lists this one is filled without a duplicate check, so registrations and
    // removals must be paired.
    std::vector<RectTransform*> rects;
    std::vector<Ref<RectTransform>> marked;
    std::vector<Canvas*> fitting;  // the canvases of this pass (one may register another); kept to spare an allocation per frame
    // Expires when the Player lets go of the hook, since the hook's lambda holds the only lasting
    // shared_ptr.
    std::weak_ptr<int> installed;
    Player* player = nullptr;
};

Registry& R() {
    static Registry registry;
    return registry;
}

template <class T>
void Add(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void Remove(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

// Counts the transform itself, so a root has depth 1 and its child depth 2.
int Depth(const RectTransform* rect) {
    int depth = 0;
    for (const Transform* t = rect->GetTransform(); t; t = t->GetParent()) ++depth;
    return depth;
}

}  // namespace

// The results are dropped on purpose: changes that a rebuild itself caused are consumed here, so
// the next Run does not mark the same groups again.
void CanvasUpdate::RefreshSignatures() {
    for (LayoutGroup* group : R().groups) {
        if (group->IsActiveAndEnabled()) group->TakeSignatureChange();
    }
}

void CanvasUpdate::EnsureInstalled() {
    Player* player = Player::Current();
    if (!player) return;
    auto& r = R();
    // Both tests are needed: the hook may be gone although the address matches, or a different
    // Player may have become current.
    if (!r.installed.expired() && r.player == player) return;
    auto alive = std::make_shared<int>(0);
    r.installed = alive;
    r.player = player;
    player->AddRenderHook([alive] { CanvasUpdate::Run(); }, Player::RenderStage::CanvasUpdate);
}

void CanvasUpdate::Register(LayoutGroup* group) { EnsureInstalled(); Add(R().groups, group); }
void CanvasUpdate::Unregister(LayoutGroup* group) { Remove(R().groups, group); }
void CanvasUpdate::Register(Canvas* canvas) { EnsureInstalled(); Add(R().canvases, canvas); }
void CanvasUpdate::Unregister(Canvas* canvas) { Remove(R().canvases, canvas); }
void CanvasUpdate::Register(Graphic* graphic) { EnsureInstalled(); Add(R().graphics, graphic); }
void CanvasUpdate::Unregister(Graphic* graphic) { Remove(R().graphics, graphic); }
void CanvasUpdate::Register(RectTransform* rect) { R().rects.push_back(rect); }
void CanvasUpdate::Unregister(RectTransform* rect) {
    auto& rects = R().rects;
    auto it = std::find(rects.begin(), rects.end(), rect);
    if (it == rects.end()) return;
    *it = rects.back();
    rects.pop_back();
}

const std::vector<Canvas*>& CanvasUpdate::Canvases() { return R().canvases; }
const std::vector<Graphic*>& CanvasUpdate::Graphics() { return R().graphics; }

void CanvasUpdate::MarkLayoutRoot(RectTransform* root) {
    auto& marked = R().marked;
    for (const auto& m : marked) {
        if (m.Get() == root) return;
    }
    marked.emplace_back(root);
    EnsureInstalled();
}

void CanvasUpdate::ForgetMark(RectTransform* root) {
    // Entries whose object has died are swept out along with the requested one.
    std::erase_if(R().marked, [root](const Ref<RectTransform>& m) { return !m || m.Get() == root; });
}

bool CanvasUpdate::HasMarkedLayouts() { return !R().marked.empty(); }

void CanvasUpdate::RebuildMarkedLayouts() {
    auto& r = R();
    // A rebuild may mark further layouts (a group enabled by a listener); they wait for the next pass.
    auto marked = std::move(r.marked);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before new marks
    // arrive.
    r.marked.clear();
    std::vector<std::pair<int, RectTransform*>> order;
    for (const auto& m : marked) {
        if (RectTransform* rect = m.Get()) order.emplace_back(Depth(rect), rect);
    }
    // Marks at depths 3, 1 and 2 are rebuilt as 1, 2, 3; equal depths keep the order in which they
    // were marked.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, rect] : order) {
        // The queue was already taken, so the mark of an inactive root is dropped rather than kept
        // for a later pass.
        if (rect->GetGameObject()->ActiveInHierarchy()) LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    }
    RefreshSignatures();
}

void CanvasUpdate::Run() {
    auto& r = R();
    r.fitting.assign(r.canvases.begin(), r.canvases.end());
    for (Canvas* canvas : r.fitting) {
        if (canvas->IsActiveAndEnabled()) canvas->FitToScreen();
    }
    for (LayoutGroup* group : r.groups) {
        if (!group->IsActiveAndEnabled()) continue;
        if (group->TakeSignatureChange()) LayoutRebuilder::MarkLayoutForRebuild(group->rectTransform());
    }
    if (!r.marked.empty()) RebuildMarkedLayouts();
    // Every placement checked once (ancestors first), which also readies the hit-testing cache.
    RectTransform::PlacementPass pass;
    for (RectTransform* rect : r.rects) rect->CurrentPlacement();
}

}  // namespace Engine
