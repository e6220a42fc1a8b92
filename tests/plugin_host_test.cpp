// Loads the real zarvo.auo the way the host does and holds it to the host's
// view of it: raw words at fixed positions, raw calls, the real error box
// call path. It includes no header of the module's, so that a layout mistake
// there cannot hide here.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/checked_call.h"
#include "tests/support/shift_jis.h"
#include "tests/support/temp_files.h"
#include "tests/support/test_frames.h"
#include "tests/support/x87_state.h"
#include "tools/zarvo-host/win32/import_patch.h"

namespace {

// ---- The module and its PE headers ----

HMODULE module = nullptr;

// Loads zarvo.auo, and sends its own calls of user32!MessageBoxA to the
// recorder below.
bool LoadModule();
// Every address taken from the module is dead after this: the table, its texts and the output
// entry must be fetched again once LoadModule has run.
void UnloadModule() {
    FreeLibrary(module);
    module = nullptr;
}
HMODULE Module() { return module; }

// A module handle is the address its image is mapped at, so the headers can be read straight from
// memory.
const uint8_t* Image() { return reinterpret_cast<const uint8_t*>(Module()); }

const IMAGE_NT_HEADERS32* NtHeaders() {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(Image());
    return reinterpret_cast<const IMAGE_NT_HEADERS32*>(Image() + dos->e_lfanew);
}

// The PE tables give addresses relative to the image base. They are not file offsets; they work
// here because the loader has already mapped the sections to their places.
template <typename T>
const T* AtRva(DWORD rva) { return reinterpret_cast<const T*>(Image() + rva); }

// Tells the module's own static data and code from heap memory or another module's. The end, base
// plus SizeOfImage, is already outside.
bool InImage(const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return b >= Image() && b < Image() + NtHeaders()->OptionalHeader.SizeOfImage;
}

// Looked up afresh on each call, so the answer is right after a reload as well. It is null when
// the name is not exported.
const void* GetTableEntry() {
    return reinterpret_cast<const void*>(GetProcAddress(Module(), "GetOutputPluginTable"));
}

// Every call into the module is a checked one: a fault names the registers
// or the stack pointer the call broke.
const uint32_t* GetTable() {
    std::string faults;
    // The table's address comes back as a 32-bit word, so this and the casts of request words
    // below hold only in a 32-bit build.
    const uint32_t table = CheckedCall(GetTableEntry(), 0, faults);
    EXPECT_EQ(faults, "") << "GetOutputPluginTable broke the calling convention";
    return reinterpret_cast<const uint32_t*>(table);
}

// ---- Error boxes, caught at the module's import of MessageBoxA ----

struct Box {
    HWND owner;
    // Copies, since the module's text need only live as long as its call of the box.
    std::string text, caption;
    UINT style;
};
std::vector<Box> boxes;

// Stands in for MessageBoxA, so it must be WINAPI as well: the callee removes the four arguments,
// and with another convention the module's stack would be off after each box. It answers at once,
// so no dialog holds up the test.
int WINAPI RecordMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    boxes.push_back({owner, text, caption, style});
    return IDOK;
}

// ---- A host built from raw words ----

constexpr uint32_t kPoison = 0xDEADBEEF;
// Stored low byte first: 0x59 'Y', 0x55 'U', 0x59 'Y', 0x32 '2'.
constexpr uint32_t kYuy2 = 0x32595559;  // "YUY2"

// One callback as the module made it. An abort check leaves both numbers 0, progress holds current
// and total, a fetch holds index and format. Kept in one list, the calls can be compared for their
// order as well as their arguments.
struct Call {
    char kind;  // 'a'bort, 'p'rogress, 'f'etch
    int32_t first, second;
    bool operator==(const Call& o) const {
        return kind == o.kind && first == o.first && second == o.second;
    }
};
std::ostream& operator<<(std::ostream& out, const Call& c) {
    return out << c.kind << "(" << c.first << "," << c.second << ")";
}

// The callbacks receive no context pointer, so what they record and how they should behave lives
// in this one global. Assigning Host() resets it, counters and stack marks included.
struct Host {
    int32_t width = 0, height = 0;
    std::vector<Call> calls;
    // Counted from 0, so 0 aborts at the first check and 2 at the third. The default of -1 is
    // never reached, as abortCalls starts at 0 and goes up.
    int32_t abortOnCall = -1, abortCalls = 0;
    int32_t nullFrameAt = -1;
    // Owns the bytes the module is reading. The next fetch replaces them, so a frame pointer is
    // good only until then.
    std::vector<uint8_t> frame;
    int x87Faults = 0;
    // The stack pointer at the first call of each callback: the module calls
    // each from one place in its frame loop, so every later call of it must
    // find the stack just there. A module that took the callbacks for
    // callee-cleans functions drifts by their arguments' size each frame.
    uint32_t stackAt[3] = {0, 0, 0};
    std::string stackFaults;
} host;

// The content depends only on size and index: frame 0 uses seed 77, frame 1 seed 78. A test can
// therefore rebuild after the export what the module was given, as long as host.width and
// host.height are still those of that export.
std::vector<uint8_t> HostFrame(int32_t index) {
    return RandomPackedFrame(host.width, host.height, 77u + static_cast<uint32_t>(index));
}

// A tag word of 0xFFFF marks all eight x87 registers empty. MMX code that ends without EMMS leaves
// them marked in use, and later floating-point work then goes wrong. Faults are only counted here,
// inside the callback; Export reports them once the module has returned.
void CheckX87() {
    if (X87TagWord() != 0xFFFF || !X87ArithmeticIsRight()) ++host.x87Faults;
}

void CheckStack(int kind, const char* name, uint32_t stack) {
    // 0 means this callback has not been called yet; no real stack pointer has that value.
    if (host.stackAt[kind] == 0) {
        host.stackAt[kind] = stack;
    } else if (host.stackAt[kind] != stack && host.stackFaults.empty()) {
        // Only the first drift is kept, as later ones follow from it. The signed cast shows the
        // direction: a stack 8 bytes lower than at the first call reads as -8.
        host.stackFaults = std::string(name) + " called with the stack " +
                           std::to_string(static_cast<int32_t>(stack - host.stackAt[kind])) +
                           " bytes from where its first call found it";
        // Said at once: a module whose stack has drifted may well crash
        // before the export returns.
        std::fprintf(stderr, "%s\n", host.stackFaults.c_str());
        std::fflush(stderr);
    }
}

}  // namespace

// The module calls the host through these entries: each notes the stack
// pointer it was called with, passes the arguments on, and on return spoils
// ECX and EDX, which a cdecl callee may, so that a module that kept a value
// there across the call goes wrong.
extern "C" int32_t AbortRequestedChecked(uint32_t stack);
extern "C" int32_t ReportProgressChecked(uint32_t stack, int32_t current, int32_t total);
extern "C" void* FetchFrameChecked(uint32_t stack, int32_t index, uint32_t format);
// C linkage gives these names a form the assembly can define: on 32-bit Windows a cdecl function
// gets one leading underscore, so this one is _AbortRequestedEntry there.
extern "C" int32_t AbortRequestedEntry();
extern "C" int32_t ReportProgressEntry(int32_t current, int32_t total);
extern "C" void* FetchFrameEntry(int32_t index, uint32_t format);

// On entry ESP points at the return address, with the first argument at 4 and the second at 8
// above it. ESP is copied to EAX before the pushes move it; the arguments then go on from right to
// left and the saved pointer last, which makes it the first parameter of the checked function. The
// addl removes just what was pushed, 4 or 12 bytes. Nothing after the call touches EAX, so the
// checked function's result reaches the module.
asm(R"(
    .text
    .globl _AbortRequestedEntry
_AbortRequestedEntry:
    movl %esp, %eax
    pushl %eax
    call _AbortRequestedChecked
    addl $4, %esp
    movl $0xC0C0C0C1, %ecx
    movl $0xD0D0D0D1, %edx
    ret

    .globl _ReportProgressEntry
_ReportProgressEntry:
    movl %esp, %eax
    pushl 8(%eax)
    pushl 4(%eax)
    pushl %eax
    call _ReportProgressChecked
    addl $12, %esp
    movl $0xC0C0C0C1, %ecx
    movl $0xD0D0D0D1, %edx
    ret

    .globl _FetchFrameEntry
_FetchFrameEntry:
    movl %esp, %eax
    pushl 8(%eax)
    pushl 4(%eax)
    pushl %eax
    call _FetchFrameChecked
    addl $12, %esp
    movl $0xC0C0C0C1, %ecx
    movl $0xD0D0D0D1, %edx
    ret
)");

// The x87 check comes first in each callback, before the host's own work can alter that state. The
// counter is compared before it goes up, and the call is recorded even when the answer is to
// abort.
extern "C" int32_t AbortRequestedChecked(uint32_t stack) {
    CheckX87();
    CheckStack(0, "abortRequested", stack);
    host.calls.push_back({'a', 0, 0});
    return host.abortCalls++ == host.abortOnCall ? 1 : 0;
}
extern "C" int32_t ReportProgressChecked(uint32_t stack, int32_t current, int32_t total) {
    CheckX87();
    CheckStack(1, "reportProgress", stack);
    host.calls.push_back({'p', current, total});
    return 0;
}
extern "C" void* FetchFrameChecked(uint32_t stack, int32_t index, uint32_t format) {
    CheckX87();
    CheckStack(2, "fetchFrame", stack);
    // Recorded before the null check, so a fetch that fails still appears in the list.
    host.calls.push_back({'f', index, static_cast<int32_t>(format)});
    if (index == host.nullFrameAt) return nullptr;
    host.frame = HostFrame(index);
    return host.frame.data();
}

namespace {

// The request as the host lays it out: words at byte offsets 4, 8, 20, 44,
// 56, 60 and 72; every other word poisoned.
std::vector<uint32_t> Request(int32_t width, int32_t height, int32_t frames, const char* path) {
    // The poison makes a read at a wrong offset conspicuous: 0xDEADBEEF is negative as a signed
    // number, and no sensible size, count or address.
    std::vector<uint32_t> words(32, kPoison);
    words[4 / 4] = static_cast<uint32_t>(width);
    words[8 / 4] = static_cast<uint32_t>(height);
    words[20 / 4] = static_cast<uint32_t>(frames);
    // Only the pointer is stored, so the caller's path string must outlive the export.
    words[44 / 4] = reinterpret_cast<uint32_t>(path);
    words[56 / 4] = reinterpret_cast<uint32_t>(&AbortRequestedEntry);
    words[60 / 4] = reinterpret_cast<uint32_t>(&ReportProgressEntry);
    words[72 / 4] = reinterpret_cast<uint32_t>(&FetchFrameEntry);
    return words;
}

// The calls expected for count completed frames: abort check, progress where due, then fetch.
// Progress carries the zero-based index, so 120 frames report at 49 and 99. count and total differ
// when an export stops early: FullRun(2, 10) is two frames out of ten.
std::vector<Call> FullRun(int32_t count, int32_t total) {
    std::vector<Call> calls;
    for (int32_t i = 0; i < count; ++i) {
        calls.push_back({'a', 0, 0});
        if (i % 50 == 49) calls.push_back({'p', i, total});
        calls.push_back({'f', i, static_cast<int32_t>(kYuy2)});
    }
    return calls;
}

// The test's own conversion of a YUY2 frame to planar 4:2:0.
std::vector<uint8_t> Reference(const std::vector<uint8_t>& in, int32_t w, int32_t h) {
    // A full luma plane and two chroma planes of a quarter each: 720x480 gives 345600 + 2 * 86400
    // = 518400 bytes. Width and height must be even.
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 3 / 2);
    uint8_t* cb = out.data() + w * h;
    uint8_t* cr = cb + w * h / 4;
    for (int32_t y = 0; y < h; ++y) {
        // Each pixel takes two bytes in the packed frame, and the first of them is its luma.
        for (int32_t x = 0; x < w; ++x) out[y * w + x] = in[2 * (y * w + x)];
    }
    for (int32_t y = 0; y < h; y += 2) {
        for (int32_t x = 0; x < w; x += 2) {
            // Four bytes hold two pixels as Y, Cb, Y, Cr. From an even x, byte 1 is thus the Cb
            // and byte 3 the Cr that the pair shares; the row below lies 2 * w bytes further on.
            const uint8_t* top = &in[2 * (y * w + x)];
            const uint8_t* bottom = top + 2 * w;
            // The average of two rows, with halves rounded up: 10 and 13 give 24 / 2 = 12. The sum
            // is taken as int, so 255 and 255 do not overflow.
            cb[(y / 2) * (w / 2) + x / 2] = static_cast<uint8_t>((top[1] + bottom[1] + 1) / 2);
            cr[(y / 2) * (w / 2) + x / 2] = static_cast<uint8_t>((top[3] + bottom[3] + 1) / 2);
        }
    }
    return out;
}

// The redirection belongs to this one load of the module, so a reload has to come through here too
// or its error boxes would be real ones. It fails if the variable is unset, the file does not load
// or the import is not found.
bool LoadModule() {
    const char* path = std::getenv("ZARVO_PLUGIN");
    module = path != nullptr ? LoadLibraryA(path) : nullptr;
    std::string error;
    return module != nullptr && PatchImport(module, "USER32.dll", "MessageBoxA",
                                            reinterpret_cast<void*>(&RecordMessageBox), error) != nullptr;
}

// The module is loaded once for all tests of the suite, while the host state, the recorded boxes
// and the table pointer are renewed for each.
class PluginHost : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(LoadModule()) << "ZARVO_PLUGIN must name zarvo.auo, which imports MessageBoxA";
    }
    static void TearDownTestSuite() { UnloadModule(); }
    void SetUp() override {
        // Fatal, so that nothing below reads a table from a module that did not load.
        ASSERT_NE(Module(), nullptr);
        host = Host();
        boxes.clear();
        table_ = GetTable();
        // Word 6, byte offset 24, holds the address of the output function.
        entry_ = reinterpret_cast<const void*>(table_[6]);
    }
    // Runs one export and checks what must hold whether it succeeds or fails, then hands back the
    // module's own result for the test to judge. The size goes into host first because HostFrame
    // reads it during the callbacks. Recorded calls and boxes are not cleared, so a test that
    // exports more than once must do that itself.
    int32_t Export(int32_t width, int32_t height, int32_t frames, const char* path) {
        host.width = width;
        host.height = height;
        std::vector<uint32_t> request = Request(width, height, frames, path);
        const std::vector<uint32_t> before = request;
        std::string faults;
        const int32_t result = static_cast<int32_t>(
            CheckedCall(entry_, reinterpret_cast<uint32_t>(request.data()), faults));
        EXPECT_EQ(faults, "") << "the output entry broke the calling convention";
        EXPECT_EQ(host.stackFaults, "") << "the module's calls of the host callbacks";
        EXPECT_EQ(request, before) << "the module wrote into the host's request";
        // The callbacks see the state only at their own calls; this check covers what the module
        // did after the last of them.
        CheckX87();
        EXPECT_EQ(host.x87Faults, 0) << "x87 state dirty in a callback or after the export";
        return result;
    }
    // The expected words are UTF-8 in this source, while the module shows its text in code page
    // 932. The count is a fatal check because boxes[0] exists only if it holds.
    void ExpectOneBox(const char* words) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].owner, nullptr);
        EXPECT_EQ(boxes[0].text, Utf8ToCp932(words));
        EXPECT_EQ(boxes[0].caption, Utf8ToCp932("zarvo 出力エラー"));
        EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_ICONERROR));
    }

    const uint32_t* table_ = nullptr;
    const void* entry_ = nullptr;
};

// ---- The call checker itself ----

TEST(CheckedCall, NamesWhatTheCalleeBroke) {
    const struct {
        const void* function;
        const char* fault;  // "" for none
    } cases[] = {
        {reinterpret_cast<const void*>(&KeepsTheConvention), ""},
        {reinterpret_cast<const void*>(&ClobbersEbx), "EBX changed"},
        {reinterpret_cast<const void*>(&ClobbersEbp), "EBP changed"},
        {reinterpret_cast<const void*>(&PopsItsArgument), "stack pointer off by 4"},
    };
    for (const auto& c : cases) {
        std::string faults;
        // Each of these functions returns its argument, so the checker must bring back the right
        // result even when the callee broke a register or the stack.
        EXPECT_EQ(CheckedCall(c.function, 1234, faults), 1234u);
        if (*c.fault == '\0') {
            EXPECT_EQ(faults, "");
        } else {
            EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
        }
    }
}

// ---- The module as a file ----

// zarvo-host redirects a plug-in's imports; a table that its linker made
// read-only must be read-only again afterwards.
TEST_F(PluginHost, PatchingAnImportPutsTheSlotsProtectionBack) {
    ULONG_PTR* slot = ImportSlot(Module(), "msvcrt.dll", "fopen");
    ASSERT_NE(slot, nullptr);
    DWORD original;
    // Made read-only here, so the test means the same whatever protection the linker gave the
    // table.
    ASSERT_TRUE(VirtualProtect(slot, sizeof *slot, PAGE_READONLY, &original));
    std::string error;
    // Any other address would do as the new value, since no export runs while it is in place.
    void* previous = PatchImport(Module(), "msvcrt.dll", "fopen", reinterpret_cast<void*>(&RecordMessageBox), error);
    ASSERT_NE(previous, nullptr) << error;
    MEMORY_BASIC_INFORMATION info;
    ASSERT_EQ(VirtualQuery(slot, &info, sizeof info), sizeof info);
    EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_READONLY));
    EXPECT_EQ(*slot, reinterpret_cast<ULONG_PTR>(&RecordMessageBox));
    // The swap back must return the value put in above, and it gives the module its real fopen
    // again, which later tests export through.
    ASSERT_EQ(PatchImport(Module(), "msvcrt.dll", "fopen", previous, error), reinterpret_cast<void*>(&RecordMessageBox))
        << error;
    DWORD ignored;
    // VirtualProtect fails without a place to store the old protection, even where nobody wants
    // it.
    VirtualProtect(slot, sizeof *slot, original, &ignored);
}

TEST_F(PluginHost, ExportsOnlyGetOutputPluginTableByNameAndOrdinalOne) {
    const void* byName = GetTableEntry();
    // An ordinal travels in the low word of the name pointer, which is what the macro builds.
    const void* byOrdinal = reinterpret_cast<void*>(GetProcAddress(Module(), MAKEINTRESOURCEA(1)));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName, byOrdinal);

    const IMAGE_DATA_DIRECTORY& dir =
        NtHeaders()->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const auto* exports = AtRva<IMAGE_EXPORT_DIRECTORY>(dir.VirtualAddress);
    EXPECT_STREQ(AtRva<char>(exports->Name), "zarvo.auo");
    // A base of 1 and a single function leave ordinal 1 as the only one there is.
    EXPECT_EQ(exports->Base, 1u);
    EXPECT_EQ(exports->NumberOfFunctions, 1u);
    ASSERT_EQ(exports->NumberOfNames, 1u);
    EXPECT_STREQ(AtRva<char>(AtRva<DWORD>(exports->AddressOfNames)[0]), "GetOutputPluginTable");
}

TEST_F(PluginHost, ImportsOnlySystemDlls) {
    const char* allowed[] = {"KERNEL32.dll", "USER32.dll", "msvcrt.dll"};
    const IMAGE_DATA_DIRECTORY& dir =
        NtHeaders()->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    int dlls = 0;
    // The descriptors have no count; one with a zero Name ends the array.
    for (auto* d = AtRva<IMAGE_IMPORT_DESCRIPTOR>(dir.VirtualAddress); d->Name != 0; ++d, ++dlls) {
        const char* name = AtRva<char>(d->Name);
        bool ok = false;
        // Windows ignores case in DLL names, and so does this comparison.
        for (const char* a : allowed) ok = ok || _stricmp(name, a) == 0;
        EXPECT_TRUE(ok) << "imports " << name;
    }
    // An empty table would otherwise pass, as the loop would have nothing to reject.
    EXPECT_GT(dlls, 0);
}

// Every function the module imports, from the pinned list the release
// package is held to as well (ZARVO_MODULE_IMPORTS names it).
std::map<std::string, std::set<std::string>> PinnedImports() {
    std::map<std::string, std::set<std::string>> pinned;
    // If the variable is unset or the file cannot be read, the map stays empty, and
    // ImportsExactlyThePinnedFunctions fails on that.
    const char* path = std::getenv("ZARVO_MODULE_IMPORTS");
    std::ifstream list(path != nullptr ? path : "");
    for (std::string line; std::getline(list, line);) {
        const size_t bang = line.find('!');
        if (line.empty() || line[0] == '#' || bang == std::string::npos) continue;
        // "KERNEL32.dll!ReadFile" is split at the '!' into DLL and function. Lines without one,
        // and those that start with '#', were skipped above.
        pinned[line.substr(0, bang)].insert(line.substr(bang + 1));
    }
    return pinned;
}

// The module as the release ZIP holds it, stripped, must stay this small.
constexpr long kReleasedSizeBudget = 20 * 1024;

std::map<std::string, std::set<std::string>> ModuleImports() {
    std::map<std::string, std::set<std::string>> imports;
    const IMAGE_DATA_DIRECTORY& dir =
        NtHeaders()->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* d = AtRva<IMAGE_IMPORT_DESCRIPTOR>(dir.VirtualAddress); d->Name != 0; ++d) {
        std::set<std::string>& names = imports[AtRva<char>(d->Name)];
        // The loader overwrites the other thunk array with function addresses, so in a loaded
        // module the names are found only through OriginalFirstThunk.
        for (auto* t = AtRva<IMAGE_THUNK_DATA32>(d->OriginalFirstThunk); t->u1.AddressOfData != 0; ++t) {
            // A function imported by number has no name and is listed as "#17", say.
            names.insert(IMAGE_SNAP_BY_ORDINAL32(t->u1.Ordinal)
                             ? "#" + std::to_string(IMAGE_ORDINAL32(t->u1.Ordinal))
                             : std::string(reinterpret_cast<const char*>(
                                   AtRva<IMAGE_IMPORT_BY_NAME>(t->u1.AddressOfData)->Name)));
        }
    }
    return imports;
}

// Names in `a` that `b` lacks, DLL by DLL: "KERNEL32.dll!GetTickCount64 ...".
std::string Missing(const std::map<std::string, std::set<std::string>>& a,
                    const std::map<std::string, std::set<std::string>>& b) {
    // Looks one way only; the caller asks twice with the maps swapped to find both surplus and
    // unused names. A DLL that b lacks altogether has all its functions listed.
    std::string out;
    for (const auto& [dll, names] : a) {
        const auto other = b.find(dll);
        for (const std::string& name : names) {
            if (other == b.end() || other->second.count(name) == 0) out += dll + "!" + name + " ";
        }
    }
    return out;
}

TEST_F(PluginHost, ImportsExactlyThePinnedFunctions) {
    const auto imports = ModuleImports();
    const auto pinned = PinnedImports();
    ASSERT_FALSE(pinned.empty()) << "ZARVO_MODULE_IMPORTS must name the pinned list";
    EXPECT_EQ(Missing(imports, pinned), "") << "imports that are not pinned";
    EXPECT_EQ(Missing(pinned, imports), "") << "pinned imports no longer used";
}

TEST_F(PluginHost, ReleasedModuleFitsItsSizeBudget) {
    const char* path = std::getenv("ZARVO_RELEASED_PLUGIN");
    ASSERT_NE(path, nullptr) << "ZARVO_RELEASED_PLUGIN must name the stripped zarvo.auo";
    FILE* f = std::fopen(path, "rb");
    ASSERT_NE(f, nullptr) << path;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    std::printf("released zarvo.auo: %ld bytes (budget %ld)\n", size, kReleasedSizeBudget);
    RecordProperty("released_bytes", static_cast<int>(size));
    // The budget itself, 20480 bytes, still fits.
    EXPECT_LE(size, kReleasedSizeBudget);
}

// A file's version record, read as the Properties page reads it: the fixed
// part, then the strings of the block its Translation names.
struct VersionRecord {
    // Set only when every query succeeded; otherwise the record keeps its defaults.
    bool read = false;
    VS_FIXEDFILEINFO fixed{};
    WORD language = 0, codePage = 0;
    // The raw version data. VerQueryValueW returns pointers into it, so String needs it for as
    // long as the record is used.
    std::vector<uint8_t> info;
    std::wstring String(const wchar_t* key) const {
        wchar_t block[64];
        // The block is named by language and code page in four hex digits each: 0x0411 and 1200,
        // which is 0x04b0, give "041104b0".
        std::swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", language, codePage);
        void* value = nullptr;
        UINT length = 0;
        const std::wstring path = block + std::wstring(key);
        // A visible marker in place of a null pointer, so that an absent string fails its
        // comparison and says why.
        if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || value == nullptr) return L"<missing>";
        return static_cast<const wchar_t*>(value);
    }
};

VersionRecord ReadVersionRecord(const char* path) {
    VersionRecord record;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0) return record;
    record.info.resize(size);
    if (!GetFileVersionInfoA(path, 0, size, record.info.data())) return record;
    VS_FIXEDFILEINFO* fixed = nullptr;
    WORD* translation = nullptr;
    UINT length = 0, translationLength = 0;
    if (!VerQueryValueA(record.info.data(), "\\", reinterpret_cast<void**>(&fixed), &length) ||
        !VerQueryValueA(record.info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                        &translationLength) ||
        translationLength < 4) {
        return record;
    }
    // Copied out, while the language and code page come from the first pair of the Translation
    // list. The length test above is in bytes: one pair is two WORDs, 4 bytes.
    record.fixed = *fixed;
    record.language = translation[0];
    record.codePage = translation[1];
    record.read = true;
    return record;
}

// Both programs, as Windows shows them: the module and zarvo-host.exe.
TEST_F(PluginHost, EachProgramCarriesAVersionRecordWindowsReads) {
    const struct {
        const char* variable;
        DWORD fileType;
        const wchar_t* description;
        const wchar_t* originalName;
    } programs[] = {
        {"ZARVO_PLUGIN", VFT_DLL, L"zarvo 出力", L"zarvo.auo"},
        {"ZARVO_HOST", VFT_APP, L"zarvo-host: zarvo 出力のコマンドライン書き出し (command-line exports through zarvo.auo)",
         L"zarvo-host.exe"},
    };
    for (const auto& program : programs) {
        const char* path = std::getenv(program.variable);
        ASSERT_NE(path, nullptr) << program.variable;
        const VersionRecord record = ReadVersionRecord(path);
        ASSERT_TRUE(record.read) << path;
        const VS_FIXEDFILEINFO& fixed = record.fixed;
        EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu) << path;
        EXPECT_EQ(fixed.dwFileVersionMS, 0x00000001u) << path;  // 0.1
        EXPECT_EQ(fixed.dwFileVersionLS, 0x00000000u) << path;  // .0.0
        EXPECT_EQ(fixed.dwProductVersionMS, 0x00000001u) << path;
        EXPECT_EQ(fixed.dwProductVersionLS, 0x00000000u) << path;
        EXPECT_EQ(fixed.dwFileFlagsMask, 0x3Fu) << path;
        EXPECT_EQ(fixed.dwFileFlags, 0u) << path;
        EXPECT_EQ(fixed.dwFileOS, static_cast<DWORD>(VOS__WINDOWS32)) << path;
        EXPECT_EQ(fixed.dwFileType, program.fileType) << path;
        // Japanese, in Unicode.
        EXPECT_EQ(record.language, 0x0411) << path;
        EXPECT_EQ(record.codePage, 1200) << path;
        EXPECT_EQ(record.String(L"CompanyName"), L"Trelvik") << path;
        EXPECT_EQ(record.String(L"FileDescription"), program.description) << path;
        EXPECT_EQ(record.String(L"FileVersion"), L"0.1.0.0") << path;
        EXPECT_EQ(record.String(L"OriginalFilename"), program.originalName) << path;
        EXPECT_EQ(record.String(L"ProductVersion"), L"0.1.0") << path;
    }
}

// ---- The table ----

TEST_F(PluginHost, TableIsTheSameConstantWordsOnEveryCall) {
    const uint32_t* first = GetTable();
    const uint32_t* second = GetTable();
    ASSERT_EQ(first, second);
    EXPECT_TRUE(InImage(first));
    MEMORY_BASIC_INFORMATION page;
    ASSERT_NE(VirtualQuery(first, &page, sizeof page), 0u);
    // VirtualQuery reports the protection of the page in memory, so a write to the table by anyone
    // would fault.
    EXPECT_EQ(page.Protect, static_cast<DWORD>(PAGE_READONLY)) << "table not in a read-only section";

    for (int word = 0; word < 26; ++word) {
        // Words 1 to 3 are the texts and word 6 the output function, each checked below; the rest
        // of the 26 must be zero.
        if (word >= 1 && word <= 3) continue;
        if (word == 6) continue;
        EXPECT_EQ(first[word], 0u) << "word " << word;
    }
    const char* name = reinterpret_cast<const char*>(first[1]);
    const char* filter = reinterpret_cast<const char*>(first[2]);
    const char* information = reinterpret_cast<const char*>(first[3]);
    EXPECT_EQ(std::string(name), Utf8ToCp932("zarvo 出力"));
    EXPECT_EQ(std::string(information), Utf8ToCp932("zarvo 出力 ver. 0.1.0 by Trelvik"));
    const char expectedFilter[] = "zarvo (*.zarvo)\0*.zarvo\0";  // and the literal's NUL
    // The filter holds NULs inside, so it is compared by length: 15 characters and a NUL, 7 and a
    // NUL, then the closing one, 25 bytes in all. A plain C string comparison would stop after the
    // first part.
    EXPECT_EQ(std::string(filter, sizeof expectedFilter), std::string(expectedFilter, sizeof expectedFilter));
    for (const void* p : {static_cast<const void*>(name), static_cast<const void*>(filter),
                          static_cast<const void*>(information)}) {
        EXPECT_TRUE(InImage(p));
    }
    const void* entry = reinterpret_cast<const void*>(first[6]);
    EXPECT_TRUE(InImage(entry));
}

// ---- Exports through the output entry ----

TEST_F(PluginHost, ExportsFramesByteExact) {
    const std::string path = TempPath("exact.zarvo");
    EXPECT_EQ(Export(720, 480, 3, path.c_str()), 1);
    std::vector<uint8_t> expected;
    for (int32_t i = 0; i < 3; ++i) {
        // The file is the planar frames one after another, with nothing before or between them: 3
        // * 518400 bytes here.
        const std::vector<uint8_t> frame = Reference(HostFrame(i), 720, 480);
        expected.insert(expected.end(), frame.begin(), frame.end());
    }
    EXPECT_TRUE(ReadFile(path) == expected);
    EXPECT_EQ(host.calls, FullRun(3, 3));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PluginHost, RefusesSizesThatAreNotMultiplesOf16) {
    // 1080 is 67 * 16 + 8, which spoils the height, and 1000 is 62 * 16 + 8, which spoils the
    // width. Zero does divide by 16, so it needs a refusal of its own.
    const std::pair<int32_t, int32_t> sizes[] = {{1920, 1080}, {1000, 480}, {0, 480}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        const std::string path = TempPath("refused.zarvo");
        boxes.clear();
        host.calls.clear();
        EXPECT_EQ(Export(size.first, size.second, 3, path.c_str()), 0);
        ExpectOneBox("画像の幅と高さは 16 の倍数の必要があります");
        EXPECT_TRUE(host.calls.empty());
        // The refusal comes before the output file is opened, so none may exist afterwards.
        EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
    }
}

TEST_F(PluginHost, AcceptsFullHdHeight1088) {
    const std::string path = TempPath("1088.zarvo");
    // 1088 is 68 * 16, the first multiple of 16 above 1080.
    EXPECT_EQ(Export(1920, 1088, 1, path.c_str()), 1);
    EXPECT_EQ(ReadFile(path).size(), 1920u * 1088 * 3 / 2);
}

// No frames at all, and an abort at the very first check: an empty file
// either way, and success.
TEST_F(PluginHost, EmptyExportsLeaveAnEmptyFile) {
    const struct {
        int32_t frames, abortOnCall;
        std::vector<Call> calls;
    } cases[] = {{0, -1, {}}, {10, 0, {{'a', 0, 0}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames, abort at check " + std::to_string(c.abortOnCall));
        const std::string path = TempPath("empty.zarvo");
        // Old content in place beforehand shows that the export empties an existing file.
        WriteFile(path, {1, 2, 3});
        // Also puts the abort counter back to 0, which the second case relies on.
        host = Host();
        host.abortOnCall = c.abortOnCall;
        EXPECT_EQ(Export(64, 32, c.frames, path.c_str()), 1);
        EXPECT_EQ(host.calls, c.calls);
        EXPECT_TRUE(FileExists(path));
        EXPECT_TRUE(ReadFile(path).empty());
        EXPECT_TRUE(boxes.empty());
    }
}

// The host may unload the module and load it again, between two exports:
// the second starts from nothing and finds the same table texts.
TEST_F(PluginHost, ExportsAgainAfterAnUnloadAndReload) {
    const std::string first = TempPath("first.zarvo"), second = TempPath("second.zarvo");
    EXPECT_EQ(Export(32, 16, 2, first.c_str()), 1);
    UnloadModule();
    ASSERT_TRUE(LoadModule());
    host = Host();
    // The module may load at another address the second time, so the pointers SetUp took can no
    // longer be used.
    table_ = GetTable();
    entry_ = reinterpret_cast<const void*>(table_[6]);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(table_[1])), Utf8ToCp932("zarvo 出力"));
    EXPECT_EQ(Export(32, 16, 2, second.c_str()), 1);
    // Equal because the host's frames depend only on size and index, so both exports were given
    // the same input.
    EXPECT_EQ(ReadFile(second), ReadFile(first));
    EXPECT_EQ(ReadFile(second).size(), 2u * 32 * 16 * 3 / 2);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PluginHost, AbortStopsTheExportAndSucceeds) {
    const std::string path = TempPath("abort.zarvo");
    // The third check says stop: two whole frames are written, 6144 bytes, and the list ends with
    // an abort check that no fetch follows.
    host.abortOnCall = 2;
    EXPECT_EQ(Export(64, 32, 10, path.c_str()), 1);
    std::vector<Call> expected = FullRun(2, 10);
    expected.push_back({'a', 0, 0});
    EXPECT_EQ(host.calls, expected);
    EXPECT_EQ(ReadFile(path).size(), 2u * 64 * 32 * 3 / 2);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PluginHost, ReportsProgressEveryFiftiethFrame) {
    const std::string path = TempPath("progress.zarvo");
    EXPECT_EQ(Export(16, 16, 120, path.c_str()), 1);
    EXPECT_EQ(host.calls, FullRun(120, 120));
}

TEST_F(PluginHost, DiskFullFailsTheExport) {
    // A write larger than the stream's buffer, then frames that only the
    // final flush sends to the disk.
    const std::pair<int32_t, int32_t> sizes[] = {{720, 480}, {16, 16}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        boxes.clear();
        // Under Wine drive Z: is the Unix root, so this is /dev/full, which opens normally and
        // refuses every write for lack of space. The two 16x16 frames come to only 768 bytes, so
        // there the error may surface as late as the flush.
        EXPECT_EQ(Export(size.first, size.second, 2, "Z:\\dev\\full"), 0);
        ExpectOneBox("ファイルにデータを書き込めませんでした");
    }
}

TEST_F(PluginHost, NullFrameFailsTheExport) {
    const std::string path = TempPath("null.zarvo");
    host.nullFrameAt = 1;
    EXPECT_EQ(Export(32, 16, 4, path.c_str()), 0);
    ExpectOneBox("フレームを取得できませんでした");
    // The frame fetched before the failure, 768 bytes, stays in the file.
    EXPECT_EQ(ReadFile(path).size(), 32u * 16 * 3 / 2);
}

TEST_F(PluginHost, UnopenablePathFailsTheExport) {
    // Opening a file for writing does not create folders, so the missing one makes the open fail.
    // That happens before the frame loop, hence no callback at all.
    const std::string path = RunFolder() + "missing-folder\\out.zarvo";
    EXPECT_EQ(Export(32, 16, 4, path.c_str()), 0);
    ExpectOneBox("出力ファイルが開けません");
    EXPECT_TRUE(host.calls.empty());
}

}  // namespace
