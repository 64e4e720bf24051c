/*
 * Checks a panel of icon and count pairs by building it from its JSON template, feeding it
 * requirements or single resources, and reading back the strings its elements draw. SetData lays
 * out the elements, and later calls alter the numbers of those they match. Replaced elements stay
 * children of the panel until the world ticks. The last test reaches the panel through a heap,
 * which has to pass on its own counts and capacity.
 */
#include "platform/canvas/Image.h"
#include "platform/canvas/Text.h"
#include "platform/core/Transform.h"
#include "resources/Bubble.h"
#include "resources/BubbleElement.h"
#include "resources/Requirement.h"
#include "tests/resources/ResourcesFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace bubble_test {

using resources_fixture::Kind;
using Item = Requirement::RequirementItem;

struct BubbleTest : resources_fixture::ResourcesTest {
    // The GetComponent result is dereferenced unchecked, so the instantiated template must carry a
    // Bubble where GetComponent finds it.
    Bubble& MakeBubble() {
        return *platform::Assets::Template("templates/resources/Bubble.json").Instantiate().GetComponent<Bubble>();
    }
    /// What each element of the bubble shows, in order: "icon current/max".
    static std::vector<std::string> Shown(const Bubble& bubble) {
        std::vector<std::string> out;
        for (const auto& ref : bubble.Elements()) {
            const BubbleElement* element = ref.Get();
            // A reference that resolves to nothing is left out, so after such a gap positions in
            // the result no longer match those in Elements().
            if (!element) continue;
            out.push_back(element->GetComponentInChildren<platform::Image>()->Sprite() + " " +
                          element->GetComponentInChildren<platform::Text>()->GetText());
        }
        return out;
    }
    // Items stay shared with the caller, so a test can keep a pointer to one and change it after
    // the bubble has been filled.
    static Requirement Need(std::vector<std::shared_ptr<Item>> items) {
        return Requirement(std::make_shared<Requirement::ItemList>(std::move(items)));
    }
};

TEST_F(BubbleTest, AFreshPanelShowsNothingOfEachItem) {
    Bubble& bubble = MakeBubble();
    bubble.SetData(Need({std::make_shared<Item>(&caramel, 3), std::make_shared<Item>(&honey, 2)}));
    EXPECT_EQ(Shown(bubble), (std::vector<std::string>{"icon_caramel 0/3", "icon_honey 0/2"}));
    const auto* first = bubble.Elements()[0].Get();
    EXPECT_EQ(first->Max(), 3);
    // Compares addresses: the element's item points at the fixture's own caramel, not at an equal
    // copy.
    EXPECT_EQ(first->Data()->Data, &caramel);
    // Set in a row, centred.
    const float x0 = first->GetComponent<platform::RectTransform>()->AnchoredPosition().x;
    const float x1 = bubble.Elements()[1]->GetComponent<platform::RectTransform>()->AnchoredPosition().x;
    // Two elements set d apart sit at -d/2 and d/2, the first one on the left.
    EXPECT_FLOAT_EQ(x0, -x1);
    EXPECT_LT(x0, x1);
}

TEST_F(BubbleTest, UpdatesReachTheFirstMatchingElementOnly) {
    Bubble& bubble = MakeBubble();
    auto twice = std::make_shared<Item>(&caramel, 4);
    bubble.SetData(Need({std::make_shared<Item>(&caramel, 3), twice, std::make_shared<Item>(&honey, 2)}));
    // Lookup by kind or by data pointer stops at the first match, so the second caramel stays at
    // 0/4.
    bubble.SetCurrent(Kind::Caramel, 1);
    bubble.SetCurrent(&honey, 2);
    bubble.SetCurrent(Kind::Sugar, 9);  // nothing shows sugar
    EXPECT_EQ(Shown(bubble), (std::vector<std::string>{"icon_caramel 1/3", "icon_caramel 0/4", "icon_honey 2/2"}));
    // The maximum is stored, not drawn, until the next current value.
    bubble.SetMax(&caramel, 6);
    EXPECT_EQ(Shown(bubble)[0], "icon_caramel 1/3");
    bubble.SetCurrent(&caramel, 2);
    EXPECT_EQ(Shown(bubble)[0], "icon_caramel 2/6");
    // By the very item: its maximum less its count.
    twice->Count = 1;
    // Here 4 - 1 gives 3, and the second caramel is reached although a lookup by kind would stop
    // at the first.
    bubble.UpdateItem(*twice);
    EXPECT_EQ(Shown(bubble)[1], "icon_caramel 3/4");
    // Same data and maximum but another object: matching goes by identity, so nothing on the panel
    // changes.
    Item lookalike(&caramel, 4);
    bubble.UpdateItem(lookalike);
    EXPECT_EQ(Shown(bubble), (std::vector<std::string>{"icon_caramel 2/6", "icon_caramel 3/4", "icon_honey 2/2"}));
}

TEST_F(BubbleTest, RebuildingReplacesTheElementsAtTheEndOfTheFrame) {
    Bubble& bubble = MakeBubble();
    bubble.SetData(Need({std::make_shared<Item>(&caramel, 3), std::make_shared<Item>(&honey, 2)}));
    // Fetched before the rebuild; only the children of this object are replaced, so the reference
    // stays good.
    platform::Transform& parent = bubble.GetObject().Find("Elements")->GetTransform();
    bubble.SetData(&sugar, 5);
    EXPECT_EQ(Shown(bubble), std::vector<std::string>{"icon_sugar 0/5"});
    // Two old elements plus the new one, while Elements() already lists just the new one.
    EXPECT_EQ(parent.ChildCount(), 3) << "the old ones go at the end of the frame";
    world.Tick(1.0f / 60);
    EXPECT_EQ(parent.ChildCount(), 1);
    // An authoring preview changes the elements there, making none.
    bubble.ApplyToAll(&honey, 8);
    EXPECT_EQ(Shown(bubble), std::vector<std::string>{"icon_honey 0/8"});
    EXPECT_EQ(parent.ChildCount(), 1);
}

TEST_F(BubbleTest, AHeapKeepsItsBubbleUpToDate) {
    auto& object = Spawn(R"({"name": "Tray", "components": [{"type": "Heap", "fields": {
        "_bubble": {"ref": "bubble"}, "_preferredResource": {"asset": "Sugar"}, "_maxCount": 10}}],
      "children": [{"template": "templates/resources/Bubble.json", "id": "bubble"}]})");
    Heap& heap = *object.GetComponent<Heap>();
    Bubble& bubble = *heap.GetBubble();
    EXPECT_EQ(Shown(bubble), std::vector<std::string>{"icon_sugar 0/10"}) << "shown on creation";
    // The heap's own data comes from the named asset, which need not be the same object as the
    // fixture's sugar.
    const ResourceData* shippedSugar = heap.PreferredResource();
    Land(MakeResource(*shippedSugar), heap);
    Land(MakeResource(*shippedSugar), heap);
    EXPECT_EQ(Shown(bubble), std::vector<std::string>{"icon_sugar 2/10"});
    heap.SetMax(5);
    // Unlike SetMax called on the bubble itself, the heap's shows the new maximum at once.
    EXPECT_EQ(Shown(bubble), std::vector<std::string>{"icon_sugar 2/5"});
    Resource* taken = nullptr;
    ASSERT_TRUE(heap.GetResource(taken));
    EXPECT_EQ(Shown(bubble), std::vector<std::string>{"icon_sugar 1/5"});

    // A buyer's heap shows its requirement instead, each kind counted against its item.
    heap.SetData(Need({std::make_shared<Item>(&caramel, 3), std::make_shared<Item>(&honey, 2)}));
    // The capacity is the sum of the item maxima, 3 + 2.
    EXPECT_EQ(heap.MaxCount(), 5);
    Land(MakeResource(caramel), heap);
    EXPECT_EQ(Shown(bubble), (std::vector<std::string>{"icon_caramel 1/3", "icon_honey 0/2"}));
    heap.SetResource(&honey, 4);
    // SetResource puts a single element in place of the requirement's two; no honey has landed,
    // and the caramel does not count towards it.
    EXPECT_EQ(Shown(bubble), std::vector<std::string>{"icon_honey 0/4"});
}

}  // namespace bubble_test
