/*
 * Judges a path by its text alone: it is split into lower-case names, whose first few are then
 * compared with the known descriptor directories.
 */
#include "tools/zarvo-host/descriptor_paths.h"

#include <cctype>
#include <vector>

namespace {

// The path's names after "." and ".." are resolved, in lower case.
std::vector<std::string> Names(const std::string& path) {
    std::vector<std::string> names;
    std::string name;
    // The index runs one past the end so that the last name is stored too: "/dev/../DEV//fd/3"
    // gives dev, fd, 3.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') {
            name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(path[i]))));
            continue;
        }
        if (name == "..") {
            // At the root, ".." stays at the root.
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        name.clear();
    }
    return names;
}

}  // namespace

bool NamesFileDescriptor(const std::string& unixPath) {
    const std::vector<std::string> n = Names(unixPath);
    if (n.size() >= 2 && n[0] == "dev") {
        if (n[1] == "stdin" || n[1] == "stdout" || n[1] == "stderr") return true;
        // "/dev/fd" alone is the directory, so a third name is required.
        if (n[1] == "fd" && n.size() >= 3) return true;
    }
    // /proc/PID/fd/N, /proc/self/fd/N, /proc/PID/task/TID/fd/N
    if (n.size() >= 4 && n[0] == "proc") {
        if (n[2] == "fd") return true;
        if (n.size() >= 6 && n[2] == "task" && n[4] == "fd") return true;
    }
    return false;
}
