/*
 * Reads a whole file into memory, and replaces a file so that readers see either its old or its
 * new content. ReadWholeFile reports a failure in the FileContent it returns instead of throwing.
 * ReplaceAtomically throws FileError: it writes a private temporary file beside the target,
 * flushes it, closes it and renames it over the target, and removes the temporary file on any
 * failure before the rename completes.
 */
#include "util/AtomicFile.h"

#include "util/FileDescriptor.h"
#include "util/SystemErrorText.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlane {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& what, int error)
{
    throw FileError(what + " " + file.string() + ": " + SystemErrorText(error));
}

void WriteAll(int fd, const std::string& data, const std::filesystem::path& file)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const auto n = ::write(fd, data.data() + done, data.size() - done);
        // An interrupted write is retried, and a short write carries on from done.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail(file, "Cannot write", errno);
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

FileContent ReadWholeFile(const std::filesystem::path& file)
{
    FileContent content;
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; such a file is then refused
    // below as not regular.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        // A missing file is not an error: exists is false and error is 0. Any other open failure
        // counts as an existing file with its errno.
        content.exists = errno != ENOENT;
        content.error = content.exists ? errno : 0;
        return content;
    }
    content.exists = true;
    struct stat status
    {};
    if (::fstat(fd.Get(), &status) != 0) {
        content.error = errno;
        return content;
    }
    if (!S_ISREG(status.st_mode)) {
        content.error = S_ISDIR(status.st_mode) ? EISDIR : FileContent::kNotRegularFile;
        return content;
    }
    content.bytes.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    while (true) {
        const auto n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            content.error = errno;
            return content;
        }
        if (n == 0)
            return content;
        content.bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

void ReplaceAtomically(const std::filesystem::path& file, const std::string& content)
{
    // mkstemp replaces the six X with a unique name in the target's directory, so the rename stays
    // within one file system.
    std::string temporary = file.string() + ".XXXXXX";
    FileDescriptor fd(::mkstemp(temporary.data()));
    if (fd.Get() < 0)
        Fail(file, "Cannot write", errno);
    try {
        if (::fchmod(fd.Get(), 0600) != 0)
            Fail(temporary, "Cannot write", errno);
        WriteAll(fd.Get(), content, temporary);
        if (::fsync(fd.Get()) != 0)
            Fail(temporary, "Cannot write", errno);
        // Closed by hand before the rename so that a close failure is reported; Release keeps the
        // descriptor from being closed a second time.
        if (::close(fd.Release()) != 0)
            Fail(temporary, "Cannot write", errno);
        if (::rename(temporary.c_str(), file.c_str()) != 0)
            Fail(file, "Cannot replace", errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // The rename itself reaches the disk with the directory.
    FileDescriptor directory(
        ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() >= 0)
        ::fsync(directory.Get());
}

} // namespace vorlane
