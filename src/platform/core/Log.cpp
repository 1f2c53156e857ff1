#include "platform/core/Log.h"

#include <cstdio>

namespace bly::Log {
namespace {

// The log outlives any one game, so that a line written while a game ends is not lost.
bool verbose = false;
int errors = 0;
Capture* capture = nullptr;

}  // namespace

void SetVerbose(bool on) {
    verbose = on;
}

bool IsVerbose() {
    return verbose || capture;
}

int ErrorCount() {
    return errors;
}

void ResetErrorCount() {
    errors = 0;
}

void Write(bool isError, const std::string& line) {
    if (capture) {
        (isError ? capture->Errors : capture->DebugLines).push_back(line);
        return;
    }
    if (isError) ++errors;
    std::fprintf(stderr, "%s%s\n", isError ? "error: " : "", line.c_str());
}

Capture::Capture() : _outer(capture) {
    capture = this;
}

Capture::~Capture() {
    capture = _outer;
}

}  // namespace bly::Log
