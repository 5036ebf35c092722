/*
 * Tests the integer key-value store, mostly on a real SQLite file: round trips, durability when
 * the process is killed, a bounded write-ahead log, and files that are damaged, locked or not
 * writable. Faults are produced from outside the store, by forked children, a second SQLite
 * connection, altered bytes or file modes, and judged by what Open() returns, the captured log and
 * the files left behind. A damaged file is set aside and replaced, while a locked or unwritable
 * one stays as it is and the store goes on in memory.
 */
#include "engine/store/Store.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"

namespace tw {
namespace {
namespace fs = std::filesystem;

// Returns the raw bytes; a file that can't be opened gives an empty string.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// One entry of this level has to hold all the parts, which ties a file name and a reason to the
// same message.
bool AnyLineContains(const LogCapture& log, LogLevel level, const std::vector<std::string>& parts) {
    for (const LogEntry& e : log.Entries()) {
        if (e.level != level) continue;
        bool all = true;
        for (const std::string& p : parts) all = all && e.text.find(p) != std::string::npos;
        if (all) return true;
    }
    return false;
}

// Files of the data directory whose names start with `prefix`.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    // directory_iterator gives no fixed order, so callers can rely on the count or on a sole
    // match, not on positions.
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    return out;
}

// A forked child that runs `body` and reports to the parent through a pipe.
struct Child {
    pid_t pid = -1;
    int fd = -1;  // read end

    // Each side closes the pipe end it doesn't use. If the parent kept the write end, its read
    // would block after the child's death instead of returning 0. Leaving through _exit skips the
    // exit handlers inherited from the test program.
    static Child Start(const std::function<void(int writeFd)>& body) {
        int p[2];
        if (pipe(p) != 0) std::abort();
        Child c;
        c.pid = fork();
        if (c.pid == 0) {
            close(p[0]);
            body(p[1]);
            _exit(0);
        }
        close(p[1]);
        c.fd = p[0];
        return c;
    }
    // Can be called again, as the destructor does, because pid and fd are reset. waitpid returns
    // once the child is gone, and its file locks with it. The test on pid keeps a failed fork's -1
    // away from kill(), where it would address every process that may be signalled.
    void Kill() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
        if (fd >= 0) close(fd);
        fd = -1;
    }
    ~Child() { Kill(); }
};

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tw-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "store.db";
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    fs::path file;
};

TEST_F(StoreTest, WritesReadBackAndAbsentKeysReadTheDefault) {
    Store store;
    ASSERT_TRUE(store.Open(dir.string()));
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.FilePath(), file.string());
    EXPECT_TRUE(store.LastError().empty());

    EXPECT_EQ(store.GetInt("Cash"), 0);
    EXPECT_EQ(store.GetInt("Cash", 7), 7);
    // The closing 0 tells a stored zero from an absent key: it must read as 0 although the default
    // passed is 7, and HasKey() must still be true.
    for (int v : {150, -20, INT_MAX, INT_MIN, 0}) {
        store.SetInt("Cash", v);
        EXPECT_EQ(store.GetInt("Cash", 7), v);
    }
    EXPECT_TRUE(store.HasKey("Cash"));
    EXPECT_FALSE(store.HasKey("cash")) << "keys are case-sensitive";
}

TEST_F(StoreTest, HasKeyDeleteKeyAndDeleteAll) {
    Store store;
    ASSERT_TRUE(store.Open(dir.string()));
    store.SetInt("Activity", 3);
    store.SetInt("Cash", 10);
    store.SetInt("UnlockedLevels", 4);

    store.DeleteKey("Activity");
    EXPECT_FALSE(store.HasKey("Activity"));
    EXPECT_EQ(store.GetInt("Activity", -1), -1);
    EXPECT_TRUE(store.HasKey("Cash"));
    store.DeleteKey("NeverStored");  // no effect, no fault

    store.DeleteAll();
    EXPECT_TRUE(store.All().empty());
    EXPECT_FALSE(store.HasKey("Cash"));
}

TEST_F(StoreTest, ValuesPersistAcrossCloseAndReopen) {
    {
        Store store;
        ASSERT_TRUE(store.Open(dir.string()));
        store.SetInt("Cash", 250);
        store.SetInt("Activity", 2);
        store.SetInt("Gone", 1);
        store.DeleteKey("Gone");
        EXPECT_TRUE(store.Save());
    }
    Store store;
    ASSERT_TRUE(store.Open(dir.string()));
    const std::vector<std::pair<std::string, int>> expected{{"Activity", 2}, {"Cash", 250}};
    EXPECT_EQ(store.All(), expected);
}

TEST_F(StoreTest, KeysWithQuotesAndSqlAreStoredLiterally) {
    // The explicit length 10 keeps the bytes after the embedded NUL. The last two checks show that
    // no key was stored cut off at the NUL or at the quote.
    const std::vector<std::string> keys{
        "Robert'); DROP TABLE kv;--", "\"quoted\"", "it's", "%_*?", "Purchased Shirt Red Shirt", "",
        "Schlüssel", std::string("nul\0inside", 10), "x' OR '1'='1",
    };
    {
        Store store;
        ASSERT_TRUE(store.Open(dir.string()));
        for (size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int>(i) + 1);
    }
    Store store;
    ASSERT_TRUE(store.Open(dir.string()));
    EXPECT_EQ(store.All().size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store.GetInt(keys[i]), static_cast<int>(i) + 1) << keys[i];
    EXPECT_EQ(store.GetInt("x"), 0);
    EXPECT_EQ(store.GetInt("nul"), 0);
}

TEST_F(StoreTest, AWriteThatReturnedSurvivesKillOfTheProcess) {
    // A child acknowledges each write after SetInt returned; the parent kills
    // it at a random moment (before, at and well past background checkpoints),
    // then checks that every acknowledged write is in the file. Each round
    // goes on writing into the store the rounds before left.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // A threshold of 10 means acknowledgements 0 to 10 are read before the kill, so at least 11
    // numbered writes are promised. Changing kCheckpointFrames moves the kill points with it.
    std::uniform_int_distribution<int> killAfter(1, 3 * Store::kCheckpointFrames);
    constexpr int kRounds = 5;
    std::vector<int> acknowledged(kRounds, -1);
    for (int round = 0; round < kRounds; ++round) {
        const int threshold = killAfter(random);
        const std::string prefix = "R" + std::to_string(round) + "-";
        Child child = Child::Start([&](int fd) {
            Store store;
            if (!store.Open(dir.string())) _exit(1);
            for (int i = 0; i < 1000000; ++i) {
                store.SetInt(prefix + std::to_string(i), i);
                // A round is worth 1,000,000, more than any i, so Counter grows across rounds:
                // write 700 of round 4 stores 4000700.
                store.SetInt("Counter", round * 1000000 + i);
                if (write(fd, &i, sizeof i) != sizeof i) _exit(1);
            }
            for (;;) pause();
        });
        int lastAck = -1;
        for (int got; lastAck < threshold && read(child.fd, &got, sizeof got) == sizeof got;) lastAck = got;
        kill(child.pid, SIGKILL);
        // Acknowledgements still in the pipe count as promises too. The loop ends because the dead
        // child was the last holder of the write end.
        for (int got; read(child.fd, &got, sizeof got) == sizeof got;) lastAck = got;  // written before it died
        child.Kill();
        ASSERT_GE(lastAck, threshold) << "round " << round;
        acknowledged[round] = lastAck;
    }

    Store store;
    ASSERT_TRUE(store.Open(dir.string()));
    // At least, not equal: the child may have raised Counter once more and been killed before
    // acknowledging it.
    EXPECT_GE(store.GetInt("Counter", -1), (kRounds - 1) * 1000000 + acknowledged.back());
    for (int round = 0; round < kRounds; ++round) {
        int missing = 0;
        for (int i = 0; i <= acknowledged[round]; ++i)
            missing += store.GetInt("R" + std::to_string(round) + "-" + std::to_string(i), -1) != i;
        EXPECT_EQ(missing, 0) << "round " << round << ", killed after " << acknowledged[round] << " writes";
    }
}

TEST_F(StoreTest, TheWalStaysBoundedUnderAWriterThatNeverPauses) {
    Store store;
    ASSERT_TRUE(store.Open(dir.string()));
    const fs::path wal = dir / "store.db-wal";
    uintmax_t largest = 0;
    const int writes = 3 * Store::kWalFrameLimit;
    for (int i = 0; i < writes; ++i) {
        // Fifty keys are overwritten in turn, so the log grows through the number of commits, not
        // through new rows.
        store.SetInt("Key" + std::to_string(i % 50), i);
        // file_size throws for a missing file, so the first sample comes after a write.
        if (i % 64 == 0) largest = std::max(largest, fs::file_size(wal));
    }
    // A WAL frame is a 4 KiB page and a 24-byte header; a commit adds about one.
    const uintmax_t bound = uintmax_t(Store::kWalFrameLimit + Store::kCheckpointFrames) * (4096 + 24);
    EXPECT_LE(largest, bound);
    EXPECT_EQ(store.GetInt("Key" + std::to_string((writes - 1) % 50)), writes - 1);
}

TEST_F(StoreTest, ACorruptFileIsKeptAsideAndAFreshStoreStarts) {
    // A store with enough rows to span several pages, to damage one of them.
    auto damagedPage = [this] {
        {
            Store store;
            EXPECT_TRUE(store.Open(dir.string()));
            for (int i = 0; i < 600; ++i) store.SetInt("Purchased Shirt " + std::to_string(i), 1);
        }
        std::string bytes = ReadBytes(file);
        EXPECT_GT(bytes.size(), 3u * 4096u);
        // Overwrites the start of the second page and leaves the first, with the SQLite header,
        // intact, so the damage has to be found by looking further in. The size check above makes
        // sure these offsets exist.
        for (size_t i = 4096; i < 4096 + 64; ++i) bytes[i] = '\x5a';
        return bytes;
    };
    struct Case {
        const char* name;
        std::function<std::string()> make;
    };
    const Case cases[] = {
        {"not a database", [] { return std::string(5000, 'x'); }},
        {"damaged page", damagedPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Has to follow the folder's re-creation, since damagedPage opens a store there; the bytes
        // it returns then overwrite that store's file.
        const std::string bytes = c.make();
        WriteBytes(file, bytes);

        LogCapture log;
        Store store;
        EXPECT_TRUE(store.Open(dir.string()));
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.GetInt("Purchased Shirt 1"), 0);

        const auto aside = FilesStartingWith(dir, "store.db.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), bytes) << "the damaged file is kept exactly as found";
        EXPECT_TRUE(AnyLineContains(log, LogLevel::Error, {file.string(), aside[0].string()}));
        // Open() succeeded, so its result alone doesn't tell a caller that old data was set aside;
        // LastError() does.
        EXPECT_FALSE(store.LastError().empty());

        // The fresh store works and persists.
        store.SetInt("Cash", 5);
        store.Close();
        ASSERT_TRUE(store.Open(dir.string()));
        EXPECT_EQ(store.GetInt("Cash"), 5);
    }
}

TEST_F(StoreTest, ALockedFileIsReportedAndTheGameGoesOnInMemory) {
    {
        Store store;
        ASSERT_TRUE(store.Open(dir.string()));
        store.SetInt("Cash", 40);
    }
    // Another process holds the file exclusively.
    Child holder = Child::Start([this](int fd) {
        // The store above is closed before the fork, as an SQLite connection must not be carried
        // into a child, and it has created the kv table read here. The child answers 'y' once it
        // holds the lock, so the parent can't open the file too early.
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        int rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT * FROM kv;", nullptr,
                              nullptr, nullptr);
        const char ok = rc == SQLITE_OK ? 'y' : 'n';
        if (write(fd, &ok, 1) != 1) _exit(1);
        for (;;) pause();
    });
    char ok = 0;
    ASSERT_EQ(read(holder.fd, &ok, 1), 1);
    ASSERT_EQ(ok, 'y');

    LogCapture log;
    Store store;
    EXPECT_FALSE(store.Open(dir.string()));
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(store.FilePath().empty());
    EXPECT_TRUE(AnyLineContains(log, LogLevel::Error, {file.string(), "locked"}));
    EXPECT_NE(store.LastError().find("locked"), std::string::npos);
    EXPECT_TRUE(FilesStartingWith(dir, "store.db.corrupt-").empty()) << "a locked file is not a damaged one";
    EXPECT_FALSE(store.Save());

    store.SetInt("Cash", 99);
    EXPECT_EQ(store.GetInt("Cash"), 99);

    holder.Kill();
    // The 99 written in memory is discarded by this Open(), which reads the 40 from the file.
    ASSERT_TRUE(store.Open(dir.string()));
    EXPECT_EQ(store.GetInt("Cash"), 40);
}

// Runs `body` in a child process as a user without privileges when the tests
// run as root (root writes any file whatever its mode); returns what the body
// returned, or -1 when the child could not run it.
int AsUnprivilegedUser(const std::function<int()>& body) {
    // The body's result travels as an exit status, which keeps 8 bits, so it must lie in 0 to 255.
    // A child killed by a signal gives -1.
    pid_t pid = fork();
    if (pid == 0) {
        // Groups go first, because after setuid the process has lost the right to change them. 120
        // lies outside the 0 to 15 the test below can return, so it can't pass for a result.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(120);
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(StoreTest, AStoreThatCannotBeWrittenIsReportedAndTheGameGoesOnInMemory) {
    // What a child could not confirm, one bit each.
    enum : int { kOpened = 1, kPersistent = 2, kNoMessage = 4, kMemoryFails = 8 };
    struct Case {
        const char* name;
        fs::perms dirMode, fileMode;
        const char* reason;  // in the error
    };
    // In the third case the file itself can be written, but SQLite needs to create its log files
    // beside it, which the folder forbids.
    const Case cases[] = {
        {"read-only file in a writable folder", fs::perms::all, fs::perms(0444), "read-only"},
        {"read-only folder and file", fs::perms(0555), fs::perms(0444), "read-only"},
        {"writable file in a read-only folder", fs::perms(0555), fs::perms(0666), "readonly database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            Store store;
            ASSERT_TRUE(store.Open(dir.string()));
            store.SetInt("Cash", 40);
        }
        ASSERT_TRUE(FilesStartingWith(dir, "store.db-").empty()) << "a closed store leaves no journal";
        // With no journal left beside it, the main file holds the whole store, so comparing its
        // bytes is enough.
        const std::string before = ReadBytes(file);
        fs::permissions(file, c.fileMode);
        fs::permissions(dir, c.dirMode);

        const int failed = AsUnprivilegedUser([&] {
            LogCapture log;
            Store store;
            int bits = 0;
            if (store.Open(dir.string())) bits |= kOpened;
            if (store.IsPersistent()) bits |= kPersistent;
            if (!AnyLineContains(log, LogLevel::Error, {file.string(), c.reason}) ||
                store.LastError().find("in memory") == std::string::npos)
                bits |= kNoMessage;
            store.SetInt("Cash", 99);
            if (store.GetInt("Cash") != 99) bits |= kMemoryFails;
            return bits;
        });
        // Gives the folder back its write permission, without which an ordinary user's remove_all
        // fails; the file's own mode doesn't matter for deletion.
        fs::permissions(dir, fs::perms::all);
        EXPECT_EQ(failed, 0);
        EXPECT_EQ(ReadBytes(file), before) << "the file is left exactly as it was";
        EXPECT_TRUE(FilesStartingWith(dir, "store.db.corrupt-").empty()) << "an unwritable file is not a damaged one";
    }
}

TEST_F(StoreTest, ARunTimeWriteFaultIsLoggedOnceAndDoesNotCrash) {
    Store store;
    ASSERT_TRUE(store.Open(dir.string()));
    store.SetInt("Cash", 1);

    // A second connection holds the write lock, so our writes time out.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once, without changing data. In WAL mode it doesn't block
    // readers, so GetInt() still sees the committed 1.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    store.SetInt("Cash", 2);
    store.SetInt("Cash", 3);
    EXPECT_EQ(store.GetInt("Cash"), 1) << "reads still work while another writer holds the lock";
    size_t errors = 0;
    for (const LogEntry& e : log.Entries()) errors += e.level == LogLevel::Error;
    EXPECT_EQ(errors, 1u);
    EXPECT_TRUE(AnyLineContains(log, LogLevel::Error, {"writing 'Cash'", file.string()}));

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The store recovers by itself: once the lock is gone, the next write works without another
    // Open().
    store.SetInt("Cash", 4);
    EXPECT_EQ(store.GetInt("Cash"), 4);
}

TEST_F(StoreTest, OutOfRangeStoredValuesAreClampedWithOneWarningPerKey) {
    { Store store; ASSERT_TRUE(store.Open(dir.string())); }
    // SetInt() takes an int, so values like these have to come in through plain SQL; the store
    // opened and closed above has created the table.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO kv VALUES('Big', 9999999999), ('Small', -9999999999), ('Text', 'abc'),"
                           " ('Real', 12.75)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    LogCapture log;
    Store store;
    ASSERT_TRUE(store.Open(dir.string()));
    // Eight reads of four keys give four warnings. Numbers beyond int are clamped, text reads as
    // the default, and 12.75 loses its fraction.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(store.GetInt("Big"), INT_MAX);
        EXPECT_EQ(store.GetInt("Small"), INT_MIN);
        EXPECT_EQ(store.GetInt("Text", 5), 5);
        EXPECT_EQ(store.GetInt("Real"), 12);
    }
    size_t warnings = 0;
    for (const LogEntry& e : log.Entries()) warnings += e.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 4u);
    EXPECT_TRUE(AnyLineContains(log, LogLevel::Warning, {"'Big'", "9999999999"}));
}

TEST_F(StoreTest, AnUnusableDataDirectoryFallsBackToMemory) {
    WriteBytes(dir / "plain-file", "x");
    LogCapture log;
    Store store;
    // A folder can't be created below a regular file, not even by root, so this fails whatever
    // user runs the tests.
    EXPECT_FALSE(store.Open((dir / "plain-file" / "data").string()));
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(AnyLineContains(log, LogLevel::Error, {"plain-file"}));
    store.SetInt("Cash", 3);
    EXPECT_EQ(store.GetInt("Cash"), 3);
}

TEST_F(StoreTest, UsingAStoreBeforeOpeningItIsAProgrammingError) {
    Store store;
    // With NDEBUG the statement is just executed and no death is expected; otherwise it runs in a
    // child process, which must die with this message.
    EXPECT_DEBUG_DEATH(store.SetInt("Cash", 1), "used before it was opened");
    EXPECT_DEBUG_DEATH((void)store.GetInt("Cash"), "used before it was opened");
}

TEST_F(StoreTest, EachEngineReachesItsOwnStore) {
    Engine a, b;
    // Find() answers null for a system that wasn't added, while Get() treats that as a programming
    // error.
    EXPECT_EQ(a.Find<Store>(), nullptr);
#ifndef NDEBUG  // without the check the call would run on into undefined behaviour
    EXPECT_DEATH((void)a.Get<Store>(), "this engine has no Store");
#endif
    a.AddSystem<Store>().OpenInMemory();
    b.AddSystem<Store>().OpenInMemory();
    a.Get<Store>().SetInt("Cash", 8);
    EXPECT_EQ(a.Get<Store>().GetInt("Cash"), 8);
    EXPECT_FALSE(b.Get<Store>().HasKey("Cash"));
}

}  // namespace
}  // namespace tw
