// A crash in a Windows test program is a failure with the test's name: Wine
// reports an unhandled exception unevenly, and has been seen to end such a
// program with status 0. Linked into every Windows test program, this
// installs itself before main; natively the sanitizers report instead.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

// The file name of the module that holds `address`, or "an unknown module".
void ModuleOf(const void* address, char* name, DWORD size) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(address), &module) ||
        GetModuleFileNameA(module, name, size) == 0) {
        std::snprintf(name, size, "an unknown module");
        return;
    }
    const char* slash = std::strrchr(name, '\\');
    if (slash != nullptr) std::memmove(name, slash + 1, std::strlen(slash + 1) + 1);
}

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const void* at = info->ExceptionRecord->ExceptionAddress;
    char module[MAX_PATH];
    ModuleOf(at, module, sizeof module);
    std::fprintf(stderr, "[  CRASHED ] %s.%s: exception 0x%08lX at %p in %s\n",
                 test != nullptr ? test->test_suite_name() : "(outside a test)",
                 test != nullptr ? test->name() : "", info->ExceptionRecord->ExceptionCode, at, module);
    std::fflush(stderr);
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

const bool installed = (SetUnhandledExceptionFilter(&ReportCrash), true);

}  // namespace
