/*
 * Runs a money view through simulated frames and checks that added money becomes coins whose
 * landings, not the addition itself, raise the shown number. The fixture installs the prefs and
 * haptics, stores a balance and then builds the view; Add changes the money inside one frame, and
 * Frames or AddAndWatch let time pass. The tests compare the balance in MoneyHandler, the number
 * on the view and the coins under the spawn object. MoneyHandler keeps its balance in static
 * state, so a test that builds several views resets it and stores the balance again before each
 * one.
 */
#include "economy/FlyMoneyView.h"

#include "economy/MoneyHandler.h"
#include "platform/canvas/Text.h"
#include "platform/content/Assets.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Haptics.h"
#include "platform/device/Prefs.h"
#include "platform/tween/Tween.h"
#include "tests/ui/InFrame.h"
#include "ui/windows/CanvasGroupBased.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fly_money_view_test {

using platform::HapticPreset;
using platform::SceneObject;

// Frames of 10 ms, so every timing reads to the hundredth of a second.
constexpr float kDt = 1.0f / 100;
constexpr int kBalance = 100;
// This and the spawn point repeat the positions in ViewJson and must change with them. The parents
// there have no position of their own, so local and world positions agree.
const glm::vec3 kEndPoint{300, 900, 0};
const glm::vec3 kSpawnPoint{-200, 100, 5};

// The view, its icon and text; coins live under a sibling of the view, so hiding or destroying
// the view does not take them along by itself. A window the view may follow.
std::string ViewJson(bool followWindow) {
    // The JSON is cut in two so that the flag can be put in as a bare true or false.
    return std::string(R"({"name": "Root", "children": [
      {"name": "Window", "id": "window",
       "components": [{"type": "CanvasGroup", "id": "group"},
                      {"type": "CanvasGroupBased", "fields": {"_canvasGroup": {"ref": "group"}}}]},
      {"name": "View",
       "components": [{"type": "FlyMoneyView", "fields": {
         "viewMoneyText": {"ref": "text"}, "coinEndFlyPoint": {"ref": "icon"},
         "coinPrefab": {"template": "templates/FlyCoin.json"}, "spawnCoinParent": {"ref": "spawn"},
         "canvasGroupBased": {"ref": "window"}, "activateWithWindow": )") +
           (followWindow ? "true" : "false") + R"(}}],
       "children": [{"name": "CoinIcon", "id": "icon", "position": [300, 900, 0]},
                    {"name": "Text", "id": "text", "components": [{"type": "Text"}]}]},
      {"name": "Spawn", "id": "spawn", "position": [-200, 100, 5]}]})";
}

/// One coin's flight, in frames after the one the money was added in.
struct Flight {
    // Borrowed from the world and used to follow the same coin from frame to frame. Coins are
    // pooled, so a pointer stands for one flight only while a single addition is being watched.
    const SceneObject* coin;
    glm::vec3 start;
    // In this and the other frame fields -1 means not seen yet. Frames count from 1, so no real
    // frame can be mistaken for it.
    int grows = -1;          // first frame its scale is above 0
    int full = -1;           // first frame at scale 1
    int lands = -1;          // first frame at the end point, or back in the pool
    // True if the coin was seen resting at the end point. If false, its landing was inferred from
    // its return to the pool.
    bool seenAtEnd = false;  // the batch's last coins go back to the pool in the frame they land
    int hidden = -1;         // first frame inactive after landing
};

/// What one addition did, frame by frame.
struct Watched {
    std::vector<Flight> flights;
    // Several coins can land in one frame, so an entry may be the sum of several shares.
    std::map<int, int> rises;                          // frame -> how much the number went up in it
    std::map<int, std::vector<HapticPreset>> haptics;  // frames with a pattern
};

struct FlyMoneyViewTest : ::testing::Test {
    void SetUp() override {
        platform::Prefs::SetCurrent(&prefs);
        platform::Haptics::SetCurrent(&haptics);
        previousRoot = platform::Assets::Root();
        platform::Assets::SetRoot(CANDY_DEFAULT_ASSETS_DIR);
        // Stored before any view exists, so that the first read of the balance finds 100.
        prefs.SetInt("DataValue MoneyDataKey", kBalance);
    }
    void TearDown() override {
        platform::Assets::SetRoot(previousRoot);
        // The statics point at members of this fixture, so they are cleared before those members
        // are destroyed.
        platform::Haptics::SetCurrent(nullptr);
        platform::Prefs::SetCurrent(nullptr);
    }

    // Builds a new tree and points the helpers at it. An older tree stays in the world until the
    // test destroys it, and these raw pointers dangle once their objects are destroyed.
    void Make(bool followWindow = false) {
        tpl = platform::Template::Parse(ViewJson(followWindow), "fly.json");
        root = &tpl->Instantiate();
        viewObject = root->Find("View");
        view = viewObject->GetComponent<FlyMoneyView>();
        spawn = root->Find("Spawn");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kDt);
    }
    /// Runs `action` in the update of one frame, as game code does.
    void Act(std::function<void()> action) { testing_ui::InFrame(world, kDt, std::move(action)); }
    void Add(int amount) {
        // The frame in which the money is added has ended when this returns, so later frame counts
        // start after it.
        Act([amount] { MoneyHandler::AddMoney(amount); });
    }
    // Takes in idle coins as well as flying ones. It counts every child of the spawn object as a
    // coin, so nothing else may be placed under it.
    std::vector<SceneObject*> Coins() const {
        std::vector<SceneObject*> coins;
        for (platform::Transform* t : spawn->GetTransform().Children()) coins.push_back(&t->Object());
        return coins;
    }
    int ActiveCoins() const {
        const auto coins = Coins();
        return static_cast<int>(std::count_if(coins.begin(), coins.end(), [](auto* c) { return c->ActiveSelf(); }));
    }
    const std::string& Text() const { return root->Find("View/Text")->GetComponent<platform::Text>()->GetText(); }
    float IconScale() const { return root->Find("View/CoinIcon")->GetTransform().LocalScale().x; }
    static int Balance() { return MoneyHandler::MoneyData().Value(); }
    /// Every coin idle: inactive and resting at the spawn point.
    void ExpectAllCoinsIdle() const {
        for (const SceneObject* c : Coins()) {
            EXPECT_FALSE(c->ActiveSelf());
            EXPECT_EQ(c->GetTransform().LocalPosition(), glm::vec3(0.0f));
        }
        // Matching counts show that no coin was lost from the pool or returned to it twice.
        EXPECT_EQ(view->IdleCoinCount(), Coins().size());
    }

    /// Adds `amount` and watches 1.5 s of frames of coins flying to `endPoint`.
    Watched AddAndWatch(int amount, glm::vec3 endPoint = kEndPoint) {
        Watched w;
        // Read before Add, which uses up this frame. The k-th tick below is therefore frame first
        // + k, the key for its haptics.
        const std::int64_t first = world.FrameCount();
        Add(amount);
        for (SceneObject* c : Coins()) {
            // Coins still inactive after the addition were not taken for it and have no flight to
            // follow.
            if (!c->ActiveSelf()) continue;
            EXPECT_EQ(c->GetTransform().LocalScale(), glm::vec3(0.0f)) << "placed at scale 0";
            w.flights.push_back({c, c->GetTransform().Position()});
        }
        int shown = view->CurrentMoneyViewValue();
        for (int k = 1; k <= 150; ++k) {
            world.Tick(kDt);
            // The comma joins two assignments under the one condition: the rise is recorded and
            // the new number becomes the base for the next frame.
            if (const int now = view->CurrentMoneyViewValue(); now != shown) w.rises[k] = now - shown, shown = now;
            if (auto played = haptics.InFrame(first + k); !played.empty()) w.haptics[k] = played;
            for (Flight& f : w.flights) {
                const platform::Transform& t = f.coin->GetTransform();
                if (f.grows < 0 && t.LocalScale().x > 0.0f) f.grows = k;
                if (f.full < 0 && t.LocalScale().x == 1.0f) f.full = k;
                // This check must come before the next one, which would otherwise claim landings
                // that were seen at the end point.
                if (f.lands < 0 && glm::distance(t.Position(), endPoint) < 1e-3f) f.lands = k, f.seenAtEnd = true;
                // A coin that is pooled in the frame it lands is already back at the spawn point
                // when looked at. Having grown and then turned inactive is the only sign of its
                // landing.
                if (f.lands < 0 && f.grows >= 0 && !f.coin->ActiveSelf()) f.lands = k;
                // Runs after both landing checks, so a coin pooled on landing gets the same frame
                // for lands and hidden.
                if (f.lands >= 0 && f.hidden < 0 && !f.coin->ActiveSelf()) f.hidden = k;
            }
        }
        return w;
    }

    platform::Prefs prefs;
    platform::RecordingHaptics haptics;
    std::filesystem::path previousRoot;
    std::unique_ptr<platform::Template> tpl;
    platform::World world;
    SceneObject* root = nullptr;
    SceneObject* viewObject = nullptr;
    SceneObject* spawn = nullptr;
    FlyMoneyView* view = nullptr;
};

TEST_F(FlyMoneyViewTest, EachAdditionFliesItsCoinsToTheIconWhereTheyCountAndTap) {
    // In these rows there is one coin for each started ten, up to 15, and the last coin carries
    // the remainder. For 25 that is 3 coins: 25 / 3 = 8 each, and 25 - 2 * 8 = 9 for the last. For
    // 1000 it is 14 coins of 66 and one of 76.
    struct Split {
        int amount, coins, perCoin, lastCoin;
    };
    const Split cases[] = {
        {1, 1, 1, 1},      {10, 1, 10, 10},   {11, 2, 5, 6},      {25, 3, 8, 9},
        {150, 15, 10, 10}, {151, 15, 10, 11}, {1000, 15, 66, 76},
    };
    Make();
    EXPECT_EQ(Text(), "100");
    // One view serves all rows, so the balance builds up and later rows fly coins that earlier
    // ones returned.
    for (const Split& c : cases) {
        SCOPED_TRACE("adding " + std::to_string(c.amount));
        const int before = view->CurrentMoneyViewValue();
        ASSERT_EQ(before, Balance());
        const Watched w = AddAndWatch(c.amount);
        ASSERT_EQ(w.flights.size(), static_cast<std::size_t>(c.coins));

        int lastLanding = 0;
        std::map<int, int> landings;  // frame -> coins landed in it
        for (const Flight& f : w.flights) {
            // The start is scattered by up to 100 on x and y, while z stays that of the spawn
            // point.
            EXPECT_NEAR(f.start.x, kSpawnPoint.x, 100.0f);
            EXPECT_NEAR(f.start.y, kSpawnPoint.y, 100.0f);
            EXPECT_EQ(f.start.z, kSpawnPoint.z);
            // Waits 0.1-0.4 s, grows for 0.2 s while it flies for 0.6 s, so lands 0.7-1.0 s in.
            EXPECT_GE(f.grows, 10);
            EXPECT_LE(f.grows, 41);
            EXPECT_NEAR(f.full - f.grows, 20, 1);
            EXPECT_NEAR(f.lands - f.grows, 60, 1);
            EXPECT_GE(f.lands, 70);
            EXPECT_LE(f.lands, 100);
            ++landings[f.lands];
            lastLanding = std::max(lastLanding, f.lands);
        }
        // The number rises exactly as coins land: the default share each, the remainder once.
        int remainders = 0;
        for (auto [frame, n] : landings) {
            // With 25 split as 8, 8 and 9, two coins landing together raise the number by 16, or
            // by 17 if one is the last coin. The extra is then 0 or 1, and anything else means a
            // wrong share.
            const int rise = w.rises.count(frame) ? w.rises.at(frame) : 0;
            const int extra = rise - n * c.perCoin;
            EXPECT_TRUE(extra == 0 || extra == c.lastCoin - c.perCoin) << "frame " << frame << " rose " << rise;
            remainders += extra != 0;
            EXPECT_EQ(w.haptics.count(frame) ? w.haptics.at(frame) : std::vector<HapticPreset>{},
                      std::vector{HapticPreset::LightImpact})
                << "one light tap in frame " << frame;
        }
        // An even split has no remainder to find, so the count stays 0 there.
        EXPECT_EQ(remainders, c.lastCoin != c.perCoin ? 1 : 0);
        // Each landing frame was shown above to have a rise, so equal sizes leave no frame that
        // rose without a landing.
        EXPECT_EQ(w.rises.size(), landings.size()) << "the number moves only when coins land";
        EXPECT_EQ(w.haptics.size(), landings.size());
        EXPECT_EQ(view->CurrentMoneyViewValue(), before + c.amount);
        EXPECT_EQ(Text(), std::to_string(before + c.amount));

        // A landed coin shrinks away for 0.2 s; once the last has landed every coin is back in the
        // pool, at once.
        for (const Flight& f : w.flights) {
            EXPECT_TRUE(f.seenAtEnd || f.lands == lastLanding);
            // With the last landing in frame 98, a coin landing in frame 70 finishes its shrink in
            // frame 90, while one landing in frame 85 is cut short at 98 instead of running to
            // 105.
            EXPECT_EQ(f.hidden, f.seenAtEnd ? std::min(f.lands + 20, lastLanding) : f.lands);
        }
        // A lone coin is also the last of its batch and is pooled on landing, so only a large
        // batch can be expected to show a coin at the end point.
        if (c.coins == 15) {
            EXPECT_GT(std::count_if(w.flights.begin(), w.flights.end(), [](auto& f) { return f.seenAtEnd; }), 0);
        }
        ExpectAllCoinsIdle();
        EXPECT_EQ(Coins().size(), 15u) << "15 coins cover any amount";
    }
}

TEST_F(FlyMoneyViewTest, ALandingPunchesTheIconFromScaleOne) {
    Make();
    Add(1);
    int frames = 0;
    // The wait before a flight varies, so the loop looks for the landing itself. The limit ends
    // the test if no coin arrives.
    while (view->CurrentMoneyViewValue() == kBalance && frames < 150) {
        EXPECT_EQ(IconScale(), 1.0f);
        Frames(1), ++frames;
    }
    ASSERT_EQ(view->CurrentMoneyViewValue(), kBalance + 1);
    EXPECT_EQ(IconScale(), 1.0f) << "the punch starts from 1";
    Frames(5);  // halfway up, eased out-quint
    // Out-quint is 1 - (1 - t)^5. At t = 0.5 that is 1 - 1/32, so the scale is about 1.145.
    EXPECT_NEAR(IconScale(), 1.0f + 0.15f * (1.0f - 1.0f / 32), 1e-4f);
    Frames(5);
    EXPECT_FLOAT_EQ(IconScale(), 1.15f);
    Frames(15);
    EXPECT_GT(IconScale(), 1.0f);
    EXPECT_LT(IconScale(), 1.15f);
    Frames(15);  // 0.1 s up and 0.3 s down
    EXPECT_FLOAT_EQ(IconScale(), 1.0f);
    // The flight, the coin's shrink and the punch must all have ended and left no tween running.
    EXPECT_EQ(platform::Tweens::Count(), 0);
}

TEST_F(FlyMoneyViewTest, NothingFliesForNoMoneyOrForSpendingWhichShowsAtOnce) {
    struct Change {
        const char* name;
        std::function<void()> change;
        int shown;
    };
    // The sign of the change decides, not the method called. Subtracting -7 raises the balance,
    // yet the number jumps by 7 with no coin, and adding -5 acts as spending.
    const Change cases[] = {
        {"adding 0", [] { MoneyHandler::AddMoney(0); }, kBalance},
        {"adding -5", [] { MoneyHandler::AddMoney(-5); }, kBalance - 5},
        {"subtracting 30", [] { MoneyHandler::SubtractMoney(30); }, kBalance - 30},
        {"subtracting -7", [] { MoneyHandler::SubtractMoney(-7); }, kBalance + 7},
    };
    for (const Change& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row left its balance in memory. It must be dropped before the store is set
        // and the view made, or the new view would show the old number.
        MoneyHandler::ResetState();
        prefs.SetInt("DataValue MoneyDataKey", kBalance);
        Make();
        Act(c.change);
        EXPECT_EQ(ActiveCoins(), 0);
        EXPECT_EQ(view->CurrentMoneyViewValue(), c.shown);
        EXPECT_EQ(Text(), std::to_string(c.shown));
        EXPECT_EQ(c.shown, Balance());
        // Longer than the longest flight of 1.0 s, so a coin sent by mistake would have landed and
        // tapped by now.
        Frames(120);
        EXPECT_EQ(view->CurrentMoneyViewValue(), c.shown);
        EXPECT_TRUE(haptics.All().empty());
        // Removes this row's view so that it does not react to the next row's change.
        world.DestroyNow(*root);
    }
}

TEST_F(FlyMoneyViewTest, SpendingWhileCoinsFlyLeavesTheNumberOnTheBalanceOnceTheyLand) {
    Make();
    Add(50);
    Act([] { MoneyHandler::SubtractMoney(30); });
    // Spending puts the number at the balance less what is still flying: 120 - 50 = 70.
    EXPECT_EQ(view->CurrentMoneyViewValue(), kBalance - 30) << "the 50 are still in the air";
    Frames(100);
    EXPECT_EQ(ActiveCoins(), 0);
    EXPECT_EQ(view->CurrentMoneyViewValue(), kBalance + 20);
    EXPECT_EQ(view->CurrentMoneyViewValue(), Balance());
}

// The hero collects a sale one unit a frame: a coin a frame, many batches in the air at once.
TEST_F(FlyMoneyViewTest, AdditionsFasterThanCoinsFlyEachFlyTheirOwnCoinsAndAllArrive) {
    Make();
    const std::size_t pooled = Coins().size();
    constexpr int kAdditions = 120;
    // Holds one entry per coin in the air. As each addition here is a single unit, its size is
    // also the money not yet shown.
    std::map<const SceneObject*, int> flying;  // coin -> the frame an addition took it
    std::size_t tapFrames = 0;
    // After the last addition, 110 more frames let the slowest coin, at 100 frames, land.
    for (int i = 0; i < kAdditions + 110; ++i) {
        // Taken before the frame runs, because a coin that is active afterwards may have been
        // flying already or may have just been taken.
        std::set<const SceneObject*> wereIdle;
        for (const SceneObject* c : Coins())
            if (!c->ActiveSelf()) wereIdle.insert(c);
        const std::size_t known = Coins().size();
        const std::int64_t frame = world.FrameCount();
        if (i < kAdditions)
            Add(1);
        else
            Frames(1);
        tapFrames += !haptics.InFrame(frame).empty();
        int taken = 0;
        const auto coins = Coins();
        for (std::size_t k = 0; k < coins.size(); ++k) {
            const SceneObject* c = coins[k];
            // A coin was taken in this frame if it is new or was idle before it. New coins are
            // known by their index, which relies on children being added at the end.
            if (c->ActiveSelf() && (k >= known || wereIdle.count(c))) {
                ++taken;
                flying[c] = i;
            } else if (auto it = flying.find(c); it != flying.end() && !c->ActiveSelf()) {
                // Back in the pool: it landed, 0.7-1.0 s after it was taken. A coin reused while
                // the shrink of its last landing ran would be hidden in mid-air by that shrink.
                EXPECT_GE(i - it->second, 70) << "frame " << i;
                EXPECT_LE(i - it->second, 100) << "frame " << i;
                EXPECT_EQ(c->GetTransform().LocalPosition(), glm::vec3(0.0f));
                flying.erase(it);
            }
        }
        EXPECT_EQ(taken, i < kAdditions ? 1 : 0) << "one coin per unit (frame " << i << ")";
        // Every unit is either shown or in the air.
        EXPECT_EQ(view->CurrentMoneyViewValue() - kBalance,
                  std::min(i + 1, kAdditions) - static_cast<int>(flying.size()))
            << "frame " << i;
    }
    EXPECT_TRUE(flying.empty());
    EXPECT_EQ(view->CurrentMoneyViewValue(), kBalance + kAdditions);
    EXPECT_EQ(view->CurrentMoneyViewValue(), Balance());
    EXPECT_GT(Coins().size(), pooled) << "the pool grew to the coins in the air";
    ExpectAllCoinsIdle();
    // There are as many patterns as frames with a pattern, so coins that land together share one
    // tap.
    EXPECT_EQ(haptics.All().size(), tapFrames) << "one pattern a frame at most";
    EXPECT_GE(tapFrames, 30u);
}

TEST_F(FlyMoneyViewTest, AnEmptyPoolMakesACoinAndKeepsIt) {
    Make();
    // 1000 needs the full 15 coins, so the next addition finds the pool empty.
    Add(1000);  // takes all 15
    EXPECT_EQ(view->IdleCoinCount(), 0u);
    Add(7);
    EXPECT_EQ(Coins().size(), 16u);
    EXPECT_EQ(ActiveCoins(), 16);
    Frames(110);
    EXPECT_EQ(view->CurrentMoneyViewValue(), kBalance + 1007);
    ExpectAllCoinsIdle();
    EXPECT_EQ(view->IdleCoinCount(), 16u);
}

TEST_F(FlyMoneyViewTest, AViewTurnedOffOrDestroyedMidFlightLandsNothingMore) {
    enum class Stop { Disable, Deactivate, Destroy, DestroyNow, DestroyComponent };
    const std::pair<const char*, Stop> cases[] = {
        {"component disabled", Stop::Disable},
        {"object deactivated", Stop::Deactivate},
        {"destroyed at the end of the frame", Stop::Destroy},
        {"destroyed at once", Stop::DestroyNow},
        {"the component alone destroyed", Stop::DestroyComponent},
    };
    for (auto [name, how] : cases) {
        SCOPED_TRACE(name);
        MoneyHandler::ResetState();
        prefs.SetInt("DataValue MoneyDataKey", kBalance);
        Make();
        Add(1000);
        // Add has used one frame itself, so this ends 0.85 s in, between the earliest landing at
        // 0.7 s and the latest at 1.0 s.
        Frames(84);  // 0.85 s: some coins have landed, the rest are in the air
        const int shown = view->CurrentMoneyViewValue();
        // The waits vary from run to run, so these checks make sure the view really is stopped
        // with some coins landed and others not.
        ASSERT_GT(shown, kBalance);
        ASSERT_LT(shown, kBalance + 1000);
        ASSERT_GT(ActiveCoins(), 0);
        std::size_t taps = haptics.All().size();

        // The copy is needed because a structured binding cannot be captured by name before C++20.
        Act([&, how = how] {
            if (how == Stop::Disable) view->SetEnabled(false);
            if (how == Stop::Deactivate) viewObject->SetActive(false);
            if (how == Stop::Destroy) world.Destroy(*viewObject);
            if (how == Stop::DestroyNow) world.DestroyNow(*viewObject);
            if (how == Stop::DestroyComponent) world.DestroyNow(*view);
        });
        // Coins may still land and tap in the frame that ends with the deferred destruction, so
        // the count is taken again after it.
        if (how == Stop::Destroy) taps = haptics.All().size();  // the view lived to the frame's end
        Frames(100);
        EXPECT_EQ(haptics.All().size(), taps) << "no coin lands any more";
        EXPECT_EQ(platform::Tweens::Count(), 0);
        // A destroyed view must not be read any more, so these cases end here, before the checks
        // that use it.
        if (how != Stop::Disable && how != Stop::Deactivate) {
            EXPECT_TRUE(Coins().empty()) << "the coins went with their view";
            world.DestroyNow(*root);
            continue;
        }
        EXPECT_EQ(view->CurrentMoneyViewValue(), shown);
        ExpectAllCoinsIdle();
        EXPECT_EQ(Coins().size(), 15u);

        if (how == Stop::Disable) view->SetEnabled(true);
        if (how == Stop::Deactivate) viewObject->SetActive(true);
        // The coins cut short are not flown again. Their money appears in one step from the
        // balance, which was raised when it was added.
        EXPECT_EQ(view->CurrentMoneyViewValue(), kBalance + 1000) << "caught up with the balance";
        Add(25);
        Frames(110);
        // 1100 + 25 = 1125. If an old flight landed as well, its share would be counted twice.
        EXPECT_EQ(view->CurrentMoneyViewValue(), kBalance + 1025) << "the flights cut short never land";
        ExpectAllCoinsIdle();
        world.DestroyNow(*root);
    }
}

TEST_F(FlyMoneyViewTest, AViewFollowingAWindowWaitsForItsFirstShow) {
    Make(/*followWindow=*/true);
    auto* window = root->Find("Window")->GetComponent<UI::CanvasGroupBased>();
    EXPECT_FALSE(viewObject->ActiveSelf());
    ExpectAllCoinsIdle();
    EXPECT_EQ(Coins().size(), 15u) << "the pool is filled at creation all the same";
    // The money enters the balance although the view is off, and the number picks it up on the
    // first show below.
    Add(40);
    Frames(110);
    EXPECT_EQ(ActiveCoins(), 0) << "nothing flies while it is off";
    EXPECT_FALSE(viewObject->ActiveSelf());

    window->Enable(true, 0, 0);
    EXPECT_TRUE(viewObject->ActiveSelf());
    EXPECT_EQ(Text(), std::to_string(kBalance + 40));
    Add(25);
    EXPECT_EQ(ActiveCoins(), 3);
    Act([&] { window->Enable(false, 0, 0); });
    EXPECT_FALSE(viewObject->ActiveSelf());
    // The coins are not children of the view, so turning it off does not hide them by itself. They
    // must be returned to the pool in the same frame.
    ExpectAllCoinsIdle();
    window->Enable(true, 0, 0);
    // 100 + 40 + 25 = 165. The last 25 count although their coins were stopped in the air.
    EXPECT_EQ(Text(), std::to_string(kBalance + 65));
}

TEST_F(FlyMoneyViewTest, WithoutItsCoinPartsAViewSaysSoAndShowsAdditionsAtOnce) {
    // Created before the view, because the message is logged while the view is being built.
    platform::CaptureLog log;
    tpl = platform::Template::Parse(R"({"name": "View", "components": [{"type": "FlyMoneyView",
        "fields": {"viewMoneyText": {"ref": "text"}}}],
        "children": [{"name": "Text", "id": "text", "components": [{"type": "Text"}]}]})",
                                    "bare.json");
    // Only root is set here. Helpers that use view or spawn, such as Coins and AddAndWatch, would
    // follow a null pointer in this test.
    root = &tpl->Instantiate();
    EXPECT_EQ(log.CountContaining("View: FlyMoneyView has no coinPrefab, spawnCoinParent or coinEndFlyPoint"), 1);
    Add(25);
    // Read with no further frames in between, so the 25 cannot have waited for a flight.
    EXPECT_EQ(root->Find("Text")->GetComponent<platform::Text>()->GetText(), std::to_string(kBalance + 25));
}

TEST_F(FlyMoneyViewTest, TheGameInterfaceFliesCoinsFromItsSpawnPointUpToItsCounter) {
    platform::CaptureLog log;
    root = &platform::Assets::Template("templates/SceneUI.json").Instantiate();
    Frames(1);
    // This test builds its tree without Make, so view and spawn must be set by hand before
    // AddAndWatch uses them.
    view = root->Find("MoneyView")->GetComponent<FlyMoneyView>();
    ASSERT_NE(view, nullptr);
    spawn = root->Find("MoneyView/SpawnCoinParent");
    const glm::vec3 from = spawn->GetTransform().Position();
    const glm::vec3 icon = root->Find("MoneyView/CoinIcon")->GetTransform().Position();
    EXPECT_GT(icon.y, from.y + 500.0f);

    // The icon's real position is passed in because the default end point fits only the tree from
    // ViewJson.
    const Watched w = AddAndWatch(1000, icon);
    ASSERT_EQ(w.flights.size(), 15u);
    for (const Flight& f : w.flights) {
        // Offsets of up to 100 on both axes give a distance of at most 100 * sqrt(2), about 141.4.
        EXPECT_LE(glm::distance(f.start, from), 142.0f) << "within the offsets of the spawn point";
        EXPECT_GE(f.lands, 70);
        EXPECT_LE(f.lands, 100);
    }
    EXPECT_GT(std::count_if(w.flights.begin(), w.flights.end(), [](auto& f) { return f.seenAtEnd; }), 0);
    EXPECT_EQ(root->Find("MoneyView/ViewMoneyText")->GetComponent<platform::Text>()->GetText(),
              std::to_string(kBalance + 1000));
    ExpectAllCoinsIdle();
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.message;
}

}  // namespace fly_money_view_test
