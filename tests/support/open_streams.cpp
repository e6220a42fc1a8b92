#include "tests/support/open_streams.h"

#ifdef _WIN32
#include <io.h>

namespace {
// Every stream stands on a C runtime descriptor; those not open have no
// handle.
int OpenDescriptors() {
    int count = 0;
    for (int fd = 0; fd < 2048; ++fd) {
        if (_get_osfhandle(fd) != -1) ++count;
    }
    return count;
}
}  // namespace
#else
#include <dirent.h>

namespace {
int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir) != nullptr) ++count;
        closedir(dir);
    }
    return count;
}
}  // namespace
#endif

OpenStreamCheck::OpenStreamCheck() : before_(OpenDescriptors()) {}
int OpenStreamCheck::StillOpen() const { return OpenDescriptors() - before_; }
