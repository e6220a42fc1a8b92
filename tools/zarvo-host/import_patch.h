// Redirects one function that a loaded module imports by name, by rewriting
// the module's import address table entry.
#ifndef ZARVO_TOOLS_HOST_IMPORT_PATCH_H
#define ZARVO_TOOLS_HOST_IMPORT_PATCH_H

#include <windows.h>

// Makes `module`'s calls of dll!function go to `replacement`. Returns the
// address it called before, or nullptr when it does not import that name.
void* PatchImport(HMODULE module, const char* dll, const char* function, void* replacement);

#endif
