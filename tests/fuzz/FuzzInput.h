#pragma once
// Helpers of the targets that cover several readers: the first byte picks the reader, the rest is its
// input; files are written to one scratch folder of the process.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace FuzzInput {

struct Split {
    unsigned selector = 0;
    std::string_view rest;
};

inline Split Select(const uint8_t* data, size_t size) {
    if (size == 0) return {};
    return {data[0], std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)};
}

// A folder of this process, made once and kept for the run.
inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path made = std::filesystem::temp_directory_path() / ("dv-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    return folder;
}

// Writes `bytes` as the file `name` of the scratch folder (mode 0600) and gives its path.
inline std::filesystem::path WriteFile(std::string_view name, std::string_view bytes) {
    const std::filesystem::path path = Scratch() / name;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ignored);
    return path;
}

}  // namespace FuzzInput
