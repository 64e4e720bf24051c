// The shipped first level across processes: a site paid for with the character transfer loops is
// built and stored, a headless run of the game keeps it, and the next start finds it built with
// the balance saved at the build.

#include "economy/MoneyHandler.h"
#include "flow/levels/Level.h"
#include "flow/levels/LevelManagerBase.h"
#include "flow/levels/LevelManagerController.h"
#include "platform/content/Assets.h"
#include "platform/content/SceneManager.h"
#include "platform/content/Template.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/device/Haptics.h"
#include "platform/device/Prefs.h"
#include "resources/Heap.h"
#include "resources/Resource.h"
#include "resources/ResourcesPool.h"
#include "stations/Area.h"
#include "stations/ResourceField.h"
#include "tests/support/RunGame.h"
#include "tests/support/StandInCharacter.h"
#include "tests/support/StaticStateReset.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace saved_level_test {

constexpr float kDt = 1.0f / 60.0f;
constexpr const char* kObjectKey = "DataValue Object_2";  // the second sugar field
constexpr const char* kMoneyKey = "DataValue MoneyDataKey";

// One start of the game in this process, on the store in `file`, played to the level's start,
// with the store flushed at the end of every frame as the game does.
struct Session {
    platform::Prefs prefs;
    platform::RecordingDevice device;
    platform::RecordingHaptics haptics;
    platform::World world;
    std::unique_ptr<platform::Template> standIn;

    explicit Session(const std::filesystem::path& file) : prefs(file) {
        testsupport::StaticStateReset::ResetAll();
        platform::Prefs::SetCurrent(&prefs);
        platform::Device::SetCurrent(&device);
        platform::Haptics::SetCurrent(&haptics);
        world.AddPhaseHook(platform::Phase::FrameEnd, [this] { prefs.Tick(world.GameTime()); });
        platform::SceneManager::Open(world, CANDY_DEFAULT_ASSETS_DIR).LoadScene(0);
        Frames(20);
    }
    ~Session() {
        platform::Haptics::SetCurrent(nullptr);
        platform::Device::SetCurrent(nullptr);
        platform::Prefs::SetCurrent(nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kDt);
    }
    Level* CurrentLevel() const {
        auto* controller = world.FindObjectOfType<LevelManagerController>();
        return controller && controller->Current() ? controller->Current()->CurrentLevel() : nullptr;
    }
    ResourceField& Field() const {
        return *CurrentLevel()->GetObject().Find("SugarField2")->GetComponent<ResourceField>();
    }

    /// A character carrying `coins` coins, taken off the balance as the hero pays them.
    testsupport::StandInCharacter& Payer(int coins) {
        standIn = platform::Template::Parse(
            R"({"name": "Payer", "components": [{"type": "StandInCharacter", "fields": {"_myHeap": {"ref": "stack"}}}],
                "children": [{"name": "Stack", "id": "stack", "components": [{"type": "Heap", "fields": {"_maxCount": 100}}]}]})",
            "payer.json");
        auto* payer = standIn->Instantiate().GetComponent<testsupport::StandInCharacter>();
        for (int i = 0; i < coins; ++i) {
            MoneyHandler::SubtractMoney(1);
            ResourcesPool::Get(Enums::ResourceType::Money)->GoTo(*payer->Stack());
        }
        return *payer;
    }
};

TEST(SavedLevel, APaidSiteStaysBuiltWithTheBalanceSavedAtTheBuildInTheNextProcess) {
    testsupport::TempDir dir{"candy-saved-level"};
    const auto store = dir / "prefs.sqlite3";
    {
        Session run(store);
        ASSERT_NE(run.CurrentLevel(), nullptr);
        ResourceField& field = run.Field();
        ASSERT_EQ(field.ObjectID(), 2);
        EXPECT_FALSE(field.IsActive());
        ASSERT_TRUE(field.BuildArea()->GetObject().ActiveInHierarchy());
        const int cost = field.BuildCost();
        MoneyHandler::AddMoney(cost + 5);

        run.Payer(cost).StartFillHeap(*field.BuildArea()->Heap());
        for (int frame = 0; frame < 60 * 60 && !field.ModelObject()->ActiveSelf(); ++frame) run.Frames(1);
        EXPECT_TRUE(field.IsActive());
        EXPECT_FALSE(field.BuildArea()->GetObject().ActiveSelf());
        EXPECT_EQ(run.prefs.GetInt(kObjectKey, -1), 1);
        EXPECT_EQ(run.prefs.GetInt(kMoneyKey, -1), 5);
        run.Frames(90);  // past the store's one-second flush
        EXPECT_FALSE(run.prefs.HasUnsavedChanges());
    }

    // Another process: the game plays the level and leaves the stored values as they were.
    const std::string data = "--data-dir '" + dir.Path().string() + "'";
    const testsupport::RunResult game = testsupport::RunGame("--headless --frames 120 " + data);
    EXPECT_EQ(game.code, 0) << game.out;
    EXPECT_EQ(testsupport::Occurrences(game.out, "error"), 0) << game.out;
    EXPECT_EQ(testsupport::RunGame("prefs get '" + std::string(kObjectKey) + "' " + data).out, "1\n");
    EXPECT_EQ(testsupport::RunGame("prefs get '" + std::string(kMoneyKey) + "' " + data).out, "5\n");

    Session next(store);
    ResourceField& field = next.Field();
    EXPECT_EQ(field.CurrentLevel(), 1);
    EXPECT_TRUE(field.ModelObject()->ActiveSelf());
    EXPECT_FALSE(field.BuildArea()->GetObject().ActiveSelf());
    EXPECT_EQ(MoneyHandler::MoneyData().Value(), 5);
}

}  // namespace saved_level_test
