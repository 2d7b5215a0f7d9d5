/*
 * Queues finished save bytes on the calling thread and puts them on disk from one background
 * thread, started by the first job. A job waits in a deque guarded by the mutex, is written with
 * the mutex released, and leaves its outcome in the finished list until takeFinished() collects
 * it. Player saves take a path through a temporary file and a backup; other names are written
 * beside their target and renamed over it. The hooks are read without the lock, so they must be
 * set before the first job.
 */
#include "rivetfall/data/save/SaveWriter.hpp"

#include <chrono>

#include <atomic>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace rivetfall::data::save {

namespace {

// A single write may take only part of the bytes: if 4096 of 10000 are taken, the next call starts
// at offset 4096 with 5904 left. An interrupted call is retried, and a result of zero counts as
// failure so the loop cannot spin. Empty input succeeds at once.
bool writeAll(int fd, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

bool fileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

SaveWriter::SaveWriter(std::string folder) : _folder(std::move(folder)) {}

SaveWriter::~SaveWriter()
{
    {
        // Set under the lock, or the writer could test its wait condition, miss the notification
        // and sleep through the join.
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    if (_thread.joinable())
        _thread.join();
}

std::string SaveWriter::path(const std::string& name) const
{
    return (std::filesystem::path(_folder) / name).string();
}

bool SaveWriter::writeAndSync(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // The close comes first in the expression so that the descriptor is released even after a
    // failed write.
    return ::close(fd) == 0 && written;
}

bool SaveWriter::writeTemporary(const std::string& path, const std::string& bytes) const
{
    if (_fileWrite) {
        // The replacement does the writing and flushing in one call, so both steps can be reported
        // only afterwards.
        if (!_fileWrite(path, bytes))
            return false;
        step(Step::WrittenTemporary);
        step(Step::SyncedTemporary);
        return true;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool written = writeAll(fd, bytes);
    if (written)
        step(Step::WrittenTemporary);
    written = written && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written)
        return false;
    step(Step::SyncedTemporary);
    return true;
}

void SaveWriter::syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

void SaveWriter::writePlayerSave(std::string bytes)
{
    queue(SAVE_FILE_NAME, std::move(bytes));
}

void SaveWriter::writeFile(const std::string& name, std::string bytes)
{
    queue(name, std::move(bytes));
}

void SaveWriter::queue(const std::string& name, std::string bytes)
{
    {
        std::lock_guard lock(_mutex);
        // The job at the front may already be on its way to disk; any later one of this file
        // has not begun and takes the newer bytes.
        const auto begun = _busy ? _jobs.begin() + 1 : _jobs.begin();
        auto pending = std::find_if(begun, _jobs.end(), [&](const Job& job) { return job.name == name; });
        if (pending != _jobs.end()) {
            pending->bytes = std::move(bytes);
            ++pending->count;
        } else {
            _jobs.push_back({name, std::move(bytes)});
        }
        if (!_thread.joinable())
            _thread = std::thread(&SaveWriter::run, this);
    }
    _wake.notify_one();
}

std::vector<SaveWriter::Finished> SaveWriter::takeFinished()
{
    std::lock_guard lock(_mutex);
    return std::exchange(_finished, {});
}

namespace {
std::atomic<std::int64_t> g_microsWaited{0};
}

void SaveWriter::waitIdle()
{
    const auto began = std::chrono::steady_clock::now();
    {
        std::unique_lock lock(_mutex);
        // A job leaves the deque under the same lock that adds its outcomes, so after this wait
        // takeFinished() already has them.
        _done.wait(lock, [this] { return _jobs.empty(); });
    }
    g_microsWaited += std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began)
                          .count();
}

std::int64_t SaveWriter::microsWaited()
{
    return g_microsWaited.load();
}

bool SaveWriter::idle() const
{
    std::lock_guard lock(_mutex);
    return _jobs.empty();
}

void SaveWriter::run()
{
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
        if (_jobs.empty())
            return; // stopping, and every queued job is done
        _busy = true;
        // A copy, because perform runs unlocked while queue() may append to the deque.
        const Job job = _jobs.front();
        lock.unlock();
        const bool written = perform(job);
        lock.lock();
        // The front may have taken newer bytes while it ran only if it had not begun; it had,
        // so the job written is the one at the front.
        _jobs.pop_front();
        _busy = false;
        // One entry for each merged request, so a count of 2 reports the same outcome twice.
        for (int i = 0; i < job.count; ++i)
            _finished.push_back({job.name, written});
        _done.notify_all();
    }
}

bool SaveWriter::perform(const Job& job)
{
    if (job.name == SAVE_FILE_NAME)
        return performPlayerSave(job.bytes);
    const std::string part = path(job.name + PART_SUFFIX);
    const bool written = _fileWrite ? _fileWrite(part, job.bytes) : writeAndSync(part, job.bytes);
    if (!written || std::rename(part.c_str(), path(job.name).c_str()) != 0) {
        std::remove(part.c_str());
        return false;
    }
    syncFolder(_folder);
    return true;
}

bool SaveWriter::performPlayerSave(const std::string& bytes)
{
    const std::string save = path(SAVE_FILE_NAME);
    const std::string backup = path(BACKUP_FILE_NAME);
    const std::string tmp = path(TMP_FILE_NAME);
    // The new bytes must be flushed before any rename, or save.dat could come to name incomplete
    // data after a power cut.
    if (!writeTemporary(tmp, bytes)) {
        // The save and its backup were never touched.
        std::remove(tmp.c_str());
        return false;
    }
    // On a first save there is nothing to back up; otherwise the rename replaces the older backup.
    if (fileExists(save)) {
        if (std::rename(save.c_str(), backup.c_str()) != 0) {
            std::remove(tmp.c_str());
            return false;
        }
        step(Step::MovedToBackup);
    }
    if (std::rename(tmp.c_str(), save.c_str()) != 0) {
        // Put the last completed save back in its place; the temporary file goes.
        if (fileExists(backup) && !fileExists(save))
            std::rename(backup.c_str(), save.c_str());
        std::remove(tmp.c_str());
        syncFolder(_folder);
        return false;
    }
    step(Step::MovedIntoPlace);
    syncFolder(_folder);
    step(Step::SyncedFolder);
    return true;
}

void SaveWriter::step(Step s) const
{
    if (_stepHook)
        _stepHook(s);
}

} // namespace rivetfall::data::save
