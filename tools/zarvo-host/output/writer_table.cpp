/*
 * Finds the writer for OUTPUT, by its --format name or by the ending of the file name, and words
 * the help and messages about formats. The lookups walk kWriters in row order and return a pointer
 * to an entry, or nullptr, which PickWriter turns into a refusal or into the default. Both tables
 * keep extensions as one space-separated string, matched by EndsWithOneOf.
 */
#include "tools/zarvo-host/output/writer_table.h"

#include <cwctype>

extern const WriterEntry kRawWriter;
extern const WriterEntry kY4mWriter;
extern const WriterEntry kFramemd5Writer;

namespace {

// The first row answers any name no other row does.
const WriterEntry* const kWriters[] = {&kRawWriter, &kY4mWriter, &kFramemd5Writer};

// Names that promise what zarvo-host does not write: an encoder makes them.
struct NotWritten {
    // Single spaces between extensions, each with its dot: the dot keeps "clip.mts" from matching
    // ".ts".
    const char* extensions;
    const char* format;
};
const NotWritten kNotWritten[] = {
    {".mp4 .m4v", "MP4"}, {".mkv .mk3d", "Matroska"}, {".mov .qt", "QuickTime"}, {".avi .divx", "AVI"},
    {".webm", "WebM"}, {".3gp", "3GP"}, {".3g2", "3G2"}, {".ogv .ogg .ogm", "Ogg"}, {".vob", "VOB"},
    {".asf", "ASF"}, {".wmv", "WMV"}, {".flv", "FLV"}, {".f4v", "F4V"}, {".rm .rmvb", "RealMedia"},
    {".dv", "DV"}, {".nut", "NUT"}, {".mxf", "MXF"}, {".264 .h264 .avc", "H.264"},
    {".265 .h265 .hevc", "HEVC"}, {".ts .mts .m2ts .m2t", "MPEG-TS"}, {".mpg .mpeg .m2v .m1v", "MPEG"},
    {".ivf", "IVF"}, {".obu .av1", "AV1"}, {".mjpeg .mjpg", "MJPEG"}, {".gif", "GIF"}, {".png .apng", "PNG"},
    {".jpg .jpeg", "JPEG"}, {".webp", "WebP"}, {".avif", "AVIF"},
};

bool EndsWithIgnoringCase(const std::wstring& name, const std::string& ending) {
    // An empty ending would match every name, and with a name shorter than the ending the unsigned
    // subtraction below would wrap.
    if (ending.empty() || name.size() < ending.size()) return false;
    const size_t at = name.size() - ending.size();
    for (size_t i = 0; i < ending.size(); ++i) {
        if (std::towlower(name[at + i]) != std::towlower(static_cast<unsigned char>(ending[i]))) return false;
    }
    return true;
}

bool EndsWithOneOf(const std::string& list, const std::wstring& name) {
    for (size_t at = 0; at < list.size();) {
        // In ".mkv .mk3d" the first pass takes ".mkv", up to the space at 4; the second starts at
        // 5, finds no space and takes the rest.
        const size_t end = list.find(' ', at);
        const std::string extension = list.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (EndsWithIgnoringCase(name, extension)) return true;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return false;
}

}  // namespace

const WriterEntry* WriterNamed(const std::string& name) {
    for (const WriterEntry* writer : kWriters) {
        if (name == writer->name) return writer;
    }
    return nullptr;
}

const WriterEntry* WriterForExtension(const std::wstring& openedName) {
    for (const WriterEntry* writer : kWriters) {
        if (EndsWithOneOf(writer->extensions, openedName)) return writer;
    }
    return nullptr;
}

const WriterEntry* DefaultWriter() { return kWriters[0]; }

std::string WriterNames() {
    std::string names;
    const size_t count = sizeof kWriters / sizeof kWriters[0];
    for (size_t i = 0; i < count; ++i) {
        names += (i == 0 ? "" : i + 1 == count ? " or " : ", ") + std::string(kWriters[i]->name);
    }
    return names;
}

std::string WritersHelp() {
    std::string help;
    for (const WriterEntry* writer : kWriters) {
        std::string name = writer->name;
        std::string extensions = writer->extensions;
        // The search resumes two past the replaced space; one past it would find the space of the
        // new ", " again and never end.
        for (size_t at = extensions.find(' '); at != std::string::npos; at = extensions.find(' ', at + 2)) {
            extensions.replace(at, 1, ", ");
        }
        // Names are padded to ten columns: "raw" gets seven spaces, and a name of ten or more
        // still gets one.
        help += "  " + name + std::string(name.size() < 10 ? 10 - name.size() : 1, ' ') + writer->help + " (" +
                extensions + ")\n";
    }
    return help;
}

const char* FormatNotWritten(const std::wstring& openedName) {
    for (const NotWritten& row : kNotWritten) {
        if (EndsWithOneOf(row.extensions, openedName)) return row.format;
    }
    return nullptr;
}

bool RateUnknown(const OutputStream& stream) { return stream.format.rate == "0:0"; }

// "30000:1001" becomes "30000/1001", while an unknown rate gives the word RATE for the user to
// replace.
std::string RateText(const OutputStream& stream) {
    if (RateUnknown(stream)) return "RATE";
    std::string rate = stream.format.rate;
    const size_t colon = rate.find(':');
    if (colon != std::string::npos) rate[colon] = '/';
    return rate;
}
