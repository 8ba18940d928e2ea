#pragma once
// Typed, checked reads from the store's data file. Every error names the file and the entry
// ("content/data/store.json: zones[1].price: expected an integer in 0..1000000000, got -5").
// The file is parsed into a DataDocument, which caps its size and nesting, reports a number
// beyond any range with the entry it stands in, and records which keys the readers asked for, so
// that a key nobody reads (a typo, most often) is reported rather than silently ignored.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace content {

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataReader;

class DataDocument {
public:
    // Far beyond any store's layout; keeps a hostile file from costing time and memory.
    static constexpr std::size_t kMaxBytes = 1 << 20;
    // The deepest entry a store needs is four levels down (clients.exitPoints[0][0]).
    static constexpr int kMaxDepth = 16;
    static constexpr std::size_t kMaxWarnings = 20;

    // Throws ContentError naming the file, and the entry where there is one.
    DataDocument(const std::string& text, std::string file);
    DataDocument(const DataDocument&) = delete;
    DataDocument& operator=(const DataDocument&) = delete;

    DataReader Root() const;
    const std::string& File() const { return file_; }
    // One line per key present in the file that no reader asked for ("file: a.b: unknown key,
    // ignored"), at most kMaxWarnings of them and a line counting the rest.
    std::vector<std::string> UnreadKeys() const;

    void MarkRead(const std::string& path) const { read_.insert(path); }

private:
    void CollectUnread(const nlohmann::json& node, const std::string& path, std::vector<std::string>& out,
                       std::size_t& count) const;

    nlohmann::json doc_;
    std::string file_;
    mutable std::unordered_set<std::string> read_;
};

// A short, one-line rendering of a value for messages: never the whole of a large value.
std::string Excerpt(const nlohmann::json& value, std::size_t maxLength = 40);

class DataReader {
public:
    DataReader(const nlohmann::json& node, const DataDocument& doc, std::string path)
        : node_(node), doc_(doc), path_(std::move(path)) {}

    bool Has(const char* key) const { return node_.is_object() && node_.contains(key); }
    DataReader Child(const char* key) const;
    // The entries of an array member, each with its index in the path.
    std::vector<DataReader> Items(const char* key, std::size_t minCount, std::size_t maxCount) const;

    int Int(const char* key, int min, int max) const;
    int Int(const char* key, int min, int max, int fallback) const;
    float Number(const char* key, float min, float max) const;
    float Number(const char* key, float min, float max, float fallback) const;
    bool Bool(const char* key, bool fallback) const;
    // Names and references: short, one line of text.
    static constexpr std::size_t kMaxTextLength = 64;
    std::string String(const char* key) const;
    std::string String(const char* key, const std::string& fallback) const;
    // Texts a player reads on screen: longer, and they may break into a few lines.
    static constexpr std::size_t kMaxSentenceLength = 240;
    static constexpr int kMaxSentenceLines = 4;
    std::string Sentence(const char* key) const;
    // Each component within min..max (of its own axis, for the second form).
    engine::Vector3 Vec3(const char* key, float min, float max) const;
    engine::Vector3 Vec3(const char* key, const engine::Vector3& min, const engine::Vector3& max) const;
    std::vector<engine::Vector3> Vec3List(const char* key, std::size_t minCount, std::size_t maxCount, float min,
                                          float max) const;
    std::vector<int> IntList(const char* key, std::size_t minCount, std::size_t maxCount, int min, int max) const;
    engine::Color Colour(const char* key) const;
    engine::Color Colour(const char* key, engine::Color fallback) const { return Has(key) ? Colour(key) : fallback; }

    [[noreturn]] void Fail(const std::string& key, const std::string& what) const;
    std::string PathOf(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }
    const std::string& File() const { return doc_.File(); }

private:
    const nlohmann::json& Member(const char* key) const;
    static bool ToVec3(const nlohmann::json& m, const engine::Vector3& min, const engine::Vector3& max,
                       engine::Vector3& out);

    const nlohmann::json& node_;
    const DataDocument& doc_;
    std::string path_;
};

}  // namespace content
