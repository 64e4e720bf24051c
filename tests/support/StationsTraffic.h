#pragma once
// The shipped third level at work, for benchmarks and the allocation test: every station built,
// the machines' input heaps kept full from the pool, products carried to their trays (the bin
// when a tray is full), what trays and fields hold carried to the bin, a purchase placed and sold
// at the cash box now and then, and goods flown from the pool to the bin so that about `inFlight`
// resources are on their way at any time. The level's character spawner is switched off before
// the first frame, so that the stations alone are measured. With Characters::Buyers the spawner
// brings its buyers, who take from the trays (no longer emptied by hand), and each purchase placed
// is taken at once as the hero would (the hero is switched off once spawned, so that it sells
// nothing); with Characters::Autopilot an autopilot plays the hero and
// sells, and one unbuilt object it cannot afford, out of everyone's way, keeps it playing a level
// otherwise fully built. With Buyers each sale is checked against the goods the paying buyer holds
// (`Sale`), and the goods buyers take from the trays are counted; `levelFile` (a file of the same
// level's JSON, e.g. with another buyer limit) replaces the shipped level.

#include "characters/Autopilot.h"
#include "characters/Buyer.h"
#include "characters/CharacterSpawner.h"
#include "platform/content/Assets.h"
#include "platform/content/Template.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Prefs.h"
#include "resources/Heap.h"
#include "resources/Requirement.h"
#include "resources/Resource.h"
#include "resources/ResourceData.h"
#include "resources/ResourceFlights.h"
#include "resources/ResourcesPool.h"
#include "stations/CashBox.h"
#include "stations/LiveQueue.h"
#include "stations/Machine.h"
#include "stations/ResourceField.h"
#include "stations/ResourceTray.h"
#include "stations/Trash.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

class StationsTraffic {
public:
    enum class Characters { None, Buyers, Autopilot };

    static constexpr float kDt = 1.0f / 60.0f;
    // The third level has one of every station; it numbers its objects 201 to 214.
    static constexpr int kFirstObjectID = 201;
    static constexpr int kLastObjectID = 214;

    /// Sales seen at the cash boxes, in Buyers mode.
    struct Sales {
        long count = 0;
        long revenue = 0;       // what the boxes took
        long goodsValue = 0;    // what the goods of the buyers at the counter cost
        long goodsPaid = 0;     // goods the buyers at the counter held
        long goodsTaken = 0;    // goods taken from the trays
        long withoutBuyer = 0;  // purchases with nobody at the head of the line
    };

    explicit StationsTraffic(int inFlight, Characters characters = Characters::None, int warmUpFrames = 600,
                             const std::string& levelFile = {}) {
        platform::Prefs::SetCurrent(&_prefs);
        for (int id = kFirstObjectID; id <= kLastObjectID; ++id)
            _prefs.SetInt(fmt::format("DataValue Object_{}", id), 1);
        platform::Assets::Template("templates/resources/ResourcesPool.json").Instantiate();
        if (!levelFile.empty()) {
            std::ifstream in(levelFile);
            std::stringstream text;
            text << in.rdbuf();
            _level = platform::Template::Parse(text.str(), levelFile);
        }
        platform::SceneObject& level =
            _level ? _level->Instantiate() : platform::Assets::Template("templates/levels/Level3.json").Instantiate();
        if (auto* spawner = level.GetComponentInChildren<CharacterSpawner>(true);
            spawner && characters == Characters::None)
            spawner->GetObject().SetActive(false);
        if (characters == Characters::Autopilot) {
            platform::Template::Parse(
                R"({"name": "Unaffordable", "position": [0, 0, 60], "children": [
                    {"template": "templates/stations/CashBox.json", "components": [
                     {"type": "CashBox", "fields": {"_objectID": 299, "_buildCost": 1000000000}}]}]})",
                "unaffordable.json")
                ->Instantiate(&level.GetTransform());
            world.CreateObject("Autopilot").AddComponent<Autopilot>();
        }
        _driver = level.AddComponent<Driver>();
        _driver->characters = characters;
        _driver->spawner = level.GetComponentInChildren<CharacterSpawner>(true);
        _driver->inFlight = inFlight;
        level.GetComponentsInChildren(_driver->machines, true);
        level.GetComponentsInChildren(_driver->fields, true);
        level.GetComponentsInChildren(_driver->trays, true);
        level.GetComponentsInChildren(_driver->cashBoxes, true);
        if (Trash* trash = level.GetComponentInChildren<Trash>(true)) _driver->bin = trash->Heap();
        if (const ResourceData* caramel = ResourcesPool::DataOf(Enums::ResourceType::Caramel))
            _driver->purchase.Add(std::make_shared<Requirement::RequirementItem>(caramel, 2));
        // Warm up with a quarter more on the way than asked, so that every pool, list and heap has
        // outgrown what the steady stream needs.
        _driver->inFlight = inFlight + inFlight / 4;
        for (int frame = 0; frame < warmUpFrames; ++frame) Frame();
        _driver->inFlight = inFlight;
        for (int frame = 0; frame < 120; ++frame) Frame();
    }
    ~StationsTraffic() { platform::Prefs::SetCurrent(nullptr); }
    StationsTraffic(const StationsTraffic&) = delete;
    StationsTraffic& operator=(const StationsTraffic&) = delete;

    void Frame() { world.Tick(kDt); }

    /// Flights under way now (the machines' belt flights included).
    int InFlight() { return world.System<ResourceFlights>().Count(); }
    long Sold() const { return _driver->sold; }
    const Sales& Sale() const { return _driver->sales; }
    /// Goods the buyers hold or have on the way to them and have not paid for yet.
    long GoodsUnpaid() const {
        long held = 0;
        if (CharacterSpawner* spawner = _driver->spawner)
            for (Buyer* buyer : spawner->Buyers())
                if (std::find(_driver->paid.begin(), _driver->paid.end(), buyer) == _driver->paid.end())
                    if (const Heap* stack = buyer->Stack()) held += stack->GoalCount();
        return held;
    }
    long Carried() const { return _driver->carried; }
    const std::vector<Machine*>& Machines() const { return _driver->machines; }

    platform::World world;

private:
    struct Driver : platform::Component {
        std::vector<Machine*> machines;
        std::vector<ResourceField*> fields;
        std::vector<ResourceTray*> trays;
        std::vector<CashBox*> cashBoxes;
        Heap* bin = nullptr;
        Requirement purchase;
        int inFlight = 200;
        Characters characters = Characters::None;
        CharacterSpawner* spawner = nullptr;
        Sales sales;
        std::vector<const Buyer*> paid;  // in this visit
        long sold = 0;
        long carried = 0;
        int frame = 0;
        bool heroAway = false;

        void OnUpdate() override {
            if (!bin) return;
            ++frame;
            // The driver sells in the hero's place: the hero, once spawned, is put away.
            if (characters == Characters::Buyers && !heroAway && spawner && spawner->Hero()) {
                spawner->Hero()->GetObject().SetActive(false);
                heroAway = true;
            }
            for (Machine* machine : machines) {
                for (const auto& input : machine->InboxHeapData()) {
                    Heap* heap = input.Get();
                    if (!heap || !heap->PreferredResource()) continue;
                    if (heap->GoalCount() < heap->MaxCount()) Send(heap->PreferredResource()->Type(), *heap);
                }
                if (Heap* result = machine->ResultHeap()) {
                    Resource* product = nullptr;
                    if (result->GetResource(product)) Carry(*product, TrayFor(product->Type()));
                }
            }
            if (characters == Characters::None)
                for (ResourceTray* tray : trays)
                    if (Heap* heap = tray->TrayHeap()) TakeToBin(*heap);
            for (ResourceField* field : fields)
                if (Heap* heap = field->OutputHeap()) TakeToBin(*heap);
            if (characters == Characters::Buyers) {
                for (CashBox* box : cashBoxes) {
                    if (!box->IsWaiting()) continue;
                    const auto* buyer = dynamic_cast<const Buyer*>(box->Queue().GetFirst());
                    int revenue = 0;
                    if (!box->TrySell(revenue)) continue;
                    ++sold;
                    ++sales.count;
                    sales.revenue += revenue;
                    if (!buyer || !buyer->Stack()) {
                        ++sales.withoutBuyer;
                        continue;
                    }
                    if (std::find(paid.begin(), paid.end(), buyer) == paid.end()) paid.push_back(buyer);
                    for (const Resource* good : buyer->Stack()->Resources()) {
                        ++sales.goodsPaid;
                        if (good->Data()) sales.goodsValue += good->Data()->Cost();
                    }
                }
            } else if (frame % 30 == 0 && characters == Characters::None) {
                for (CashBox* box : cashBoxes) {
                    box->NeedToBuy(purchase);
                    int revenue = 0;
                    if (box->TrySell(revenue)) ++sold;
                }
            }
            // Goods from the pool to the bin keep the number in flight up.
            auto& flights = GetObject().GetWorld().System<ResourceFlights>();
            for (int started = 0; started < 40 && flights.Count() < inFlight; ++started)
                Send(Enums::ResourceType::Sugar, *bin);
        }

        void OnStart() override {
            if (characters != Characters::Buyers) return;
            if (spawner) paid.reserve(static_cast<std::size_t>(spawner->MaxBuyerCount()));
            Listen(Buyer::OnSelfDestroy, [this](Buyer* buyer) { std::erase(paid, buyer); });
            for (ResourceTray* tray : trays)
                if (Heap* heap = tray->TrayHeap())
                    Listen(heap->Removed, [this](Enums::ResourceType) { ++sales.goodsTaken; });
        }

        Heap* TrayFor(Enums::ResourceType kind) const {
            for (ResourceTray* tray : trays) {
                Heap* heap = tray->TrayHeap();
                if (heap && heap->PreferredResource() && heap->PreferredResource()->Type() == kind &&
                    heap->GoalCount() < heap->MaxCount())
                    return heap;
            }
            return bin;
        }

        void TakeToBin(Heap& heap) {
            Resource* taken = nullptr;
            if (heap.GetResource(taken)) Carry(*taken, bin);
        }

        void Carry(Resource& resource, Heap* to) {
            resource.FlyTo(*to);
            ++carried;
        }

        void Send(Enums::ResourceType kind, Heap& to) {
            Resource* resource = ResourcesPool::Get(kind);
            if (!resource) return;
            resource->GetTransform().SetPosition(GetTransform().Position() + glm::vec3(0.0f, 0.0f, 12.0f));
            resource->FlyTo(to);
        }
    };

    platform::Prefs _prefs;
    std::unique_ptr<platform::Template> _level;
    Driver* _driver = nullptr;
};

}  // namespace testsupport
