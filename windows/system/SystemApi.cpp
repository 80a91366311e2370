#include "windows/system/SystemApi.h"

#include "windows/system/SystemFunctionWithheld.h"

namespace kestrava {

namespace {

template <typename Function> void lookUp(Function& function, HMODULE module, const char* name) {
    if (module == nullptr || systemFunctionWithheld(name)) {
        return;
    }
    // GetProcAddress gives every function as FARPROC; the declared type
    // in SystemApi is the one the system documents.
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

SystemApi resolvedApi() {
    SystemApi api;
    // user32 is loaded already: the program links it.
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    lookUp(api.getDpiForWindow, user32, "GetDpiForWindow");
    lookUp(api.systemParametersInfoForDpi, user32, "SystemParametersInfoForDpi");
    lookUp(api.setThreadDescription, GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription");
    return api;
}

} // namespace

const SystemApi& systemApi() {
    static const SystemApi api = resolvedApi();
    return api;
}

} // namespace kestrava
