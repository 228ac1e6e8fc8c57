#pragma once
// An open file descriptor for binary reading or writing, closed exactly once. Every failing call throws
// IOError naming the path and the operation, with the system's kind and message.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tavren::audio::wave {
class BinaryFile {
public:
    /// Opens an existing file for reading.
    [[nodiscard]] static BinaryFile openForReading(const std::string& path);
    /// Creates the file, or empties an existing one, for writing.
    [[nodiscard]] static BinaryFile createForWriting(const std::string& path);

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
    /// Flushes the file's data to the storage device.
    void sync();
    /// Closes the file, reporting a failure of the close itself.
    void close();

private:
    BinaryFile(int fd, std::string path);
    int fd_;
    std::string path_;
};
}  // namespace tavren::audio::wave
