#pragma once
// The named content pipelines. Each selects what its situation needs, then flushes the load queue;
// `progress` may be empty, `end` always runs (also when the board or its skin cannot be found).

#include <functional>
#include <string>

#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/ModelTypes.h"

namespace DV::AddressableSystem {

class AddressableSystem : public SingletonAsComponent<AddressableSystem> {
public:
    using Progress = std::function<void(float)>;
    using End = std::function<void()>;

    // The player's own board: its layout and its default skin.
    void InitialLoadPipeline(Progress progress, End end);
    // The raided player's board.
    void RaidPipeline(Progress progress, End end);
    // Whatever the caller queued beforehand.
    void AdditionalLoadPipeline(Progress progress, End end);
    void ReturnToBoardPipeline(Progress progress, End end);
    void ChangeSkinPipeline(Progress progress, End end);
    void ChangeTokenPipeline(Progress progress, End end);
    void ObtainCapoPipeline(Progress progress, End end);
    void CapoBattlePipeline(Progress progress, End end);

private:
    void LoadBoard(const Model::Text& boardId, const char* pipeline, Progress progress, End end);
    void Flush(Progress progress, End end);
};

}  // namespace DV::AddressableSystem
