#pragma once
// The AI customer. One visit: draw a shopping list over the kinds on sale, walk from tray to tray
// taking goods into the stack until the list is met, queue at a built cash box, place the purchase
// at the counter and wait until the hero takes the price, walk back to the entry point and go.
//
//   collect  GetResource / Waiting: FindTray for the first unmet kind, a stocked tray preferred;
//            with every tray of the kind empty, stand at one of them until a tray of that kind
//            changes (ResourceTray::UpdateResourceCount)
//   pay      Payment: join the cash box's LiveQueue 3 units behind the one last in line, facing
//            it; at the head walk to the counter, NeedToBuy, wait until the box stops waiting
//   leave    Exit: walk to EnterPos; within 3 units the goods and the buyer are destroyed
//
// Goods are taken from any heap whose trigger the buyer stands in, as long as the list still asks
// for that heap's kind. OnSelfDestroy is raised when a buyer's visit ends: when it goes, or when
// the spawner that made it takes it back into its pool (Recycle), to come again as a new buyer.

#include "characters/Character.h"
#include "characters/IntRange.h"
#include "flow/base/Enums.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineHandle.h"
#include "platform/navigation/NavMeshAgent.h"
#include "resources/Requirement.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <vector>

class BaseObject;
class CashBox;
class CharacterSpawner;
class LiveQueue;
class ResourceData;

namespace platform {
class Collider;
class SceneObject;
class Transform;
}  // namespace platform

class Buyer : public Character {
public:
    /// Raised with the buyer when any buyer is destroyed.
    static platform::Event<Buyer*> OnSelfDestroy;

    /// How close to its entry point a leaving buyer goes, and how far it stands behind the one it
    /// follows in a queue.
    static constexpr float kExitDistance = 3.0f;
    static constexpr float kQueueSpacing = 3.0f;

    /// Where the buyer came in and leaves through; the spawner sets it before the first frame.
    platform::Transform* EnterPos() const;
    void SetEnterPos(platform::Transform* enterPos);

    // Read-only views of the state, for tools and tests.
    Enums::AIState State() const { return _aiState; }
    const Requirement& ShoppingList() const { return _requirement; }
    Enums::ResourceType CurrentType() const { return _currentType; }
    BaseObject* CurrentObject() const { return _currentObject.Get(); }
    platform::SceneObject* CurrentTarget() const { return _currentTarget.Get(); }
    bool OnTargetTrigger() const { return _onTargetTrigger; }
    glm::vec3 TargetPosition() const { return targetPosition; }
    platform::NavMeshAgent* Agent() const { return _agent.Get(); }
    Heap* Stack() const { return _myHeap.Get(); }
    /// Between its start and the end of its visit.
    bool InVisit() const { return _inVisit; }

    /// The spawner whose pool takes the buyer back when its visit ends; none: it is destroyed.
    void SetOwner(CharacterSpawner* owner);
    /// Ends the visit where the buyer stands, as reaching its entry point does: its goods go,
    /// OnSelfDestroy is raised, and it goes back to its spawner's pool (or is destroyed).
    void EndVisit();
    /// Puts the buyer back as the template made it, its object switched off: out of any queue,
    /// nothing carried, no routine, no target, the agent and the animation at rest. The next time
    /// its object is switched on, a new visit begins in its next update.
    void Recycle();

    static void Describe(platform::TypeBuilder<Buyer>& t);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerStay(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

private:
    void GenerateRequirement();
    /// Shows the list on the stack's bubble, reusing its elements when they fit, and makes its
    /// total the stack's capacity; `list` is what is on sale, `most` the longest list it allows.
    void ShowList(const std::vector<const ResourceData*>& list, int most);
    void SetRandomSpeed();
    void SetDestination(const platform::Transform& target);
    void FindTray(Enums::ResourceType type);
    void FindCashBox();
    void UpdateTrayResourceCount(Enums::ResourceType type);
    void LookRotate(glm::vec3 position);
    /// Whether `other` belongs to the current target: its object, parent or grandparent.
    bool IsOnTarget(const platform::Collider& other) const;
    /// Takes this buyer out of the queue it stands in, if any.
    void LeaveQueue();
    /// Start of a visit: the agent's turning and priority, the contact and the logic routines.
    void BeginVisit();

    platform::Routine LogicCor();
    platform::Routine GetResources();
    platform::Routine Payment();
    platform::Routine Exit();
    platform::Routine StayHeapCor(platform::Ref<Heap> heap);
    /// After each physics step, takes in what that step's stays said about the target.
    platform::Routine TargetContactCor();

    float _animationMoveSpeed = 3.5f;
    platform::Ref<platform::NavMeshAgent> _agent;
    IntRange _moveSpeed{2, 5};
    IntRange _waitTime{0, 2};

    Enums::AIState _aiState = Enums::AIState::GetResource;
    Enums::ResourceType _currentType = Enums::ResourceType::Money;
    platform::Ref<platform::SceneObject> _currentTarget;
    bool _onTargetTrigger = false;
    platform::Ref<BaseObject> _currentObject;
    Requirement _requirement;
    int _elementCount = 0;
    platform::RoutineHandle _logicCor;
    platform::RoutineHandle _stayHeapCor;
    platform::Ref<Heap> _stayHeap;
    glm::vec3 targetPosition{0.0f};
    platform::Ref<platform::SceneObject> _enterPos;

    // The queue this buyer stands in and the box that owns it, while it does.
    platform::Ref<CashBox> _queueBox;
    // Stays seen since the last physics step ended, and whether one of them was the target.
    bool _staySeen = false;
    bool _stayOnTarget = false;

    bool _inVisit = false;
    bool _visitPending = false;  // switched on again from the pool: a visit begins next update
    platform::Ref<CharacterSpawner> _owner;
    // What the template gave, put back on reuse.
    int _templateMaxCount = 0;
    float _templateStoppingDistance = 0.0f;
    float _templateSpeed = 0.0f;
    glm::quat _templateRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The list's lines, kept across visits so that drawing a list allocates nothing once warm.
    std::vector<std::shared_ptr<Requirement::RequirementItem>> _lines;
    float _bubbleSpacing = 0.0f;  // between the bubble's elements, as it laid them out
};
