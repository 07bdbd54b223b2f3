/*
 * Keeps one module-wide list of finalisation callbacks and runs it backwards, so a unit ends
 * before those registered ahead of it.
 */
#include "component_pack.h"

#include <utility>
#include <vector>

namespace module {

namespace {

struct PackState {
    bool initialized = false;
    bool finalized = false;
    std::vector<std::pair<std::string, std::function<void()>>> finalizations;
};

PackState& State() {
    static PackState state;
    return state;
}

} // namespace

void ComponentPack::Initialize() {
    // Starting again after Finalize must also clear the finalized flag.
    State() = PackState{};
    State().initialized = true;
}

void ComponentPack::RegisterFinalization(std::string unit, std::function<void()> finalization) {
    State().finalizations.emplace_back(std::move(unit), std::move(finalization));
}

void ComponentPack::Finalize() {
    // Taken out first, so a callback that registers another can't disturb the loop; the newcomer
    // waits for another Finalize.
    auto list = std::move(State().finalizations);
    State().finalizations.clear();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->second)
            it->second();
    State().finalized = true;
}

bool ComponentPack::Initialized() {
    return State().initialized;
}
bool ComponentPack::Finalized() {
    return State().finalized;
}

} // namespace module
