#include "tools/zarvo-host/output/frame_writers.h"

#include <cwctype>

extern const WriterEntry kRawWriter;
extern const WriterEntry kY4mWriter;

namespace {

// The first row answers any name no other row does.
const WriterEntry* const kWriters[] = {&kRawWriter, &kY4mWriter};

bool EndsWithIgnoringCase(const std::wstring& name, const std::string& ending) {
    if (ending.empty() || name.size() < ending.size()) return false;
    const size_t at = name.size() - ending.size();
    for (size_t i = 0; i < ending.size(); ++i) {
        if (std::towlower(name[at + i]) != std::towlower(static_cast<unsigned char>(ending[i]))) return false;
    }
    return true;
}

bool AnswersTo(const WriterEntry& writer, const std::wstring& name) {
    const std::string list = writer.extensions;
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
        if (named.empty() ? AnswersTo(*writer, openedName) : named == writer->name) return writer;
    }
    return named.empty() ? kWriters[0] : nullptr;
}
