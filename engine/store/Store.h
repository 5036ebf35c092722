#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/scene/EngineSystem.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tw {

/// The persistent key-value store of 32-bit signed integers: saved progress,
/// purchases, choices. One SQLite file, `store.db`, in the data directory.
///
/// Every write goes straight to the database; nothing is cached in front of it.
/// The file runs in WAL mode with synchronous=NORMAL: a write that returned
/// survives a crash of the game (kill -9); `Save` makes everything durable
/// against a power loss as well (checkpoint with a full sync).
///
/// WAL checkpoints cost milliseconds (they sync the disk), so they do not run
/// inline on a write: SQLite's automatic checkpoint is off, and a background
/// thread with a connection of its own runs a passive checkpoint each time
/// kCheckpointFrames more pages are in the WAL, without blocking the writer.
/// SQLite restarts the WAL at the first write after a checkpoint that caught up.
/// A writer that never pauses long enough for one to catch up (thousands of
/// writes in a tight loop) meets a hard limit instead: at kWalFrameLimit pages
/// the write checkpoints inline, once, so the WAL stays bounded in any session.
/// `Save` and `Close` checkpoint on the caller's thread.
///
/// Faults never crash the game: a locked file (another process holds it), a
/// file that cannot be created or one that may not be written (read-only, or
/// in a read-only folder) leaves the store in memory for the session
/// (IsPersistent false) with an error that says so; a corrupt file is moved
/// aside to `store.db.corrupt-<UTC timestamp>` and a fresh store is started;
/// run-time read and write errors are logged once per kind.
///
/// An engine's store is one of its systems (a service): game code reaches it
/// as `GetEngine().Get<Store>()`, and the application opens it at start-up.
/// Reading or writing before it was opened is a programming error (asserted
/// in debug builds); a store that cannot be persistent still opens, in memory.
///
/// Main thread only (the checkpoint thread is internal and touches only its
/// own connection).
class Store final : public EngineSystem {
public:
    /// WAL growth, in pages, that requests a background checkpoint (a write appends about one page).
    static constexpr int kCheckpointFrames = 256;
    /// WAL size, in pages (about 4 KiB each), at which a write checkpoints inline.
    static constexpr int kWalFrameLimit = 2048;
    /// How long an operation waits for another process's lock before it gives up.
    static constexpr int kBusyTimeoutMs = 200;

    Store() = default;
    ~Store() override;

    /// Opens (creating when missing) `dataDir/store.db`, creating `dataDir` too.
    /// Returns true when the store is persistent. On false the store is open in
    /// memory for this session and the reason was logged (and is in LastError()).
    bool Open(const std::string& dataDir);
    /// Opens an empty store that lives in memory only (tests, tools, fallbacks).
    void OpenInMemory();
    /// Checkpoints and closes. Reads then return their defaults until reopened.
    void Close();
    [[nodiscard]] bool IsOpen() const { return db_ != nullptr; }

    /// The stored value, or `defaultValue` when the key is absent. A stored value
    /// outside the int32 range (a hand-edited file) is clamped, with a warning.
    [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0);
    /// Stores `value` under `key`, replacing what was there; durable against a
    /// crash of the game when it returns.
    void SetInt(std::string_view key, int value);
    [[nodiscard]] bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    /// Removes every key.
    void DeleteAll();
    /// Makes every write so far durable against a power loss (WAL checkpoint
    /// with a full sync). Costs milliseconds: call it at quiet moments (level
    /// selection, going to the background). False when it failed (logged).
    bool Save();
    /// Every key and value, sorted by key (printing, diagnostics).
    [[nodiscard]] std::vector<std::pair<std::string, int>> All();

    /// Counts the changes made through this store (each write, delete or
    /// clearing that succeeded), so that what shows a stored value can tell
    /// cheaply, without a query, when to read it again.
    [[nodiscard]] uint64_t Changes() const { return changes_; }

    /// True when writes go to a file (false when in memory or closed).
    [[nodiscard]] bool IsPersistent() const { return persistent_; }
    /// The last fault reported by Open or an operation; empty when none.
    [[nodiscard]] const std::string& LastError() const { return lastError_; }
    /// Path of the store file; empty when the store is in memory or closed.
    [[nodiscard]] std::string FilePath() const { return persistent_ ? path_ : std::string(); }

private:
    enum class OpenResult { Ok, Locked, Corrupt, Failed };
    enum class Op { Read, Write, Delete, Checkpoint, Save };

    OpenResult OpenFile(const std::string& path, std::string& reason);
    void OpenInMemoryKeepingError();
    static const char* Verb(Op op);
    bool PrepareStatements(std::string& reason);
    void FinalizeAll();
    bool MoveCorruptAside(std::string& movedTo, std::string& reason);
    void Fail(const std::string& message);
    // Logs a run-time fault the first time this operation fails with this code.
    void ReportRunTime(Op op, int code, std::string_view key);
    int ClampRead(sqlite3_stmt* stmt, int column, std::string_view key, int defaultValue);
    void NoteWrite();
    uint64_t changes_ = 0;
    void CheckpointInline();
    static int OnWalCommit(void* self, sqlite3* db, const char* dbName, int frames);

    void StartCheckpointer();
    void StopCheckpointer();
    void CheckpointerLoop();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    bool persistent_ = false;
    std::string path_;
    std::string lastError_;
    std::vector<std::pair<Op, int>> reported_;   // run-time faults already logged
    std::vector<std::string> clampedKeys_;        // keys already warned about
    int walFrames_ = 0;          // pages in the WAL after the last commit
    int framesAtRequest_ = 0;    // walFrames_ when a background checkpoint was last requested

    // Background checkpoints (file stores only).
    sqlite3* checkpointDb_ = nullptr;
    std::thread checkpointer_;
    std::mutex checkpointMutex_;    // held while any checkpoint runs (background or Save)
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool checkpointRequested_ = false;
    bool stopCheckpointer_ = false;
    std::atomic<int> checkpointFault_{0};   // last failing result code of the thread, 0 when none
};

}  // namespace tw
