/*
 * Asks the Linux kernel directly, by software interrupt, from a Windows program that runs under
 * Wine. Each public function first checks LinuxCallsAvailable, because the interrupt and the call
 * numbers only make sense on a Linux kernel. Questions about a Windows handle go through
 * HandleDescriptor, which borrows a Unix descriptor from Wine's ntdll for the length of one
 * function. Failures come back as an errno, false, 0 or an empty string, never as an exception
 * thrown here.
 */
#include "tools/zarvo-host/wine/linux_calls.h"

#include <cstring>
#include <vector>

namespace {

// The 32-bit Linux system call numbers this file uses.
enum : long {
    kSysRead = 3,
    kSysOpen = 5,
    kSysClose = 6,
    kSysIoctl = 54,
    kSysReadLink = 85,
    kSysGetCwd = 183,
    kSysStatx = 383,
};
constexpr long kAtFdCwd = -100;
constexpr long kAtEmptyPath = 0x1000;
constexpr long kTcGets = 0x5401;
constexpr long kTiocGWinSz = 0x5413;
constexpr long kOpenWriteOnly = 1;

// The 32-bit call convention: number in eax, arguments in ebx, ecx, edx, esi and edi, result in
// eax. Pointers travel as long, so they must fit in 32 bits. The "memory" clobber makes the
// compiler store buffers before the call and reload them after it, since the kernel reads and
// writes them unseen.
long LinuxCall(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0) {
    long result;
    asm volatile("int $0x80"
                 : "=a"(result)
                 : "a"(number), "b"(a), "c"(b), "d"(c), "S"(d), "D"(e)
                 : "memory");
    return result;
}

// Negative results are errno values, as the kernel returns them.
int ErrorOf(long result) { return result < 0 && result > -4096 ? static_cast<int>(-result) : 0; }

typedef void(CDECL* HostVersionCall)(const char** system, const char** release);
typedef int(CDECL* HandleToFdCall)(HANDLE handle, unsigned int access, int* fd, unsigned int* options);
typedef int(CDECL* FdToHandleCall)(int fd, unsigned int access, unsigned int attributes, HANDLE* handle);

// Gives nullptr when ntdll has no such export, so callers test the result before calling it.
template <typename Call>
Call FromNtdll(const char* name) {
    return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

// A Unix descriptor of this process for `handle`, closed with the object.
class HandleDescriptor {
public:
    explicit HandleDescriptor(HANDLE handle) {
        static const auto toFd = FromNtdll<HandleToFdCall>("wine_server_handle_to_fd");
        unsigned int options = 0;
        if (toFd == nullptr || handle == nullptr || handle == INVALID_HANDLE_VALUE ||
            toFd(handle, 0, &fd_, &options) != 0) {
            // A failed conversion leaves -1 whatever was written to fd_, so the destructor closes
            // nothing.
            fd_ = -1;
        }
    }
    ~HandleDescriptor() {
        if (fd_ >= 0) LinuxCall(kSysClose, fd_);
    }
    // A copy would close the same descriptor number twice, the second time perhaps after it was
    // reused.
    HandleDescriptor(const HandleDescriptor&) = delete;
    HandleDescriptor& operator=(const HandleDescriptor&) = delete;
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// A relative `path` starts at `folder`, which is a descriptor or kAtFdCwd. On failure only `error`
// is set: a result of -2 gives error 2, and the other fields stay 0.
UnixStatus Statx(long folder, const char* path, long flags) {
    unsigned char record[kStatxBytes] = {};
    const long result = LinuxCall(kSysStatx, folder, reinterpret_cast<long>(path), flags, kStatxBasicFields,
                                  reinterpret_cast<long>(record));
    UnixStatus status;
    if (ErrorOf(result) != 0) {
        status.error = ErrorOf(result);
        return status;
    }
    return DecodeStatx(record);
}

}  // namespace

bool LinuxCallsAvailable() {
    // Worked out once, on the first call, and kept for the life of the process.
    static const bool available = [] {
        const auto hostVersion = FromNtdll<HostVersionCall>("wine_get_host_version");
        if (hostVersion == nullptr) return false;
        const char* system = nullptr;
        const char* release = nullptr;
        hostVersion(&system, &release);
        // Wine also runs on other systems, so finding the export is not enough.
        return system != nullptr && std::strcmp(system, "Linux") == 0;
    }();
    return available;
}

UnixStatus LinuxStatus(const std::string& path) {
    if (!LinuxCallsAvailable()) return UnixStatus{kLinuxNoSuchFile};
    return Statx(kAtFdCwd, path.c_str(), 0);
}

UnixStatus LinuxStatusOfHandle(HANDLE handle) {
    if (!LinuxCallsAvailable()) return UnixStatus{kLinuxNoSuchFile};
    const HandleDescriptor descriptor(handle);
    if (descriptor.fd() < 0) return UnixStatus{kLinuxNoSuchFile};
    // With an empty path and this flag the kernel describes the descriptor itself.
    return Statx(descriptor.fd(), "", kAtEmptyPath);
}

bool LinuxHandleIsTerminal(HANDLE handle) {
    if (!LinuxCallsAvailable()) return false;
    const HandleDescriptor descriptor(handle);
    if (descriptor.fd() < 0) return false;
    // The kernel's 32-bit termios takes 36 bytes, so it fits; only the call's success matters, not
    // the contents.
    unsigned char termios[64];
    return LinuxCall(kSysIoctl, descriptor.fd(), kTcGets, reinterpret_cast<long>(termios)) == 0;
}

int LinuxTerminalColumns(HANDLE handle) {
    if (!LinuxCallsAvailable()) return 0;
    const HandleDescriptor descriptor(handle);
    if (descriptor.fd() < 0) return 0;
    unsigned short size[4] = {};  // rows, columns, and two pixel counts
    if (LinuxCall(kSysIoctl, descriptor.fd(), kTiocGWinSz, reinterpret_cast<long>(size)) != 0) return 0;
    // A terminal of 24 rows and 80 columns fills size with 24, 80, and so returns 80.
    return size[1];
}

bool LinuxReadLink(const std::string& path, std::string& target) {
    if (!LinuxCallsAvailable()) return false;
    std::vector<char> buffer(4096);
    const long length = LinuxCall(kSysReadLink, reinterpret_cast<long>(path.c_str()),
                                  reinterpret_cast<long>(buffer.data()), static_cast<long>(buffer.size()));
    if (length < 0) return false;
    // The kernel adds no terminating zero, so the length it returned marks the end.
    target.assign(buffer.data(), static_cast<size_t>(length));
    return true;
}

std::string LinuxCommandLine() {
    if (!LinuxCallsAvailable()) return "";
    const long fd = LinuxCall(kSysOpen, reinterpret_cast<long>("/proc/self/cmdline"), 0);
    if (ErrorOf(fd) != 0) return "";
    std::string text;
    std::vector<char> buffer(1 << 16);
    // One read may return only part of the text, so it goes on until 0 or an error. Appending by
    // length keeps the zero bytes that separate the arguments.
    for (;;) {
        const long got = LinuxCall(kSysRead, fd, reinterpret_cast<long>(buffer.data()), static_cast<long>(buffer.size()));
        if (got <= 0) break;
        text.append(buffer.data(), static_cast<size_t>(got));
    }
    LinuxCall(kSysClose, fd);
    return text;
}

std::string LinuxCurrentFolder() {
    if (!LinuxCallsAvailable()) return "";
    std::vector<char> buffer(1 << 16);
    const long length = LinuxCall(kSysGetCwd, reinterpret_cast<long>(buffer.data()), static_cast<long>(buffer.size()));
    // The length counts the terminating zero: "/tmp" gives 5. Building from the pointer stops
    // before that zero.
    return length > 0 ? std::string(buffer.data()) : std::string();
}

HANDLE LinuxOpenFifo(const std::string& path, bool forWriting, int& error) {
    error = 0;
    static const auto toHandle = FromNtdll<FdToHandleCall>("wine_server_fd_to_handle");
    if (!LinuxCallsAvailable() || toHandle == nullptr) {
        error = kLinuxNoSuchFile;
        return INVALID_HANDLE_VALUE;
    }
    // A blocking open: it returns once the other side is there.
    const long fd = LinuxCall(kSysOpen, reinterpret_cast<long>(path.c_str()), forWriting ? kOpenWriteOnly : 0);
    if (ErrorOf(fd) != 0) {
        error = ErrorOf(fd);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = INVALID_HANDLE_VALUE;
    // SYNCHRONIZE lets the caller wait on the handle.
    const unsigned int access = (forWriting ? GENERIC_WRITE : GENERIC_READ) | SYNCHRONIZE;
    // The Wine server keeps a copy of the descriptor for the handle.
    const int status = toHandle(static_cast<int>(fd), access, 0, &handle);
    // Closed whether or not the conversion worked; the returned handle does not depend on this
    // descriptor.
    LinuxCall(kSysClose, fd);
    if (status != 0) {
        // `status` is Wine's own code, not an errno, so a fixed errno stands in for it.
        error = kLinuxNoSuchFile;
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}
