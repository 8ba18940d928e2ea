#include "content/DataReader.h"

#include <cmath>

namespace content {

using nlohmann::json;

void DataReader::Fail(const std::string& key, const std::string& what) const {
    throw ContentError(file_ + ": " + PathOf(key) + ": " + what);
}

const json& DataReader::Member(const char* key) const {
    if (!node_.is_object()) Fail(key, "the enclosing entry is not an object");
    auto it = node_.find(key);
    if (it == node_.end()) Fail(key, "missing");
    return *it;
}

DataReader DataReader::Child(const char* key) const {
    const json& m = Member(key);
    if (!m.is_object()) Fail(key, "expected an object");
    return DataReader(m, file_, PathOf(key));
}

std::vector<DataReader> DataReader::Items(const char* key, std::size_t minCount) const {
    const json& m = Member(key);
    if (!m.is_array()) Fail(key, "expected a list");
    if (m.size() < minCount) Fail(key, "expected at least " + std::to_string(minCount) + " entries");
    std::vector<DataReader> out;
    for (std::size_t i = 0; i < m.size(); ++i) out.emplace_back(m[i], file_, PathOf(key) + "[" + std::to_string(i) + "]");
    return out;
}

int DataReader::Int(const char* key, int min, int max) const {
    const json& m = Member(key);
    if (!m.is_number_integer()) Fail(key, "expected an integer, got " + m.dump());
    const long long v = m.get<long long>();
    if (v < min || v > max)
        Fail(key, "expected an integer in " + std::to_string(min) + ".." + std::to_string(max) + ", got " + m.dump());
    return int(v);
}

std::vector<int> DataReader::IntList(const char* key, std::size_t minCount, int min, int max) const {
    const json& m = Member(key);
    if (!m.is_array()) Fail(key, "expected a list");
    std::vector<int> out;
    std::size_t i = 0;
    for (const json& v : m) {
        const std::string at = std::string(key) + "[" + std::to_string(i++) + "]";
        if (!v.is_number_integer() || v.get<long long>() < min || v.get<long long>() > max)
            Fail(at, "expected an integer in " + std::to_string(min) + ".." + std::to_string(max) + ", got " + v.dump());
        out.push_back(int(v.get<long long>()));
    }
    if (out.size() < minCount) Fail(key, "expected at least " + std::to_string(minCount) + " entries");
    return out;
}

int DataReader::Int(const char* key, int min, int max, int fallback) const {
    return Has(key) ? Int(key, min, max) : fallback;
}

float DataReader::Number(const char* key, float min, float max) const {
    const json& m = Member(key);
    if (!m.is_number()) Fail(key, "expected a number, got " + m.dump());
    const double v = m.get<double>();
    if (!std::isfinite(v) || v < min || v > max)
        Fail(key, "expected a number in " + std::to_string(min) + ".." + std::to_string(max) + ", got " + m.dump());
    return float(v);
}

float DataReader::Number(const char* key, float min, float max, float fallback) const {
    return Has(key) ? Number(key, min, max) : fallback;
}

bool DataReader::Bool(const char* key, bool fallback) const {
    if (!Has(key)) return fallback;
    const json& m = Member(key);
    if (!m.is_boolean()) Fail(key, "expected true or false, got " + m.dump());
    return m.get<bool>();
}

std::string DataReader::String(const char* key) const {
    const json& m = Member(key);
    if (!m.is_string() || m.get<std::string>().empty()) Fail(key, "expected a non-empty text, got " + m.dump());
    return m.get<std::string>();
}

std::string DataReader::String(const char* key, const std::string& fallback) const {
    return Has(key) ? String(key) : fallback;
}

bool DataReader::ToVec3(const json& m, engine::Vector3& out) {
    if (!m.is_array() || m.size() != 3) return false;
    float v[3];
    for (int i = 0; i < 3; ++i) {
        if (!m[i].is_number() || !std::isfinite(m[i].get<double>())) return false;
        v[i] = m[i].get<float>();
    }
    out = {v[0], v[1], v[2]};
    return true;
}

engine::Vector3 DataReader::Vec3(const char* key) const {
    const json& m = Member(key);
    engine::Vector3 v;
    if (!ToVec3(m, v)) Fail(key, "expected [x, y, z] numbers, got " + m.dump());
    return v;
}

std::vector<engine::Vector3> DataReader::Vec3List(const char* key, std::size_t minCount) const {
    const json& m = Member(key);
    if (!m.is_array()) Fail(key, "expected a list of [x, y, z]");
    if (m.size() < minCount) Fail(key, "expected at least " + std::to_string(minCount) + " entries");
    std::vector<engine::Vector3> out(m.size());
    for (std::size_t i = 0; i < m.size(); ++i)
        if (!ToVec3(m[i], out[i])) Fail(std::string(key) + "[" + std::to_string(i) + "]", "expected [x, y, z] numbers, got " + m[i].dump());
    return out;
}

engine::Color DataReader::Colour(const char* key) const {
    const json& m = Member(key);
    if (!m.is_array() || (m.size() != 3 && m.size() != 4)) Fail(key, "expected [r, g, b] or [r, g, b, a] in 0..1, got " + m.dump());
    float v[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < m.size(); ++i) {
        if (!m[i].is_number()) Fail(key, "expected numbers in 0..1, got " + m.dump());
        const double c = m[i].get<double>();
        if (!(c >= 0 && c <= 1)) Fail(key, "expected numbers in 0..1, got " + m.dump());
        v[i] = float(c);
    }
    return {v[0], v[1], v[2], v[3]};
}

}  // namespace content
