#pragma once
// Chooses where the guide arrow points: the cheapest open build site the balance covers, looked
// for once a frame in the level the registry (FactoryProvider) sits on. The arrow points the hero
// there and hides when the hero arrives; after a build it moves on to the next such site, and
// with none affordable it hides. Build sites get a CommonTrigger for the arrow when first chosen.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

class Area;
class Arrow;
class FactoryProvider;
class Hero;

class GuideArrow : public platform::Component {
public:
    /// What is left to pay at `site`: its heap's maximum less the coins that landed or fly there.
    static int StillToPay(const Area& site);
    /// Of `sites`, the open one (shown, not cleared) whose StillToPay the balance covers, the
    /// cheapest; the first in the list of equally cheap ones. nullptr when there is none.
    static Area* PickGoal(const std::vector<platform::Ref<Area>>& sites, int balance);

    /// The site the arrow points to now, or nullptr.
    Area* Goal() const { return _goal.Get(); }

    static void Describe(platform::TypeBuilder<GuideArrow>& t) { t.Field("_arrow", &GuideArrow::_arrow); }

protected:
    /// After the frame's updates, flights and builds: picks the goal and keeps the arrow on it.
    void OnAfterUpdate() override;
    /// Lets the arrow go; the goal is picked afresh when active again.
    void OnDeactivate() override;

private:
    void Retarget(Area* goal);
    /// The hero's collider overlaps the site's on the floor.
    bool HeroIsAt(const Area& site) const;

    platform::Ref<Arrow> _arrow;
    /// The level whose sites are in _sites.
    platform::Ref<FactoryProvider> _level;
    /// Every build and upgrade site of the level, shown or not, in hierarchy order.
    std::vector<platform::Ref<Area>> _sites;
    platform::Ref<Hero> _hero;
    platform::Ref<Area> _goal;
};
