/*
 * Loads a shared runtime ahead of a library in one process, then checks that the library still
 * catches what it throws and that its lookup by name misses only the runtime. The fixture loads
 * the modules afresh for each test and frees them in reverse order. The tests call the library
 * through exports found by name.
 */
#include <gtest/gtest.h>
#include <windows.h>

namespace {

using Catches = int (*)(int);
using ModuleByName = HMODULE (*)(const char*);

// A host built with the same toolchain has the shared runtime loaded before any plug-in.
class SharedRuntimeHost : public ::testing::Test {
protected:
    void SetUp() override {
        threads_ = LoadLibraryA(ORVANE_SHARED_THREADS);
        runtime_ = LoadLibraryA(ORVANE_SHARED_RUNTIME);
        ASSERT_NE(runtime_, nullptr) << ORVANE_SHARED_RUNTIME;
        library_ = LoadLibraryA(ORVANE_UNWIND_LIBRARY);
        ASSERT_NE(library_, nullptr) << ORVANE_UNWIND_LIBRARY;
    }
    // GoogleTest runs this even when an assertion in SetUp failed, so handles not yet loaded are
    // still null and are skipped.
    void TearDown() override {
        if (library_) FreeLibrary(library_);
        if (runtime_) FreeLibrary(runtime_);
        if (threads_) FreeLibrary(threads_);
    }
    template <typename F>
    F entry(const char* name) {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library_, name)));
    }
    HMODULE threads_ = nullptr;
    HMODULE runtime_ = nullptr;
    HMODULE library_ = nullptr;
};

TEST_F(SharedRuntimeHost, TheLibraryCatchesItsOwnExceptions) {
    const auto catches = entry<Catches>("catchesItsOwnException");
    ASSERT_NE(catches, nullptr);
    // Unwinding through tables registered with the other runtime would end the process here.
    EXPECT_EQ(catches(0), 1);
    EXPECT_EQ(catches(1), 1);
    EXPECT_EQ(catches(2), 2);
}

TEST_F(SharedRuntimeHost, OnlyTheSharedRuntimeIsHiddenFromTheLibrary) {
    const auto byName = entry<ModuleByName>("moduleHandleByName");
    ASSERT_NE(byName, nullptr);
    struct Case {
        const char* name;
        HMODULE want;
    };
    const Case cases[] = {
        {"libgcc_s_dw2-1.dll", nullptr},
        {"LIBGCC_S_DW2-1.DLL", nullptr},
        {"libgcc_s_dw2-1.dl", GetModuleHandleA("libgcc_s_dw2-1.dl")},
        {"kernel32.dll", GetModuleHandleA("kernel32.dll")},
        {"no-such-library.dll", nullptr},
        {nullptr, GetModuleHandleA(nullptr)},
    };
    // A null name asks for the module of the running program, and cannot be streamed as a string,
    // hence the substitute text.
    for (const Case& c : cases) EXPECT_EQ(byName(c.name), c.want) << (c.name ? c.name : "(null)");
    // Keeps the kernel32 row honest: had both lookups given null, that row would have passed.
    EXPECT_NE(GetModuleHandleA("kernel32.dll"), nullptr);
}

}  // namespace
