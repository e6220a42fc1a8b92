/*
 * Handles Unix paths as lists of names. To resolve links, a path is walked name by name: one list
 * holds the names settled so far, a queue those still to come, and each prefix is checked for a
 * descriptor before it is read as a link. Links are read only through the callback passed in.
 */
#include "tools/zarvo-host/wine/descriptor_paths.h"

#include <cctype>
#include <deque>
#include <vector>

namespace {

std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> names;
    std::string name;
    // Runs one step past the end so that the last name is stored too. Repeated slashes add no
    // empty names.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') {
            name.push_back(path[i]);
        } else if (!name.empty()) {
            names.push_back(name);
            name.clear();
        }
    }
    return names;
}

// The path's names after "." and ".." are resolved, in lower case.
std::vector<std::string> Names(const std::string& path) {
    std::vector<std::string> names;
    for (std::string name : Split(path)) {
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == "..") {
            // At the root ".." stays at the root.
            if (!names.empty()) names.pop_back();
        } else if (name != ".") {
            names.push_back(name);
        }
    }
    return names;
}

std::string Join(const std::vector<std::string>& names) {
    std::string path;
    for (const std::string& name : names) path += "/" + name;
    return path.empty() ? "/" : path;
}

// As Linux: past 40 links a lookup fails with ELOOP.
constexpr int kMostLinks = 40;

}  // namespace

bool NamesFileDescriptor(const std::string& unixPath) {
    const std::vector<std::string> n = Names(unixPath);
    if (n.size() >= 2 && n[0] == "dev") {
        if (n[1] == "stdin" || n[1] == "stdout" || n[1] == "stderr") return true;
        if (n[1] == "fd" && n.size() >= 3) return true;
    }
    // /proc/PID/fd/N, /proc/self/fd/N, /proc/PID/task/TID/fd/N
    if (n.size() >= 4 && n[0] == "proc") {
        if (n[2] == "fd") return true;
        if (n.size() >= 6 && n[2] == "task" && n[4] == "fd") return true;
    }
    return false;
}

ResolvedPath ResolveUnixLinks(const std::string& unixPath, const ReadLinkCall& readLink) {
    ResolvedPath resolved;
    std::vector<std::string> done;
    const std::vector<std::string> start = Split(unixPath);
    std::deque<std::string> left(start.begin(), start.end());
    int links = 0;
    while (!left.empty()) {
        const std::string name = left.front();
        left.pop_front();
        if (name == ".") continue;
        if (name == "..") {
            if (!done.empty()) done.pop_back();
            continue;
        }
        done.push_back(name);
        const std::string here = Join(done);
        // Must come before readLink: on Linux these entries are links themselves, and following
        // one would lose the fact that the path named a descriptor.
        if (NamesFileDescriptor(here)) {
            resolved.descriptor = true;
            break;
        }
        std::string target;
        if (!readLink(here, target)) continue;
        if (++links > kMostLinks) {
            resolved.linkLoop = true;
            break;
        }
        // The link's name gives way to its target, whose names go in front of those left. For
        // "/a/l/x" with l leading to "../b", done is back to a, left becomes "..", "b", "x", and
        // the path ends as "/b/x". An absolute target starts again from the root.
        done.pop_back();
        if (!target.empty() && target[0] == '/') done.clear();
        const std::vector<std::string> more = Split(target);
        left.insert(left.begin(), more.begin(), more.end());
    }
    // After a break this is only the part walked so far: "/dev/fd/1/x" gives "/dev/fd/1".
    resolved.path = Join(done);
    return resolved;
}
