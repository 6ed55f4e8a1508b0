// Small files for tests: a private temporary folder that is removed with everything in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScratchFolder {
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Writes a file with the bytes and gives its full name.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::string Write(const std::string& name, const std::string& text) const;
    // Makes a sparse file of the size, with the given bytes written at the given offsets.
    std::string Sparse(const std::string& name, int64_t size,
                       const std::vector<std::pair<int64_t, uint8_t>>& bytes = {}) const;
    std::vector<uint8_t> Read(const std::string& name) const;
    // The full name of a file in the folder, with the system's own separator between them.
    std::string Path(const std::string& name) const;

    std::string path;
};

// n bytes counting up from `start` (wrapping at 256).
std::vector<uint8_t> CountingBytes(size_t n, uint8_t start = 0);

// Two files in the folder, a.bin of n counting bytes and b.bin the same but for byte `at`,
// XORed with `flip`.
struct FilePair {
    std::string a;
    std::string b;
};
FilePair WriteOneByteApart(const ScratchFolder& dir, size_t n, size_t at, uint8_t flip = 1);
// n pseudo-random bytes, the same for the same seed.
std::vector<uint8_t> SeededBytes(size_t n, unsigned seed);
