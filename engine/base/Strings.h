#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::str {

std::vector<std::string> Split(std::string_view s, char sep);
std::string_view Trim(std::string_view s);
bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
std::string Join(const std::vector<std::string>& parts, std::string_view sep);
/// Whole-string integer parse; nullopt when `s` is not exactly a 32-bit integer.
std::optional<int> ParseInt(std::string_view s);
/// Whole-string float parse; nullopt when `s` is not exactly a number.
std::optional<double> ParseDouble(std::string_view s);
/// A float printed as short as it can be while reading back the same value.
std::string FormatFloat(double v);

}  // namespace tw::str
