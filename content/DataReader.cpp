/*
 * Parses the JSON text of a data file and hands out its values checked for type, count and range;
 * a bad one ends in a ContentError that names the file and the entry's path. DataDocument's
 * constructor feeds the text to Builder, which grows the tree from parser events and stops at the
 * first fault. Root then gives a DataReader, and Child and Items give further ones deeper in the
 * tree. Lookups go through Member, which marks the path as read in the document. UnreadKeys lists
 * the keys not asked for, so it belongs after the reading is done.
 */
#include "content/DataReader.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace content {

using nlohmann::json;

namespace {

// Bounds as a designer writes them: 0.05, 3600, -1e+06.
std::string Short(double v) {
    // %g gives at most six significant digits, so even a text like -1.23457e+308 fits with room to
    // spare, and 0.05f shows as 0.05 rather than 0.0500000007.
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string Range(double min, double max) { return Short(min) + ".." + Short(max); }

// Bounds are floats, so a value is checked as the float it becomes: 0.05 meets a bound of 0.05f.
bool InFloatRange(double v, float min, float max) {
    // Written as a negated <= so that NaN fails too. It has to come before the cast: converting a
    // double beyond the float range, such as 1e39, is undefined.
    if (!(std::abs(v) <= double(std::numeric_limits<float>::max()))) return false;
    // Compared as doubles, 0.05 would lie below 0.05f, which is about 0.0500000007. Rounding also
    // lets a value in from just outside: 1.00000001 becomes 1.0f and meets a maximum of 1.
    const float f = float(v);
    return f >= min && f <= max;
}

// An entry's path as a message shows it: keys come from the file, so they are cut and escaped.
std::string ShownPath(const std::string& path) {
    // The cut counts bytes and can split a UTF-8 character; with the replace handler, dump puts a
    // replacement mark there instead of throwing.
    std::string shown = json(path.size() > 120 ? path.substr(0, 120) + "..." : path).dump(-1, ' ', false, json::error_handler_t::replace);
    return shown.substr(1, shown.size() - 2);
}

// Writes at most about `limit` characters of `v`; the caller marks the cut.
void PutExcerpt(const json& v, std::string& out, std::size_t limit, int depth) {
    // The test is for past the limit, not at it, so that Excerpt can tell a cut value from one
    // that just fits.
    if (out.size() > limit) return;
    if (depth > 8) {
        out += "...";
        return;
    }
    if (v.is_array() || v.is_object()) {
        const bool object = v.is_object();
        out += object ? '{' : '[';
        bool first = true;
        for (auto it = v.begin(); it != v.end() && out.size() <= limit; ++it) {
            if (!first) out += ", ";
            first = false;
            if (object) out += json(it.key()).dump(-1, ' ', false, json::error_handler_t::replace) + ": ";
            PutExcerpt(*it, out, limit, depth + 1);
        }
        out += object ? '}' : ']';
    } else if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        out += json(s.substr(0, limit + 1)).dump(-1, ' ', false, json::error_handler_t::replace);
    } else {
        out += v.dump();
    }
}

// Builds the document from the parser's events, so that it can stop at a depth and name the
// entry where the text goes wrong.
class Builder final : public nlohmann::json_sax<json> {
public:
    json root;
    std::string path;   // where the fault is
    std::string fault;  // empty: none

    bool null() override { return Put(nullptr); }
    bool boolean(bool v) override { return Put(v); }
    bool number_integer(number_integer_t v) override { return Put(v); }
    bool number_unsigned(number_unsigned_t v) override { return Put(v); }
    bool number_float(number_float_t v, const string_t&) override { return Put(v); }
    bool string(string_t& v) override { return Put(std::move(v)); }
    bool binary(binary_t&) override { return Fail("binary values have no place in a data file"); }
    bool start_object(std::size_t) override { return Open(json::object()); }
    bool start_array(std::size_t) override { return Open(json::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& k) override {
        Level& level = levels_.back();
        // The key is stored before the check, so that the path built in Fail ends in the doubled
        // key.
        level.key = k;
        // The parser would keep the last one silently; which one the designer meant is unknown.
        if (level.node->contains(k)) return Fail("given twice in one entry");
        return true;
    }
    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) override {
        // 406 is the library's id for a number too large for a double, such as 1e400. The entry is
        // known then, so the message gets its path.
        if (e.id == 406) {
            Fail("the number " + (token.size() > 40 ? token.substr(0, 40) + "..." : token) + " is beyond any range");
        } else {
            std::string what = e.what();
            if (what.size() > 160) what = what.substr(0, 160) + "...";
            path.clear();  // a syntax fault: the parser's own position says where
            fault = "not valid JSON: " + what;
        }
        return false;
    }

private:
    // A container still open: node is its place in the tree, key the last key read in it, which
    // stays empty for a list.
    struct Level {
        json* node;
        std::string key;
    };

    // Joins the open levels into a path. If {"a": [1, {"b": [5, 1e400]}]} fails at the last
    // number, the outer list already holds its open object and shows that index, 1, while the
    // inner list holds one value and shows the index to come, also 1: a[1].b[1].
    std::string PathHere(bool inside) const {
        std::string p;
        for (std::size_t i = 0; i < levels_.size(); ++i) {
            const Level& l = levels_[i];
            const bool innermost = i + 1 == levels_.size();
            if (l.node->is_object()) {
                if (!p.empty()) p += '.';
                p += l.key;
            } else {
                // An open child is the last entry; a fault in the innermost list is at the next.
                const std::size_t n = l.node->size();
                p += "[" + std::to_string(innermost && !inside ? n : (n ? n - 1 : 0)) + "]";
            }
        }
        return p;
    }

    // Returns false for the event methods to pass on, which makes the parser stop, so the first
    // fault is the one kept.
    bool Fail(const std::string& what) {
        path = ShownPath(PathHere(false));
        fault = what;
        return false;
    }

    // Makes room for the next value: the root, the member under the last key, or a new null at the
    // end of the list. The next push on the same list can move its elements, so Put writes through
    // the pointer at once.
    json* Slot() {
        if (levels_.empty()) return &root;
        Level& l = levels_.back();
        if (l.node->is_object()) return &(*l.node)[l.key];
        l.node->push_back(nullptr);
        return &l.node->back();
    }

    template <class T>
    bool Put(T&& v) {
        *Slot() = json(std::forward<T>(v));
        return true;
    }

    bool Open(json&& container) {
        // Tested before Slot, so that the tree gains no entry for the refused container and its
        // index in the path is right. The top container counts as the first level.
        if (int(levels_.size()) >= DataDocument::kMaxDepth)
            return Fail("nested deeper than " + std::to_string(DataDocument::kMaxDepth) + " levels");
        // The container is placed first and filled where it lies, since the new level points at
        // it; that is why Close has nothing to store.
        json* slot = Slot();
        *slot = std::move(container);
        levels_.push_back({slot, {}});
        return true;
    }

    bool Close() {
        levels_.pop_back();
        return true;
    }

    // Pointers into the tree stay valid: a list only grows once its open entry has closed.
    std::vector<Level> levels_;
};

}  // namespace

std::string Excerpt(const json& value, std::size_t maxLength) {
    std::string out;
    PutExcerpt(value, out, maxLength, 0);
    if (out.size() > maxLength) out = out.substr(0, maxLength) + "...";
    return out;
}

DataDocument::DataDocument(const std::string& text, std::string file) : file_(std::move(file)) {
    if (text.size() > kMaxBytes)
        throw ContentError(file_ + ": larger than " + std::to_string(kMaxBytes) + " bytes");
    Builder builder;
    const bool ok = json::sax_parse(text, &builder, json::input_format_t::json, true);
    if (!ok || !builder.fault.empty()) {
        const std::string fault = builder.fault.empty() ? "not valid JSON" : builder.fault;
        throw ContentError(file_ + ": " + (builder.path.empty() ? "" : builder.path + ": ") + fault);
    }
    doc_ = std::move(builder.root);
    if (!doc_.is_object()) throw ContentError(file_ + ": expected an object at the top");
}

DataReader DataDocument::Root() const { return DataReader(doc_, *this, ""); }

void DataDocument::CollectUnread(const json& node, const std::string& path, std::vector<std::string>& out,
                                 std::size_t& count) const {
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            // read_ is matched by text, so paths here must be spelled as the readers mark them,
            // such as zones[2].name for a member of a list entry.
            const std::string p = path.empty() ? it.key() : path + "." + it.key();
            // An unread entry is reported once, without going into its members.
            if (read_.count(p)) {
                CollectUnread(*it, p, out, count);
            } else if (++count <= kMaxWarnings) {
                out.push_back(file_ + ": " + ShownPath(p) + ": unknown key, ignored");
            }
        }
    } else if (node.is_array()) {
        for (std::size_t i = 0; i < node.size(); ++i) CollectUnread(node[i], path + "[" + std::to_string(i) + "]", out, count);
    }
}

std::vector<std::string> DataDocument::UnreadKeys() const {
    std::vector<std::string> out;
    std::size_t count = 0;
    CollectUnread(doc_, "", out, count);
    // CollectUnread counts on past the limit, which makes this remainder exact.
    if (count > kMaxWarnings) out.push_back(file_ + ": " + std::to_string(count - kMaxWarnings) + " more unknown keys, ignored");
    return out;
}

// Throws, so the checks that call it need no else: the code after them can rely on the condition.
void DataReader::Fail(const std::string& key, const std::string& what) const {
    throw ContentError(File() + ": " + PathOf(key) + ": " + what);
}

const json& DataReader::Member(const char* key) const {
    // Items hands out entries of any type, so a number among them is caught here at its first
    // lookup.
    if (!node_.is_object()) Fail(key, "the enclosing entry is not an object");
    auto it = node_.find(key);
    if (it == node_.end()) Fail(key, "missing");
    doc_.MarkRead(PathOf(key));
    return *it;
}

DataReader DataReader::Child(const char* key) const {
    const json& m = Member(key);
    if (!m.is_object()) Fail(key, "expected an object, got " + Excerpt(m));
    return DataReader(m, doc_, PathOf(key));
}

std::vector<DataReader> DataReader::Items(const char* key, std::size_t minCount, std::size_t maxCount) const {
    const json& m = Member(key);
    if (!m.is_array()) Fail(key, "expected a list, got " + Excerpt(m));
    if (m.size() < minCount) Fail(key, "expected at least " + std::to_string(minCount) + " entries");
    if (m.size() > maxCount)
        Fail(key, "expected at most " + std::to_string(maxCount) + " entries, got " + std::to_string(m.size()));
    std::vector<DataReader> out;
    for (std::size_t i = 0; i < m.size(); ++i) out.emplace_back(m[i], doc_, PathOf(key) + "[" + std::to_string(i) + "]");
    return out;
}

int DataReader::Int(const char* key, int min, int max) const {
    const json& m = Member(key);
    // A value such as 3.0 is stored as a float and refused, though it is whole.
    if (!m.is_number_integer()) Fail(key, "expected an integer, got " + Excerpt(m));
    // Compared in the type the file gave, so that nothing wraps on the way into an int.
    bool inRange;
    if (m.is_number_unsigned()) {
        const std::uint64_t u = m.get<std::uint64_t>();
        // The sign tests come first because a negative bound cast to unsigned turns huge: max = -1
        // would become 2^64 - 1 and let any value through. 4294967297, which would wrap to 1 in a
        // 32-bit int, is compared at full width and refused.
        inRange = max >= 0 && u <= std::uint64_t(max) && (min <= 0 || u >= std::uint64_t(min));
    } else {
        const std::int64_t v = m.get<std::int64_t>();
        inRange = v >= min && v <= max;
    }
    if (!inRange) Fail(key, "expected an integer in " + std::to_string(min) + ".." + std::to_string(max) + ", got " + Excerpt(m));
    return int(m.get<std::int64_t>());
}

std::vector<int> DataReader::IntList(const char* key, std::size_t minCount, std::size_t maxCount, int min, int max) const {
    const json& m = Member(key);
    if (!m.is_array()) Fail(key, "expected a list, got " + Excerpt(m));
    if (m.size() < minCount) Fail(key, "expected at least " + std::to_string(minCount) + " entries");
    if (m.size() > maxCount) Fail(key, "expected at most " + std::to_string(maxCount) + " entries, got " + std::to_string(m.size()));
    std::vector<int> out;
    for (std::size_t i = 0; i < m.size(); ++i) {
        const json& v = m[i];
        const bool whole = v.is_number_integer() || v.is_number_unsigned();
        // Compared in the type the file gave, so that 2^63 is refused rather than cut.
        const bool inRange = whole && (v.is_number_unsigned() ? v.get<unsigned long long>() <= static_cast<unsigned long long>(std::max(max, 0)) &&
                                                                    static_cast<long long>(v.get<unsigned long long>()) >= min
                                                              : v.get<long long>() >= min && v.get<long long>() <= max);
        if (!inRange)
            Fail(std::string(key) + "[" + std::to_string(i) + "]",
                 "expected an integer in " + std::to_string(min) + ".." + std::to_string(max) + ", got " + Excerpt(v));
        out.push_back(int(v.is_number_unsigned() ? static_cast<long long>(v.get<unsigned long long>()) : v.get<long long>()));
    }
    return out;
}

// The fallback is returned as given, not checked against min and max; a value that is present but
// wrong still fails.
int DataReader::Int(const char* key, int min, int max, int fallback) const {
    return Has(key) ? Int(key, min, max) : fallback;
}

float DataReader::Number(const char* key, float min, float max) const {
    const json& m = Member(key);
    if (!m.is_number()) Fail(key, "expected a number, got " + Excerpt(m));
    const double v = m.get<double>();
    if (!InFloatRange(v, min, max)) Fail(key, "expected a number in " + Range(min, max) + ", got " + Excerpt(m));
    return float(v);
}

float DataReader::Number(const char* key, float min, float max, float fallback) const {
    return Has(key) ? Number(key, min, max) : fallback;
}

bool DataReader::Bool(const char* key, bool fallback) const {
    if (!Has(key)) return fallback;
    const json& m = Member(key);
    if (!m.is_boolean()) Fail(key, "expected true or false, got " + Excerpt(m));
    return m.get<bool>();
}

std::string DataReader::String(const char* key) const {
    const json& m = Member(key);
    // The type test must come first: get_ref on another type throws the library's own exception,
    // which lacks the file and path.
    if (!m.is_string() || m.get_ref<const std::string&>().empty()) Fail(key, "expected a non-empty text, got " + Excerpt(m));
    const std::string& s = m.get_ref<const std::string&>();
    if (s.size() > kMaxTextLength)
        Fail(key, "expected a text of at most " + std::to_string(kMaxTextLength) + " bytes, got " + Excerpt(m));
    // Read as unsigned char: where char is signed, UTF-8 bytes from 0x80 up would be negative and
    // pass for control characters. Tabs are refused along with line breaks.
    for (unsigned char c : s)
        if (c < 0x20) Fail(key, "expected a text on one line, got " + Excerpt(m));
    return s;
}

std::string DataReader::Sentence(const char* key) const {
    const json& m = Member(key);
    if (!m.is_string() || m.get_ref<const std::string&>().empty()) Fail(key, "expected a non-empty text, got " + Excerpt(m));
    const std::string& s = m.get_ref<const std::string&>();
    if (s.size() > kMaxSentenceLength)
        Fail(key, "expected a text of at most " + std::to_string(kMaxSentenceLength) + " bytes, got " + Excerpt(m));
    // Counting starts at one, so a text with one break has two lines, and a break at the very end
    // counts as well. A carriage return falls under the control characters, so Windows line ends
    // are refused.
    int lines = 1;
    for (unsigned char c : s) {
        if (c == '\n') ++lines;
        else if (c < 0x20) Fail(key, "expected a text without control characters other than line breaks, got " + Excerpt(m));
    }
    if (lines > kMaxSentenceLines) Fail(key, "expected at most " + std::to_string(kMaxSentenceLines) + " lines, got " + std::to_string(lines));
    return s;
}

std::string DataReader::String(const char* key, const std::string& fallback) const {
    return Has(key) ? String(key) : fallback;
}

// Reports by return value, not through Fail, so each caller can name the key or the list entry in
// its own message. out is written only after all three numbers have passed.
bool DataReader::ToVec3(const json& m, const engine::Vector3& min, const engine::Vector3& max, engine::Vector3& out) {
    if (!m.is_array() || m.size() != 3) return false;
    const float lo[3] = {min.x, min.y, min.z}, hi[3] = {max.x, max.y, max.z};
    float v[3];
    for (std::size_t i = 0; i < 3; ++i) {
        if (!m[i].is_number()) return false;
        const double c = m[i].get<double>();
        if (!InFloatRange(c, lo[i], hi[i])) return false;
        v[i] = float(c);
    }
    out = {v[0], v[1], v[2]};
    return true;
}

namespace {

std::string Vec3Range(const engine::Vector3& min, const engine::Vector3& max) {
    if (min.x == min.y && min.y == min.z && max.x == max.y && max.y == max.z) return "in " + Range(min.x, max.x);
    return "in x " + Range(min.x, max.x) + ", y " + Range(min.y, max.y) + ", z " + Range(min.z, max.z);
}

}  // namespace

engine::Vector3 DataReader::Vec3(const char* key, float min, float max) const {
    return Vec3(key, engine::Vector3{min, min, min}, engine::Vector3{max, max, max});
}

engine::Vector3 DataReader::Vec3(const char* key, const engine::Vector3& min, const engine::Vector3& max) const {
    const json& m = Member(key);
    engine::Vector3 v;
    if (!ToVec3(m, min, max, v)) Fail(key, "expected [x, y, z] numbers " + Vec3Range(min, max) + ", got " + Excerpt(m));
    return v;
}

std::vector<engine::Vector3> DataReader::Vec3List(const char* key, std::size_t minCount, std::size_t maxCount, float min,
                                                  float max) const {
    const json& m = Member(key);
    if (!m.is_array()) Fail(key, "expected a list of [x, y, z], got " + Excerpt(m));
    if (m.size() < minCount) Fail(key, "expected at least " + std::to_string(minCount) + " entries");
    if (m.size() > maxCount)
        Fail(key, "expected at most " + std::to_string(maxCount) + " entries, got " + std::to_string(m.size()));
    const engine::Vector3 lo{min, min, min}, hi{max, max, max};
    std::vector<engine::Vector3> out(m.size());
    for (std::size_t i = 0; i < m.size(); ++i)
        if (!ToVec3(m[i], lo, hi, out[i]))
            Fail(std::string(key) + "[" + std::to_string(i) + "]",
                 "expected [x, y, z] numbers " + Vec3Range(lo, hi) + ", got " + Excerpt(m[i]));
    return out;
}

engine::Color DataReader::Colour(const char* key) const {
    const json& m = Member(key);
    if (!m.is_array() || (m.size() != 3 && m.size() != 4)) Fail(key, "expected [r, g, b] or [r, g, b, a] in 0..1, got " + Excerpt(m));
    // Alpha starts at 1, so [r, g, b] gives an opaque colour.
    float v[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < m.size(); ++i) {
        if (!m[i].is_number()) Fail(key, "expected numbers in 0..1, got " + Excerpt(m));
        const double c = m[i].get<double>();
        // Checked as a double, unlike in Number: 1.00000001 is refused here rather than rounded to
        // 1.
        if (!(c >= 0 && c <= 1)) Fail(key, "expected numbers in 0..1, got " + Excerpt(m));
        v[i] = float(c);
    }
    return {v[0], v[1], v[2], v[3]};
}

}  // namespace content
