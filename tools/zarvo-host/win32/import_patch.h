// Redirects one function that a loaded module imports by name, by rewriting
// the module's import address table entry.
#ifndef ZARVO_TOOLS_ZARVO_HOST_WIN32_IMPORT_PATCH_H
#define ZARVO_TOOLS_ZARVO_HOST_WIN32_IMPORT_PATCH_H

#include <windows.h>

#include <string>

// Makes `module`'s calls of dll!function go to `replacement`. Returns the
// address it called before; nullptr, with the reason in `error`, when it
// does not import that name or its table cannot be written.
void* PatchImport(HMODULE module, const char* dll, const char* function, void* replacement,
                  std::string& error);

// Whether `module` imports dll!function by name.
bool ImportsFunction(HMODULE module, const char* dll, const char* function);

// The slot of `module`'s import address table that holds dll!function;
// nullptr when it imports no such name.
ULONG_PTR* ImportSlot(HMODULE module, const char* dll, const char* function);

#endif
