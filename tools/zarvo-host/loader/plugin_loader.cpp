#include "tools/zarvo-host/loader/plugin_loader.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "plugin/cpu_probe.h"
#include "plugin/plugin_texts.h"
#include "tools/zarvo-host/cli/export_report.h"
#include "tools/zarvo-host/win32/windows_names.h"
#include "tools/zarvo-host/win32/full_path.h"
#include "tools/zarvo-host/win32/what_opens.h"
#include "tools/zarvo-host/win32/wide_text.h"
#include "tools/zarvo-host/win32/windows_errors.h"

namespace {

// The headers that tell one build of a module from another, as the file
// holds them and as the loaded image does.
struct ImageMarks {
    DWORD timeDateStamp, sizeOfImage, entryPoint, sizeOfCode;
    WORD sections;
    bool operator==(const ImageMarks& o) const {
        return timeDateStamp == o.timeDateStamp && sizeOfImage == o.sizeOfImage && entryPoint == o.entryPoint &&
               sizeOfCode == o.sizeOfCode && sections == o.sections;
    }
};

bool MarksOf(const uint8_t* image, size_t bytes, ImageMarks& marks) {
    if (bytes < sizeof(IMAGE_DOS_HEADER)) return false;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew < 0 ||
        static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS32) > bytes) {
        return false;
    }
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(image + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) return false;
    marks = {nt->FileHeader.TimeDateStamp, nt->OptionalHeader.SizeOfImage, nt->OptionalHeader.AddressOfEntryPoint,
             nt->OptionalHeader.SizeOfCode, nt->FileHeader.NumberOfSections};
    return true;
}

// Whether `module` is the image of the file at `full`, not a module of the
// same name that the system handed back instead.
bool ModuleIsFile(HMODULE module, const std::wstring& full) {
    const HANDLE file = CreateFileW(full.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::vector<uint8_t> head(4096);
    DWORD got = 0;
    const bool read = ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &got, nullptr) != 0;
    CloseHandle(file);
    ImageMarks onDisk, loaded;
    return read && MarksOf(head.data(), got, onDisk) &&
           MarksOf(reinterpret_cast<const uint8_t*>(module), head.size(), loaded) && onDisk == loaded;
}

}  // namespace

std::string CannotLoadPlugin(const std::string& name, const std::string& reason) {
    return "cannot load the plug-in " + name + ": " + reason;
}

std::wstring DefaultPluginPath() { return FolderOf(ProgramPath()) + L"\\zarvo.auo"; }

bool ResolvePluginPath(const std::wstring& path, std::wstring& full, std::string& error) {
    full = FullPathOf(path);
    if (full.empty()) {
        error = ExplainWindowsError(GetLastError());
        return false;
    }
    const DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = ExplainWindowsError(GetLastError());
        return false;
    }
    if (IsFolder(full)) {
        error = "a folder, not a plug-in file";
        return false;
    }
    return true;
}

HMODULE LoadPlugin(const std::wstring& full, std::string& error) {
    // A full path, and the DLLs the plug-in needs looked for beside it. The
    // system adds ".dll" to a name without a dot; a trailing dot says there
    // is none.
    const std::wstring name = LastName(full).find(L'.') == std::wstring::npos ? full + L"." : full;
    const HMODULE module = LoadLibraryExW(name.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) {
        error = ExplainWindowsError(GetLastError());
        return nullptr;
    }
    // A module of the same name already loaded, or one the system keeps
    // its own of (Wine's version.dll), is handed back in the file's place.
    if (!ModuleIsFile(module, full)) {
        FreeLibrary(module);
        error = "the system gave a module of its own by the name " + Utf8FromWide(LastName(full)) +
                " in the file's place; rename the plug-in";
        return nullptr;
    }
    return module;
}

bool LoadOutputPlugin(const std::wstring& full, const std::string& shown, LoadedPlugin& plugin, std::string& error) {
    plugin.name = shown;
    plugin.fileName = Utf8FromWide(LastName(full));
    plugin.module = LoadPlugin(full, error);
    if (plugin.module == nullptr) {
        error = CannotLoadPlugin(plugin.name, error);
        return false;
    }
    typedef const OutputPluginTable*(ZARVO_CDECL * GetTableCall)();
    const auto getTable = reinterpret_cast<GetTableCall>(
        reinterpret_cast<void*>(GetProcAddress(plugin.module, "GetOutputPluginTable")));
    if (getTable == nullptr) {
        error = plugin.name + " is not an output plug-in: it has no GetOutputPluginTable";
        return false;
    }
    plugin.table = getTable();
    if (plugin.table == nullptr) {
        error = plugin.name + " returned no table";
        return false;
    }
    return true;
}

std::string ConverterLineFor(const LoadedPlugin& plugin) {
    const int32_t hasMmx = ProbeMmx();
    const OutputPluginTable* table = plugin.table;
    const bool ours = table != nullptr && table->name != nullptr && table->information != nullptr &&
                      std::strcmp(table->name, PluginName) == 0 &&
                      std::strcmp(table->information, PluginInformation) == 0;
    if (ours) return ConverterLine(hasMmx);
    return std::string("processor: ") + (hasMmx != 0 ? "MMX" : "no MMX");
}
