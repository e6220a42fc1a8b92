#include "tests/support/open_streams.h"

#include <cstdio>

#ifdef _WIN32
// _fcloseall closes every stream but the standard three and says how many
// there were.
OpenStreamCheck::OpenStreamCheck() { _fcloseall(); }
int OpenStreamCheck::StillOpen() const { return _fcloseall(); }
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

OpenStreamCheck::OpenStreamCheck() : before_(OpenDescriptors()) {}
int OpenStreamCheck::StillOpen() const { return OpenDescriptors() - before_; }
#endif
