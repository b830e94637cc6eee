#include "platform/render/RenderCounters.h"

namespace Engine {

namespace {
RenderCounters g_Last;  // main thread only, as the renderers are
}

void RenderCounters::Publish(const RenderCounters& counters) { g_Last = counters; }
RenderCounters RenderCounters::Last() { return g_Last; }
void RenderCounters::Reset() { g_Last = {}; }

}  // namespace Engine
