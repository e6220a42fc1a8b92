// Paths that name a file descriptor rather than a file: /dev/stdout,
// /dev/fd/3, /proc/self/fd/1 and the like (bash's >(...) hands out such a
// path). Under Wine the file system is opened by the Wine server, so such a
// path reaches the server's descriptors, not this program's, and what is
// written there is lost.
#ifndef ZARVO_TOOLS_HOST_DESCRIPTOR_PATHS_H
#define ZARVO_TOOLS_HOST_DESCRIPTOR_PATHS_H

#include <string>

// `unixPath` is absolute; ".", ".." and repeated slashes are allowed, and
// letter case is ignored, as Wine's lookups ignore it.
bool NamesFileDescriptor(const std::string& unixPath);

#endif
