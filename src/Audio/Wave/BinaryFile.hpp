#pragma once
// An open file descriptor for binary reading or writing, closed exactly once. Every failing call throws
// IOError naming the path and the operation, with the system's kind and message.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "Audio/IOError.hpp"

namespace tavren::audio::wave {
/// The failure of `operation` on `path` that stands for something other than a regular file: "inappropriate type
/// (not a regular file)".
[[nodiscard]] IOError notARegularFile(const std::string& path, const std::string& operation);

/// Opens `path` with `flags` (O_RDONLY or O_WRONLY, with O_CREAT creating it with `mode`), never waiting on what is
/// there, and keeps it only when it is a regular file: a named pipe or a device at the path would hold an ordinary
/// open for ever, or swallow what is written. The descriptor is returned in blocking mode, closed on exec. Throws
/// IOError naming `operation`: the system's failure, or notARegularFile (also when the open itself failed because of
/// what stands at the path, such as a pipe without a reader).
[[nodiscard]] int openRegularFile(const std::string& path, int flags, mode_t mode, const std::string& operation);

/// Starts the disk writes of a file filled from its start onward while it is still being filled, a window of
/// writeback window bytes at a time, so that the flush at the end waits for the last window instead of the whole
/// file. Only a head start: the flush still makes the file durable, and it still reports any failure of these writes.
class WritebackStarter {
public:
    /// Bytes started at once: large enough for few calls, small enough that the writer never waits long for the disk.
    static constexpr std::uint64_t window = std::uint64_t{32} << 20;
    explicit WritebackStarter(int fd) : fd_(fd) {}
    /// The file holds its bytes up to `end`: starts writing every whole window below it not yet started.
    void filledTo(std::uint64_t end);
    /// The file is being filled anew from its start.
    void restart() { started_ = 0; }

private:
    int fd_;
    std::uint64_t started_ = 0;
};

class BinaryFile {
public:
    /// Opens an existing file for reading.
    [[nodiscard]] static BinaryFile openForReading(const std::string& path);
    /// Creates the file, or empties an existing one, for writing; refuses anything but a regular file (openRegularFile).
    [[nodiscard]] static BinaryFile createForWriting(const std::string& path);
    /// Opens the file for writing over its bytes in place, creating it if missing; nothing is freed or emptied.
    /// Refuses anything but a regular file (openRegularFile).
    [[nodiscard]] static BinaryFile openForOverwriting(const std::string& path);

    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&&) = delete;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    /// Closes the file if close() was not called; a failure here is not reported (the work already failed).
    ~BinaryFile();

    [[nodiscard]] const std::string& pathOf() const { return path_; }
    /// Size of the file in bytes.
    [[nodiscard]] std::uint64_t size() const;
    /// Moves the read/write position to `offset` bytes from the start.
    void seek(std::uint64_t offset);
    /// Reads up to `count` bytes at the current position, fewer only at the end of the file; returns how many.
    [[nodiscard]] std::size_t readFully(void* destination, std::size_t count);
    /// Reads up to `count` bytes at `offset` without moving the position; fewer only at the end of the file. Several
    /// threads may read at once.
    [[nodiscard]] std::size_t readAt(std::uint64_t offset, void* destination, std::size_t count);
    /// Writes all `count` bytes at the current position.
    void writeAll(const void* source, std::size_t count);
    /// Writes all `count` bytes at `offset` without moving the position.
    void writeAt(std::uint64_t offset, const void* source, std::size_t count);
    /// Writes all `count` bytes at `offset` without moving the position and flushes them to the storage device with
    /// the metadata needed to read them back before returning. Where the system can, only these bytes are flushed.
    void writeThroughAt(std::uint64_t offset, const void* source, std::size_t count);
    /// Starts the disk writes of the bytes before `end` of a file written from its start onward (see
    /// WritebackStarter); the flush still makes them durable.
    void startWritebackBefore(std::uint64_t end) { writeback_.filledTo(end); }
    /// Cuts or extends the file to `length` bytes.
    void truncate(std::uint64_t length);
    /// Flushes the file's data and metadata to the storage device.
    void sync();
    /// Closes the file, reporting a failure of the close itself.
    void close();

private:
    BinaryFile(int fd, std::string path);
    int fd_;
    std::string path_;
    WritebackStarter writeback_;
};
}  // namespace tavren::audio::wave
