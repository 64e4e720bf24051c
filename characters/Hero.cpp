/*
 * Turns joystick input into movement and trigger contacts into work at stations. SetMoveAxis
 * stores the wanted velocity, and OnUpdate applies it to the body, turns the model and feeds the
 * animator. Entering a trigger starts a routine or a base-class loop for the station found on that
 * object, and leaving stops it. The routines hold their station through a Ref taken by value and
 * test it again after waiting, since it may be destroyed meanwhile. The stack, _myHeap, is shared
 * by them all, and its GoalCount also covers goods still in flight.
 */
#include "characters/Hero.h"

#include "economy/MoneyHandler.h"
#include "flow/base/Constants.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "resources/Heap.h"
#include "resources/Resource.h"
#include "resources/ResourcesPool.h"
#include "stations/Area.h"
#include "stations/CashBox.h"
#include "stations/ResourceField.h"
#include "stations/Trash.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

CANDY_COMPONENT(Hero)

namespace {
// Fades and durations are in seconds. kHarvestTime is longer than kFaceFieldDuration, so the model
// has finished turning to the field before the harvest ends.
constexpr float kStackFade = 0.25f;
constexpr float kGatheringFade = 0.25f;
constexpr float kLeaveFieldFade = 0.1f;
constexpr float kFaceFieldDuration = 0.3f;
constexpr float kHarvestTime = 2.5f;
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// NaN is tested first because std::clamp would pass it through, and it would then spread into the
// velocity. Infinities clamp to -1 or 1.
float Axis(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f); }

/// Turns `from` toward `to` by at most `maxDegrees`.
glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegrees) {
    // A quaternion and its negative are the same rotation, hence the absolute value; the minimum
    // keeps rounding from pushing acos out of its domain. The dot product gives the cosine of half
    // the angle, so it is doubled: 0.707 means 45 degrees, a turn of 90.
    const float cosHalf = std::min(1.0f, std::abs(glm::dot(from, to)));
    const float angle = glm::degrees(2.0f * std::acos(cosHalf));
    // Returning the target for a tiny angle also avoids dividing by nearly zero below.
    if (angle <= maxDegrees || angle <= 1e-4f) return to;
    // With 90 degrees to go and 12 allowed, the fraction is 12 / 90, about 0.13 of the way.
    return glm::slerp(from, to, maxDegrees / angle);
}
}  // namespace

Hero::Hero() : _maxHeapSize(std::string(Constants::PreferenceKeyNames::PLAYER_MAX_HEAP_SIZE)) {}

void Hero::Describe(platform::TypeBuilder<Hero>& t) {
    t.Inherit<Character>()
        .Field("_moveSpeed", &Hero::_moveSpeed, platform::FieldRule::NonNegative)
        .Field("_startHeapSize", &Hero::_startHeapSize, platform::FieldRule::NonNegative);
}

void Hero::OnCreate() {
    // The larger value wins: with a start size of 5, a saved 3 gives 5 and a saved 8 gives 8.
    if (Heap* mine = _myHeap.Get()) mine->SetMax(std::max(_maxHeapSize.Value(), _startHeapSize));
}

void Hero::Init() {
    // A second subscription would make every upgrade count twice.
    if (_upgradeConnection.IsConnected()) return;
    _upgradeConnection = Listen(Area::OnHeroUpgrade, [this] { Upgrade(); });
}

void Hero::Upgrade() {
    Heap* mine = _myHeap.Get();
    if (!mine) return;
    // Growth starts from the heap's present maximum, not the saved value, which may be below the
    // start size: saved 3 with start 5 becomes 6, and 6 is saved.
    const int current = mine->MaxCount();
    // At the largest int the capacity stays put, since adding one would overflow.
    const int capacity = current < std::numeric_limits<int>::max() ? current + 1 : current;
    mine->SetMax(capacity);
    _maxHeapSize.SetValue(capacity);
    _maxHeapSize.Save();
}

void Hero::SetMoveAxis(float hor, float vert) {
    _hor = Axis(hor);
    _vert = Axis(vert);
    _moveVector = glm::vec3(_hor, 0.0f, _vert);
    // A full diagonal is no faster than a straight push.
    if (glm::dot(_moveVector, _moveVector) > 1.0f) _moveVector = glm::normalize(_moveVector);
    // At speed 5 a half push gives 2.5, and a full diagonal gives about 3.54 on each axis, which
    // is 5 overall.
    _finalVector = _moveVector * _moveSpeed;
}

void Hero::OnUpdate() {
    Move();
    Rotate();
    const platform::Rigidbody* body = _rigidbody.Get();
    // Uses the body's velocity rather than the joystick, and yields 0 without a body or with a
    // zero _moveSpeed, which would otherwise be divided by.
    const float speed = body && _moveSpeed > 0.0f ? glm::length(body->Velocity()) / _moveSpeed : 0.0f;
    SetSpeed(speed);
}

void Hero::Move() {
    if (platform::Rigidbody* body = _rigidbody.Get()) body->SetVelocity(_finalVector);
}

void Hero::Rotate() {
    if (_moveVector == glm::vec3(0.0f)) return;  // keeps the last facing
    // Normalizing is possible because the zero vector has returned above. The facing is recorded
    // even when there is no model to turn.
    _lookRotation = glm::quatLookAtLH(glm::normalize(_moveVector), kUp);
    platform::SceneObject* model = _modelTransform.Get();
    if (!model) return;
    platform::Transform& t = model->GetTransform();
    // At 720 degrees per second a frame of 1/60 second allows 12 degrees. A negative _rotateSpeed
    // counts as 0.
    const float maxDegrees = std::max(0.0f, _rotateSpeed) * platform::Time::DeltaTime();
    t.SetRotation(RotateTowards(t.Rotation(), _lookRotation, maxDegrees));
}

void Hero::OnDeactivate() {
    StopCashBox();
    Character::OnDeactivate();
}

// The checks are independent, so an object carrying several station components starts the work of
// each.
void Hero::OnTriggerEnter(platform::Collider& other) {
    platform::SceneObject& o = other.GetObject();
    if (auto* heap = o.GetComponent<Heap>()) EnterHeap(*heap);
    if (auto* area = o.GetComponent<Area>()) EnterArea(*area);
    if (auto* trash = o.GetComponent<Trash>()) EnterTrash(*trash);
    if (auto* cashBox = o.GetComponent<CashBox>()) EnterCashBox(*cashBox);
    if (auto* field = o.GetComponent<ResourceField>()) EnterResourceField(*field);
}

void Hero::OnTriggerExit(platform::Collider& other) {
    platform::SceneObject& o = other.GetObject();
    // The heap is passed on because the base class keeps one loop per heap, while the other
    // stations share a single handle per kind.
    if (auto* heap = o.GetComponent<Heap>()) ExitHeap(*heap);
    if (o.GetComponent<Area>()) ExitArea();
    if (o.GetComponent<Trash>()) ExitTrash();
    if (o.GetComponent<CashBox>()) ExitCashBox();
    if (o.GetComponent<ResourceField>()) ExitResourceField();
}

void Hero::EnterHeap(Heap& heap) {
    if (heap.Fillable())
        StartFillHeap(heap);
    else
        StartTakeHeap(heap);
}

void Hero::ExitHeap(Heap& heap) {
    // Fillable() is read afresh, so it must answer as it did on entry; otherwise the loop that was
    // started would not be the one stopped.
    if (heap.Fillable())
        StopFillHeap(heap);
    else
        StopTakeHeap(heap);
}

void Hero::EnterArea(Area& area) {
    StopRoutine(_stayAreaCor);
    _stayAreaCor = StartRoutine(StayAreaCor(&area));
}

void Hero::ExitArea() { StopRoutine(_stayAreaCor); }

void Hero::EnterTrash(Trash& trash) {
    StopRoutine(_stayTrashCor);
    _stayTrashCor = StartRoutine(StayTrashCor(&trash));
}

void Hero::ExitTrash() { StopRoutine(_stayTrashCor); }

void Hero::EnterCashBox(CashBox& cashBox) {
    StopCashBox();
    _stayCashBoxCor = StartRoutine(StayCashBoxCor(&cashBox));
}

void Hero::ExitCashBox() { StopCashBox(); }

void Hero::StopCashBox() { StopRoutine(_stayCashBoxCor); }

void Hero::EnterResourceField(ResourceField& field) {
    StopRoutine(_stayResourceFieldCor);
    _stayResourceFieldCor = StartRoutine(StayResourceFieldCor(&field));
}

void Hero::ExitResourceField() {
    StopRoutine(_stayResourceFieldCor);
    // Goods still flying to the stack count as carried.
    if (const Heap* mine = _myHeap.Get(); !mine || mine->IsGoalEmpty()) SetDefaultAnimation(kLeaveFieldFade);
}

platform::Routine Hero::StayCashBoxCor(platform::Ref<CashBox> cashBox) {
    while (true) {
        int revenue = 0;
        // Sales already finished are collected back to back, then the box is polled once a frame.
        // A revenue of 3 adds one unit on each of three frames and is then saved once.
        while (cashBox && cashBox->TrySell(revenue)) {
            // The sale is the box's no more: a payout cut short by leaving loses the rest.
            for (int paid = 0; paid < revenue; ++paid) {
                MoneyHandler::AddMoney(1);
                co_await platform::NextFrame{};
            }
            MoneyHandler::SaveMoneyData();
        }
        co_await platform::NextFrame{};
    }
}

platform::Routine Hero::StayResourceFieldCor(platform::Ref<ResourceField> resourceField) {
    while (resourceField) {
        // The delay stands inside the loop, so it precedes every attempt, including the one after
        // a harvest or a refusal.
        co_await platform::WaitForSeconds(resourceField->ActionDelay());
        ResourceField* field = resourceField.Get();
        const Heap* mine = _myHeap.Get();
        if (!field) co_return;
        // IsGoalEmpty() also rules out goods still flying to the stack.
        if (mine && !field->IsYoung() && mine->IsGoalEmpty()) {
            SetGatheringAnimation(kGatheringFade);
            if (platform::SceneObject* model = _modelTransform.Get()) {
                platform::Transform& t = model->GetTransform();
                glm::vec3 target = field->GetTransform().Position();
                target.y = t.Position().y;  // about the vertical axis only
                platform::DoLookAt(t, target, kFaceFieldDuration);
            }
            co_await platform::WaitForSeconds(kHarvestTime);
            // Both pointers are fetched again because either object may have gone during the
            // harvest, and the stack must still be empty for the field to give its goods.
            field = resourceField.Get();
            mine = _myHeap.Get();
            if (field && mine && mine->IsGoalEmpty()) {
                SetDefaultAnimation(kGatheringFade);
                field->TrySpawnResources();
            }
        } else {
            co_await platform::NextFrame{};
        }
    }
}

platform::Routine Hero::StayAreaCor(platform::Ref<Area> area) {
    co_await platform::WaitForSeconds(area->ActionDelay());
    // The site may have been destroyed during the delay.
    const Heap* site = area ? area->Heap() : nullptr;
    if (!site) co_return;
    // Coins still flying to the site are paid already: counting them again would overpay.
    const int count = area->Residual() - (site->GoalCount() - site->RealCount());
    // With a residual of 10, a GoalCount of 4 and a RealCount of 1, three coins are in flight and
    // 7 remain to be paid. The number is fixed here, while the site, its cleared state and the
    // balance are checked before each coin.
    for (int i = 0; i < count; ++i) {
        Heap* heap = area ? area->Heap() : nullptr;
        // A balance below 0 (a damaged save) has nothing to pay with either.
        if (!heap || area->IsCleared() || MoneyHandler::MoneyData().Value() <= 0) co_return;
        Resource* coin = ResourcesPool::Get(Enums::ResourceType::Money);
        if (!coin) co_return;  // no coin to show: nothing is taken either
        MoneyHandler::SubtractMoney(1);
        const Heap* mine = _myHeap.Get();
        // The coin leaves from the stack, or from the hero's own position when there is none.
        coin->GetTransform().SetPosition(mine ? mine->GetTransform().Position() : GetTransform().Position());
        coin->FlyTo(*heap);
        co_await platform::NextFrame{};
    }
}

platform::Routine Hero::StayTrashCor(platform::Ref<Trash> trash) {
    co_await platform::WaitForSeconds(trash->ActionDelay());
    while (trash) {
        Heap* mine = _myHeap.Get();
        ::Heap* bin = trash->Heap();
        Resource* item = nullptr;
        // The bin is tested before GetResource, so no item leaves the stack without somewhere to
        // fly.
        if (mine && bin && mine->GetResource(item)) {
            item->FlyTo(*bin);
            if (mine->GoalCount() == 0) SetDefaultAnimation(kStackFade);
            co_await platform::WaitForSeconds(_actionInterval);
        } else {
            // With nothing to throw the routine keeps looking each frame, so goods arriving later
            // go without another ActionDelay().
            co_await platform::NextFrame{};
        }
    }
}
