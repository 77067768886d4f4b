// Stored settings: a small key/value store kept in "settings.json" in the writable folder.
// Loaded at first use; every set writes the whole file through atomically (no flush call).
// A corrupt file is logged, kept aside as "settings.json.bad", and the store starts empty.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace eng {

class Settings {
public:
    static Settings* getInstance();
    // Forgets the in-memory state; the next use loads the file again.
    static void resetForTesting();

    bool getBool(const std::string& key, bool def = false);
    void setBool(const std::string& key, bool value);
    int getInt(const std::string& key, int def = 0);
    void setInt(const std::string& key, int value);
    float getFloat(const std::string& key, float def = 0.f);
    void setFloat(const std::string& key, float value);
    std::string getString(const std::string& key, const std::string& def = "");
    void setString(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);
    void removeKey(const std::string& key);

    // Reads the file again, as a new run would.
    void reload();
    // The file the store reads and writes.
    std::string filePath() const;

private:
    Settings() = default;
    void ensureLoaded();
    void load();
    void save();

    bool _loaded = false;
    bool _writeFailed = false;
    nlohmann::json _values = nlohmann::json::object();
};

}  // namespace eng
