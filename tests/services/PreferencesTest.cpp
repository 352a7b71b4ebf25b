/*
 * Exercises the SQLite-backed key and integer store through real files in a temporary folder. The
 * tests write through one Preferences object, let it close or die, and open a second one on the
 * same path to see what reached the disk. Damaged files must be moved aside with their bytes and
 * replaced by a working store, and a path that cannot be created must lead to a store in memory.
 * The last test forks a writer and kills it, using a pipe to learn which writes had returned.
 */
#include "platform/services/Preferences.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using zf::Preferences;

namespace {

// Gives each test its own folder. The store's path lies one level deeper, in "save", which does
// not exist yet, so the store has to create it.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/zf-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        file = dir / "save" / "prefs.db";
    }
    void TearDown() override {
        // With an error code the removal reports failure instead of throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    /// Files in the store's folder whose name starts with "prefs.db.corrupt-".
    std::vector<fs::path> asideFiles() const {
        // Journals moved aside share the prefix, so they are in the result too; callers that want
        // the database alone must filter them out.
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            if (entry.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0)
                found.push_back(entry.path());
        return found;
    }

    static void writeBytes(const fs::path& p, const std::string& bytes) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }

    // A file that cannot be opened reads as an empty string.
    static std::string readBytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    /// Runs SQL on a plain SQLite file (to build foreign or wrongly shaped databases).
    static void runSql(const fs::path& p, const char* sql) {
        fs::create_directories(p.parent_path());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(p.string().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    fs::path dir;
    fs::path file;
    zf::LogCapture log;
};

TEST_F(PreferencesTest, ReadWriteHasDeleteAndDefaults) {
    Preferences prefs(file);
    EXPECT_TRUE(prefs.persistent());
    EXPECT_TRUE(fs::is_regular_file(file)) << "parent folders are created";
    EXPECT_EQ(prefs.file(), file);

    EXPECT_FALSE(prefs.hasKey("PlayerMoney"));
    EXPECT_EQ(prefs.getInt("PlayerMoney"), 0);
    EXPECT_EQ(prefs.getInt("PlayerMoney", 500), 500);

    prefs.setInt("PlayerMoney", 750);
    prefs.setInt("KillCount", 3);
    EXPECT_TRUE(prefs.hasKey("PlayerMoney"));
    EXPECT_EQ(prefs.getInt("PlayerMoney", 500), 750);
    prefs.setInt("PlayerMoney", 20);
    EXPECT_EQ(prefs.getInt("PlayerMoney"), 20) << "a second write replaces the value";

    prefs.deleteKey("PlayerMoney");
    EXPECT_FALSE(prefs.hasKey("PlayerMoney"));
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(prefs.getInt("PlayerMoney", -1), -1);
    EXPECT_EQ(prefs.getInt("KillCount"), 3) << "deleting one key leaves the others";
    prefs.deleteKey("NeverWritten"); // harmless

    prefs.setInt("WeaponID12", 1);
    prefs.deleteAll();
    EXPECT_FALSE(prefs.hasKey("KillCount"));
    EXPECT_FALSE(prefs.hasKey("WeaponID12"));
    prefs.setInt("CurrentWave", 1);
    EXPECT_EQ(prefs.getInt("CurrentWave"), 1) << "the store works after being erased";
    prefs.flush();
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(PreferencesTest, KeysAndValuesAreStoredLiterally) {
    // Covers both ends of the integer range, quotes and SQL fragments, pattern characters, the
    // empty key and non-Latin text. Each key must come back as exactly the text it was written
    // with.
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"Min", std::numeric_limits<int32_t>::min()},
        {"Max", std::numeric_limits<int32_t>::max()},
        {"Zero", 0},
        {"it's", 1},
        {"\"double quoted\"", 2},
        {"a; DROP TABLE prefs; --", 3},
        {"' OR '1'='1", 4},
        {"x'); DELETE FROM prefs; --", 5},
        {"%_*?", 6},
        {"", 7},
        {"ключ 键 キー", 8},
    };
    {
        // The store closes at the end of this block, so the checks below read from the file and
        // not from memory.
        Preferences prefs(file);
        for (const auto& [key, value] : cases) prefs.setInt(key, value);
    }
    Preferences reopened(file);
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE("key: " + key);
        EXPECT_TRUE(reopened.hasKey(key));
        // 99 is none of the stored values, so a lost key cannot pass by way of its default.
        EXPECT_EQ(reopened.getInt(key, 99), value);
    }
    // Neither pattern characters nor quotes match other keys.
    EXPECT_FALSE(reopened.hasKey("it"));
    EXPECT_FALSE(reopened.hasKey("%"));
    EXPECT_FALSE(reopened.hasKey("' OR '1'='2"));
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(PreferencesTest, ReopeningSeesCommittedWritesAndDeletions) {
    {
        Preferences prefs(file);
        prefs.setInt("Old", 1);
        prefs.deleteAll();
        prefs.setInt("PlayerMoney", 500);
        prefs.setInt("CurrentWave", 4);
        prefs.setInt("Gone", 9);
        prefs.deleteKey("Gone");
    }
    Preferences prefs(file);
    EXPECT_FALSE(prefs.hasKey("Old"));
    EXPECT_FALSE(prefs.hasKey("Gone"));
    EXPECT_EQ(prefs.getInt("PlayerMoney"), 500);
    EXPECT_EQ(prefs.getInt("CurrentWave"), 4);
}

TEST_F(PreferencesTest, DamagedStoreIsMovedAsideAndReplacedByAnEmptyOne) {
    // A fixed formula instead of random bytes, so each run sees the same damage: it starts 7, 138,
    // 18.
    std::string garbage(8192, '\0');
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131 + 7) % 251);

    struct Case {
        const char* name;
        std::function<void()> damage;
        bool keepsBytes; ///< the moved file must hold the original bytes
    };
    const std::vector<Case> cases = {
        {"garbage bytes with a journal", [&] {
             writeBytes(file, garbage);
             writeBytes(fs::path(file.string() + "-wal"), "junk journal");
         }, true},
        {"short text file", [&] { writeBytes(file, "this is not a database\n"); }, true},
        {"truncated to 0 bytes", [&] { writeBytes(file, ""); }, true},
        {"truncated to 0 bytes, journal left", [&] {
             // The database is empty but its journal is not, so the leftover must not get in the
             // way of the fresh store.
             writeBytes(file, "");
             writeBytes(fs::path(file.string() + "-wal"), "junk journal");
         }, true},
        {"folder in its place", [&] { fs::create_directories(file / "inner"); }, false},
        {"another program's database",
         [&] { runSql(file, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);"); },
         false},
        {"table of the right name but wrong columns",
         [&] { runSql(file, "CREATE TABLE prefs(k TEXT, v TEXT); PRAGMA user_version = 1;"); }, false},
        {"valid header, overwritten pages", [&] {
             {
                 // The inner block closes the store before its bytes are read. 2000 long keys make
                 // the file large enough to have several pages to damage.
                 Preferences good(file);
                 for (int i = 0; i < 2000; ++i) good.setInt("Key" + std::to_string(i) + std::string(24, 'k'), i);
                 good.flush();
             }
             std::string bytes = readBytes(file);
             ASSERT_GT(bytes.size(), 4096u * 3);
             // The first 4096 bytes stay, so the header still looks valid. The file was longer
             // than 12288 bytes, so all 8192 garbage bytes are used and the result is exactly
             // 12288 bytes long.
             bytes.replace(4096, bytes.size() - 4096, garbage.substr(0, bytes.size() - 4096));
             // A leftover journal could let SQLite bring back good pages over the damage.
             fs::remove(fs::path(file.string() + "-wal"));
             fs::remove(fs::path(file.string() + "-shm"));
             writeBytes(file, bytes);
         }, false},
        // Pages that read well one by one, with a key edited out of its order: a write to such a
        // store is not found again.
        {"keys out of order", [&] {
             {
                 Preferences good(file);
                 for (const char* key : {"Alpha", "Mango", "Zebra"}) good.setInt(key, 1);
                 good.flush();
             }
             fs::remove(fs::path(file.string() + "-wal"));
             fs::remove(fs::path(file.string() + "-shm"));
             std::string bytes = readBytes(file);
             const size_t at = bytes.find("Mango");
             ASSERT_NE(at, std::string::npos);
             // Both words have five bytes, so no length in the file changes. The order becomes
             // Alpha, Zzzzz, Zebra, which is wrong because "Zz" sorts after "Ze".
             bytes.replace(at, 5, "Zzzzz");
             writeBytes(file, bytes);
         }, true},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the files and aside copies of the previous case, so the count of one below is
        // for this case only.
        fs::remove_all(file.parent_path());
        log.clear();
        c.damage();
        // Taken after the damage: the aside copy must hold the damaged bytes, not those of an
        // earlier good store.
        const std::string before = c.keepsBytes ? readBytes(file) : std::string();

        {
            Preferences prefs(file);
            EXPECT_TRUE(prefs.persistent());
            EXPECT_TRUE(log.containsError(file.string())) << "the error names the file";
            EXPECT_FALSE(prefs.hasKey("Key1"));
            prefs.setInt("PlayerMoney", 123);
            EXPECT_EQ(prefs.getInt("PlayerMoney"), 123);
        }

        std::vector<fs::path> aside = asideFiles();
        // Journal files carry the same prefix as the database they belong to, so they are told
        // apart by their endings.
        const auto isMain = [](const fs::path& p) {
            const std::string n = p.filename().string();
            return n.find("-wal") == std::string::npos && n.find("-shm") == std::string::npos;
        };
        // Stops the test on any other count, which also guarantees that find_if below has
        // something to find.
        ASSERT_EQ(std::count_if(aside.begin(), aside.end(), isMain), 1) << "one damaged copy kept";
        const fs::path kept = *std::find_if(aside.begin(), aside.end(), isMain);
        if (c.keepsBytes) {
            EXPECT_EQ(readBytes(kept), before);
        }
        if (std::string(c.name) == "garbage bytes with a journal") {
            EXPECT_EQ(readBytes(kept.string() + "-wal"), "junk journal") << "the journal goes with it";
        }

        log.clear();
        // Opened after the first store closed. An empty log shows that the damage is reported once
        // and the replacement passes the same checks.
        Preferences again(file);
        EXPECT_EQ(again.getInt("PlayerMoney"), 123) << "the fresh store is a working store";
        EXPECT_TRUE(log.errors().empty());
    }
}

TEST_F(PreferencesTest, FallsBackToMemoryWhenNoFileCanBeMade) {
    // An ordinary file stands where a parent folder is needed, so no folder can be made below it.
    writeBytes(dir / "blocker", "a file where a folder should be");
    Preferences prefs(dir / "blocker" / "save" / "prefs.db");
    EXPECT_FALSE(prefs.persistent());
    EXPECT_TRUE(log.containsError("blocker"));
    prefs.setInt("PlayerMoney", 42);
    EXPECT_EQ(prefs.getInt("PlayerMoney"), 42);
    // Flushing and erasing must also work with no file behind the store.
    prefs.flush();
    prefs.deleteAll();
    EXPECT_FALSE(prefs.hasKey("PlayerMoney"));
}

// A child process writes keys and acknowledges each write through a pipe after it returned; it
// dies without closing the store (plain _exit after the last write, or SIGKILL part-way through).
// Every acknowledged write must be there when the store is opened again.
TEST_F(PreferencesTest, KilledWriterLosesNoCommittedWrite) {
    constexpr int kWrites = 300;
    struct Case {
        const char* name;
        int killAfterAcks; ///< kWrites: the child ends itself with _exit
    };
    // The first child finishes all 300 writes and ends itself; the second is killed once 100
    // acknowledgements have arrived, while it may still be writing.
    for (const Case c : {Case{"_exit without closing", kWrites}, Case{"SIGKILL mid-way", kWrites / 3}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file.parent_path());

        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            zf::Log::setConsoleEnabled(false);
            auto* prefs = new Preferences(file); // never destroyed: the process just dies
            for (int i = 0; i < kWrites; ++i) {
                // Runs from -1000 for key 0 to 1093 for key 299. No value equals -1, because 999
                // is not a multiple of 7, so -1 can stand for "missing" in the checks below.
                prefs->setInt("Key" + std::to_string(i), i * 7 - 1000);
                prefs->setInt("Counter", i);
                const char ack = 1;
                // Sent after both writes returned, so a byte in the pipe means that this key and
                // this counter value were accepted. A failed send ends the child with code 3.
                if (write(fds[1], &ack, 1) != 1) _exit(3);
            }
            // _exit runs no destructors and no exit handlers, so the store is left open and the
            // test framework does not finish a second time in the child.
            if (c.killAfterAcks == kWrites) _exit(0);
            for (;;) pause(); // wait for the parent's SIGKILL
        }

        // The parent must drop its own write end, or read() would wait forever instead of
        // reporting the end once the child is gone.
        close(fds[1]);
        int acked = 0;
        char buf[64];
        while (acked < c.killAfterAcks) {
            const ssize_t n = read(fds[0], buf, 1);
            // The child ended early or the read failed; the checks on status and count below
            // decide.
            if (n <= 0) break;
            acked += static_cast<int>(n);
        }
        if (c.killAfterAcks < kWrites) kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The child may have gone on between the 100th acknowledgement and the signal. Bytes it
        // sent stay in the pipe after its death, so they are counted here to know each write that
        // was confirmed.
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) acked += static_cast<int>(n);
        close(fds[0]);
        if (c.killAfterAcks == kWrites) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            ASSERT_EQ(acked, kWrites);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status));
            ASSERT_GE(acked, c.killAfterAcks);
        }

        log.clear();
        Preferences prefs(file);
        EXPECT_TRUE(log.errors().empty()) << "a killed writer leaves a healthy store";
        for (int i = 0; i < acked; ++i)
            ASSERT_EQ(prefs.getInt("Key" + std::to_string(i), -1), i * 7 - 1000) << "key " << i;
        // The counter may be one ahead, when the child died after writing it but before sending
        // the byte.
        EXPECT_GE(prefs.getInt("Counter", -1), acked - 1);
        // With 120 acknowledgements, Key0 to Key119 must exist, Key120 may have been written
        // without being confirmed, and Key121 cannot have been started.
        EXPECT_FALSE(prefs.hasKey("Key" + std::to_string(acked + 1))) << "nothing beyond the writer's progress";
    }
}

} // namespace
