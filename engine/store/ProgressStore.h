#pragma once
// Persistent key-value store the game keeps its progress in: 32-bit ints, 32-bit floats and
// strings under text keys. Every value lives in memory; Flush writes what changed since the
// last flush in one transaction and costs nothing when nothing changed, so it may be called
// many times a frame. Game thread only.
//
// The file carries a checksum of its rows, checked at every open together with SQLite's own
// check; a file that fails is moved aside and replaced by "<path>.last-good", the copy taken
// after the last clean open. "<path>.lock" keeps a second process out for the whole session.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class OpenStatus {
    Ok,         // the file was opened (or created) and its values loaded
    Restored,   // the file was damaged or foreign: moved aside, its last good copy put back
    Recovered,  // the file was damaged or foreign and there was no good copy: starting from defaults
    ReadOnly,   // the file cannot be written: its values are loaded and live in memory only
    Locked,     // another process holds the file; values live in memory only
    IoError,    // the file cannot be used; values live in memory only
};

std::string_view ToString(OpenStatus status);

class ProgressStore {
public:
    ProgressStore();
    ~ProgressStore();  // closes (flushes) the file
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    // Opens the file (creating it and its directory), takes the lock for the whole session and
    // loads every value. An open store is closed first. Throws ArgumentError("path") for "".
    // A value stored under the wrong type is left out (the caller's default applies), an
    // integer beyond 32 bits is clamped; both are logged with the key.
    OpenStatus Open(const std::string& path);
    // Flushes, checkpoints and releases the file; the values stay readable in memory.
    void Close();
    bool IsOpen() const;
    const std::string& Path() const;

    // A missing key, or a key stored under another type, gives the default.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Setting a key under another type replaces it; setting the stored value changes nothing.
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // A key for a value written again and again (the game saves some every frame): after its
    // first write it remembers the entry, so a later write through it skips the lookup. What it
    // remembers is dropped by any store once keys are deleted or reloaded, and it may serve
    // several stores one after another. Writing through it is the same as writing by name.
    class Key {
    public:
        explicit Key(std::string name) : name_(std::move(name)) {}
        const std::string& Name() const { return name_; }

    private:
        friend class ProgressStore;
        std::string name_;
        mutable std::uint64_t generation_ = 0;  // the store's generation the entry belongs to; 0: none
        mutable void* entry_ = nullptr;
    };
    void SetInt(const Key& key, std::int32_t value);
    void SetFloat(const Key& key, float value);
    void SetString(const Key& key, std::string_view value);

    bool HasKey(std::string_view key) const;
    // Every key with its value as text ("int 5", "float 0.25", "string \"abc\""), sorted by key:
    // two saves compare as equal lines, and a developer can read one.
    std::vector<std::pair<std::string, std::string>> Dump() const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the keys changed or deleted since the last flush. True when everything is stored;
    // false when the write failed (the changes are kept for the next flush) or no file is open.
    bool Flush();
    // Moves the write-ahead log into the main file. Not done by Flush: call it at a quiet moment
    // (pause, level end) so the log stays small; Close does it too.
    bool Checkpoint();

    // $STOREFLOOR_SAVE, else $XDG_DATA_HOME/storefloor/progress.db,
    // else ~/.local/share/storefloor/progress.db.
    static std::string DefaultPath();

    // The process-wide store the game uses, opened at DefaultPath() when first reached,
    // unless a ScopedDefault is active.
    static ProgressStore& Default();

    // While it lives, Default() returns `store` (for tests of code that uses Default()).
    class ScopedDefault {
    public:
        explicit ScopedDefault(ProgressStore& store);
        ~ScopedDefault();
        ScopedDefault(const ScopedDefault&) = delete;
        ScopedDefault& operator=(const ScopedDefault&) = delete;

    private:
        ProgressStore* previous_;
    };

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
