/*
 * Covers the components that set up the project as a whole: frame rate and screen sleep, settings
 * holders filled from a template, and an object that survives scene changes. The quality test
 * watches a recording device and the log over two frames. The KeepAcrossScenes tests follow one
 * static instance through scene unloads, direct destruction and the end of a world. They hold Refs
 * to objects that may disappear, because a Ref can still be asked once its target is gone.
 */
#include "services/settings/KeepAcrossScenes.h"
#include "services/settings/MyPlayerSettings.h"
#include "services/settings/MyProjectQuality.h"
#include "services/settings/MyQualitySettings.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <memory>

namespace project_setup_test {

using platform::Ref;
using platform::SceneObject;
using platform::SleepTimeout;
using Quillmoor::Scripts::Settings::KeepAcrossScenes;
using Quillmoor::Scripts::Settings::MyPlayerSettings;
using Quillmoor::Scripts::Settings::MyProjectQuality;
using Quillmoor::Scripts::Settings::MyQualitySettings;

constexpr float kFrame = 1.0f / 60;

TEST(MyProjectQuality, SetsTheFrameRateLogsTheModelAndKeepsTheScreenOnWhenAsked) {
    for (const bool neverSleep : {false, true}) {
        SCOPED_TRACE(neverSleep);
        // Declared outside the inner block so that it outlives the world and can still be
        // inspected after the world has ended.
        platform::RecordingDevice device;
        device.SetDeviceModel("Pixel Test");
        platform::Device::SetCurrent(&device);
        platform::CaptureLog log;
        {
            platform::World world;
            auto& quality = *world.CreateObject("Quality").AddComponent<MyProjectQuality>();
            // Set after the component is added but before the first tick, which is when the
            // setting takes effect.
            quality.neverSleep = neverSleep;
            // -1 is what the device reports while no rate has been set.
            EXPECT_EQ(device.TargetFrameRate(), -1) << "nothing happens before the first frame";
            world.Tick(kFrame);
            // The second frame shows that the model is logged once and not in each frame; the
            // count below must stay 1.
            world.Tick(kFrame);
        }
        // Detaches the device before it goes out of scope at the end of this round.
        platform::Device::SetCurrent(nullptr);
        EXPECT_EQ(device.TargetFrameRate(), 60);
        EXPECT_EQ(device.SleepTimeout(), neverSleep ? SleepTimeout::NeverSleep : SleepTimeout::SystemSetting);
        EXPECT_EQ(log.Count("SystemInfo.deviceModel = Pixel Test"), 1);
    }
}

TEST(ProjectSettingsHolders, FilesCanNameThemAndTheirFields) {
    platform::World world;
    auto tpl = platform::Template::Parse(R"({"name": "Project", "components": [
        {"type": "MyProjectQuality", "fields": {"neverSleep": true}},
        {"type": "MyPlayerSettings", "fields": {"applicationIdentifier": "com.example.game", "logo": "logo"}},
        {"type": "MyQualitySettings"},
        {"type": "KeepAcrossScenes"}]})",
                                         "project.json");
    SceneObject& project = tpl->Instantiate();
    // Read without running a frame: the fields are filled while the template is instantiated.
    EXPECT_TRUE(project.GetComponent<MyProjectQuality>()->neverSleep);
    EXPECT_EQ(project.GetComponent<MyPlayerSettings>()->applicationIdentifier, "com.example.game");
    EXPECT_EQ(project.GetComponent<MyPlayerSettings>()->logo, "logo");
    ASSERT_NE(project.GetComponent<MyQualitySettings>(), nullptr);
    project.GetComponent<MyQualitySettings>()->ApplySettings();
    // Freshly built components have an empty identifier and neverSleep off, so the values above
    // can only have come from the file.
    EXPECT_EQ(MyPlayerSettings().applicationIdentifier, "");
    EXPECT_FALSE(MyProjectQuality().neverSleep);
}

TEST(KeepAcrossScenes, TheFirstSurvivesSceneLoadsAndLaterCopiesDestroyTheirObject) {
    platform::World world;
    platform::Scene& boot = world.CreateScene("Boot", 0);
    SceneObject& first = world.CreateObject("Services", nullptr, &boot);
    world.CreateObject("Child", &first.GetTransform());
    first.AddComponent<KeepAcrossScenes>();
    // The move into the persistent scene happens as the component is added, with no frame in
    // between.
    EXPECT_EQ(&first.GetScene(), &world.PersistentScene());
    EXPECT_EQ(KeepAcrossScenes::Instance(), first.GetComponent<KeepAcrossScenes>());

    // The next scene brings its own copy of the object.
    platform::Scene& game = world.CreateScene("Game", 1);
    SceneObject& second = world.CreateObject("Services", nullptr, &game);
    SceneObject& secondChild = world.CreateObject("Child", &second.GetTransform());
    second.AddComponent<KeepAcrossScenes>();
    // The copy stays in its own scene and still exists here; its removal waits for the tick below.
    EXPECT_EQ(&second.GetScene(), &game) << "a copy is not kept";
    Ref<SceneObject> firstRef = &first, secondRef = &second, secondChildRef = &secondChild;
    // The kept object was created in this scene, so it would go too if it had not been moved.
    world.UnloadScene(boot);
    world.Tick(kFrame);
    EXPECT_FALSE(secondRef) << "the copy's whole object goes at the end of the frame";
    EXPECT_FALSE(secondChildRef);
    world.UnloadScene(game);
    world.Tick(kFrame);
    ASSERT_TRUE(firstRef);
    // The child was never marked itself; it survives because it hangs below the kept object.
    EXPECT_EQ(world.Find("Services/Child")->GetTransform().Parent(), &first.GetTransform());
    EXPECT_EQ(KeepAcrossScenes::Instance(), first.GetComponent<KeepAcrossScenes>());

    // Once the kept object is gone the next one is kept.
    world.DestroyNow(first);
    // Destroying the kept object clears the static instance at once, without a tick, so the next
    // object can take its place.
    EXPECT_EQ(KeepAcrossScenes::Instance(), nullptr);
    SceneObject& third = world.CreateObject("Services");
    third.AddComponent<KeepAcrossScenes>();
    EXPECT_EQ(&third.GetScene(), &world.PersistentScene());
}

TEST(KeepAcrossScenes, TheKeptOneDoesNotOutliveItsWorld) {
    {
        platform::World world;
        world.CreateObject("Services").AddComponent<KeepAcrossScenes>();
        EXPECT_NE(KeepAcrossScenes::Instance(), nullptr);
    }
    // The static pointer lives longer than any world, so the end of the world has to clear it.
    EXPECT_EQ(KeepAcrossScenes::Instance(), nullptr);
    platform::World next;
    SceneObject& services = next.CreateObject("Services");
    services.AddComponent<KeepAcrossScenes>();
    // Copies are destroyed at the end of a frame, so this tick is needed: with a leftover instance
    // the new object would be taken for a copy and removed here.
    next.Tick(kFrame);
    EXPECT_FALSE(services.IsDestroyed()) << "a new world keeps its own";
}

}  // namespace project_setup_test
