#pragma once
// Walks a client to the first free point of its current target on the navigation mesh, turns it
// to the point's facing and reports the arrival once per point, a turn's time after it came
// within reach.
#include "engine/anim/TweenHandle.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/jobs/AsyncScheduler.h"
#include "engine/jobs/Cancellation.h"
#include "game/goods/TargetPoint.h"
#include "game/player/Mover.h"

namespace engine {
class NavMeshAgent;
}

namespace Game {

class Client;
class ITarget;

class ClientMover : public Mover {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void PrefetchTick() const override;

    // Frees the held point and takes the first free one of `target`, in list order. Throws
    // InvalidOperationError("Too much clients") when every point is taken.
    void OnTargetInited(ITarget* target);
    void SetTarget(ClientTargetPoint& point);
    void Stop();
    void Rotate(const ClientTargetPoint& point);
    engine::Async WaitBeforeReachedTarget(engine::CancellationToken token);

    ClientTargetPoint* Point() const { return _point.Get(); }
    bool IsMove() const { return _isMove; }

    // Scene-authored.
    float _rotationDuration = 0;     // seconds; also the wait between stopping and arrival
    float _remainingDistance = 0.1f;  // straight-line reach, all three axes

protected:
    void Move() override;

private:
    bool IsEmptyHand() const;

    // Where last frame's tick went beyond the objects it holds (the point's transform, the
    // client's inventory): only asked for ahead, never read through.
    mutable const void* pointHint_ = nullptr;
    mutable const void* inventoryHint_ = nullptr;
    // In the order a tick reads them.
    engine::Ref<ClientTargetPoint> _point;
    engine::Ref<engine::NavMeshAgent> _agent;
    engine::Ref<Client> _client;
    bool _isMove = false;

    // The last turn asked for. A standing client is asked again every frame; while that turn
    // is under way, or after it ended with nothing turning the client since, a new tween would
    // change nothing.
    engine::TweenHandle turn_;
    engine::Vector3 turnEnd_;
    float turnDuration_ = -1;
    bool turnEnded_ = false;
    engine::Quaternion turnedTo_;
};

}  // namespace Game
