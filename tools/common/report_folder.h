// The report of a run in a folder that gathers the reports of many PCs (a file share):
// <computer name>.json, replacing that PC's earlier report in one step.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brevark::tools {

// The report's file name for a computer name, or nothing when the name could not name one
// file of the folder (empty, a separator, a character Windows does not allow in a file
// name, a control character, or a leading dot).
[[nodiscard]] std::optional<std::u16string> ReportFileName(std::u16string_view computer_name);

// Writes report as the file name in folder: a temporary file beside it, made new (no link
// is followed), flushed, then renamed over the name, so a reader sees the earlier report or
// this one, never a part. Nothing else is left there: what a killed writer of the same name
// left is removed first. false with why in error.
// Whether file_name is a writer's temporary file of the name that prefix begins
// (".NAME."): prefix, then digits, then ".tmp".
[[nodiscard]] bool IsLeftoverOf(std::string_view prefix, std::string_view file_name);

[[nodiscard]] bool ReplaceReportFile(const std::filesystem::path& folder,
                                     std::u16string_view file_name, std::string_view report,
                                     std::string* error);

}  // namespace brevark::tools
