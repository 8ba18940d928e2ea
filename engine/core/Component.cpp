#include "engine/core/Component.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

void Component::SetExecutionOrder(int order) {
    executionOrder_ = order;
    if (gameObject_) gameObject_->triggerListenersValid_ = false;
}

void Component::SetWantsTriggerStay(bool wants) {
    if (!(ticks_ & kOwnsTriggerStay) || wants == HasTriggerStay()) return;
    ticks_ = std::uint8_t(wants ? ticks_ | kTriggerStay : ticks_ & ~unsigned(kTriggerStay));
    if (gameObject_) gameObject_->triggerListenersValid_ = false;
}

namespace {
// The fields each component has reported missing (the game thread only).
std::unordered_map<const Component*, std::vector<std::string>>& Reported() {
    static std::unordered_map<const Component*, std::vector<std::string>> reported;
    return reported;
}
}  // namespace

Component::~Component() {
    if (reportedMissing_) Reported().erase(this);
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // Drop the namespaces of the type itself, not those inside template arguments.
    const std::size_t open = name.find('<');
    const std::size_t colons = name.rfind("::", open);
    if (colons != std::string::npos && (open == std::string::npos || colons < open)) name.erase(0, colons + 2);
    return name;
}

void Component::ReportMissing(std::string_view field) const {
    ReportMissing(field, Name() + ": " + TypeName() + "." + std::string(field) + " is not set");
}

void Component::ReportMissing(std::string_view field, std::string_view message) const {
    auto& reported = Reported()[this];
    reportedMissing_ = true;
    if (std::find(reported.begin(), reported.end(), field) != reported.end()) return;
    reported.emplace_back(field);
    Log::Warning(std::string(message));
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (gameObject_) scene_->RefreshComponent(*this);
}

JobHandle Component::StartJob(Job job) {
    // An inactive object runs no jobs: deactivation stops them, so one started there could
    // never resume; refuse it loudly instead.
    if (!gameObject_->ActiveInHierarchy() || dying_) {
        Log::Error("Job couldn't be started because the game object '" + Name() + "' is inactive");
        return {};
    }
    return GetScene().Jobs().Start(std::move(job), this);
}

void Component::StopAllJobs() { GetScene().Jobs().StopAllOf(this, false); }

namespace {
// Calls land on a fixed schedule (delay, delay + rate, ...), not drifting by frame lateness.
Job RepeatJob(std::function<void()> call, float delay, float rate, const Time& time) {
    double next = time.TimeSinceStartPrecise() + double(delay);
    co_await WaitForSeconds{float(next - time.TimeSinceStartPrecise())};
    for (;;) {
        try {
            call();
        } catch (const std::exception& e) {
            Log::Error(std::string("Repeating call: ") + e.what());
        }
        if (rate <= 0) co_return;
        next += double(rate);
        co_await WaitForSeconds{float(next - time.TimeSinceStartPrecise())};
    }
}
}  // namespace

void Component::InvokeRepeating(std::function<void()> call, float delay, float rate) {
    GetScene().Jobs().Start(RepeatJob(std::move(call), delay, rate, GetTime()), this, true);
}

void Component::CancelInvoke() {
    // Repeating calls are the only jobs that survive deactivation.
    GetScene().Jobs().StopSurvivorsOf(this);
}

}  // namespace engine
