/*
 * Turns the process's command line into UTF-8 strings, and those into a QStringList. On Windows
 * the arguments arrive already split and go through the UTF-16 converter; elsewhere the raw
 * NUL-separated bytes are split and checked here. Both paths drop the first entry, the program,
 * and put an empty string in place of text that is not valid, so later arguments keep their
 * positions.
 */
#include "host/arguments.h"

#include <QCoreApplication>
#include <QFile>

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
            // A high surrogate needs a low one right after it. The bounds test comes first, so a
            // text ending in a high surrogate is not read past its end.
            if (i + 1 >= wide.size() || wide[i + 1] < 0xDC00 || wide[i + 1] > 0xDFFF)
                return {};
            // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which the last
            // branch below writes as F0 9F 98 80.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            // The low half is consumed here, so the next branch meets a low surrogate only when it
            // stands alone.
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
    // The process's own argument bytes: QCoreApplication::arguments() would decode them from the
    // locale and put U+FFFD in place of what is not UTF-8.
    QFile file(QString::fromLatin1("/proc/self/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // The size is passed because the bytes contain NULs; from the pointer alone the view would end
    // after the program name.
    return utf8ArgumentsFromCommandLineBytes(std::string_view(bytes.constData(), bytes.size()));
#endif
}

std::string utf8OrEmpty(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        size_t length = 0;
        char32_t cp = 0;
        // The smallest value that needs a sequence of this length: C0 80 decodes to 0, below 0x80,
        // and is refused.
        char32_t minimum = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, cp = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, cp = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, cp = lead & 0x07, minimum = 0x10000;
        } else {
            return {};
        }
        if (i + length > bytes.size())
            return {};
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return {};
            cp = (cp << 6) | (next & 0x3F);
        }
        // ED A0 80 decodes to 0xD800 and F4 90 80 80 to 0x110000: their lead and continuation bits
        // are well formed, so only this test stops them.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return {};
        i += length;
    }
    return std::string(bytes);
}

std::vector<std::string> utf8ArgumentsFromCommandLineBytes(std::string_view commandLine)
{
    std::vector<std::string> out;
    bool program = true;
    size_t start = 0;
    while (start < commandLine.size()) {
        size_t end = commandLine.find('\0', start);
        if (end == std::string_view::npos)
            end = commandLine.size();
        if (!program)
            out.push_back(utf8OrEmpty(commandLine.substr(start, end - start)));
        program = false;
        // Steps over the NUL, so the one that ends the last argument adds nothing: zuvo, NUL, a,
        // NUL, NUL gives "a" and one empty string.
        start = end + 1;
    }
    return out;
}

QStringList toQStringList(const std::vector<std::string> &utf8)
{
    QStringList out;
    for (const auto &arg : utf8)
        out << QString::fromStdString(arg);
    return out;
}

} // namespace zuvo
