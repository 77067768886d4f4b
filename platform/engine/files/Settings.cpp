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
    delete instancePtr();
    instancePtr() = nullptr;
}

std::string Settings::filePath() const { return FileUtils::getInstance()->getWritablePath() + "settings.json"; }

void Settings::ensureLoaded() {
    if (!_loaded) load();
}

void Settings::reload() { load(); }

void Settings::load() {
    _loaded = true;
    _writeFailed = false;
    _values = nlohmann::json::object();
    const std::string path = filePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;

    std::string text;
    bool readable = false;
    if (std::filesystem::is_regular_file(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            readable = !in.bad();
        }
    }
    nlohmann::json parsed;
    if (readable) {
        parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (parsed.is_object()) {
            _values = std::move(parsed);
            return;
        }
    }
    // Keep the unusable file for inspection, so the next write cannot destroy it.
    const std::string bad = path + ".bad";
    const bool kept = std::rename(path.c_str(), bad.c_str()) == 0;
    log("Settings: %s %s; %s, starting with empty settings", readable ? "corrupt settings file" : "cannot read",
        path.c_str(), kept ? "kept aside as settings.json.bad" : "could not keep it aside");
}

void Settings::save() {
    const bool ok = FileUtils::getInstance()->writeStringToFile(_values.dump(2, ' ', false, nlohmann::json::error_handler_t::replace), filePath());
    if (!ok && !_writeFailed) log("Settings: changes are kept in memory only");
    _writeFailed = !ok;
}

bool Settings::hasKey(const std::string& key) {
    ensureLoaded();
    return _values.contains(key);
}

void Settings::removeKey(const std::string& key) {
    ensureLoaded();
    if (_values.erase(key)) save();
}

bool Settings::getBool(const std::string& key, bool def) {
    ensureLoaded();
    auto it = _values.find(key);
    if (it == _values.end()) return def;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number()) return it->get<double>() != 0.0;
    return def;
}

void Settings::setBool(const std::string& key, bool value) {
    ensureLoaded();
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
        if (!(d >= -2147483648.0 && d <= 2147483647.0)) return def;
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
    if (it == _values.end() || !it->is_string()) return def;
    return it->get<std::string>();
}

void Settings::setString(const std::string& key, const std::string& value) {
    ensureLoaded();
    _values[key] = value;
    save();
}

}  // namespace eng
