#pragma once
#include <string>
#include <string_view>

namespace beamlab::scoring {

/// Shortest decimal form that reads back as the same double, "." as separator whatever the locale.
std::string ExactNumber(double value);
/// Fixed notation with `decimals` digits, "." as separator whatever the locale ("-0.00" is "0.00").
std::string FixedNumber(double value, int decimals);

/// A CSV field: quoted (with doubled quotes) when it holds a comma, a quote or a line break.
std::string CsvField(std::string_view text);
/// Text safe inside HTML elements and quoted attributes.
std::string HtmlEscape(std::string_view text);
/// A relative URL of a path: every byte but unreserved characters percent-encoded, "/" between parts.
std::string UrlOfPath(std::string_view genericPath);

}  // namespace beamlab::scoring
