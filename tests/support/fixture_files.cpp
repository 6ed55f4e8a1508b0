#include "support/fixture_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zrv-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string ScratchFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string full = Path(name);
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return full;
}

std::string ScratchFolder::Write(const std::string& name, const std::string& text) const {
    return Write(name, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string ScratchFolder::Sparse(const std::string& name, int64_t size,
                                  const std::vector<std::pair<int64_t, uint8_t>>& bytes) const {
    const std::string full = Path(name);
    const int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::ftruncate(fd, size) != 0) throw std::runtime_error("sparse file failed");
    for (const auto& [offset, value] : bytes) {
        if (::pwrite(fd, &value, 1, offset) != 1) throw std::runtime_error("pwrite failed");
    }
    ::close(fd);
    return full;
}

std::vector<uint8_t> ScratchFolder::Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> CountingBytes(size_t n, uint8_t start) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(start + i);
    return bytes;
}

FilePair WriteOneByteApart(const ScratchFolder& dir, size_t n, size_t at, uint8_t flip) {
    const std::vector<uint8_t> upper = CountingBytes(n);
    std::vector<uint8_t> lower = upper;
    lower.at(at) ^= flip;
    return FilePair{dir.Write("a.bin", upper), dir.Write("b.bin", lower)};
}

std::vector<uint8_t> SeededBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    return bytes;
}
