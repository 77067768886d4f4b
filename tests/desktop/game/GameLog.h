// What the tests that run the real game read in its log, and which screens they run.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "core/MainScene.h"

namespace desktop_test {

// The index of the first line containing text at or after `from`, or -1.
inline int lineIndex(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
    for (int i = std::max(0, from); i < static_cast<int>(lines.size()); ++i)
        if (lines[i].find(text) != std::string::npos) return i;
    return -1;
}

// Lines that report a fault: failed checks, missing or undecodable resources, refused input.
inline std::vector<std::string> errorLines(const std::vector<std::string>& lines) {
    static const char* const kMarks[] = {"Assert failed", "missing ", "cannot ", "failed",     "not found",
                                         "unknown",       "refused",  "bad ",    "unreadable", "no movement",
                                         "no animation",  "names no", "no content folder"};
    std::vector<std::string> out;
    for (const std::string& l : lines)
        for (const char* mark : kMarks)
            if (l.find(mark) != std::string::npos) {
                out.push_back(l);
                break;
            }
    return out;
}

// "" when each text is found in a later line than the one before (the first at or after `from`);
// otherwise which text is missing and after which line.
inline std::string missingInTurn(const std::vector<std::string>& lines, const std::vector<std::string>& texts,
                                 int from = 0) {
    int at = from - 1;
    for (const std::string& t : texts) {
        const int found = lineIndex(lines, t, at + 1);
        if (found < 0) return "\"" + t + "\" not found after line " + std::to_string(at);
        at = found;
    }
    return "";
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += "  " + l + "\n";
    return s;
}

// The screens of the developer scene list, by name.
inline std::vector<std::string> registeredNames() {
    std::vector<std::string> names;
    if (MainScene::sceneCreates)
        for (const auto& entry : *MainScene::sceneCreates) names.push_back(entry.first);
    return names;
}

}  // namespace desktop_test
