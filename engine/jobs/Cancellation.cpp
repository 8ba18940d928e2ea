/*
 * Keeps cancellation flags in pooled, reference-counted slots that sources and tokens name by
 * index. A source acquires a slot holding one reference and each token on it adds another; the
 * last Release puts the slot on the free list. Cancel sets the flag, which the tokens read, and
 * advances a shared epoch.
 */
#include "engine/jobs/Cancellation.h"

#include <utility>
#include <vector>

#include "engine/core/Errors.h"

namespace engine {
namespace {
struct State {
    std::uint32_t references = 0;
    std::uint32_t nextFree = 0;
    bool cancelled = false;
};
struct Pool {
    std::vector<State> states = std::vector<State>(1);  // slot 0: the token that never cancels
    std::uint32_t freeHead = 0;
    std::uint64_t epoch = 0;
};
Pool& GetPool() {
    static Pool pool;
    return pool;
}
// Reuses the head of the free list or grows the pool; the first slot handed out is 1. Slot 0 is
// never released, so a freeHead of 0 can mean an empty list.
std::uint32_t Acquire() {
    Pool& p = GetPool();
    std::uint32_t slot = p.freeHead;
    if (slot) {
        p.freeHead = p.states[slot].nextFree;
    } else {
        slot = std::uint32_t(p.states.size());
        p.states.emplace_back();
    }
    // Resets a reused slot, or a new source would start out cancelled.
    p.states[slot] = State{1, 0, false};
    return slot;
}
void AddRef(std::uint32_t slot) {
    if (slot) ++GetPool().states[slot].references;
}
void Release(std::uint32_t slot) {
    if (!slot) return;
    Pool& p = GetPool();
    if (--p.states[slot].references == 0) {
        p.states[slot].nextFree = p.freeHead;
        p.freeHead = slot;
    }
}
}  // namespace

CancellationToken::CancellationToken(std::uint32_t slot) : slot_(slot) { AddRef(slot_); }
CancellationToken::CancellationToken(const CancellationToken& other) : slot_(other.slot_) { AddRef(slot_); }
// Takes over the reference without counting; the emptied token's destructor then releases nothing.
CancellationToken::CancellationToken(CancellationToken&& other) noexcept : slot_(std::exchange(other.slot_, 0)) {}
// The parameter already holds its own reference, so after the swap it releases the old slot as it
// dies. Self-assignment works too.
CancellationToken& CancellationToken::operator=(CancellationToken other) noexcept {
    std::swap(slot_, other.slot_);
    return *this;
}
CancellationToken::~CancellationToken() { Release(slot_); }

bool CancellationToken::IsCancellationRequested() const { return slot_ && GetPool().states[slot_].cancelled; }
void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledError();
}
std::uint64_t CancellationToken::Epoch() { return GetPool().epoch; }

CancellationTokenSource::CancellationTokenSource() : slot_(Acquire()) {}
// Gives up a reference without cancelling, so remaining tokens keep the flag as it stood.
CancellationTokenSource::~CancellationTokenSource() { Release(slot_); }
CancellationTokenSource::CancellationTokenSource(CancellationTokenSource&& other) noexcept
    : slot_(std::exchange(other.slot_, 0)) {}
CancellationTokenSource& CancellationTokenSource::operator=(CancellationTokenSource&& other) noexcept {
    // Without this test, self-assignment could release the last reference to the slot it keeps.
    if (this != &other) {
        Release(slot_);
        slot_ = std::exchange(other.slot_, 0);
    }
    return *this;
}
CancellationToken CancellationTokenSource::Token() const { return CancellationToken(slot_); }
void CancellationTokenSource::Cancel() {
    if (!slot_) return;
    Pool& p = GetPool();
    // Only the first Cancel on a slot moves the epoch; repeats cause no new scan.
    if (!p.states[slot_].cancelled) {
        p.states[slot_].cancelled = true;
        ++p.epoch;
    }
}
bool CancellationTokenSource::IsCancellationRequested() const { return slot_ && GetPool().states[slot_].cancelled; }

}  // namespace engine
