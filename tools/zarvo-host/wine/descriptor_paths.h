// Paths that name a file descriptor (/dev/stdout, /proc/self/fd/1, a link
// to one): under Wine they reach the server's descriptors, not this program's.
#ifndef ZARVO_TOOLS_ZARVO_HOST_WINE_DESCRIPTOR_PATHS_H
#define ZARVO_TOOLS_ZARVO_HOST_WINE_DESCRIPTOR_PATHS_H

#include <functional>
#include <string>

// `unixPath` is absolute; ".", ".." and repeated slashes are allowed, and
// letter case is ignored, as Wine's lookups ignore it. Links are not
// followed: ResolveUnixLinks does that.
bool NamesFileDescriptor(const std::string& unixPath);

// The target of the link at `path`; false when `path` is no link.
using ReadLinkCall = std::function<bool(const std::string& path, std::string& target)>;

struct ResolvedPath {
    std::string path;         // absolute, without links, "." or ".."
    bool descriptor = false;  // on the way it named a file descriptor
    bool linkLoop = false;    // more links than the system follows
};

// `unixPath` (absolute) with every link followed, name by name, as the
// kernel does; a ".." after a link climbs from where the link led. Stops at
// the first name that is a descriptor.
ResolvedPath ResolveUnixLinks(const std::string& unixPath, const ReadLinkCall& readLink);

#endif
