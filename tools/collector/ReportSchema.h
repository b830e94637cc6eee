#pragma once
// The schema of the analytics report lines (src/analytics/AnalyticsSchema.json) and the check of one
// line against it: its envelope, its back-end and kind, and every parameter's key and type.

#include <filesystem>
#include <optional>
#include <string>

#include <boost/json.hpp>

namespace Collector {

class ReportSchema {
public:
    // Null with *error set when the file cannot be read.
    static std::optional<ReportSchema> Load(const std::filesystem::path& path, std::string* error);
    // The schema file of the source tree.
    static std::filesystem::path DefaultPath(const std::filesystem::path& sourceRoot);

    // Empty when the line passes; otherwise why not.
    std::string Check(const std::string& line) const;
    std::string Check(const boost::json::object& line) const;

private:
    boost::json::object m_Schema;
};

}  // namespace Collector
