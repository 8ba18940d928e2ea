#pragma once
// Typed, checked reads from the store's data file. Every error names the file and the entry
// ("content/data/store.json: zones[1].price: expected an integer >= 0, got -5").
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace content {

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataReader {
public:
    DataReader(const nlohmann::json& node, std::string file, std::string path)
        : node_(node), file_(std::move(file)), path_(std::move(path)) {}

    bool Has(const char* key) const { return node_.is_object() && node_.contains(key); }
    DataReader Child(const char* key) const;
    // The entries of an array member, each with its index in the path.
    std::vector<DataReader> Items(const char* key, std::size_t minCount = 0) const;

    int Int(const char* key, int min, int max) const;
    int Int(const char* key, int min, int max, int fallback) const;
    float Number(const char* key, float min, float max) const;
    float Number(const char* key, float min, float max, float fallback) const;
    bool Bool(const char* key, bool fallback) const;
    std::string String(const char* key) const;
    std::string String(const char* key, const std::string& fallback) const;
    engine::Vector3 Vec3(const char* key) const;
    std::vector<engine::Vector3> Vec3List(const char* key, std::size_t minCount) const;
    std::vector<int> IntList(const char* key, std::size_t minCount, int min, int max) const;
    engine::Color Colour(const char* key) const;

    [[noreturn]] void Fail(const std::string& key, const std::string& what) const;
    std::string PathOf(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

private:
    const nlohmann::json& Member(const char* key) const;
    static bool ToVec3(const nlohmann::json& m, engine::Vector3& out);

    const nlohmann::json& node_;
    std::string file_;
    std::string path_;
};

}  // namespace content
