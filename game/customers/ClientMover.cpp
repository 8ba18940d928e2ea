#include "game/customers/ClientMover.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/customers/Client.h"
#include "game/goods/ITarget.h"

namespace Game {

void ClientMover::Awake() {
    _client = GetComponent<Client>();
    _agent = GetComponent<engine::NavMeshAgent>();
}

void ClientMover::OnEnable() {
    if (Client* client = _client.Get()) client->TargetInited.Subscribe(this, &ClientMover::OnTargetInited);
}

void ClientMover::OnDisable() {
    if (Client* client = _client.Get()) client->TargetInited.Unsubscribe(this, &ClientMover::OnTargetInited);
}

void ClientMover::OnTargetInited(ITarget* target) {
    // Freed only while still ours: back in the pool, a client keeps its last point, which
    // another client may have taken since.
    if (ClientTargetPoint* held = _point.Get(); held && held->Model() == _client.Get()) held->Clear();
    if (target) {
        for (const auto& ref : target->ClientTargetPoints()) {
            ClientTargetPoint* point = ref.Get();
            if (point && point->IsEmpty()) {
                SetTarget(*point);
                _isMove = true;
                return;
            }
        }
    }
    throw engine::InvalidOperationError("Too much clients");
}

void ClientMover::SetTarget(ClientTargetPoint& point) {
    _point = &point;
    point.Add(_client.Get());
}

bool ClientMover::IsEmptyHand() const {
    const Client* client = _client.Get();
    if (client) inventoryHint_ = client->_inventory.Unchecked();
    return !client || client->IsEmptyHand();
}

void ClientMover::Move() {
    ClientTargetPoint* point = _point.Get();
    if (!point) return;
    if (engine::NavMeshAgent* agent = _agent.Get())
        agent->SetDestination(point->Position());
    else
        ReportMissing("_agent");
    Moved.Raise(IsEmptyHand());
}

void ClientMover::Stop() {
    ClientTargetPoint* point = _point.Get();
    if (!point) return;
    Rotate(*point);
    // Nobody keeps the source: the wait is never cancelled.
    engine::CancellationTokenSource source;
    Stoped.Raise(IsEmptyHand());
    if (_isMove) WaitBeforeReachedTarget(source.Token());
}

namespace {
// A turn that stopped this close to its end ran out; further off, it was cut short.
constexpr float kTurnedDegrees = 0.01f;
}  // namespace

void ClientMover::Rotate(const ClientTargetPoint& point) {
    const engine::Vector3 end = point.EulerAngles();
    if (end == turnEnd_ && _rotationDuration == turnDuration_) {
        if (turn_.IsActive()) return;
        const engine::Quaternion now = GetTransform().Rotation();
        if (turnEnded_ && engine::Quaternion::SameBits(now, turnedTo_)) return;
        if (!turnEnded_ && engine::Quaternion::Angle(now, engine::Quaternion::Euler(end)) < kTurnedDegrees) {
            turnEnded_ = true;
            turnedTo_ = now;
            return;
        }
    }
    turn_ = engine::Tweens::Rotate(GetTransform(), end, _rotationDuration, engine::RotateMode::Shortest);
    turnEnd_ = end;
    turnDuration_ = _rotationDuration;
    turnEnded_ = false;
}

engine::Async ClientMover::WaitBeforeReachedTarget(engine::CancellationToken token) {
    _isMove = false;
    engine::Ref<Client> client = _client;
    if (!client) co_return;
    // Real time, so a scaled game clock does not stretch the turn.
    co_await GetScene().Async().Delay(_rotationDuration, token, client.GetHandle());
    if (Client* arrived = client.Get()) arrived->ReachedTarget();
}

void ClientMover::PrefetchTick() const {
    Prefetch(reinterpret_cast<const char*>(this) + 128);  // the mover's own last lines
    _point.Prefetch();
    _agent.Prefetch();
    _client.Prefetch(3);  // its inventory lies in the third line
    PrefetchTransform();
    // Further than its own objects, where last frame's tick went.
    Prefetch(pointHint_);
    Prefetch(inventoryHint_);
    Moved.Prefetch();
    Stoped.Prefetch();
}

void ClientMover::Update() {
    ClientTargetPoint* point = _point.Get();
    if (!point) return;
    pointHint_ = &point->GetTransform();
    const float distance = (point->Position() - GetTransform().Position()).Magnitude();
    if (_remainingDistance > distance)
        Stop();
    else
        Move();
}

}  // namespace Game
