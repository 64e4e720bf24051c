// The cost of one template instance: 20 objects whose components reference each other, built,
// wired, brought to life, then destroyed again (so memory stays flat over the run).

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Template.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>

namespace {

class BenchNode : public platform::Component {
public:
    float _speed = 1.0f;
    glm::vec3 _offset{0.0f};
    platform::Ref<platform::SceneObject> _previous;
    platform::Ref<BenchNode> _hub;
    static void Describe(platform::TypeBuilder<BenchNode>& t) {
        t.Field("_speed", &BenchNode::_speed)
            .Field("_offset", &BenchNode::_offset)
            .Field("_previous", &BenchNode::_previous)
            .Field("_hub", &BenchNode::_hub);
    }
};
CANDY_COMPONENT(BenchNode)

// A root with four branches of four nodes, plus three leaves on the first branch: 20 objects.
// Each node points at the node before it (an object id) and at the root's component (a component id).
std::string TwentyObjectTemplate() {
    int next = 1;
    auto node = [&](std::string children) {
        const int n = next++;
        return fmt::format(
            R"({{"name": "Node{0}", "id": "n{0}", "position": [{0}, 0, 0], "components": [{{"type": "BenchNode",
                "fields": {{"_speed": {0}.5, "_offset": [0, {0}, 0], "_previous": {{"ref": "n{1}"}}, "_hub": {{"ref": "hub"}}}}}}],
                "children": [{2}]}})",
            n, n - 1, children);
    };
    std::string branches;
    for (int b = 0; b < 4; ++b) {
        std::string leaves = b == 0 ? node("") + "," + node("") + "," + node("") : "";
        std::string chain = node(leaves);
        for (int k = 0; k < 3; ++k) chain = node(chain);
        branches += (b ? "," : "") + chain;
    }
    return fmt::format(R"({{"name": "Rig", "id": "n0", "components": [{{"type": "BenchNode", "id": "hub"}}],
                          "children": [{}]}})",
                       branches);
}

void BM_TemplateInstantiate(benchmark::State& state) {
    platform::World world;
    auto tpl = platform::Template::Parse(TwentyObjectTemplate(), "bench.json");
    if (tpl->Tree().ObjectCount() != 20) state.SkipWithError("the template does not have 20 objects");
    int made = 0;
    for (auto _ : state) {
        platform::SceneObject& root = tpl->Instantiate();
        benchmark::DoNotOptimize(&root);
        world.DestroyNow(root);
        // Destroyed objects are freed at the end of a frame.
        if (++made % 64 == 0) world.Tick(0.0f);
    }
    world.Tick(0.0f);
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_TemplateInstantiate)->Unit(benchmark::kMicrosecond);

}  // namespace
