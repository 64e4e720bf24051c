// The animators phase of a crowded level, and the bounds of a built station's model.

#include "flow/base/WowTools.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Animator.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace platform;

namespace {

// 200 characters, each cross-fading every 30 frames and setting its speed every frame, as the
// hero and buyers do.
void BM_AnimatorsPhase(benchmark::State& state) {
    constexpr int kAnimators = 200;
    // The names are hashed at compile time, so the loop passes ready numbers and no string is
    // hashed in the timed part.
    constexpr int kDefault = Animator::StringToHash("Default"), kCarry = Animator::StringToHash("Carry");
    constexpr int kMoveSpeed = Animator::StringToHash("move_speed");
    World world;
    std::vector<Animator*> animators;
    for (int i = 0; i < kAnimators; ++i) {
        auto* a = world.CreateObject("Character").AddComponent<Animator>();
        a->AddParameter({"move_speed", Animator::ParameterType::Float, 0.0f});
        a->AddParameter({"Work", Animator::ParameterType::Trigger, 0.0f});
        for (const char* name : {"Default", "Carry", "Gathering"}) a->AddState({name, 1.0f, true, 1.0f, "move_speed"});
        // The loop never sets Work, so the fades it times are those started by its own CrossFade
        // calls.
        a->AddTransition({"", "Gathering", "Work", 1.0f, 0.25f});
        animators.push_back(a);
    }
    int frame = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < animators.size(); ++i) {
            // Each animator gets a value of its own, from 0.5 for the first to 0.699 for the last.
            animators[i]->SetFloat(kMoveSpeed, 0.5f + 0.001f * static_cast<float>(i));
            // Adding the index staggers the fades: at frame 0 animators 0, 30, 60 and so on start
            // one, at frame 1 animators 29, 59 and so on. Six or seven of the 200 start a fade in
            // any frame, so the cost is spread evenly instead of peaking every thirtieth.
            if ((frame + static_cast<int>(i)) % 30 == 0) animators[i]->CrossFade(frame % 60 ? kCarry : kDefault, 0.25f);
        }
        world.Tick(1.0f / 60.0f);
        ++frame;
    }
    // Counts one item per animator and frame, so the reported rate is in animators and stays
    // comparable if kAnimators changes.
    state.SetItemsProcessed(state.iterations() * kAnimators);
}
BENCHMARK(BM_AnimatorsPhase);

// A station model of 64 parts in a two-level hierarchy, turned and scaled.
void BM_GetMaxBounds(benchmark::State& state) {
    World world;
    SceneObject& root = world.CreateObject("Machine");
    root.GetTransform().SetEulerAngles({0, 30, 0});
    root.GetTransform().SetLocalScale(glm::vec3(1.5f));
    const Mesh* meshes[] = {Mesh::Find("Cube"), Mesh::Find("Cylinder"), Mesh::Find("Sphere")};
    for (int g = 0; g < 8; ++g) {
        SceneObject& group = world.CreateObject("Group", &root.GetTransform());
        group.GetTransform().SetLocalPosition({static_cast<float>(g), 0, 0});
        for (int p = 0; p < 8; ++p) {
            SceneObject& part = world.CreateObject("Part", &group.GetTransform());
            part.GetTransform().SetLocalPosition({0, static_cast<float>(p) * 0.5f, 0});
            // The tilt grows from 0 to 70 degrees up each group, so parts of one group lie at
            // different angles to the world axes.
            part.GetTransform().SetLocalEulerAngles({10.0f * static_cast<float>(p), 0, 0});
            // The sum mixes the three meshes within a group and shifts the order from group to
            // group: group 0 begins with Cube, group 1 with Cylinder.
            part.AddComponent<MeshFilter>()->SetMesh(meshes[(g + p) % 3]);
            part.AddComponent<MeshRenderer>();
        }
    }
    // Nothing moves between iterations, so this times repeated queries of a hierarchy at rest.
    // DoNotOptimize keeps the unused result from being optimized away.
    for (auto _ : state) benchmark::DoNotOptimize(WowTools::GetMaxBounds(root));
}
BENCHMARK(BM_GetMaxBounds);

}  // namespace
