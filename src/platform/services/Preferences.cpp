#include "platform/services/Preferences.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace zf {
namespace fs = std::filesystem;

namespace {

// Bumped when the table layout changes; a store with another version is treated as foreign.
constexpr int kSchemaVersion = 1;

constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

/// Resets a statement when the call that used it returns, so it never holds a read lock or a
/// dangling key binding between calls.
class StmtUse {
public:
    explicit StmtUse(sqlite3_stmt* s) : s_(s) {}
    ~StmtUse() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StmtUse(const StmtUse&) = delete;
    StmtUse& operator=(const StmtUse&) = delete;

private:
    sqlite3_stmt* s_;
};

bool isDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

/// Runs one statement that returns rows and hands each row to `row`. Returns the SQLite code.
template <class RowFn>
int query(sqlite3* db, const char* sql, RowFn&& row) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) row(raw);
    sqlite3_finalize(raw);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string text(sqlite3_stmt* s, int col) {
    const unsigned char* t = sqlite3_column_text(s, col);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
}

/// Why an existing file cannot be our store, found before SQLite looks at it: it is empty, which
/// SQLite would take for a new database although the store writes its table as soon as it makes
/// the file (the content was lost), or it does not start with the SQLite magic. A file that
/// cannot be read is left for SQLite to report.
std::optional<std::string> unusableFileReason(const fs::path& file) {
    static constexpr char kMagic[16] = "SQLite format 3";
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    char head[sizeof kMagic] = {};
    in.read(head, sizeof head);
    if (in.gcount() == 0) return "the file is empty (0 bytes)";
    if (in.gcount() != sizeof head || std::memcmp(head, kMagic, sizeof head) != 0) return "not a database file";
    return std::nullopt;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

} // namespace

void Preferences::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void Preferences::StmtFinalizer::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

Preferences::Preferences(fs::path file) : file_(std::move(file)) {
    std::string why;
    OpenResult result = openFile(why);
    if (result == OpenResult::Damaged) {
        closeAll();
        Log::error("Preferences: store " + quoted(file_) + " is unusable (" + why +
                   "); moving it aside and starting with an empty store");
        if (moveAside()) {
            result = openFile(why);
        } else {
            result = OpenResult::Failed;
            why = "the damaged store could not be moved aside";
        }
    }
    if (result != OpenResult::Ok) {
        closeAll();
        Log::error("Preferences: cannot open store " + quoted(file_) + " (" + why +
                   "); keeping preferences in memory, nothing will be saved this run");
        openInMemory();
        return;
    }
    persistent_ = true;
}

Preferences::Preferences(MemoryOnly) { openInMemory(); }

std::unique_ptr<Preferences> Preferences::inMemory() {
    return std::unique_ptr<Preferences>(new Preferences(MemoryOnly{}));
}

Preferences::~Preferences() = default;

Preferences::OpenResult Preferences::openFile(std::string& why) {
    std::error_code ec;
    const fs::file_status st = fs::status(file_, ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        why = fs::is_directory(st) ? "a folder is in its place" : "not a regular file";
        return OpenResult::Damaged;
    }
    if (file_.has_parent_path()) {
        fs::create_directories(file_.parent_path(), ec);
        if (ec) {
            why = "cannot create folder " + quoted(file_.parent_path()) + ": " + ec.message();
            return OpenResult::Failed;
        }
    }

    // Garbage is recognised before SQLite opens the file: opening would reset the journal beside
    // it, and that journal is worth keeping for recovery.
    if (fs::exists(st))
        if (std::optional<std::string> reason = unusableFileReason(file_)) {
            why = std::move(*reason);
            return OpenResult::Damaged;
        }

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file_.string().c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    db_.reset(raw);
    auto fail = [&](int code, const std::string& what) {
        why = what + ": " + (db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code));
        return isDamageCode(code) ? OpenResult::Damaged : OpenResult::Failed;
    };
    if (rc != SQLITE_OK) return fail(rc, "open failed");
    sqlite3_extended_result_codes(db_.get(), 1);
    // Another copy of the game may hold a write lock for a moment; wait rather than fail.
    sqlite3_busy_timeout(db_.get(), 2000);

    // The first real read of the file: garbage bytes show up here as "not a database".
    std::string mode;
    rc = query(db_.get(), "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) { mode = text(s, 0); });
    if (rc != SQLITE_OK) return fail(rc, "cannot read the file");
    if (mode != "wal")
        Log::error("Preferences: store " + quoted(file_) + " runs in journal mode '" + mode +
                   "' instead of WAL");
    rc = sqlite3_exec(db_.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot set the sync mode");

    // The full check: the quick one reads each page alone and misses keys out of their order,
    // in a store where a write is then not found again. A store of a few keys checks at once.
    std::string check;
    rc = query(db_.get(), "PRAGMA integrity_check", [&](sqlite3_stmt* s) {
        if (check.empty()) check = text(s, 0);
    });
    if (rc != SQLITE_OK) return fail(rc, "integrity check failed");
    if (check != "ok") {
        why = "integrity check: " + check;
        return OpenResult::Damaged;
    }

    int version = -1;
    int objects = 0;
    query(db_.get(), "PRAGMA user_version", [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); });
    query(db_.get(), "SELECT count(*) FROM sqlite_schema", [&](sqlite3_stmt* s) {
        objects = sqlite3_column_int(s, 0);
    });
    if (version == 0 && objects == 0) {
        char* err = nullptr;
        rc = sqlite3_exec(db_.get(), kCreateSchema, nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            why = std::string("cannot create the table: ") + (err ? err : sqlite3_errstr(rc));
            sqlite3_free(err);
            sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            return isDamageCode(rc) ? OpenResult::Damaged : OpenResult::Failed;
        }
    } else {
        // Exactly our layout: key TEXT primary key, value INTEGER.
        std::vector<std::pair<std::string, std::string>> columns;
        bool keyIsPrimary = false;
        query(db_.get(), "PRAGMA table_info(prefs)", [&](sqlite3_stmt* s) {
            columns.emplace_back(text(s, 1), text(s, 2));
            if (text(s, 1) == "key" && sqlite3_column_int(s, 5) == 1) keyIsPrimary = true;
        });
        const bool ours = version == kSchemaVersion && keyIsPrimary && columns.size() == 2 &&
                          columns[0] == std::pair<std::string, std::string>("key", "TEXT") &&
                          columns[1] == std::pair<std::string, std::string>("value", "INTEGER");
        if (!ours) {
            why = "a database of unknown layout (tables are not the preferences table, layout "
                  "version " + std::to_string(version) + ")";
            return OpenResult::Damaged;
        }
    }

    if (sqlite3_db_readonly(db_.get(), "main") == 1) {
        why = "the file is read-only";
        return OpenResult::Failed;
    }
    if (!prepareStatements(why)) return OpenResult::Damaged;
    return OpenResult::Ok;
}

void Preferences::openInMemory() {
    persistent_ = false;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);
    std::string why;
    if (rc == SQLITE_OK &&
        sqlite3_exec(db_.get(), kCreateSchema, nullptr, nullptr, nullptr) == SQLITE_OK &&
        prepareStatements(why))
        return;
    // Out of memory or similar: every call becomes a no-op that answers the default.
    Log::error("Preferences: even the in-memory store failed; preferences are unavailable");
    closeAll();
}

bool Preferences::prepareStatements(std::string& why) {
    auto prepare = [&](Stmt& out, const char* sql) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        out.reset(raw);
        if (rc != SQLITE_OK) why = std::string("cannot prepare statements: ") + sqlite3_errmsg(db_.get());
        return rc == SQLITE_OK;
    };
    return prepare(get_, "SELECT value FROM prefs WHERE key = ?1") &&
           prepare(set_,
                   "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value") &&
           prepare(delete_, "DELETE FROM prefs WHERE key = ?1") &&
           prepare(deleteAll_, "DELETE FROM prefs");
}

void Preferences::closeAll() {
    get_.reset();
    set_.reset();
    delete_.reset();
    deleteAll_.reset();
    db_.reset();
}

bool Preferences::moveAside() {
    const std::string base = file_.string() + ".corrupt-" + timestamp();
    fs::path aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "-" + std::to_string(n);

    fs::rename(file_, aside, ec);
    if (ec) {
        Log::error("Preferences: cannot move " + quoted(file_) + " to " + quoted(aside) + ": " +
                   ec.message());
        return false;
    }
    // The journal belongs to the damaged file: keep it beside the copy so both can be recovered.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path from = file_.string() + suffix;
        if (fs::exists(fs::symlink_status(from, ec))) {
            fs::rename(from, aside.string() + suffix, ec);
            if (ec) fs::remove(from, ec);
        }
    }
    Log::error("Preferences: damaged store kept as " + quoted(aside));
    return true;
}

void Preferences::logSqlError(const char* action, const std::string& key) const {
    Log::error(std::string("Preferences: cannot ") + action + " key '" + key + "' in " + quoted(file_) +
               ": " + sqlite3_errmsg(db_.get()));
}

bool Preferences::hasKey(const std::string& key) const {
    if (!get_) return false;
    StmtUse use(get_.get());
    sqlite3_bind_text(get_.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(get_.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) logSqlError("read", key);
    return rc == SQLITE_ROW;
}

int32_t Preferences::getInt(const std::string& key, int32_t defaultValue) const {
    if (!get_) return defaultValue;
    StmtUse use(get_.get());
    sqlite3_bind_text(get_.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(get_.get());
    if (rc == SQLITE_DONE) return defaultValue;
    if (rc != SQLITE_ROW) {
        logSqlError("read", key);
        return defaultValue;
    }
    const sqlite3_int64 v = sqlite3_column_int64(get_.get(), 0);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        Log::error("Preferences: key '" + key + "' in " + quoted(file_) + " holds " + std::to_string(v) +
                   ", outside the 32-bit range; using " + std::to_string(defaultValue));
        return defaultValue;
    }
    return static_cast<int32_t>(v);
}

void Preferences::setInt(const std::string& key, int32_t value) {
    if (!set_) return;
    StmtUse use(set_.get());
    sqlite3_bind_text(set_.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(set_.get(), 2, value);
    if (sqlite3_step(set_.get()) != SQLITE_DONE) logSqlError("write", key);
}

void Preferences::deleteKey(const std::string& key) {
    if (!delete_) return;
    StmtUse use(delete_.get());
    sqlite3_bind_text(delete_.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(delete_.get()) != SQLITE_DONE) logSqlError("delete", key);
}

void Preferences::deleteAll() {
    if (!deleteAll_) return;
    StmtUse use(deleteAll_.get());
    if (sqlite3_step(deleteAll_.get()) != SQLITE_DONE)
        Log::error("Preferences: cannot erase " + quoted(file_) + ": " + sqlite3_errmsg(db_.get()));
}

void Preferences::flush() {
    if (!db_ || !persistent_) return;
    int rc = sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Log::error("Preferences: cannot flush " + quoted(file_) + ": " + sqlite3_errmsg(db_.get()));
}

} // namespace zf
