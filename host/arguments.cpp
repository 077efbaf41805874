#include "host/arguments.h"

#include <QCoreApplication>

#ifdef _WIN32
#include "host/arguments_win.h"
#endif

namespace zuvo {

std::string wideToUtf8(std::u16string_view wide)
{
    std::string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        char32_t cp = wide[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 >= wide.size() || wide[i + 1] < 0xDC00 || wide[i + 1] > 0xDFFF)
                return {};
            cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return {};
        }
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::vector<std::string> utf8ArgumentsAfterProgram(const std::vector<std::u16string> &argv)
{
    std::vector<std::string> out;
    for (size_t i = 1; i < argv.size(); ++i)
        out.push_back(wideToUtf8(argv[i]));
    return out;
}

std::vector<std::string> commandLineUtf8Arguments()
{
#ifdef _WIN32
    // wchar_t holds UTF-16 code units there.
    std::vector<std::u16string> argv;
    for (const std::wstring &arg : win::commandLineWideArguments())
        argv.emplace_back(arg.begin(), arg.end());
    return utf8ArgumentsAfterProgram(argv);
#else
    // POSIX hands the program its arguments as bytes already; Qt decodes them from the locale.
    std::vector<std::string> out;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i)
        out.push_back(args[i].toStdString());
    return out;
#endif
}

QStringList toQStringList(const std::vector<std::string> &utf8)
{
    QStringList out;
    for (const auto &arg : utf8)
        out << QString::fromStdString(arg);
    return out;
}

} // namespace zuvo
