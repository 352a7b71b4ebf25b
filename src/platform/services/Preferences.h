#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace zf {

/// The game's persistent key-value store: 32-bit integer values under string keys, kept in one
/// SQLite file (WAL journal).
///
/// Durability: every write (setInt, deleteKey, deleteAll) is its own committed transaction, so a
/// program killed at any moment restarts with every write that returned. Commits are not synced
/// to the disk one by one; flush() checkpoints the journal into the main file and syncs it, which
/// also survives a power loss.
///
/// Damaged stores: a file that is empty (truncated), is not a database, is corrupt, has a foreign
/// schema, or a folder sitting where the file should be, is renamed to "<file>.corrupt-<time>"
/// (its -wal and -shm files with it) so it can be recovered by hand, an error is logged, and the
/// store starts empty.
/// When no file can be made at all (the folder cannot be created or written) the store lives in
/// memory for this run and persistent() answers false.
///
/// Main thread only; one Preferences object per file.
class Preferences {
public:
    /// Opens (or creates) the store at `file`, creating its parent folders.
    explicit Preferences(std::filesystem::path file);
    /// A store that lives in memory only (persistent() answers false): for a program that keeps
    /// no progress.
    static std::unique_ptr<Preferences> inMemory();
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    bool hasKey(const std::string& key) const;
    /// The stored value, or defaultValue when the key is absent (or its row cannot be read).
    int32_t getInt(const std::string& key, int32_t defaultValue = 0) const;
    void setInt(const std::string& key, int32_t value);
    void deleteKey(const std::string& key);
    void deleteAll();
    /// Makes every committed write durable on disk (journal checkpoint + sync).
    void flush();

    const std::filesystem::path& file() const { return file_; }
    /// False when the store fell back to memory (nothing will survive this run).
    bool persistent() const { return persistent_; }

private:
    struct DbCloser { void operator()(sqlite3* db) const; };
    struct StmtFinalizer { void operator()(sqlite3_stmt* stmt) const; };
    using Db = std::unique_ptr<sqlite3, DbCloser>;
    using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

    enum class OpenResult { Ok, Damaged, Failed };
    struct MemoryOnly {};
    explicit Preferences(MemoryOnly);

    OpenResult openFile(std::string& why);
    void openInMemory();
    bool prepareStatements(std::string& why);
    void closeAll();
    bool moveAside();
    void logSqlError(const char* action, const std::string& key) const;

    std::filesystem::path file_;
    bool persistent_ = false;
    Db db_;
    Stmt get_, set_, delete_, deleteAll_;
};

} // namespace zf
