/*
 * Keeps the settings as one flat JSON object in memory and mirrors it to disk. Each getter and
 * setter first calls ensureLoaded(), so the file is read once, on first use, and afterwards only
 * by reload(). A setter changes _values and then calls save(), which rewrites the whole file
 * through FileUtils. When the write fails, the new value still holds in memory, and the next save
 * tries again with everything. Getters never write, and they return the caller's default for a
 * missing or unsuitable value.
 */
#include "engine/files/Settings.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/base/ResetRegistry.h"
#include "engine/files/FileUtils.h"

namespace eng {
namespace {

Settings*& instancePtr() {
    static Settings* p = nullptr;
    return p;
}

// The store keeps one flat object of booleans, numbers and strings. A nested array or object is
// refused as the parser meets it, so nothing below the top level is ever built: a deep file can
// neither exhaust the stack nor reach the writer, which recurses per level.
nlohmann::json parseFlatObject(const std::string& text) {
    // Returning false from the callback merely drops that value and parsing goes on, so the flag
    // is needed to refuse the whole text. The top-level object starts at depth 0; in {"a":[1]} the
    // array starts at depth 1 and sets the flag.
    bool nested = false;
    nlohmann::json::parser_callback_t flatOnly = [&nested](int depth, nlohmann::json::parse_event_t event,
                                                           nlohmann::json&) {
        using Event = nlohmann::json::parse_event_t;
        if (depth > 0 && (event == Event::object_start || event == Event::array_start)) {
            nested = true;
            return false;
        }
        return true;
    };
    // Without exceptions, malformed text gives a discarded value, which is not an object and is
    // refused by the next line.
    nlohmann::json parsed = nlohmann::json::parse(text, flatOnly, /*allow_exceptions=*/false);
    if (nested || !parsed.is_object()) return nlohmann::json();
    // Catches what the callback lets through, namely null values. The null result tells load()
    // that the text is unusable.
    for (const auto& item : parsed.items())
        if (!item.value().is_boolean() && !item.value().is_number() && !item.value().is_string())
            return nlohmann::json();
    return parsed;
}

}  // namespace

Settings* Settings::getInstance() {
    Settings*& p = instancePtr();
    if (!p) {
        p = new Settings();
        ResetRegistry::add("eng.Settings", [] { Settings::resetForTesting(); });
    }
    return p;
}

void Settings::resetForTesting() {
    // The file stays on disk; only the copy in memory goes.
    delete instancePtr();
    instancePtr() = nullptr;
}

// Asked anew on each use, so a changed writable folder takes effect with the next load or save.
std::string Settings::filePath() const { return FileUtils::getInstance()->getWritablePath() + "settings.json"; }

void Settings::ensureLoaded() {
    if (!_loaded) load();
}

void Settings::reload() { load(); }

void Settings::load() {
    // Set before any reading, so a failed load is not repeated by every getter; the store then
    // works from the empty object.
    _loaded = true;
    _writeFailed = false;
    _values = nlohmann::json::object();
    const std::string path = filePath();
    std::error_code ec;
    const std::filesystem::file_type type = std::filesystem::status(path, ec).type();
    // No file yet is the normal first run, so it is not logged.
    if (type == std::filesystem::file_type::not_found) return;

    // A link to itself, a folder or a file that cannot be read is kept aside like a corrupt one.
    std::string problem;
    nlohmann::json parsed;
    if (type != std::filesystem::file_type::regular) {
        problem = "cannot read " + path + " (" + (ec ? ec.message() : std::string("not a file")) + ")";
    } else {
        std::ifstream in(path, std::ios::binary);
        std::string text;
        bool readable = false;
        if (in) {
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            readable = !in.bad();
        }
        if (!readable) {
            problem = "cannot read " + path;
        } else {
            parsed = parseFlatObject(text);
            if (parsed.is_object()) {
                _values = std::move(parsed);
                return;
            }
            problem = "corrupt settings file " + path;
        }
    }
    // Keep the unusable file for inspection, so the next write cannot destroy it.
    const std::string bad = path + ".bad";
    // On POSIX, rename replaces an earlier .bad file, so only the latest unusable one is kept.
    const bool kept = std::rename(path.c_str(), bad.c_str()) == 0;
    log("Settings: %s; %s, starting with empty settings", problem.c_str(),
        kept ? "kept aside as settings.json.bad" : "could not keep it aside");
}

void Settings::save() {
    // The replace handler swaps invalid UTF-8 in a string for the replacement character; the
    // default handler would throw.
    const bool ok = FileUtils::getInstance()->writeStringToFile(_values.dump(2, ' ', false, nlohmann::json::error_handler_t::replace), filePath());
    // Logs only the first of consecutive failures; a successful save or a reload arms the message
    // again.
    if (!ok && !_writeFailed) log("Settings: changes are kept in memory only");
    _writeFailed = !ok;
}

bool Settings::hasKey(const std::string& key) {
    ensureLoaded();
    return _values.contains(key);
}

void Settings::removeKey(const std::string& key) {
    ensureLoaded();
    // erase returns the number of removed entries, so an unknown key costs no disk write.
    if (_values.erase(key)) save();
}

bool Settings::getBool(const std::string& key, bool def) {
    ensureLoaded();
    auto it = _values.find(key);
    if (it == _values.end()) return def;
    if (it->is_boolean()) return it->get<bool>();
    // Numbers count as true unless zero: 0 gives false, 0.5 gives true.
    if (it->is_number()) return it->get<double>() != 0.0;
    return def;
}

void Settings::setBool(const std::string& key, bool value) {
    ensureLoaded();
    // Replaces the old value together with its type, so a key may change from number to boolean.
    _values[key] = value;
    save();
}

int Settings::getInt(const std::string& key, int def) {
    ensureLoaded();
    auto it = _values.find(key);
    if (it == _values.end()) return def;
    if (it->is_number_integer()) return it->get<int>();
    if (it->is_number()) {
        const double d = it->get<double>();
        // Converting an out-of-range double to int is undefined, so 3000000000.0 gives the
        // default. The negated test also sends NaN there.
        if (!(d >= -2147483648.0 && d <= 2147483647.0)) return def;
        // Truncates toward zero: 3.9 gives 3 and -3.9 gives -3.
        return static_cast<int>(d);
    }
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    return def;
}

void Settings::setInt(const std::string& key, int value) {
    ensureLoaded();
    _values[key] = value;
    save();
}

float Settings::getFloat(const std::string& key, float def) {
    ensureLoaded();
    auto it = _values.find(key);
    // Integers are accepted, so a stored 1 reads as 1.0; booleans are not converted, unlike in
    // getInt().
    if (it == _values.end() || !it->is_number()) return def;
    return it->get<float>();
}

void Settings::setFloat(const std::string& key, float value) {
    ensureLoaded();
    _values[key] = value;
    save();
}

std::string Settings::getString(const std::string& key, const std::string& def) {
    ensureLoaded();
    auto it = _values.find(key);
    // Numbers and booleans are not turned into text; they give the default.
    if (it == _values.end() || !it->is_string()) return def;
    return it->get<std::string>();
}

void Settings::setString(const std::string& key, const std::string& value) {
    ensureLoaded();
    _values[key] = value;
    save();
}

}  // namespace eng
