#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Flat comma-separated text files: cells row by row, no quoting (a comma always separates
/// cells), one line feed after each row. Main thread only.
class CsvIO {
public:
    static constexpr std::array<char, 2> separators{',', '\n'};

    /// Writes `row` rows of `column` cells taken from `values` row by row (a missing cell is
    /// written empty) to the application's data folder + `path` + ".csv".
    static void SetPath(std::string_view path, const std::vector<std::string>& values, std::int32_t row,
                        std::int32_t column);
    /// The same in the per-user data folder.
    static void SetPlatform(std::string_view file, const std::vector<std::string>& values, std::int32_t row,
                            std::int32_t column);

    /// Every cell of every line, in order (empty cells kept); empty when the file does not
    /// exist; absent for an empty name or a file that cannot be read.
    static std::optional<std::vector<std::string>> GetPath(std::string_view path);
    static std::optional<std::vector<std::string>> GetPlatform(std::string_view file);

    /// The file's text for `values` laid out as `row` × `column`.
    static std::string format(const std::vector<std::string>& values, std::int32_t row, std::int32_t column);
    /// The cells of `text`.
    static std::vector<std::string> split(std::string_view text);

private:
    static void write(const std::filesystem::path& file, const std::vector<std::string>& values, std::int32_t row,
                      std::int32_t column);
    static std::optional<std::vector<std::string>> read(const std::filesystem::path& file);
};
