#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace rivetfall::data::save {

/// Writes the save files of one storage folder on a thread of its own, so that a save never
/// holds up a frame. The main thread hands over finished bytes; the writer puts them on disk
/// and keeps the finished jobs until the main thread takes them with takeFinished().
///
/// A player save (writePlayerSave) goes beside the current save as "save_tmp.dat", is flushed
/// to disk, then "save.dat" becomes "save_bck.dat", "save_tmp.dat" becomes "save.dat" and the
/// folder is flushed once. At every moment the folder therefore holds the last completed save
/// (as "save.dat", or as "save_bck.dat" next to the complete new one in "save_tmp.dat"), and a
/// job is reported done only once both renames are on disk. Any other file (writeFile) is
/// written to NAME.part, flushed and renamed over NAME.
///
/// Jobs for one file not yet begun are merged: only the newest bytes are written, and every
/// merged job is reported with its outcome. The destructor waits for the queued jobs.
class SaveWriter {
public:
    static inline const std::string SAVE_FILE_NAME = "save.dat";
    static inline const std::string BACKUP_FILE_NAME = "save_bck.dat";
    static inline const std::string TMP_FILE_NAME = "save_tmp.dat";
    /// The suffix of a file being written before it is renamed into place.
    static inline const std::string PART_SUFFIX = ".part";

    /// The points of a write after which the process may be cut off (crash tests).
    enum class Step { WrittenTemporary, SyncedTemporary, MovedToBackup, MovedIntoPlace, SyncedFolder };

    struct Finished {
        std::string name;
        bool written = false;
    };

    /// Puts the bytes of a file on disk and flushes them; whether it worked. Tests set one to
    /// fail a write; without one, writeAndSync. Runs on the writer thread.
    using FileWrite = std::function<bool(const std::string& path, const std::string& bytes)>;

    explicit SaveWriter(std::string folder);
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    /// Queues a player save of these bytes.
    void writePlayerSave(std::string bytes);
    /// Queues a whole-file write of NAME in the folder.
    void writeFile(const std::string& name, std::string bytes);

    /// The jobs finished since the last call, in the order they were queued (main thread).
    std::vector<Finished> takeFinished();
    /// Blocks until every queued job is finished.
    void waitIdle();
    /// The microseconds callers have spent in waitIdle so far, over every writer of the process:
    /// how long the main thread has waited for saves to reach the disk (a measuring aid).
    static std::int64_t microsWaited();
    bool idle() const;

    /// Called on the writer thread after each step of a player save; set before the first job.
    void setStepHook(std::function<void(Step)> hook) { _stepHook = std::move(hook); }
    /// Replaces how file bytes are written (tests); set before the first job.
    void setFileWrite(FileWrite write) { _fileWrite = std::move(write); }

    /// Writes the bytes to the file and flushes it; whether it worked. The default FileWrite.
    static bool writeAndSync(const std::string& path, const std::string& bytes);
    /// Flushes the folder's entries (renames, creations) to disk.
    static void syncFolder(const std::string& folder);

private:
    struct Job {
        std::string name;
        std::string bytes;
        int count = 1; ///< queued jobs merged into this one
    };

    void queue(const std::string& name, std::string bytes);
    void run();
    bool perform(const Job& job);
    bool performPlayerSave(const std::string& bytes);
    /// Writes and flushes the new save beside the current one, with its steps.
    bool writeTemporary(const std::string& path, const std::string& bytes) const;
    void step(Step s) const;
    std::string path(const std::string& name) const;

    std::string _folder;
    std::function<void(Step)> _stepHook;
    FileWrite _fileWrite;

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _done;
    std::deque<Job> _jobs;
    std::vector<Finished> _finished;
    bool _busy = false;
    bool _stopping = false;
    std::thread _thread; ///< started with the first job
};

} // namespace rivetfall::data::save
