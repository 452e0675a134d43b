// A file written under a temporary name beside its destination and renamed
// into place only on commit, so a failed run leaves nothing half-written.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace render {

struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TempFile {
public:
    explicit TempFile(const std::string& destination);
    ~TempFile();  // removes the temporary file unless committed
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Open for writing; whoever closes it must call release() first.
    int descriptor() const { return fd; }
    void release() { fd = -1; }
    const std::string& path() const { return temporaryPath; }

    void commit();

private:
    std::string destination;
    std::string temporaryPath;
    int fd = -1;
    bool committed = false;
};

// True when both paths name the same existing file (hard links included).
bool sameFile(const std::string& a, const std::string& b);

std::vector<uint8_t> readFileBytes(const std::string& path);
// Through a TempFile, so an existing file is replaced only by a complete one.
void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace render
