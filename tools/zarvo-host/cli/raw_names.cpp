#include "tools/zarvo-host/cli/raw_names.h"

#include <sstream>

const char kRawExtensions[] = ".zarvo .yuv";

bool NamesRawFrames(const std::string& name) {
    std::string folded = name;
    for (char& c : folded) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    std::istringstream extensions(kRawExtensions);
    for (std::string ending; extensions >> ending;) {
        if (folded.size() > ending.size() && folded.compare(folded.size() - ending.size(), ending.size(), ending) == 0) {
            return true;
        }
    }
    return false;
}
