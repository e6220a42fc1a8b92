/*
 * Redirects one module's calls to a DLL function by swapping the address in that module's import
 * table. The lookup walks the headers of the loaded image to the slot, and the other functions
 * test it, hand it out or overwrite it. Only calls made through this module's table change; other
 * modules keep their own.
 */
#include "tools/zarvo-host/win32/import_patch.h"

#include <cstdint>
#include <cstring>

#include "tools/zarvo-host/win32/windows_errors.h"

namespace {

// The module's address table slot for dll!function, or nullptr.
ULONG_PTR* FindImportSlot(HMODULE module, const char* dll, const char* function) {
    // A module handle is the address its image is loaded at, and the offsets in its headers count
    // from there.
    auto* image = reinterpret_cast<uint8_t*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0) return nullptr;
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(image + dir.VirtualAddress); d->Name != 0; ++d) {
        // DLL names match in any letter case, function names only exactly. A DLL listed twice has
        // both its entries searched.
        if (_stricmp(reinterpret_cast<const char*>(image + d->Name), dll) != 0) continue;
        // The name table says what each slot of the address table is for.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(image + d->OriginalFirstThunk);
        // Both tables have one entry per import in the same order, so they advance together. The
        // loader writes addresses into this one and leaves the names in the other.
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(image + d->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // An import by ordinal carries a number where the name's offset would be, so there is
            // no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(image + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0) return &slots->u1.Function;
        }
    }
    return nullptr;
}

}  // namespace

bool ImportsFunction(HMODULE module, const char* dll, const char* function) {
    return FindImportSlot(module, dll, function) != nullptr;
}

ULONG_PTR* ImportSlot(HMODULE module, const char* dll, const char* function) {
    return FindImportSlot(module, dll, function);
}

void* PatchImport(HMODULE module, const char* dll, const char* function, void* replacement,
                  std::string& error) {
    const std::string name = std::string(dll) + "!" + function;
    ULONG_PTR* slot = FindImportSlot(module, dll, function);
    if (slot == nullptr) {
        error = "it does not import " + name;
        return nullptr;
    }
    DWORD protection;
    // The table may lie in read-only memory, where the store below would fault.
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection)) {
        error = "cannot redirect its import of " + name + ": " + ExplainWindowsError(GetLastError());
        return nullptr;
    }
    // Read before the store: the caller can call through this address, or pass it back as
    // `replacement` to undo the patch.
    void* previous = reinterpret_cast<void*>(*slot);
    *slot = reinterpret_cast<ULONG_PTR>(replacement);
    // The old protection back: a table the linker made read-only stays so.
    DWORD ignored;
    // If this fails the old address goes back in, so that an error leaves the import as it was.
    if (!VirtualProtect(slot, sizeof *slot, protection, &ignored)) {
        *slot = reinterpret_cast<ULONG_PTR>(previous);
        error = "cannot protect its import of " + name + " again: " + ExplainWindowsError(GetLastError());
        return nullptr;
    }
    return previous;
}
