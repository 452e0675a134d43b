/*
 * Writes files under a hidden temporary name and moves them into place when complete, and reads
 * whole files into memory. A TempFile owns its descriptor until release() or commit(), and its
 * temporary file until commit() succeeds; on every other path the destructor removes that file.
 * System failures in creating, reading, writing or committing become FileError with the errno
 * text.
 */
#include "TempFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace render {

namespace {

std::string systemError() { return std::strerror(errno); }

// The mask can only be read by setting it, so the second call puts the old one back. A mask of 022
// gives the finished file mode 0644.
mode_t currentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

}  // namespace

TempFile::TempFile(const std::string& destinationPath) : destination(destinationPath)
{
    const size_t slash = destination.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : destination.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? destination : destination.substr(slash + 1);
    // For "out/mix.wav" this is "out/.mix.wav.partial-XXXXXX". Staying in the destination's folder
    // keeps the rename within one file system, where it replaces the target in one step.
    std::string pattern = folder + "." + name + ".partial-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkstemp writes the chosen name over the X's, hence the writable, NUL-terminated copy.
    fd = mkstemp(buffer.data());
    if (fd < 0) throw FileError("cannot create a file in the folder of " + destination + ": " + systemError());
    temporaryPath = buffer.data();
    // mkstemp creates the file private; the result should look like any
    // other file the user creates.
    fchmod(fd, 0666 & ~currentUmask());
}

TempFile::~TempFile()
{
    if (fd >= 0) close(fd);
    if (!committed) unlink(temporaryPath.c_str());
}

void TempFile::commit()
{
    // Closing can report a write error that came late, so it is checked before the rename. The
    // descriptor is dropped either way, or the destructor would close it twice.
    if (fd >= 0 && close(fd) != 0) {
        fd = -1;
        throw FileError("cannot finish writing " + destination + ": " + systemError());
    }
    fd = -1;
    if (std::rename(temporaryPath.c_str(), destination.c_str()) != 0)
        throw FileError("cannot move the finished file to " + destination + ": " + systemError());
    committed = true;
}

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

std::vector<uint8_t> readFileBytes(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError("cannot read " + path + ": " + systemError());
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    for (;;) {
        const ssize_t n = read(fd, block, sizeof block);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // Taken before close, which may change errno.
            const std::string reason = systemError();
            close(fd);
            throw FileError("cannot read " + path + ": " + reason);
        }
        bytes.insert(bytes.end(), block, block + n);
    }
    close(fd);
    return bytes;
}

void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    TempFile file(path);
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(file.descriptor(), bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError("cannot write " + path + ": " + systemError());
        }
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
        written += static_cast<size_t>(n);
    }
    file.commit();
}

}  // namespace render
