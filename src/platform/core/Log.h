#pragma once

#include <fmt/format.h>

#include <string>
#include <vector>

/// Lines on standard error: debug lines only with --verbose, errors always.
namespace bly::Log {

void SetVerbose(bool verbose);
bool IsVerbose();
/// Error lines of the running game so far, but for those a `Capture` took.
int ErrorCount();
/// A new game starts counting from 0.
void ResetErrorCount();
void Write(bool isError, const std::string& line);

template <class... Args>
void Debug(fmt::format_string<Args...> format, Args&&... args) {
    if (IsVerbose()) Write(false, fmt::vformat(format, fmt::make_format_args(args...)));
}

template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(true, fmt::vformat(format, fmt::make_format_args(args...)));
}

/// While it lives, every line of both levels lands here in place of standard error.
struct Capture {
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;

    std::vector<std::string> Errors;
    std::vector<std::string> DebugLines;

private:
    Capture* _outer;  ///< Captures nest.
};

}  // namespace bly::Log
