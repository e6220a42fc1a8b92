// Windows names by their spelling: devices, folders, drives, as Windows
// and Wine read them.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tools/zarvo-host/win32/windows_names.h"

namespace {

// The match ignores case, folder, extension and a trailing colon, and a superscript digit counts
// as a port number. Plain NUL in either case is the one spelling here that gives Discard; with a
// folder, colon or extension it is a Device.
TEST(DeviceNames, EveryWindowsDeviceSpellingAndOnlyNulAloneDiscards) {
    const wchar_t* devices[] = {L"CON", L"con", L"CON:", L"CONIN$", L"CONOUT$", L"conout$", L"AUX:",
                                L"com1:", L"COM0", L"LPT9.txt", L"lpt\u00B9", L"sub/nul", L"sub\\NUL",
                                L"NUL.zarvo", L"nul:", L"CON.a.zarvo", L"PRN .zarvo", L"Z:\\x\\aux.y4m"};
    for (const wchar_t* name : devices) {
        // The length identifies the failing name, as a wide string does not print as text on a
        // narrow stream.
        EXPECT_EQ(ClassifyDeviceName(name), DeviceName::Device) << std::wstring(name).size();
    }
    EXPECT_EQ(ClassifyDeviceName(L"NUL"), DeviceName::Discard);
    EXPECT_EQ(ClassifyDeviceName(L"nul"), DeviceName::Discard);
    // Near misses: two digits, no digit, extra letters, or a device name used as the folder
    // instead of the last name.
    const wchar_t* files[] = {L"CONSOLE.zarvo", L"COM10", L"LPT", L"xCON", L"con-1.zarvo", L"CON$",
                              L"NULL", L"aux/clip.zarvo", L"o.zarvo", L"/dev/null", L""};
    for (const wchar_t* name : files) EXPECT_EQ(ClassifyDeviceName(name), DeviceName::None);
}


TEST(WindowsNames, SplitsAndMapsPathsAsWindowsAndWineDo) {
    EXPECT_EQ(LastName(L"Z:\\a\\b.zarvo"), L"b.zarvo");
    EXPECT_EQ(LastName(L"a/b\\c"), L"c");
    EXPECT_EQ(LastName(L"clip"), L"clip");
    EXPECT_EQ(FolderOf(L"Z:\\a\\b.zarvo"), L"Z:\\a");
    EXPECT_EQ(FolderOf(L"sub/clip"), L"sub");
    EXPECT_EQ(FolderOf(L"clip"), L"");
    for (const wchar_t* relative : {L"clip", L"./clip", L"..\\clip", L"sub/clip"}) EXPECT_TRUE(IsRelativePath(relative));
    for (const wchar_t* absolute : {L"/tmp/clip", L"\\clip", L"C:\\clip", L"z:/clip"}) {
        EXPECT_FALSE(IsRelativePath(absolute));
    }
    // An empty result means no Unix path is known: another drive, or Z: without a slash, which is
    // relative to that drive's current folder.
    const std::pair<const wchar_t*, const wchar_t*> drives[] = {
        {L"Z:\\tmp\\no\\x.zarvo", L"/tmp/no/x.zarvo"},
        {L"z:\\", L"/"},
        {L"\\\\?\\unix\\dev\\fd\\1", L"/dev/fd/1"},
        {L"\\\\?\\UNIX\\tmp", L"/tmp"},
        {L"\\\\?\\Z:\\tmp", L"/tmp"},
        {L"C:\\windows\\x", L""},
        {L"Z:relative", L""},
    };
    for (const auto& d : drives) EXPECT_EQ(UnixPathOnDriveZ(d.first), d.second);
}

}  // namespace
