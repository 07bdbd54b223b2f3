// The three entry points of the module and its load/unload hooks. Nothing else is exported.
#include <cstdint>

#include "module_lifecycle.h"
#include "platform/ui/exception_routing.h"

#if defined(__i386__)
#define CTB_REGISTER_CALL __attribute__((regparm(3)))
#else
#define CTB_REGISTER_CALL
#endif
#define CTB_EXPORT extern "C" __attribute__((visibility("default"))) CTB_REGISTER_CALL

// Errors propagate to the host unchanged: the host is the caller that decides what to do with them.
CTB_EXPORT void DBSync(void* /*ignored*/, void* handle, void* /*ignored*/) {
    module::SyncWithHost(reinterpret_cast<std::uintptr_t>(handle));
}

CTB_EXPORT void Ex_F_RDemonstrativoResultadoExercicio(void* /*ignored*/, void* flag, void* /*unused*/) {
    module::OpenIncomeStatement((reinterpret_cast<std::uintptr_t>(flag) & 0xFF) != 0);
}

CTB_EXPORT void LibExit(void* /*unused*/, void* /*unused*/, void* /*unused*/) {
    module::Finish();
}

namespace {

// No handler of the module's own exists yet: a start-up error is shown raw.
__attribute__((constructor)) void ModuleLoaded() {
    try {
        module::StartUp();
    } catch (const std::exception& e) {
        ui::ShowRawException(nullptr, e);
    }
}
__attribute__((destructor)) void ModuleUnloaded() {
    module::UnloadCheck();
}

} // namespace
