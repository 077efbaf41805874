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

// The same strictness over bytes: valid UTF-8 is kept as it is; anything else (a stray byte, an
// overlong form, an encoded surrogate, a value past U+10FFFF) gives an empty text.
std::string utf8OrEmpty(std::string_view bytes);

// The arguments after the program name of a NUL-separated command line (Linux's
// /proc/self/cmdline), each through utf8OrEmpty.
std::vector<std::string> utf8ArgumentsFromCommandLineBytes(std::string_view commandLine);

QStringList toQStringList(const std::vector<std::string> &utf8);

} // namespace zuvo
