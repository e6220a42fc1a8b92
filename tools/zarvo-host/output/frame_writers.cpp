/*
 * Picks an output format by the name asked for, or by how the opened file's name ends, and
 * recognises endings that belong to formats it has no row for. FindWriter and FormatNotWritten
 * each walk a constant table in row order and share EndsWithOneOf to test a row's endings. Neither
 * keeps state, and a non-null result points to constant data that lasts as long as the program.
 */
#include "tools/zarvo-host/output/frame_writers.h"

#include <cwctype>

extern const WriterEntry kRawWriter;
extern const WriterEntry kY4mWriter;

namespace {

// The first row answers any name no other row does.
const WriterEntry* const kWriters[] = {&kRawWriter, &kY4mWriter};

// Names that promise what zarvo-host does not write: an encoder makes them.
struct NotWritten {
    const char* extensions;
    const char* format;
};
const NotWritten kNotWritten[] = {
    {".mp4 .m4v", "MP4"}, {".mkv", "Matroska"}, {".mov", "QuickTime"}, {".avi", "AVI"}, {".webm", "WebM"},
    {".264 .h264 .avc", "H.264"}, {".265 .h265 .hevc", "HEVC"}, {".ts .mts .m2ts", "MPEG-TS"},
    {".mpg .mpeg .m2v", "MPEG"}, {".flv", "FLV"}, {".wmv", "WMV"}, {".ivf", "IVF"}, {".mxf", "MXF"},
    {".gif", "GIF"}, {".png", "PNG"}, {".jpg .jpeg", "JPEG"},
};

bool EndsWithIgnoringCase(const std::wstring& name, const std::string& ending) {
    if (ending.empty() || name.size() < ending.size()) return false;
    const size_t at = name.size() - ending.size();
    for (size_t i = 0; i < ending.size(); ++i) {
        // The cast keeps a char above 127 from reaching towlower as a negative number.
        if (std::towlower(name[at + i]) != std::towlower(static_cast<unsigned char>(ending[i]))) return false;
    }
    return true;
}

bool EndsWithOneOf(const std::string& list, const std::wstring& name) {
    for (size_t at = 0; at < list.size();) {
        const size_t end = list.find(' ', at);
        const std::string extension = list.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (EndsWithIgnoringCase(name, extension)) return true;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return false;
}

}  // namespace

const WriterEntry* FindWriter(const std::string& named, const std::wstring& openedName) {
    for (const WriterEntry* writer : kWriters) {
        // A name asked for must match exactly, case included, and wins over the ending: "raw" with
        // clip.y4m gives the raw row.
        if (named.empty() ? EndsWithOneOf(writer->extensions, openedName) : named == writer->name) return writer;
    }
    // Only the lookup by ending falls back, so clip.txt gets the first row while an unknown name
    // gets nullptr.
    return named.empty() ? kWriters[0] : nullptr;
}

const char* FormatNotWritten(const std::wstring& openedName) {
    for (const NotWritten& row : kNotWritten) {
        if (EndsWithOneOf(row.extensions, openedName)) return row.format;
    }
    return nullptr;
}

std::string SizeText(const OutputStream& stream) {
    return std::to_string(stream.width) + "x" + std::to_string(stream.height);
}

std::string RateText(const OutputStream& stream) {
    std::string rate = stream.format.rate;
    const size_t colon = rate.find(':');
    if (colon != std::string::npos) rate[colon] = '/';
    return rate;
}
