/*
 * Turns a flat list of cells into comma-separated text and back, and keeps that text in files. The
 * public calls turn away an empty name and resolve the path, then write and read go through format
 * and split. The row and column counts are not stored, so a caller must know the column count to
 * place a cell it reads back.
 */
#include "io/CsvIO.h"

#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "io/XmlIO.h"

void CsvIO::SetPath(std::string_view path, const std::vector<std::string>& values, std::int32_t row,
                    std::int32_t column) {
    if (path.empty()) return;
    write(XmlIO::appFile(path, ".csv"), values, row, column);
}

void CsvIO::SetPlatform(std::string_view file, const std::vector<std::string>& values, std::int32_t row,
                        std::int32_t column) {
    if (file.empty()) return;
    write(XmlIO::userFile(file, ".csv"), values, row, column);
}

std::optional<std::vector<std::string>> CsvIO::GetPath(std::string_view path) {
    if (path.empty()) return std::nullopt;
    return read(XmlIO::appFile(path, ".csv"));
}

std::optional<std::vector<std::string>> CsvIO::GetPlatform(std::string_view file) {
    if (file.empty()) return std::nullopt;
    return read(XmlIO::userFile(file, ".csv"));
}

std::string CsvIO::format(const std::vector<std::string>& values, std::int32_t row, std::int32_t column) {
    std::string text;
    for (std::int32_t r = 0; r < row; ++r) {
        for (std::int32_t c = 0; c < column; ++c) {
            const std::size_t at = static_cast<std::size_t>(r) * static_cast<std::size_t>(column) +
                                   static_cast<std::size_t>(c);
            // Three values laid out 2 × 2 leave index 3 past the end, so the last cell is written
            // empty; values past row × column are dropped.
            if (at < values.size()) text += values[at];
            if (c + 1 < column) text += separators[0];
        }
        text += separators[1];
    }
    return text;
}

std::vector<std::string> CsvIO::split(std::string_view text) {
    std::vector<std::string> cells;
    while (!text.empty()) {
        const std::size_t end = text.find(separators[1]);
        const std::string_view line = text.substr(0, end);
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = line.find(separators[0], start);
            // Without a further comma the count is far larger than what remains, and substr stops
            // at the end of the line.
            cells.emplace_back(line.substr(start, comma - start));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        if (end == std::string_view::npos) break;
        // Stepping past the final line feed leaves the text empty and ends the loop, so it adds no
        // extra cell; a blank line in between gives one empty cell.
        text.remove_prefix(end + 1);
    }
    return cells;
}

void CsvIO::write(const std::filesystem::path& file, const std::vector<std::string>& values, std::int32_t row,
                  std::int32_t column) {
    std::string error;
    if (!engine::writeFileAtomically(file, format(values, row, column), &error)) engine::Log::error("csv: " + error);
}

std::optional<std::vector<std::string>> CsvIO::read(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return std::vector<std::string>{};
    const std::optional<std::string> text = engine::readFile(file);
    if (!text) {
        engine::Log::error("csv: cannot read " + file.string());
        return std::nullopt;
    }
    return split(*text);
}
