#pragma once
// The player's character, steered by the joystick (IControllable). It walks the floor with its
// physics body, turns its model toward where it goes, and does all its work by standing in
// trigger volumes:
//
//   heap        gives goods to a fillable heap, takes them from any other (the base loops)
//   build site  after the site's delay pays one coin a frame, up to what is left to pay when
//               paying starts, while money remains
//   trash       after the bin's delay throws the top item away, one per _actionInterval
//   cash box    collects each finished sale, one unit of money a frame, saving after each sale
//   field       harvests a ripe field, but only with nothing carried or coming
//
// One routine per kind of station: entering a second one of a kind replaces the first's, leaving
// any of a kind stops it. The stack's capacity starts at the saved "PLAYER_MAX_HEAP_SIZE" (at least
// _startHeapSize) and grows by one with every Area::OnHeroUpgrade.

#include "characters/Character.h"
#include "characters/IControllable.h"
#include "flow/base/DataValueSavable.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineHandle.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class Area;
class CashBox;
class Heap;
class ResourceField;
class Trash;

namespace platform {
class Collider;
}

class Hero : public Character, public IControllable {
public:
    Hero();

    /// Follows Area::OnHeroUpgrade for as long as the hero lives; once only, however often called.
    void Init();
    /// Takes the joystick's axes (each clamped to [-1, 1]; anything not a number reads 0).
    void SetMoveAxis(float hor, float vert) override;

    float MoveSpeed() const { return _moveSpeed; }
    int StartHeapSize() const { return _startHeapSize; }
    /// The wanted direction on the floor (y 0, length at most 1) and the velocity it gives.
    glm::vec3 MoveVector() const { return _moveVector; }
    glm::vec3 FinalVector() const { return _finalVector; }
    /// The facing the model turns toward.
    glm::quat LookRotation() const { return _lookRotation; }
    Heap* Stack() const { return _myHeap.Get(); }

    static void Describe(platform::TypeBuilder<Hero>& t);

protected:
    /// Sets the stack's capacity from the saved value.
    void OnCreate() override;
    void OnUpdate() override;
    /// Deactivation ends the stay routines: what a sale still owed is paid at once.
    void OnDeactivate() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

private:
    void Upgrade();
    void Move();
    void Rotate();

    void EnterHeap(Heap& heap);
    void ExitHeap(Heap& heap);
    void EnterArea(Area& area);
    void ExitArea();
    void EnterTrash(Trash& trash);
    void ExitTrash();
    void EnterCashBox(CashBox& cashBox);
    void ExitCashBox();
    void EnterResourceField(ResourceField& field);
    void ExitResourceField();

    /// Stops the cash-box routine; what the sale it was paying still owed is not paid.
    void StopCashBox();

    platform::Routine StayCashBoxCor(platform::Ref<CashBox> cashBox);
    platform::Routine StayResourceFieldCor(platform::Ref<ResourceField> resourceField);
    platform::Routine StayAreaCor(platform::Ref<Area> area);
    platform::Routine StayTrashCor(platform::Ref<Trash> trash);

    float _moveSpeed = 5.0f;
    int _startHeapSize = 5;
    float _hor = 0.0f;
    float _vert = 0.0f;
    glm::vec3 _moveVector{0.0f};
    glm::vec3 _finalVector{0.0f};
    glm::quat _lookRotation{1.0f, 0.0f, 0.0f, 0.0f};

    platform::RoutineHandle _stayResourceFieldCor;
    platform::RoutineHandle _stayAreaCor;
    platform::RoutineHandle _stayTrashCor;
    platform::RoutineHandle _stayCashBoxCor;

    IntDataValueSavable _maxHeapSize;
    platform::Connection _upgradeConnection;
};
