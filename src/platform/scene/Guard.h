#pragma once

#include <exception>

#include "platform/core/Log.h"
#include "platform/scene/Component.h"

namespace bly {

/// Where a hook failed, for the error line.
void ReportHookFailure(const Component& component, const char* hook, const char* what);

/// Runs one hook of a component. An exception that leaves it is logged as an error, and the caller goes on.
template <class F>
void Guard(const Component& component, const char* hook, F&& run) {
    try {
        run();
    } catch (const std::exception& failure) {
        ReportHookFailure(component, hook, failure.what());
    } catch (...) {
        ReportHookFailure(component, hook, "an unknown exception");
    }
}

}  // namespace bly
