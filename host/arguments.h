#pragma once
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

namespace zuvo {

// UTF-8 form of a UTF-16 text; invalid UTF-16 (a lone surrogate) gives an empty text.
std::string wideToUtf8(std::u16string_view wide);

// The arguments after the program name, as UTF-8, in order; empty ones keep their place.
std::vector<std::string> commandLineUtf8Arguments();

// Same rule over an already split command line (the program name first).
std::vector<std::string> utf8ArgumentsAfterProgram(const std::vector<std::u16string> &argv);

QStringList toQStringList(const std::vector<std::string> &utf8);

} // namespace zuvo
