#include "engine/store/Store.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"

namespace tw {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "store.db";
// Caps the WAL file when SQLite restarts it after a complete checkpoint, so one
// burst of writes does not leave a large file behind for the rest of the session.
constexpr const char* kJournalSizeLimit = "4194304";

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";

int Primary(int code) { return code & 0xff; }

bool IsBusy(int code) { return Primary(code) == SQLITE_BUSY || Primary(code) == SQLITE_LOCKED; }
bool IsCorrupt(int code) { return Primary(code) == SQLITE_CORRUPT || Primary(code) == SQLITE_NOTADB; }

// Runs one statement to completion; the text of a first result row goes to `firstRow`.
int ExecOne(sqlite3* db, const char* sql, std::string* firstRow = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first && firstRow) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            *firstRow = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Binds a key as text of its exact length (an empty view may carry a null
// pointer, which SQLite would bind as NULL).
void BindKey(sqlite3_stmt* stmt, std::string_view key) {
    sqlite3_bind_text(stmt, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

void Finish(sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
    return buf;
}

}  // namespace

Store::~Store() {
    Close();
}

// Opening -------------------------------------------------------------------

bool Store::Open(const std::string& dataDir) {
    Close();
    lastError_.clear();
    const fs::path dir = dataDir.empty() ? fs::path(".") : fs::path(dataDir);
    path_ = (dir / kFileName).string();

    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        Fail(fmt::format("Store: cannot create the data directory '{}': {}. Progress is kept in memory for "
                         "this session and will not be saved; start the game with --data naming a writable "
                         "directory.",
                         dir.string(), ec.message()));
        OpenInMemoryKeepingError();
        return false;
    }

    std::string reason;
    OpenResult result = OpenFile(path_, reason);
    if (result == OpenResult::Corrupt) {
        // Never delete or overwrite a damaged file: keep it aside for inspection
        // or a manual restore, and start a fresh store in its place.
        std::string movedTo, moveReason;
        if (!MoveCorruptAside(movedTo, moveReason)) {
            Fail(fmt::format("Store: '{}' is damaged ({}) and could not be moved aside ({}). Progress is kept "
                             "in memory for this session and will not be saved; move the file away by hand.",
                             path_, reason, moveReason));
            OpenInMemoryKeepingError();
            return false;
        }
        Fail(fmt::format("Store: '{}' is damaged ({}); it was kept as '{}' and a fresh store was started. "
                         "Saved progress starts over; the old file can be inspected or restored by hand.",
                         path_, reason, movedTo));
        result = OpenFile(path_, reason);
    }

    switch (result) {
        case OpenResult::Ok:
            persistent_ = true;
            StartCheckpointer();
            return true;
        case OpenResult::Locked:
            Fail(fmt::format("Store: '{}' is locked by another process ({}). Close the other copy of the game "
                             "or the tool that holds the file, then restart; until then progress is kept in "
                             "memory and will not be saved.",
                             path_, reason));
            break;
        case OpenResult::Corrupt:
        case OpenResult::Failed:
            Fail(fmt::format("Store: cannot open '{}': {}. Progress is kept in memory for this session and "
                             "will not be saved; check the file's permissions and the free disk space.",
                             path_, reason));
            break;
    }
    OpenInMemoryKeepingError();
    return false;
}

void Store::OpenInMemory() {
    Close();
    lastError_.clear();
    OpenInMemoryKeepingError();
}

void Store::OpenInMemoryKeepingError() {
    Close();
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        Fail("Store: cannot create an in-memory store (out of memory); every read returns its default.");
        return;
    }
    sqlite3_extended_result_codes(db_, 1);
    std::string reason;
    if (ExecOne(db_, kCreateTable) != SQLITE_OK || !PrepareStatements(reason)) {
        Fail(fmt::format("Store: cannot set up an in-memory store: {}", sqlite3_errmsg(db_)));
        FinalizeAll();
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

Store::OpenResult Store::OpenFile(const std::string& path, std::string& reason) {
    auto fail = [&](int rc, OpenResult kind) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        if (reason.empty() || reason == "not an error") reason = sqlite3_errstr(rc);
        FinalizeAll();
        sqlite3_close(db_);
        db_ = nullptr;
        return kind;
    };
    auto classify = [](int rc) {
        if (IsBusy(rc)) return OpenResult::Locked;
        if (IsCorrupt(rc)) return OpenResult::Corrupt;
        return OpenResult::Failed;
    };

    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, classify(rc));
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // A file the process may not write is opened read-only without an error,
    // and an empty transaction succeeds on it: only the first real write would
    // fail, and every one after it. Refuse it here, as an unwritable folder is.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        OpenResult kind = fail(SQLITE_READONLY, OpenResult::Failed);
        reason = "the file is read-only";
        return kind;
    }

    // Integrity first, before anything writes to the file (switching to WAL
    // rewrites the header): a damaged file is kept exactly as it was found.
    std::string check;
    rc = ExecOne(db_, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) return fail(rc, classify(rc));
    if (check != "ok") {
        int code = SQLITE_CORRUPT;
        OpenResult kind = fail(code, OpenResult::Corrupt);
        reason = "integrity check: " + check;
        return kind;
    }

    std::string mode;
    rc = ExecOne(db_, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return fail(rc, classify(rc));
    if (mode != "wal")
        Log::Warning(fmt::format("Store: '{}' could not switch to WAL mode (journal mode '{}'); writes will be "
                                 "slower.",
                                 path, mode));
    const std::string pragmas =
        std::string("PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=") + kJournalSizeLimit;
    rc = sqlite3_exec(db_, pragmas.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, classify(rc));
    // Replaces SQLite's automatic checkpoint (which runs inline on a commit):
    // the hook only records the WAL size, and NoteWrite decides.
    sqlite3_wal_hook(db_, &Store::OnWalCommit, this);

    rc = ExecOne(db_, kCreateTable);
    if (rc != SQLITE_OK) return fail(rc, classify(rc));
    // Probe for the write lock now, so that a file another process keeps busy
    // is reported at start-up rather than as a lost write later.
    rc = sqlite3_exec(db_, "BEGIN IMMEDIATE; COMMIT;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        OpenResult kind = classify(rc);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(rc, kind);
    }
    if (!PrepareStatements(reason)) {
        // A database, but not one of ours (a table of the same name with other columns).
        FinalizeAll();
        sqlite3_close(db_);
        db_ = nullptr;
        reason = "not a store of this game: " + reason;
        return OpenResult::Corrupt;
    }
    return OpenResult::Ok;
}

bool Store::PrepareStatements(std::string& reason) {
    struct Def {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    const Def defs[] = {
        {&get_, "SELECT value FROM kv WHERE key = ?1"},
        {&set_, "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&delete_, "DELETE FROM kv WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM kv"},
        {&all_, "SELECT key, value FROM kv ORDER BY key"},
    };
    for (const Def& d : defs) {
        if (sqlite3_prepare_v3(db_, d.sql, -1, SQLITE_PREPARE_PERSISTENT, d.stmt, nullptr) != SQLITE_OK) {
            reason = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

void Store::FinalizeAll() {
    for (sqlite3_stmt** s : {&get_, &set_, &delete_, &deleteAll_, &all_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

bool Store::MoveCorruptAside(std::string& movedTo, std::string& reason) {
    // A unique name: two faults in the same second never overwrite each other.
    const std::string base = path_ + ".corrupt-" + UtcStamp();
    std::string target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
        target = base + "-" + std::to_string(n);

    fs::rename(path_, target, ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    movedTo = target;
    // The damaged file's journals go with it: left in place, SQLite would play
    // them into the fresh file. The shared-memory index can be rebuilt, so a
    // failure to move it only costs its removal.
    for (const char* suffix : {"-wal", "-journal"}) {
        const std::string from = path_ + suffix;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, target + suffix, ec);
        if (ec) {
            reason = fmt::format("'{}' could not be moved: {}", from, ec.message());
            return false;
        }
    }
    const std::string shm = path_ + "-shm";
    if (fs::exists(shm, ec)) {
        fs::rename(shm, target + "-shm", ec);
        if (ec) fs::remove(shm, ec);
    }
    return true;
}

void Store::Close() {
    StopCheckpointer();
    FinalizeAll();
    if (db_) {
        // When another process still has the file open, closing does not
        // checkpoint by itself; a passive one moves our writes into the file.
        if (persistent_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        int rc = sqlite3_close(db_);
        if (rc != SQLITE_OK)
            Log::Error(fmt::format("Store: closing '{}' failed: {}", path_, sqlite3_errstr(rc)));
    }
    db_ = nullptr;
    persistent_ = false;
    reported_.clear();
    clampedKeys_.clear();
    walFrames_ = 0;
    framesAtRequest_ = 0;
    checkpointFault_.store(0);
}

// Errors ----------------------------------------------------------------------

const char* Store::Verb(Op op) {
    switch (op) {
        case Op::Read: return "reading";
        case Op::Write: return "writing";
        case Op::Delete: return "deleting";
        case Op::Checkpoint: return "checkpointing";
        case Op::Save: return "saving";
    }
    return "using";
}

void Store::Fail(const std::string& message) {
    lastError_ = message;
    Log::Error(message);
}

void Store::ReportRunTime(Op op, int code, std::string_view key) {
    const int primary = Primary(code);
    for (const auto& r : reported_)
        if (r.first == op && r.second == primary) return;
    reported_.emplace_back(op, primary);

    // The connection's message is the precise one, but only for its own last
    // failure (a background checkpoint fault came from the other connection).
    const char* detail = db_ && op != Op::Checkpoint ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    if (!db_) detail = "the store is not open";
    const std::string where = persistent_ ? fmt::format(" in '{}'", path_) : db_ ? " in memory" : "";
    const std::string what = key.empty() ? std::string() : fmt::format(" '{}'", key);
    std::string hint;
    if (primary == SQLITE_FULL) hint = " Free some disk space.";
    else if (primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_CANTOPEN)
        hint = " Check the permissions of the file and its directory.";
    else if (IsBusy(primary)) hint = " Another process is holding the file; close it.";
    Fail(fmt::format("Store: {}{}{} failed: {}.{} Further failures of this kind are not logged.", Verb(op),
                     what, where, detail, hint));
}

int Store::ClampRead(sqlite3_stmt* stmt, int column, std::string_view key, int defaultValue) {
    constexpr int64_t lo = std::numeric_limits<int>::min();
    constexpr int64_t hi = std::numeric_limits<int>::max();
    const int type = sqlite3_column_type(stmt, column);
    int result = defaultValue;
    std::string problem;
    if (type == SQLITE_INTEGER) {
        const int64_t v = sqlite3_column_int64(stmt, column);
        if (v >= lo && v <= hi) return static_cast<int>(v);
        result = v < lo ? int(lo) : int(hi);
        problem = fmt::format("({}) is outside the 32-bit range; read as {}", v, result);
    } else if (type == SQLITE_FLOAT) {
        const double d = sqlite3_column_double(stmt, column);
        if (std::isnan(d)) {
            problem = fmt::format("is not a number; read as the default {}", defaultValue);
        } else {
            result = d <= double(lo) ? int(lo) : d >= double(hi) ? int(hi) : static_cast<int>(d);
            problem = fmt::format("({}) is not an integer; read as {}", d, result);
        }
    } else {
        problem = fmt::format("is not an integer ({}); read as the default {}",
                              type == SQLITE_NULL ? "null" : type == SQLITE_TEXT ? "text" : "blob", defaultValue);
    }
    if (std::find(clampedKeys_.begin(), clampedKeys_.end(), key) == clampedKeys_.end()) {
        clampedKeys_.emplace_back(key);
        Log::Warning(fmt::format("Store: the value stored under '{}' {}.", key, problem));
    }
    return result;
}

// Reads and writes ---------------------------------------------------------

int Store::GetInt(std::string_view key, int defaultValue) {
    TW_ASSERT(db_, "The store was used before it was opened (Open or OpenInMemory at start-up)");
    if (!get_) return defaultValue;
    BindKey(get_, key);
    int result = defaultValue;
    const int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) result = ClampRead(get_, 0, key, defaultValue);
    else if (rc != SQLITE_DONE) ReportRunTime(Op::Read, rc, key);
    Finish(get_);
    return result;
}

bool Store::HasKey(std::string_view key) {
    TW_ASSERT(db_, "The store was used before it was opened (Open or OpenInMemory at start-up)");
    if (!get_) return false;
    BindKey(get_, key);
    const int rc = sqlite3_step(get_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ReportRunTime(Op::Read, rc, key);
    Finish(get_);
    return rc == SQLITE_ROW;
}

void Store::SetInt(std::string_view key, int value) {
    TW_ASSERT(db_, "The store was used before it was opened (Open or OpenInMemory at start-up)");
    if (!set_) {
        ReportRunTime(Op::Write, SQLITE_MISUSE, key);
        return;
    }
    BindKey(set_, key);
    sqlite3_bind_int(set_, 2, value);
    const int rc = sqlite3_step(set_);
    if (rc != SQLITE_DONE) ReportRunTime(Op::Write, rc, key);
    Finish(set_);
    if (rc == SQLITE_DONE) NoteWrite();
}

void Store::DeleteKey(std::string_view key) {
    TW_ASSERT(db_, "The store was used before it was opened (Open or OpenInMemory at start-up)");
    if (!delete_) {
        ReportRunTime(Op::Delete, SQLITE_MISUSE, key);
        return;
    }
    BindKey(delete_, key);
    const int rc = sqlite3_step(delete_);
    if (rc != SQLITE_DONE) ReportRunTime(Op::Delete, rc, key);
    Finish(delete_);
    if (rc == SQLITE_DONE) NoteWrite();
}

void Store::DeleteAll() {
    TW_ASSERT(db_, "The store was used before it was opened (Open or OpenInMemory at start-up)");
    if (!deleteAll_) {
        ReportRunTime(Op::Delete, SQLITE_MISUSE, {});
        return;
    }
    const int rc = sqlite3_step(deleteAll_);
    if (rc != SQLITE_DONE) ReportRunTime(Op::Delete, rc, {});
    sqlite3_reset(deleteAll_);
    if (rc == SQLITE_DONE) NoteWrite();
}

std::vector<std::pair<std::string, int>> Store::All() {
    std::vector<std::pair<std::string, int>> out;
    if (!all_) return out;
    int rc;
    while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(all_, 0));
        std::string key(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(all_, 0)));
        const int value = ClampRead(all_, 1, key, 0);
        out.emplace_back(std::move(key), value);
    }
    if (rc != SQLITE_DONE) ReportRunTime(Op::Read, rc, {});
    sqlite3_reset(all_);
    return out;
}

bool Store::Save() {
    if (!db_) {
        ReportRunTime(Op::Save, SQLITE_MISUSE, {});
        return false;
    }
    // Nothing can be made durable in memory; Open already said why.
    if (!persistent_) return false;
    std::lock_guard<std::mutex> lock(checkpointMutex_);
    // FULL waits (up to the busy timeout) for other readers, copies every frame
    // into the database and syncs both files: afterwards a power loss keeps it all.
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        ReportRunTime(Op::Save, rc, {});
        return false;
    }
    return true;
}

// Background checkpoints --------------------------------------------------

int Store::OnWalCommit(void* self, sqlite3* /*db*/, const char* /*dbName*/, int frames) {
    static_cast<Store*>(self)->walFrames_ = frames;
    return SQLITE_OK;
}

void Store::NoteWrite() {
    ++changes_;
    if (!persistent_) return;
    if (const int fault = checkpointFault_.exchange(0, std::memory_order_relaxed))
        ReportRunTime(Op::Checkpoint, fault, {});
    if (walFrames_ < framesAtRequest_) framesAtRequest_ = 0;  // the WAL was restarted
    if (walFrames_ >= kWalFrameLimit || !checkpointer_.joinable()) {
        if (walFrames_ - framesAtRequest_ >= kCheckpointFrames) CheckpointInline();
        return;
    }
    if (walFrames_ - framesAtRequest_ < kCheckpointFrames) return;
    framesAtRequest_ = walFrames_;
    {
        std::lock_guard<std::mutex> lock(wakeMutex_);
        checkpointRequested_ = true;
    }
    wake_.notify_one();
}

void Store::CheckpointInline() {
    // Waits for a background checkpoint in progress; with no write running, this
    // one catches up, and the next write restarts the WAL.
    std::lock_guard<std::mutex> lock(checkpointMutex_);
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && !IsBusy(rc)) ReportRunTime(Op::Checkpoint, rc, {});
    framesAtRequest_ = walFrames_;
}

void Store::StartCheckpointer() {
    int rc = sqlite3_open_v2(path_.c_str(), &checkpointDb_, SQLITE_OPEN_READWRITE, nullptr);
    // A connection checkpoints only once it has read the file and found it in WAL mode.
    if (rc == SQLITE_OK) rc = ExecOne(checkpointDb_, "SELECT count(*) FROM sqlite_schema");
    if (rc == SQLITE_OK) {
        stopCheckpointer_ = false;
        checkpointRequested_ = false;
        try {
            checkpointer_ = std::thread([this] { CheckpointerLoop(); });
            return;
        } catch (const std::system_error&) {
        }
    }
    sqlite3_close(checkpointDb_);
    checkpointDb_ = nullptr;
}

void Store::StopCheckpointer() {
    if (checkpointer_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(wakeMutex_);
            stopCheckpointer_ = true;
        }
        wake_.notify_one();
        checkpointer_.join();
    }
    if (checkpointDb_) {
        sqlite3_close(checkpointDb_);
        checkpointDb_ = nullptr;
    }
}

void Store::CheckpointerLoop() {
    // Runs on its own thread with its own connection; it never logs (the log is
    // main-thread only): faults are handed to the next write through checkpointFault_.
    std::unique_lock<std::mutex> lock(wakeMutex_);
    for (;;) {
        wake_.wait(lock, [this] { return checkpointRequested_ || stopCheckpointer_; });
        if (stopCheckpointer_) return;
        checkpointRequested_ = false;
        lock.unlock();
        {
            std::lock_guard<std::mutex> busy(checkpointMutex_);
            const int rc = sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                                     nullptr);
            // Busy: another process is checkpointing; the next request retries.
            if (rc != SQLITE_OK && !IsBusy(rc)) checkpointFault_.store(rc, std::memory_order_relaxed);
        }
        lock.lock();
    }
}

}  // namespace tw
