/*
 * Turns the content manifest into a flat list of file names, finds names on disk and decodes
 * pictures and sounds for the tests. manifest() is parsed once, items() runs its entries through
 * expand(), and findItem() indexes the result. Items point into the manifest and the index points
 * into the item list; this holds because all three are function statics that stay unchanged once
 * built. resolve() asks the disk each time, and the decoders answer false with an error text.
 */
#include "ContentSupport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <stdexcept>

#include <png.h>

#include "engine/audio/PcmSound.h"

namespace content {

// A missing or malformed manifest throws out of the initialiser, which leaves the static unset, so
// the next call tries again.
const json& manifest() {
    static const json m = [] {
        std::ifstream in(std::string(DOVRIN_SOURCE_DIR) + "/content/manifest.json");
        if (!in) throw std::runtime_error("content/manifest.json is missing");
        return json::parse(in);
    }();
    return m;
}

fs::path contentRoot() { return fs::path(DOVRIN_CONTENT_DIR); }

// Accepts three forms: a string whose first character is dropped and whose rest names one of the
// lists, an object with "values", or a pair of inclusive bounds. The pair [1, 3] gives 1, 2, 3,
// while [3, 1] gives nothing.
static std::vector<json> rangeValues(const json& rng, const json& lists) {
    std::vector<json> out;
    if (rng.is_string()) {
        std::string s = rng.get<std::string>();
        for (const auto& v : lists.at(s.substr(1))) out.push_back(v);
    } else if (rng.is_object()) {
        for (const auto& v : rng.at("values")) out.push_back(v);
    } else {
        for (int v = rng.at(0).get<int>(); v <= rng.at(1).get<int>(); ++v) out.push_back(v);
    }
    return out;
}

static std::string str(const json& v) { return v.is_string() ? v.get<std::string>() : std::to_string(v.get<int>()); }

std::vector<std::pair<std::string, std::vector<json>>> expand(const json& entry, const json& lists) {
    const std::string pattern = entry.at("name");
    std::vector<size_t> fields;
    // Records where each placeholder starts. %d and %s are treated alike, since str() goes by the
    // type of the value. The bound i + 1 keeps the second character inside the pattern.
    for (size_t i = 0; i + 1 < pattern.size(); ++i)
        if (pattern[i] == '%' && (pattern[i + 1] == 'd' || pattern[i + 1] == 's')) fields.push_back(i);

    std::vector<std::vector<json>> combos;
    if (entry.contains("tuples")) {
        for (const auto& t : entry["tuples"]) combos.push_back(std::vector<json>(t.begin(), t.end()));
    } else if (fields.empty()) {
        // One empty combination makes a plain name come out exactly once.
        combos.push_back({});
    } else {
        std::vector<std::vector<json>> ranges;
        for (const auto& s : entry.at("for")) ranges.push_back(rangeValues(s, lists));
        if (entry.value("zip", false)) {
            // Zip puts the same value in each field and reads only the first range: "a%d/b%d.png"
            // over [1, 2] gives a1/b1.png and a2/b2.png.
            for (const auto& v : ranges[0]) combos.push_back(std::vector<json>(fields.size(), v));
        } else {
            // Builds the product of the ranges from one empty combination; without that seed there
            // would be nothing to extend. The last range varies fastest: [1, 2] with [1, 3] gives
            // 1-1, 1-2, 1-3, 2-1 and so on.
            combos.push_back({});
            for (const auto& values : ranges) {
                std::vector<std::vector<json>> next;
                for (const auto& c : combos)
                    for (const auto& v : values) {
                        auto n = c;
                        n.push_back(v);
                        next.push_back(std::move(n));
                    }
                combos = std::move(next);
            }
        }
    }
    std::vector<std::pair<std::string, std::vector<json>>> out;
    for (const auto& vals : combos) {
        // A tuple or a list of ranges of the wrong length stops the expansion here, before vals[k]
        // could be read past its end.
        if (vals.size() != fields.size()) throw std::runtime_error("field count of " + pattern);
        std::string name;
        size_t from = 0;
        for (size_t k = 0; k < fields.size(); ++k) {
            name += pattern.substr(from, fields[k] - from) + str(vals[k]);
            from = fields[k] + 2;
        }
        name += pattern.substr(from);
        out.emplace_back(name, vals);
    }
    return out;
}

const std::vector<Item>& items() {
    static const std::vector<Item> all = [] {
        std::vector<Item> v;
        const json& m = manifest();
        const json lists = m.value("lists", json::object());
        // `entry` refers to the element inside the static manifest, not a copy, so its address can
        // be kept in the item.
        for (const char* section : {"pictures", "sounds", "data"})
            for (const auto& entry : m.at(section))
                for (auto& [name, vals] : expand(entry, lists)) v.push_back({section, name, vals, &entry});
        return v;
    }();
    return all;
}

const Item* findItem(const std::string& name) {
    static const std::map<std::string, const Item*> byName = [] {
        std::map<std::string, const Item*> m;
        // If a name occurs twice, the later item replaces the earlier one.
        for (const auto& it : items()) m[it.name] = &it;
        return m;
    }();
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

// The first root holding the file wins, so the order of "roots" decides between files of the same
// name.
std::string resolve(const std::string& name) {
    const fs::path root = contentRoot();
    for (const auto& r : manifest().at("roots")) {
        std::string candidate = r.get<std::string>() + "/" + name;
        if (fs::is_regular_file(root / candidate)) return candidate;
    }
    return fs::is_regular_file(root / name) ? name : std::string();
}

int Image::alphaAt(double cx, double cy) const {
    // Centre offsets become pixel indices: in a picture 100 wide, 0 gives column 50 and -50 gives
    // column 0, while 50 would give 100 and is clamped to 99. The picture must not be empty, as
    // clamp needs its upper bound to be at least 0.
    int x = std::clamp(static_cast<int>(std::floor(w / 2.0 + cx)), 0, w - 1);
    int y = std::clamp(static_cast<int>(std::floor(h / 2.0 - cy)), 0, h - 1);
    return alpha(x, y);
}

bool loadPng(const fs::path& path, Image& out, std::string& error) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        error = img.message;
        return false;
    }
    // Asks libpng to convert whatever the file holds to 8-bit RGBA. It must be set before
    // PNG_IMAGE_SIZE, which computes the buffer size from the format.
    img.format = PNG_FORMAT_RGBA;
    out.w = static_cast<int>(img.width);
    out.h = static_cast<int>(img.height);
    out.rgba.assign(PNG_IMAGE_SIZE(img), 0);
    if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
        error = img.message;
        png_image_free(&img);
        return false;
    }
    return true;
}

bool decodeMp3(const fs::path& path, Sound& out, std::string& error) {
    eng::PcmSound pcm;
    if (!eng::decodeMpegAudio(path.string(), pcm, error)) return false;
    out.rate = pcm.rate;
    out.channels = pcm.channels;
    // Read while pcm still owns its samples; the next line moves them out.
    out.frames = pcm.frames();
    out.samples = std::move(pcm.samples);
    out.peak = 0;
    // Widened to int first, so the lowest sample, -32768, gives a peak of 32768.
    for (int16_t v : out.samples) out.peak = std::max(out.peak, std::abs(static_cast<int>(v)));
    return true;
}

}  // namespace content
