#include "tools/zarvo-host/win32/closed_streams.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "tools/zarvo-host/win32/what_opens.h"

void SilenceStandardErrorIfClosed() {
    // A folder is never a caller's standard output: it was closed, and so,
    // when standard error is a socket beside it, was standard error.
    if (WhatStandardHandleIs(STD_OUTPUT_HANDLE).kind != TargetKind::Folder) return;
    if (WhatStandardHandleIs(STD_ERROR_HANDLE).kind != TargetKind::Socket) return;
    const int nowhere = _open("NUL", _O_WRONLY | _O_BINARY);
    if (nowhere < 0) return;
    std::fflush(stderr);
    _dup2(nowhere, _fileno(stderr));
    _close(nowhere);
    SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr))));
}
