#include "support/fixture_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

// A folder of a name nobody else has, made under the temporary folder (on every system the
// tests run on, so without mkdtemp).
ScratchFolder::ScratchFolder() {
    const std::filesystem::path temporary = std::filesystem::temp_directory_path();
    std::random_device entropy;
    std::uniform_int_distribution<unsigned> digit(0, 35);
    constexpr const char* kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string leaf = "zrv-test-";
        for (int i = 0; i < 8; ++i) leaf.push_back(kDigits[digit(entropy)]);
        std::error_code error;
        if (std::filesystem::create_directory(temporary / leaf, error)) {
            path = (temporary / leaf).string();
            return;
        }
    }
    throw std::runtime_error("no scratch folder could be made");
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
    { std::ofstream create(full, std::ios::binary | std::ios::trunc); }
    std::error_code error;
    // Grown without writing, so the file holds no blocks where nothing was written. Where the
    // C runtime cannot resize that far (MinGW's stops at 4 GiB), the file is grown by writing
    // its last byte, a zero, after a seek: a file system that keeps holes still keeps one.
    std::filesystem::resize_file(full, static_cast<uintmax_t>(size), error);
    std::fstream file(full, std::ios::binary | std::ios::in | std::ios::out);
    if (error && size > 0) {
        file.seekp(size - 1);
        file.put('\0');
    }
    if (!file) throw std::runtime_error("sparse file failed");
    for (const auto& [offset, value] : bytes) {
        file.seekp(offset);
        file.put(static_cast<char>(value));
    }
    file.flush();
    if (!file) throw std::runtime_error("writing into the sparse file failed");
    return full;
}

std::string ScratchFolder::Path(const std::string& name) const {
    return (std::filesystem::path(path) / name).make_preferred().string();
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
