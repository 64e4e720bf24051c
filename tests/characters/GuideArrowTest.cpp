/*
 * Checks which building site the guide arrow leads the hero to and when the arrow is visible. As
 * frames run, the guide compares the balance with what is left to pay at the open sites and makes
 * one its goal; the arrow then listens to that site's trigger, hides while the hero is there and
 * fades over several frames. The tests set positions and money, tick, and read the goal, the
 * subscriptions and the image's alpha. They make the hero themselves, since one needs the time
 * before it exists.
 */
#include "characters/GuideArrow.h"

#include "characters/Arrow.h"
#include "characters/Hero.h"
#include "economy/MoneyHandler.h"
#include "platform/canvas/Image.h"
#include "platform/content/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "resources/Heap.h"
#include "resources/Resource.h"
#include "resources/ResourcesPool.h"
#include "stations/Area.h"
#include "stations/CommonTrigger.h"
#include "stations/ResourceTray.h"
#include "tests/resources/ResourcesFixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace guide_arrow_test {

// Frames of 1/64 s, one physics step each.
constexpr float kDt = 1.0f / 64;
const glm::vec3 kAway{0.0f, 0.0f, -20.0f};

// A level of three trays (two unbuilt, of 30 and 20; one built, whose site is hidden) and the
// hero's upgrade site (40), the shipped hero far from them, and the guide arrow of the interface.
struct GuideArrowTest : resources_fixture::ResourcesTest {
    // These pointers do not own anything. Once a test destroys the level this one dangles, which
    // GoalName survives by returning "none" before it touches level.
    platform::SceneObject* level = nullptr;
    Hero* hero = nullptr;
    Arrow* arrow = nullptr;
    GuideArrow* guide = nullptr;
    platform::Image* image = nullptr;

    GuideArrowTest() {
        world.SetFixedDeltaTime(kDt);
        MakePool();
        std::string trays;
        const struct {
            const char* name;
            int x, level, cost;
        } kTrays[] = {{"Thirty", 10, 0, 30}, {"Twenty", -10, 0, 20}, {"Built", 0, 1, 5}};
        int id = 1;
        // Array order becomes child order, which decides ties, so Thirty has to stay ahead of
        // Twenty. Each entry ends in a comma, so another child must follow the trays in the JSON,
        // as the upgrade site does.
        for (const auto& t : kTrays)
            trays += fmt::format(R"({{"template": "templates/stations/ResourceTray.json", "name": "{}",
                "position": [{}, 0, 0], "components": [{{"type": "ResourceTray", "fields": {{
                "_trayResource": {{"asset": "Sugar"}}, "_currentLevel": {}, "_buildCost": {}, "_objectID": {}}}}}]}}, )",
                                 t.name, t.x, t.level, t.cost, id++);
        level = &Spawn(fmt::format(R"({{"name": "Level", "components": [{{"type": "FactoryProvider"}}],
            "children": [{} {{"template": "templates/stations/UpgradeSite.json", "name": "Upgrade",
                              "position": [0, 0, 10]}}]}})",
                                   trays));
        auto& ui = Spawn(R"({"name": "GuideArrow", "components": [
            {"type": "Arrow", "id": "arrow", "fields": {"_image": {"ref": "picture"}}},
            {"type": "GuideArrow", "fields": {"_arrow": {"ref": "arrow"}}}],
          "children": [{"name": "Picture", "components": [
            {"type": "Image", "id": "picture", "fields": {"_color": [1, 1, 1, 0]}}]}]})");
        arrow = ui.GetComponent<Arrow>();
        guide = ui.GetComponent<GuideArrow>();
        image = ui.Find("Picture")->GetComponent<platform::Image>();
    }

    Hero& MakeHero(glm::vec3 at = kAway) {
        auto& object = platform::Assets::Template("templates/characters/Hero.json").Instantiate();
        object.GetTransform().SetPosition(at);
        hero = object.GetComponent<Hero>();
        hero->Init();
        return *hero;
    }

    Area& Site(const std::string& name) const {
        platform::SceneObject* station = level->Find(name);
        // A tray hands out its site as a separate build area, while the upgrade site is itself an
        // Area.
        if (auto* tray = station->GetComponent<ResourceTray>()) return *tray->BuildArea();
        return *station->GetComponent<Area>();
    }
    static int Balance() { return MoneyHandler::MoneyData().Value(); }
    static void SetBalance(int value) {
        MoneyHandler::MoneyData().SetValue(value);
        MoneyHandler::SaveMoneyData();
    }
    // Counts both events together: the tests expect 2 for the current goal and 0 for a site the
    // arrow has let go.
    static std::size_t Subscribers(const Area& site) {
        const auto* trigger = site.GetComponent<CommonTrigger>();
        return trigger ? trigger->Entered.SubscriberCount() + trigger->Exited.SubscriberCount() : 0;
    }
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Tick(kDt);
    }
    /// The name of the goal's station, or "none".
    std::string GoalName() const {
        const Area* goal = guide->Goal();
        if (!goal) return "none";
        const platform::SceneObject& site = goal->GetObject();
        // A tray's area sits below the tray, so the parent's name is the one wanted; the upgrade
        // site is a direct child of the level and gives its own.
        return site.GetTransform().Parent() == &level->GetTransform() ? site.Name()
                                                                      : site.GetTransform().Parent()->Object().Name();
    }
};

TEST_F(GuideArrowTest, PointsToTheCheapestOpenSiteTheBalanceCovers) {
    struct Case {
        int balance;
        int paidIntoThirty;  // coins already landed there
        const char* goal;
    };
    // The coins paid into the tray of 30 only grow from case to case.
    const Case cases[] = {
        {0, 0, "none"},     {19, 0, "none"},     {20, 0, "Twenty"},
        {35, 0, "Twenty"},  {1000, 0, "Twenty"},  // the built tray's cheaper site is not open
        {25, 10, "Thirty"},                       // 20 left against 20: the first in the level
        {16, 15, "Thirty"}, {14, 15, "none"},     // what is left to pay counts
    };
    MakeHero();
    // Coins go from the pool straight into the heap and do not touch the balance, so a case sets
    // both. With a balance of 16 and 15 paid, Thirty needs 15 more and is covered while Twenty's
    // 20 is not; with 14 neither is.
    for (const Case& c : cases) {
        const std::string what = fmt::format("balance {}, {} paid", c.balance, c.paidIntoThirty);
        Heap& heap = *Site("Thirty").Heap();
        while (heap.RealCount() < c.paidIntoThirty) ResourcesPool::Get(Enums::ResourceType::Money)->GoTo(heap);
        SetBalance(c.balance);
        Tick();
        EXPECT_EQ(GoalName(), c.goal) << what;
        EXPECT_EQ(arrow->Shown(), std::string(c.goal) != "none") << what;
        if (guide->Goal()) {
            EXPECT_EQ(arrow->Client(), guide->Goal()->GetComponent<CommonTrigger>()) << what;
        }
    }
}

TEST_F(GuideArrowTest, WithoutAHeroOrALevelThereIsNoArrow) {
    // A balance of 100 covers all the open sites, so only the missing hero can explain the missing
    // goal.
    SetBalance(100);
    Tick(3);
    EXPECT_EQ(GoalName(), "none") << "no hero yet";
    MakeHero();
    Tick();
    EXPECT_EQ(GoalName(), "Twenty");
    world.DestroyNow(*level);
    Tick(40);
    EXPECT_EQ(GoalName(), "none");
    EXPECT_FALSE(arrow->Shown());
    EXPECT_FLOAT_EQ(image->Color().a, 0.0f);
}

TEST_F(GuideArrowTest, HidesWhenTheHeroArrivesAndMovesOnAfterTheBuild) {
    MakeHero();
    // The amount carries the whole test: 55 - 20 = 35 still covers Thirty but not the upgrade at
    // 40, and 35 - 10 = 25 covers neither.
    SetBalance(55);
    Tick(40);
    ASSERT_EQ(GoalName(), "Twenty");
    EXPECT_FLOAT_EQ(image->Color().a, 1.0f);

    Area& twenty = Site("Twenty");
    hero->GetTransform().SetPosition(twenty.GetTransform().Position());
    Tick(40);
    EXPECT_FALSE(arrow->Shown());
    EXPECT_FLOAT_EQ(image->Color().a, 0.0f) << "arrived";

    // Paying: the balance falls before the coins land, and the goal stays until the site goes.
    int frames = 0;
    while (twenty.IsActiveAndEnabled() && frames++ < 5 * 64) {
        Tick();
        // The goal moves on in the very frame that closes the site, so the site is looked at again
        // after the tick.
        if (twenty.IsActiveAndEnabled()) {
            ASSERT_EQ(GoalName(), "Twenty") << "frame " << frames;
        }
    }
    // The loop also ends after 5 * 64 frames; this tells a finished build from one that ran out of
    // time.
    ASSERT_FALSE(twenty.IsActiveAndEnabled()) << "built";
    EXPECT_EQ(Balance(), 35);
    EXPECT_EQ(GoalName(), "Thirty") << "in the frame of the build";
    // The built site is switched off but still exists, so its trigger can be asked.
    EXPECT_EQ(Subscribers(twenty), 0u) << "the old goal shows and hides the arrow no more";
    EXPECT_EQ(Subscribers(Site("Thirty")), 2u);
    Tick(40);
    EXPECT_TRUE(arrow->Shown());
    EXPECT_FLOAT_EQ(image->Color().a, 1.0f);

    // Money spent elsewhere: nothing affordable, no arrow.
    MoneyHandler::SubtractMoney(10);
    Tick(40);
    EXPECT_EQ(GoalName(), "none");
    EXPECT_FLOAT_EQ(image->Color().a, 0.0f);
    EXPECT_EQ(Subscribers(Site("Thirty")), 0u);
}

TEST_F(GuideArrowTest, AGoalChosenWhereTheHeroStandsStaysHidden) {
    Area& twenty = Site("Twenty");
    MakeHero(twenty.GetTransform().Position());
    Tick(2 * 64);  // the hero's stay found nothing to pay with and is over
    // The hero is on the site before it becomes the goal, so no new Entered event comes to hide
    // the arrow; where the hero already stands has to be taken into account when the goal is
    // chosen.
    MoneyHandler::AddMoney(25);
    Tick(40);
    EXPECT_EQ(GoalName(), "Twenty");
    EXPECT_FALSE(arrow->Shown());
    EXPECT_FLOAT_EQ(image->Color().a, 0.0f);

    // Walking off shows it, pointing back.
    hero->GetTransform().SetPosition(kAway);
    Tick(40);
    EXPECT_TRUE(arrow->Shown());
    EXPECT_FLOAT_EQ(image->Color().a, 1.0f);
}

}  // namespace guide_arrow_test
