#pragma once

#include <functional>
#include <string>

namespace module {

// The grid and editor pack's library-mode start and end: units register a finalisation when they
// start, Finalize runs them in reverse order. Unloading the library without Finalize is an error the
// pack reports.
class ComponentPack {
public:
    static void Initialize();
    static void RegisterFinalization(std::string unit, std::function<void()> finalization);
    static void Finalize();
    static bool Initialized();
    static bool Finalized();
    // The text reported when the library is unloaded before Finalize.
    static const char* NotFinalizedMessage() { return "Need call dxFinalize before free library!"; }
};

} // namespace module
