/*
 * Drives a hero built from the shipped template through movement, stack capacity, paying and being
 * paid, harvesting, trash, heaps and joystick input, and checks the frame in which things happen.
 * A test places stations, calls MakeHero, moves the hero with Visit or Leave, and advances the
 * world with Tick. Money events are collected in `changes` and animator cross-fades in `fades`,
 * both tagged with frame numbers, so an expected list can be computed from Next() taken just
 * before the action. Saved values are read separately from live ones, because when something is
 * stored is part of what is checked.
 */
#include "characters/Hero.h"

#include "characters/TouchInput.h"
#include "economy/MoneyHandler.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Input.h"
#include "platform/canvas/Joystick.h"
#include "platform/canvas/RectTransform.h"
#include "platform/content/Assets.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/device/Haptics.h"
#include "platform/device/Prefs.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/Mesh.h"
#include "resources/Heap.h"
#include "resources/Requirement.h"
#include "resources/Resource.h"
#include "resources/ResourceData.h"
#include "resources/ResourcesPool.h"
#include "stations/Area.h"
#include "stations/CashBox.h"
#include "stations/ResourceField.h"
#include "stations/Trash.h"
#include "tests/resources/ResourcesFixture.h"
#include "tests/support/CrossFades.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hero_test {

using namespace resources_fixture;
using platform::Animator;

// Frames of 1/64 s add up exactly, with one physics step each: a trigger entered by a move between
// two frames is reported in the physics step of the next one.
constexpr float kDt = 1.0f / 64;
// One simulated second counted in frames, so times become whole frame numbers: kSecond / 2 is 32
// frames and 5 * kSecond / 2 is 160, or 2.5 s.
constexpr std::int64_t kSecond = 64;
// These preference keys have to match the saved ones to the letter: Stored() reads a missing key
// as 0, so a misspelt key looks like a value that was never saved.
constexpr const char* kMoneyKey = "DataValue MoneyDataKey";
constexpr const char* kCapacityKey = "DataValue PLAYER_MAX_HEAP_SIZE";
// Far from every station.
const glm::vec3 kAway{0.0f, 0.0f, -30.0f};

using testsupport::Fade;

constexpr int kDefault = Character::DefaultAnimationStateName;
constexpr int kCarry = Character::CarryAnimationStateName;
constexpr int kGathering = Character::GatheringAnimationStateName;

/// One change of the balance: the frame and the amount (negative when taken).
struct Change {
    // Taken from Time::FrameCount() inside the event, which equals what Next() returned just
    // before that frame was ticked.
    std::int64_t frame;
    int amount;
    // Lets whole vectors of changes be compared at once, so order, frames and amounts must all
    // agree.
    friend bool operator==(const Change&, const Change&) = default;
};

// GoogleTest uses this to print the entries when two lists of changes differ.
std::ostream& operator<<(std::ostream& out, const Change& c) {
    return out << "{" << c.frame << ": " << c.amount << "}";
}

// The shipped pool, a hero from the shipped template and stations from the shipped templates, each
// far from the others; the hero visits them by being put there between two frames.
struct HeroTest : ResourcesTest {
    // Points to the hero made last. A test that destroys it must clear both this and `animator`,
    // because Tick() goes on to use the animator after each frame.
    Hero* hero = nullptr;
    Animator* animator = nullptr;
    testsupport::CrossFades crossFades;
    // An alias of the recorder's own list, so fades.clear() empties the recorder itself.
    // `crossFades` has to be declared first, as the reference is bound to its member.
    std::vector<Fade>& fades = crossFades.fades;
    std::vector<Change> changes;

    // The fixed step is made equal to the frame time, which gives one physics step per frame. The
    // pool is filled before a hero or station exists, and taking money is noted as a negative
    // amount so that a single list holds both directions in order.
    HeroTest() {
        world.SetFixedDeltaTime(kDt);
        MakePool();
        MoneyHandler::OnValueAdded.Subscribe([this](int n) { changes.push_back({platform::Time::FrameCount(), n}); });
        MoneyHandler::OnValueSubtracted.Subscribe([this](int n) {
            changes.push_back({platform::Time::FrameCount(), -n});
        });
    }

    // Places the object before Init runs, then starts following the animator of its "Model" child.
    // A second call replaces the pointers but does not destroy the earlier hero.
    Hero& MakeHero(glm::vec3 at = kAway) {
        auto& object = platform::Assets::Template("templates/characters/Hero.json").Instantiate();
        object.GetTransform().SetPosition(at);
        hero = object.GetComponent<Hero>();
        hero->Init();
        animator = object.Find("Model")->GetComponent<Animator>();
        crossFades.From(*animator);
        return *hero;
    }

    /// A station from a shipped template at `position`, its root `type` given `fields`.
    template <class T>
    T& Station(const std::string& path, glm::vec3 position, const std::string& type, const std::string& fields) {
        // The station is nested in a holder object so that the template reference can carry its
        // own position and field overrides. Doubled braces are fmt's escape for literal ones;
        // `fields` is pasted in as it is and must be a JSON object, "{}" for no overrides.
        auto& holder = Spawn(fmt::format(R"({{"name": "Holder", "children": [{{"template": "{}",
            "position": [{}, {}, {}], "components": [{{"type": "{}", "fields": {}}}]}}]}})",
                                         path, position.x, position.y, position.z, type, fields));
        return *holder.GetTransform().GetChild(0)->Object().GetComponent<T>();
    }

    /// Puts the hero at `station` + `offset`: the trigger reports it in the next frame.
    void Visit(const platform::Component& station, glm::vec3 offset = glm::vec3(0.0f)) {
        // The offset is added along the world axes, whatever the station's rotation. No frame runs
        // here, so a test can still read Next() as the frame of entry.
        hero->GetTransform().SetPosition(station.GetTransform().Position() + offset);
    }
    void Leave() { hero->GetTransform().SetPosition(kAway); }

    /// The number of the next frame.
    std::int64_t Next() const { return world.FrameCount(); }
    // Notes the animator after each single frame rather than once at the end, so that a fade is
    // tied to the frame it began in.
    void Tick(std::int64_t frames = 1) {
        for (std::int64_t i = 0; i < frames; ++i) {
            world.Tick(kDt);
            Note();
        }
    }
    // Stops before `frame` has run: with Next() at 40, TickUntil(43) runs frames 40, 41 and 42. To
    // see the effects of frame N, pass N + 1. A frame already past gives a negative count, and
    // nothing runs.
    void TickUntil(std::int64_t frame) { Tick(frame - Next()); }
    void Note() {
        // There is no animator before MakeHero, or after a test has destroyed the hero and cleared
        // the pointer.
        if (animator) crossFades.Note(*animator);
    }

    // The live balance; Stored(kMoneyKey) gives the saved one, and the two differ until something
    // saves.
    static int Balance() { return MoneyHandler::MoneyData().Value(); }
    static int Stored(const char* key) { return platform::Prefs::Current().GetInt(key, 0); }
    // Sets and saves, so that live and stored balances start equal and a later difference shows
    // that a payment was not saved.
    static void SetBalance(int value) {
        MoneyHandler::MoneyData().SetValue(value);
        MoneyHandler::SaveMoneyData();
    }
    glm::vec3 ModelForward() const { return hero->GetObject().Find("Model")->GetTransform().Forward(); }
    platform::Rigidbody& Body() const { return *hero->GetComponent<platform::Rigidbody>(); }
};

// Compares each component by itself, so the tolerance bounds the error per axis and not the
// distance.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// ---- movement ----

TEST_F(HeroTest, AxesGiveTheVelocityOnTheFloorAtMostFullSpeed) {
    MakeHero();
    ASSERT_FLOAT_EQ(hero->MoveSpeed(), 6.0f);
    // The share of full speed on each axis of a diagonal, about 4.243, so that the whole vector
    // still has length 6.
    const float d = 6.0f / std::sqrt(2.0f);
    struct Case {
        float hor, vert;
        glm::vec3 velocity;
        float speedParameter;
    };
    // The speed parameter is the length of the limited axes: (-0.3, 0.4) has length 0.5, which
    // gives a velocity of (-1.8, 0, 2.4) with length 3, half of 6.
    const Case cases[] = {
        {1, 1, {d, 0, d}, 1.0f},     // a full diagonal is no faster than a straight push
        {0.5f, 0, {3, 0, 0}, 0.5f},  // half a push, half speed
        {0, -1, {0, 0, -6}, 1.0f},   // vertical drives world z
        {-0.3f, 0.4f, {-1.8f, 0, 2.4f}, 0.5f},
        {3, -3, {d, 0, -d}, 1.0f},                                      // clamped to [-1, 1], then shortened
        {std::numeric_limits<float>::quiet_NaN(), 1, {0, 0, 6}, 1.0f},  // not a number reads 0
        {0, 0, {0, 0, 0}, 0.0f},
    };
    // One hero runs through all the cases without a stop between them, so each new push has to
    // replace the previous velocity completely.
    for (const Case& c : cases) {
        const std::string what = fmt::format("axes ({}, {})", c.hor, c.vert);
        hero->SetMoveAxis(c.hor, c.vert);
        EXPECT_LE(glm::length(hero->MoveVector()), 1.0f + 1e-6f) << what;
        ExpectNear(hero->FinalVector(), c.velocity, what);
        Tick();  // the update gives the body the velocity ...
        // Measured from here because the physics step of the first tick still moved the body with
        // the previous case's velocity. At full speed the second tick covers 6 / 64 = 0.09375.
        const glm::vec3 from = hero->GetTransform().Position();
        Tick();  // ... and the next physics step moves it
        ExpectNear(Body().Velocity(), c.velocity, what);
        ExpectNear(hero->GetTransform().Position() - from, c.velocity * kDt, what);
        EXPECT_NEAR(animator->GetFloat("move_speed"), c.speedParameter, 1e-4f) << what;
    }
}

TEST_F(HeroTest, TheModelTurnsAtRotateSpeedAndKeepsItsFacingWhenReleased) {
    MakeHero();
    ExpectNear(ModelForward(), {0, 0, 1}, "facing +z at first");
    hero->SetMoveAxis(1, 0);  // 90 degrees to turn at 720 per second: 8 frames of 11.25
    Tick();
    // One frame turns 720 / 64 = 11.25 degrees. The arguments are x then z because the angle is
    // counted from +z, the facing at rest.
    EXPECT_NEAR(glm::degrees(std::atan2(ModelForward().x, ModelForward().z)), 11.25f, 1e-3f);
    // Seven more frames complete 8 * 11.25 = 90 degrees.
    Tick(7);
    ExpectNear(ModelForward(), {1, 0, 0}, "facing the push");
    ExpectNear(hero->LookRotation() * glm::vec3(0, 0, 1), {1, 0, 0}, "look rotation");
    ExpectNear(hero->GetTransform().Forward(), {0, 0, 1}, "the root does not turn");

    hero->SetMoveAxis(0, 0);
    Tick();
    // Read after the tick, since its physics step came before the update that zeroed the velocity
    // and could still move the hero.
    const glm::vec3 stopped = hero->GetTransform().Position();
    ExpectNear(Body().Velocity(), glm::vec3(0.0f), "stopped at once");
    EXPECT_FLOAT_EQ(animator->GetFloat("move_speed"), 0.0f);
    Tick(10);
    ExpectNear(hero->GetTransform().Position(), stopped, "stays");
    ExpectNear(ModelForward(), {1, 0, 0}, "keeps its last facing");
}

// ---- stack capacity ----

TEST_F(HeroTest, CapacityStartsFromTheSaveAtLeastTheTemplatesAndGrowsByOneAnUpgrade) {
    struct Case {
        std::optional<int> saved;
        int start;
    };
    // The start is the larger of the saved value and the template's 5, so missing, small, zero and
    // negative saves all give 5, while 9 is kept.
    const Case cases[] = {{std::nullopt, 5}, {3, 5}, {9, 9}, {-4, 5}, {0, 5}};
    for (const Case& c : cases) {
        platform::Prefs::Current().DeleteAll();
        // Has to be written before MakeHero, whose Init settles the capacity. DeleteAll above
        // keeps the upgrades of the previous case from leaking into this one.
        if (c.saved) platform::Prefs::Current().SetInt(kCapacityKey, *c.saved);
        const std::string what = c.saved ? fmt::format("saved {}", *c.saved) : "nothing saved";
        MakeHero();
        EXPECT_EQ(hero->StartHeapSize(), 5);
        EXPECT_EQ(hero->Stack()->MaxCount(), c.start) << what;
        Area::HeroUpgrade();
        Area::HeroUpgrade();
        EXPECT_EQ(hero->Stack()->MaxCount(), c.start + 2) << what;
        EXPECT_EQ(Stored(kCapacityKey), c.start + 2) << what << ": stored at once";
        // Destroyed at once, so that the next MakeHero can take its capacity from the save alone
        // and the old hero no longer answers upgrades.
        world.DestroyNow(hero->GetObject());
        hero = nullptr;
        animator = nullptr;
        // The next level's hero starts where this one ended.
        MakeHero();
        EXPECT_EQ(hero->Stack()->MaxCount(), c.start + 2) << what;
        world.DestroyNow(hero->GetObject());
        hero = nullptr;
        animator = nullptr;
    }
    // No upgrade reaches a hero that is gone; a hero initialised twice grows by one.
    Area::HeroUpgrade();
    // The last case began at 5 and ended at 7; an upgrade with no hero alive leaves that
    // untouched.
    EXPECT_EQ(Stored(kCapacityKey), 7);
    // MakeHero has already called Init, so this is the second call. Starting from the saved 7, one
    // upgrade must give 8; 9 would mean the hero reacts twice.
    MakeHero().Init();
    Area::HeroUpgrade();
    EXPECT_EQ(hero->Stack()->MaxCount(), 8);
}

// One more upgrade at the upper limit must leave both the live and the stored capacity as they are
// instead of overflowing.
TEST_F(HeroTest, CapacityStopsAtTheLargestInt) {
    platform::Prefs::Current().SetInt(kCapacityKey, std::numeric_limits<int>::max());
    MakeHero();
    Area::HeroUpgrade();
    EXPECT_EQ(hero->Stack()->MaxCount(), std::numeric_limits<int>::max());
    EXPECT_EQ(Stored(kCapacityKey), std::numeric_limits<int>::max());
}

TEST_F(HeroTest, PayingTheShippedUpgradeSiteRaisesTheCapacity) {
    SetBalance(100);
    auto& site = Station<UpgradeArea>("templates/stations/UpgradeSite.json", {10, 0, 0}, "UpgradeArea", "{}");
    MakeHero();
    Visit(site);
    // 64 + 40 + 64 = 168 frames. The price of 40 leaves 60 of the 100, and the capacity goes from
    // 5 to 6.
    Tick(kSecond + 40 + kSecond);  // the delay, 40 coins, their flights
    EXPECT_EQ(Balance(), 60);
    EXPECT_EQ(hero->Stack()->MaxCount(), 6);
    EXPECT_EQ(Stored(kCapacityKey), 6);
    EXPECT_FALSE(site.GetObject().ActiveSelf()) << "the site hides once paid";
}

// ---- cash box ----

struct HeroCashBoxTest : HeroTest {
    // RequirementItem is given its address, so it is a member of the fixture and outlives the
    // local purchase in Buy.
    ResourceData sweet{Kind::Caramel, 7, platform::Mesh::Find("Cube"), "icon_sweet"};
    CashBox* box = nullptr;

    HeroCashBoxTest() {
        // The box stands before the hero is made, and the hero starts far away, so a test chooses
        // whether the sale or the visit comes first.
        box = &Station<CashBox>("templates/stations/CashBox.json", {10, 0, 0}, "CashBox",
                                R"({"_objectID": 21, "_currentLevel": 1})");
        MakeHero();
    }
    /// A purchase of `count` sweets at 7 each.
    void Buy(int count) {
        Requirement purchase;
        purchase.Add(std::make_shared<Requirement::RequirementItem>(&sweet, count));
        box->NeedToBuy(purchase);
    }
    void AtCounter() { Visit(*box, {0, 0, -1.5f}); }  // the cashier's side
};

// The hero is already at the counter when the sale is placed, so payout starts in the very next
// frame. Seven units fall in frames first to first + 6, the save follows one frame later, and the
// second sale of 14 brings the balance to 21.
TEST_F(HeroCashBoxTest, ASaleIsPaidOneUnitAFrameAndSavedAfterItsLastUnit) {
    AtCounter();
    Tick(10);
    EXPECT_TRUE(changes.empty()) << "nothing waits to be paid";

    Buy(1);
    const std::int64_t first = Next();
    std::vector<Change> expected;
    for (int i = 0; i < 7; ++i) expected.push_back({first + i, 1});
    TickUntil(first + 7);
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(Stored(kMoneyKey), 0) << "saved only after the whole sale";
    Tick();
    EXPECT_EQ(Stored(kMoneyKey), 7);
    EXPECT_FALSE(box->IsWaiting());

    // The next sale is taken as soon as it is placed, while the hero stays.
    Buy(2);
    Tick(20);
    EXPECT_EQ(Balance(), 21);
    EXPECT_EQ(Stored(kMoneyKey), 21);
}

TEST_F(HeroCashBoxTest, LeavingOrGoingMidPayoutEndsItAndTheRestIsNotPaid) {
    Buy(1);
    AtCounter();
    const std::int64_t first = Next();
    // Runs frames first, first + 1 and first + 2, which pay three of the seven units.
    TickUntil(first + 3);
    Leave();  // reported in the physics step of the frame that would pay the fourth unit
    Tick(10);
    EXPECT_EQ(changes, (std::vector<Change>{{first, 1}, {first + 1, 1}, {first + 2, 1}}));
    EXPECT_EQ(Balance(), 3);
    EXPECT_EQ(Stored(kMoneyKey), 0) << "saved after whole sales only";
    EXPECT_FALSE(box->IsWaiting()) << "the sale was consumed when its payout began";
    // Coming back finds no sale waiting, so the four unpaid units stay unpaid.
    AtCounter();
    Tick(20);
    EXPECT_EQ(Balance(), 3) << "nothing is paid twice";

    // The hero is still at the counter, so this payout begins without another visit. Destroying
    // the hero after three frames must cut it short: a full one would bring the balance to 3 + 7 =
    // 10.
    Buy(1);
    Tick(3);
    world.DestroyNow(hero->GetObject());
    hero = nullptr;
    animator = nullptr;
    Tick(10);
    EXPECT_LT(Balance(), 10);
    EXPECT_FALSE(box->IsWaiting());
}

// ---- build sites ----

struct HeroSiteTest : HeroTest {
    /// A bare build site (a heap of 10 coins) with `delay` seconds before paying.
    Area& Site(float delay = 1.0f, glm::vec3 at = {10, 0, 0}) {
        return Station<Area>("templates/stations/BuildSite.json", at, "Area",
                             fmt::format(R"({{"_actionDelay": {}}})", delay));
    }
    // The expected record of `count` coins paid one per frame from `first`; a count of 0 gives an
    // empty list, meaning that nothing was paid.
    static std::vector<Change> Payments(std::int64_t first, int count) {
        std::vector<Change> p;
        for (int i = 0; i < count; ++i) p.push_back({first + i, -1});
        return p;
    }
};

TEST_F(HeroSiteTest, PaysOneCoinAFrameAfterTheDelayUpToTheResidualWhileMoneyRemains) {
    struct Case {
        int balance;
        int paid;
    };
    // A residual of 10: a balance of 4 pays 4 and stops at 0; one below 0 has nothing to pay with.
    const Case cases[] = {{50, 10}, {4, 4}, {-3, 0}, {0, 0}};
    // Raised by 10 before each use, so the sites stand at x = 20, 30, 40 and 50 and a visit
    // touches one of them.
    float x = 10;
    for (const Case& c : cases) {
        const std::string what = fmt::format("balance {}", c.balance);
        Area& site = Site(1.0f, {x += 10, 0, 0});
        // Made once, after the first site, and then kept for the remaining cases.
        if (!hero) MakeHero();
        SetBalance(c.balance);
        // Cleared after the balance is set, so that the list holds nothing but what happens during
        // the visit.
        changes.clear();
        Visit(site);
        const std::int64_t entered = Next();
        // The delay of 64 frames, 20 frames for at most 10 payments, and another second for the
        // last coins to land, since RealCount is compared below.
        Tick(kSecond + 20 + kSecond);
        EXPECT_EQ(changes, Payments(entered + kSecond, c.paid)) << what;
        EXPECT_EQ(Balance(), c.balance - c.paid) << what;
        EXPECT_EQ(site.Heap()->RealCount(), c.paid) << what << ": every coin landed in the site";
        EXPECT_EQ(site.IsCleared(), c.paid == 10) << what;
        EXPECT_EQ(Stored(kMoneyKey), c.balance) << what << ": paying saves nothing";

        // Paying is over: money coming in while the hero stays is not paid.
        MoneyHandler::AddMoney(5);
        // AddMoney is recorded as a change too, so the list is emptied after it; whatever appears
        // from here on would be a payment.
        changes.clear();
        Tick(kSecond);
        EXPECT_TRUE(changes.empty()) << what;
        // The tick lets the exit be reported before the hero is put at the next site.
        Leave();
        Tick();
    }
}

// The first visit pays 3 of 10 coins, so the second owes 7 and again waits the full delay. With a
// delay of 0 the hero returns while coins are on their way; those must count as paid, giving 10
// payments and not 13. Two full sites take the balance from 50 to 30.
TEST_F(HeroSiteTest, LeavingStopsPayingAndComingBackStartsOverWithoutPayingCoinsInFlightTwice) {
    SetBalance(50);
    MakeHero();
    Area& slow = Site(1.0f, {10, 0, 0});
    Visit(slow);
    const std::int64_t entered = Next();
    TickUntil(entered + kSecond + 3);
    Leave();
    Tick(kSecond);
    EXPECT_EQ(changes, Payments(entered + kSecond, 3));
    Visit(slow);
    const std::int64_t again = Next();
    Tick(2 * kSecond);
    // Drops the three payments of the first visit, which were checked above.
    changes.erase(changes.begin(), changes.begin() + 3);
    EXPECT_EQ(changes, Payments(again + kSecond, 7)) << "a fresh delay and a fresh residual";
    EXPECT_EQ(slow.Heap()->RealCount(), 10);

    // Without a delay the coins of the first visit are still flying when the second begins.
    Leave();
    Tick();
    Area& quick = Site(0.0f, {30, 0, 0});
    changes.clear();
    Visit(quick);
    Tick(3);
    Leave();
    Tick();
    Visit(quick);
    Tick(2 * kSecond);
    EXPECT_EQ(changes.size(), 10u);
    EXPECT_EQ(quick.Heap()->RealCount(), 10);
    EXPECT_EQ(Balance(), 30);
}

// ---- fields ----

struct HeroFieldTest : HeroTest {
    ResourceField* field = nullptr;

    HeroFieldTest() {
        // Growth takes 0.25 s, and the half second ticked below is longer, so the tests start with
        // a field ready to harvest and a hero still away from it.
        field = &Station<ResourceField>("templates/stations/ResourceField.json", {10, 0, 10}, "ResourceField",
                                        R"({"_objectID": 31, "_currentLevel": 1, "_growthTime": 0.25})");
        MakeHero();
        Tick(kSecond / 2);  // ripe
    }
    // Sends items from the pool to the hero's stack without running a frame. Repeated calls add to
    // what is already carried.
    void Carry(int items) {
        for (int i = 0; i < items; ++i) ResourcesPool::Get(Kind::Sugar)->GoTo(*hero->Stack());
    }
};

TEST_F(HeroFieldTest, HarvestsOnlyWithNothingCarried) {
    ASSERT_FALSE(field->IsYoung());
    ASSERT_FLOAT_EQ(field->ActionDelay(), 0.5f);
    Visit(*field, {0, 0, -0.8f});  // south of the field: gathering turns the model to face +z
    // Turned well away from +z beforehand, so that facing the field afterwards can only come from
    // gathering.
    hero->GetObject().Find("Model")->GetTransform().SetEulerAngles({0, 200, 0});
    const std::int64_t entered = Next();
    // The field's delay of 0.5 s is 32 frames after entry; the harvest follows 2.5 s, or 160
    // frames, after that.
    const std::int64_t gathering = entered + kSecond / 2;
    TickUntil(gathering + 1);
    EXPECT_EQ(fades, (std::vector<Fade>{{gathering, kGathering, 0.25f}}));
    Tick(kSecond / 2);
    ExpectNear(ModelForward(), {0, 0, 1}, "faces the field, about the vertical axis", 1e-3f);
    EXPECT_FALSE(field->IsYoung()) << "not harvested before 2.5 s";
    const std::int64_t harvest = gathering + 5 * kSecond / 2;
    // The + 1 makes the harvest frame itself run, so its fade and the young field can be seen.
    TickUntil(harvest + 1);
    EXPECT_EQ(fades.back(), (Fade{harvest, kDefault, 0.25f}));
    EXPECT_TRUE(field->IsYoung());
    Tick(2 * kSecond);
    EXPECT_EQ(field->OutputHeap()->RealCount(), 4) << "the harvest goes to the field's heap";
}

TEST_F(HeroFieldTest, AHeroCarryingAnythingNeverHarvests) {
    Carry(1);
    Visit(*field);
    // Twice the 3 s that the delay and the gathering need together, so a harvest that was merely
    // late would show up. GoalCount below must be 0 as well, so nothing is even on its way.
    Tick(6 * kSecond);
    EXPECT_TRUE(fades.empty()) << "no gathering";
    EXPECT_FALSE(field->IsYoung());
    EXPECT_EQ(field->OutputHeap()->GoalCount(), 0);
}

TEST_F(HeroFieldTest, GoodsPickedUpWhileGatheringCallTheHarvestOff) {
    Visit(*field);
    const std::int64_t gathering = Next() + kSecond / 2;
    TickUntil(gathering + 1);
    ASSERT_EQ(fades, (std::vector<Fade>{{gathering, kGathering, 0.25f}}));
    // Added after gathering has begun: empty hands are required again at the moment of harvest,
    // not just at the start.
    Carry(1);
    TickUntil(gathering + 5 * kSecond / 2 + 1);
    EXPECT_EQ(fades.size(), 1u) << "no fade back to Default";
    EXPECT_FALSE(field->IsYoung());
}

TEST_F(HeroFieldTest, LeavingFadesToDefaultOnlyWithNothingCarried) {
    struct Case {
        int carried;
        std::vector<int> fades;
    };
    // The order matters, because both cases share one hero and Carry adds up: the empty-handed
    // case has to come first.
    const Case cases[] = {{0, {kDefault}}, {2, {}}};
    for (const Case& c : cases) {
        Carry(c.carried);
        Visit(*field);
        // Five frames are enough to enter but far fewer than the 32 of the delay, so no gathering
        // fade mixes in.
        Tick(5);
        // Drops fades from before the exit, so the comparison covers the frame of leaving alone.
        fades.clear();
        Leave();
        const std::int64_t left = Next();
        Tick();
        std::vector<Fade> expected;
        for (int state : c.fades) expected.push_back({left, state, 0.1f});
        EXPECT_EQ(fades, expected) << c.carried << " carried";
    }
}

// ---- trash and heaps ----

TEST_F(HeroTest, TheTrashTakesTheTopItemEveryIntervalAfterItsDelay) {
    auto& bin = Station<Trash>("templates/stations/Trash.json", {-10, 0, 0}, "Trash", "{}");
    MakeHero();
    std::vector<Resource*> carried;
    // Stacked in this order, so the last one in, Caramel, must be the first thrown away and Sugar
    // the last.
    for (Kind k : {Kind::Sugar, Kind::Honey, Kind::Caramel}) {
        carried.push_back(ResourcesPool::Get(k));
        carried.back()->GoTo(*hero->Stack());
    }
    std::vector<std::pair<std::int64_t, Kind>> thrown;
    hero->Stack()->Removed.Subscribe([&](Kind k) { thrown.push_back({platform::Time::FrameCount(), k}); });
    Visit(bin, {0.9f, 0, 0});
    // The delay is 2 s, so the items leave 128, 144 and 160 frames after entry. The 192 frames run
    // below leave 32 more for the last one to reach the bin and return to the pool.
    const std::int64_t first = Next() + 2 * kSecond;
    const std::int64_t interval = kSecond / 4;  // the template's _actionInterval
    Tick(3 * kSecond);
    EXPECT_EQ(thrown,
              (std::vector<std::pair<std::int64_t, Kind>>{
                  {first, Kind::Caramel}, {first + interval, Kind::Honey}, {first + 2 * interval, Kind::Sugar}}));
    // A single fade, in the frame the last item goes: losing the first two does not change the
    // animation.
    EXPECT_EQ(fades, (std::vector<Fade>{{first + 2 * interval, kDefault, 0.25f}}));
    EXPECT_EQ(bin.Heap()->RealCount(), 0);
    for (Resource* r : carried) EXPECT_FALSE(r->GetObject().ActiveInHierarchy()) << "back in the pool";
}

TEST_F(HeroTest, GivesToFillableHeapsAndTakesFromTheOthersWhileInside) {
    // A machine's sugar input (fillable) and a field's output (not).
    auto& input = Station<Heap>("templates/stations/MachineHeap.json", {-10, 0, 10}, "Heap", "{}");
    // The same template as the input; the `_fillable` override alone turns giving into taking.
    auto& pile = Station<Heap>("templates/stations/MachineHeap.json", {-20, 0, 10}, "Heap", R"({"_fillable": false})");
    for (int i = 0; i < 3; ++i) ResourcesPool::Get(Kind::Strawberry)->GoTo(pile);
    MakeHero();
    ResourcesPool::Get(Kind::Sugar)->GoTo(*hero->Stack());

    Visit(input);
    Tick(kSecond);
    EXPECT_EQ(input.RealCount(), 1);
    EXPECT_EQ(hero->Stack()->GoalCount(), 0);
    Leave();
    Tick();

    Visit(pile);
    Tick(40);  // the 0.3 s delay and a frame, one item, 0.25 s and a frame, a second one
    Leave();
    // Time for items under way to land and for a third to be taken if leaving had not stopped it;
    // of three, one must remain.
    Tick(kSecond);
    EXPECT_EQ(pile.RealCount(), 1) << "taking stops on leaving";
    EXPECT_EQ(hero->Stack()->RealCount(), 2);
    EXPECT_EQ(fades.back().state, kCarry);
}

// ---- input ----

struct HeroTouchInputTest : HeroTest {
    TouchInput& MakeInput() { return *world.CreateObject("TouchInput").AddComponent<TouchInput>(); }
    platform::Joystick& MakeJoystick() {
        // Builds the stick as a child of a canvas object, with its RectTransform added before the
        // Joystick component.
        auto& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<platform::Canvas>();
        auto& area = world.CreateObject("Joystick", &canvas.GetTransform());
        area.AddComponent<platform::RectTransform>();
        return *area.AddComponent<platform::Joystick>();
    }
};

TEST_F(HeroTouchInputTest, ForwardsTheJoysticksAxesToTheTargetOnceAJoystickRegistered) {
    TouchInput& input = MakeInput();
    MakeHero();
    TouchInput::SetTarget(hero);
    EXPECT_EQ(input.Target(), hero);
    // Set on the platform input before any joystick exists, so the zeros below show that the
    // reader ignores axes it has no stick for.
    platform::Input::SetStickAxes({0.5f, -1});
    Tick(2);
    EXPECT_EQ(input.GetJoystick(), nullptr);
    EXPECT_EQ(input.Hor(), 0.0f) << "nothing is read without a joystick";
    EXPECT_EQ(hero->MoveVector(), glm::vec3(0.0f));

    platform::Joystick& stick = MakeJoystick();  // registers itself
    EXPECT_EQ(input.GetJoystick(), &stick);
    Tick(2);
    EXPECT_FLOAT_EQ(input.Hor(), 0.5f);
    EXPECT_FLOAT_EQ(input.Vert(), -1.0f);
    // (0.5, -1) is longer than 1, so the hero shortens it to about (0.447, 0, -0.894), while the
    // reader keeps the raw axes.
    ExpectNear(hero->MoveVector(), glm::normalize(glm::vec3(0.5f, 0, -1)), "forwarded");

    // A target that is gone is no longer called; the axes are still read.
    world.DestroyNow(hero->GetObject());
    hero = nullptr;
    animator = nullptr;
    EXPECT_EQ(input.Target(), nullptr);
    // A new value, so that reading -1 shows the axes are still being followed and are not left
    // over from before.
    platform::Input::SetStickAxes({-1, 0});
    Tick(2);
    EXPECT_FLOAT_EQ(input.Hor(), -1.0f);
}

// The reverse order of creation: the reader finds a stick that is already there. A second reader
// logs the message, gets neither target nor stick, and leaves Instance() at the first, which is
// where the static SetTarget goes.
TEST_F(HeroTouchInputTest, FindsAJoystickMadeBeforeItAndASecondReaderStaysIdle) {
    platform::Joystick& stick = MakeJoystick();
    TouchInput& input = MakeInput();
    EXPECT_EQ(input.GetJoystick(), &stick);

    platform::CaptureLog log;
    TouchInput& second = MakeInput();
    EXPECT_EQ(log.Count("[Singleton] Trying to instantiate a second instance of a singleton class."), 1);
    MakeHero();
    TouchInput::SetTarget(hero);
    platform::Input::SetStickAxes({0, 1});
    Tick(2);
    EXPECT_EQ(TouchInput::Instance(), &input);
    EXPECT_EQ(second.Target(), nullptr);
    EXPECT_EQ(second.GetJoystick(), nullptr);
    ExpectNear(hero->MoveVector(), {0, 0, 1}, "the first reader drives the hero");
}

TEST(HeroTouchInputScene, TheGameSceneHasAReaderWithItsJoystick) {
    platform::RecordingDevice device;
    platform::RecordingHaptics haptics;
    // Both recorders are installed before the world is created. The inner block ends the world's
    // life before they are taken out again, so nothing in the scene outlasts them.
    platform::Device::SetCurrent(&device);
    platform::Haptics::SetCurrent(&haptics);
    {
        platform::CaptureLog log;
        platform::World world;
        ASSERT_TRUE(platform::SceneManager::Open(world, CANDY_DEFAULT_ASSETS_DIR).LoadSceneFile("scenes/Game.json"));
        // A few frames for the scene's reader and joystick to come up and find each other before
        // they are checked.
        for (int i = 0; i < 3; ++i) world.Tick(kDt);
        ASSERT_NE(TouchInput::Instance(), nullptr);
        EXPECT_NE(TouchInput::Instance()->GetJoystick(), nullptr);
    }
    platform::Haptics::SetCurrent(nullptr);
    platform::Device::SetCurrent(nullptr);
}

}  // namespace hero_test
