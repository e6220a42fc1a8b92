// The answers of the Linux kernel under Wine, read natively: descriptor
// paths and the links that lead to them, the statx record, the locale.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tools/zarvo-host/wine/descriptor_paths.h"
#include "tools/zarvo-host/wine/unix_locale.h"
#include "tools/zarvo-host/wine/unix_status.h"

#ifdef __linux__
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

// Works on the spelling alone: doubled slashes, "." and ".." are resolved and case is ignored
// before the comparison. A folder of descriptors, such as /dev/fd, is not itself a descriptor, and
// "/dev/stdout/../null" ends up as /dev/null.
TEST(DescriptorPaths, EverySpellingOfADescriptorAndNothingElse) {
    const char* descriptors[] = {"/dev/stdout", "/dev/stderr", "/dev/stdin", "/dev/fd/1", "/dev/fd/63",
                                 "/proc/self/fd/1", "/proc/1234/fd/0", "/proc/thread-self/fd/2",
                                 "/proc/12/task/13/fd/1", "//dev//stdout", "/dev/./stdout",
                                 "/tmp/../dev/stdout", "/DEV/STDOUT", "/dev/fd/1/"};
    for (const char* path : descriptors) EXPECT_TRUE(NamesFileDescriptor(path)) << path;
    const char* files[] = {"/dev/null", "/dev/full", "/dev/zero", "/dev/fd", "/tmp/dev/stdout",
                           "/home/u/stdout", "/proc/self/fd", "/proc/self/status", "/dev/stdout/../null",
                           "/"};
    for (const char* path : files) EXPECT_FALSE(NamesFileDescriptor(path)) << path;
}

// Links as a small file system holds them; every other name is no link.
struct LinkTable {
    std::map<std::string, std::string> links;
    // Returns false for a name that is no link and then leaves target untouched.
    bool operator()(const std::string& path, std::string& target) const {
        const auto found = links.find(path);
        if (found == links.end()) return false;
        target = found->second;
        return true;
    }
};

TEST(DescriptorPaths, LinksAreFollowedNameByName) {
    // Holds absolute and relative targets, links to links, and one link to itself. A relative
    // target counts from the folder of its link: "../proc/self/fd" at /w/fd leads to
    // /proc/self/fd.
    const LinkTable table{{{"/dev/stdout", "/proc/self/fd/1"},
                           {"/dev/fd", "/proc/self/fd"},
                           {"/proc/self", "4242"},
                           {"/w/o.zarvo", "/dev/stdout"},
                           {"/w/in", "/dev/stdin"},
                           {"/w/fd", "../proc/self/fd"},
                           {"/w/up", "deep/er"},
                           {"/w/deep", "/srv/data"},
                           {"/w/loop", "/w/loop"},
                           {"/w/clip", "real.y4m"}}};
    struct Case {
        const char* path;
        bool descriptor;
        const char* resolved;  // checked when no descriptor
    };
    const Case cases[] = {
        {"/w/o.zarvo", true, ""},
        {"/w/in", true, ""},
        {"/w/fd/1", true, ""},
        {"/dev/fd/0", true, ""},
        {"/w/./sub/../o.zarvo", true, ""},
        {"/w/clip", false, "/w/real.y4m"},
        // ".." after a link climbs from where the link led.
        {"/w/up/../x", false, "/srv/data/x"},
        {"/w/plain.zarvo", false, "/w/plain.zarvo"},
        {"/dev/null", false, "/dev/null"},
    };
    // For /w/up/../x, "deep/er" is taken from /w, /w/deep leads on to /srv/data, and so /w/up is
    // /srv/data/er. The ".." then gives /srv/data, and x is added. Cutting "up/.." from the text
    // first would give /w/x instead.
    for (const Case& c : cases) {
        const ResolvedPath r = ResolveUnixLinks(c.path, table);
        EXPECT_EQ(r.descriptor, c.descriptor) << c.path;
        if (!c.descriptor) {
            EXPECT_EQ(r.path, c.resolved) << c.path;
        }
        EXPECT_FALSE(r.linkLoop) << c.path;
    }
    // The link leads to itself, so following it cannot end; the result must say so instead of
    // hanging.
    EXPECT_TRUE(ResolveUnixLinks("/w/loop/x", table).linkLoop);
}

#ifdef __linux__
TEST(UnixStatus, DecodesTheKernelsStatxRecord) {
    // The record's layout is the same on every architecture: this machine's
    // own kernel fills one, and stat says what it must hold.
    for (const char* path : {"/", "/dev/null", "/proc/self/exe"}) {
        unsigned char record[kStatxBytes] = {};
        // Flags of 0 make statx follow a final link, as stat does. Both calls thus describe the
        // same file for /proc/self/exe, which is a link.
        ASSERT_EQ(syscall(SYS_statx, AT_FDCWD, path, 0, kStatxBasicFields, record), 0) << path;
        struct stat st;
        ASSERT_EQ(stat(path, &st), 0);
        const UnixStatus status = DecodeStatx(record);
        EXPECT_EQ(status.mode, st.st_mode) << path;
        EXPECT_EQ(status.inode, st.st_ino) << path;
        EXPECT_EQ(status.size, static_cast<uint64_t>(st.st_size)) << path;
        // The device number is packed with the major in the upper 32 bits and the minor in the
        // lower: major 1, minor 3 becomes (1 << 32) | 3. The kernel's record and st_dev pack them
        // differently, hence the split with major and minor.
        EXPECT_EQ(status.device, (static_cast<uint64_t>(major(st.st_dev)) << 32) | minor(st.st_dev)) << path;
        EXPECT_EQ(status.rdevice, (static_cast<uint64_t>(major(st.st_rdev)) << 32) | minor(st.st_rdev)) << path;
    }
    // Permission bits are mixed in to show that the kind depends on the file type bits alone.
    EXPECT_EQ(KindOfMode(S_IFREG | 0644), UnixKind::File);
    EXPECT_EQ(KindOfMode(S_IFDIR | 0755), UnixKind::Folder);
    EXPECT_EQ(KindOfMode(S_IFIFO | 0600), UnixKind::Fifo);
    EXPECT_EQ(KindOfMode(S_IFCHR | 0620), UnixKind::CharDevice);
}
#endif

// The first argument that is neither null nor empty wins, even when it is "C" and a later one
// names UTF-8; with none the answer is "C". The encoding is read after the dot, in either case,
// with or without the dash and with a modifier behind it, so a bare "utf8" does not count.
TEST(UnixLocale, NamesOutsideAsciiNeedAUtf8Locale) {
    EXPECT_EQ(CharacterLocale(nullptr, "", "ja_JP.UTF-8"), "ja_JP.UTF-8");
    EXPECT_EQ(CharacterLocale("C", "en_US.UTF-8", "en_US.UTF-8"), "C");
    EXPECT_EQ(CharacterLocale(nullptr, nullptr, nullptr), "C");
    for (const char* utf8 : {"C.UTF-8", "C.utf8", "ja_JP.UTF-8", "de_DE.utf-8@euro"}) EXPECT_TRUE(IsUtf8Locale(utf8));
    for (const char* other : {"C", "POSIX", "ja_JP.eucJP", "en_US.ISO-8859-1", "utf8"}) EXPECT_FALSE(IsUtf8Locale(other));
    EXPECT_TRUE(IsAscii(L"clip-1.zarvo"));
    EXPECT_FALSE(IsAscii(L"caf\u00E9.zarvo"));
}

}  // namespace
