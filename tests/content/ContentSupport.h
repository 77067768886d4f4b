// Reading the content manifest and the generated files: pattern expansion, the search rule,
// and decoders for pictures (libpng) and sounds (libmpg123, through the engine's decoder).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace content {

namespace fs = std::filesystem;
using nlohmann::json;

struct Item {
    std::string section;  // "pictures", "sounds" or "data"
    std::string name;
    std::vector<json> values;
    const json* entry = nullptr;
};

const json& manifest();                 // content/manifest.json of the source tree
const std::vector<Item>& items();       // every expanded name, in manifest order
const Item* findItem(const std::string& name);
fs::path contentRoot();                 // the generated content folder

// Expands one entry's name pattern over its ranges.
std::vector<std::pair<std::string, std::vector<json>>> expand(const json& entry, const json& lists);

// The file layer's search rule: every search root in order, then the content root.
// Returns the relative path found, or "" when nothing matches.
std::string resolve(const std::string& name);

struct Image {
    int w = 0;
    int h = 0;
    std::vector<uint8_t> rgba;  // straight alpha, rows from the top
    int alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * w + x) * 4 + 3]; }
    const uint8_t* px(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
    // A point given from the picture's centre, y up.
    int alphaAt(double cx, double cy) const;
};

bool loadPng(const fs::path& path, Image& out, std::string& error);

struct Sound {
    long rate = 0;
    int channels = 0;
    size_t frames = 0;
    int peak = 0;
    std::vector<int16_t> samples;  // interleaved, with the encoder's delay and padding trimmed
    double seconds() const { return rate ? static_cast<double>(frames) / rate : 0.0; }
};

bool decodeMp3(const fs::path& path, Sound& out, std::string& error);

}  // namespace content
