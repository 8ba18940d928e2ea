#pragma once
// Cancellation sources and tokens for async waits. A token outlives its source safely: the
// shared state is a pooled, reference-counted slot, so making a source per wait costs no heap.
#include <cstdint>

namespace engine {

class CancellationToken {
public:
    CancellationToken() = default;  // can never be cancelled
    CancellationToken(const CancellationToken& other);
    CancellationToken(CancellationToken&& other) noexcept;
    CancellationToken& operator=(CancellationToken other) noexcept;
    ~CancellationToken();

    bool CanBeCanceled() const { return slot_ != 0; }
    bool IsCancellationRequested() const;
    // Throws OperationCanceledError when cancelled.
    void ThrowIfCancellationRequested() const;

    // Bumped by every Cancel(); lets a scheduler skip scanning when nothing was cancelled.
    static std::uint64_t Epoch();

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::uint32_t slot);
    std::uint32_t slot_ = 0;
};

class CancellationTokenSource {
public:
    CancellationTokenSource();
    ~CancellationTokenSource();
    CancellationTokenSource(CancellationTokenSource&& other) noexcept;
    CancellationTokenSource& operator=(CancellationTokenSource&& other) noexcept;
    CancellationTokenSource(const CancellationTokenSource&) = delete;
    CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;

    CancellationToken Token() const;
    void Cancel();
    bool IsCancellationRequested() const;

private:
    std::uint32_t slot_ = 0;
};

}  // namespace engine
