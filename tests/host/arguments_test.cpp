/*
 * Checks how command-line arguments become UTF-8 strings, starting from UTF-16 lists,
 * NUL-separated bytes and a real process. Text with no valid UTF-8 form must turn into an empty
 * string in its own place, so the arguments after it keep their positions. The last test starts
 * this same binary again through a shell, and the probe test, skipped in a normal run, prints what
 * that child received.
 */
#include "host/arguments.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>
#include <gtest/gtest.h>

using namespace zuvo;

TEST(HostArguments, ConvertsEverythingAfterTheProgramName)
{
    struct Case
    {
        std::vector<std::u16string> argv;
        std::vector<std::string> expected;
    };
    // A high surrogate followed by b instead of a low surrogate has no UTF-8 form, so the whole
    // argument is expected empty.
    const std::u16string lone = { u'a', char16_t(0xD800), u'b' };
    const Case cases[] = {
        { { u"zuvo.exe" }, {} },
        { { u"zuvo.exe", u"one", u"", u"three" }, { "one", "", "three" } },
        { { u"zuvo.exe", u"سلام", u"\U0001F600" }, { "سلام", "\xF0\x9F\x98\x80" } },
        { { u"zuvo.exe", u"x", lone, u"y" }, { "x", "", "y" } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(utf8ArgumentsAfterProgram(c.argv), c.expected);
}

TEST(HostArguments, KeepsValidUtf8BytesAndEmptiesTheRest)
{
    struct Case
    {
        std::string bytes;
        std::string expected;
    };
    // The literal for a, 0xFF, b is split because a hex escape would also swallow the b as a
    // digit.
    const Case cases[] = {
        { "plain", "plain" }, { "", "" },
        { "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85" }, // سلام
        { "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80" },
        { "a\xFF"
          "b",
            "" }, // stray byte
        { "\xC0\xAF", "" }, // overlong "/"
        { "\xED\xA0\x80", "" }, // encoded surrogate
        { "\xF4\x90\x80\x80", "" }, // past U+10FFFF
        { "\xE2\x82", "" }, // cut short
    };
    for (const auto &c : cases)
        EXPECT_EQ(utf8OrEmpty(c.bytes), c.expected) << c.bytes;
    const char raw[] = "zuvo\0one\0\xFF\0\0three\0";
    // Subtracting one drops the literal's implicit NUL but keeps the written one, which ends
    // "three" and must not add a fifth argument.
    const std::string commandLine(raw, sizeof(raw) - 1);
    EXPECT_EQ(utf8ArgumentsFromCommandLineBytes(commandLine),
        (std::vector<std::string> { "one", "", "", "three" }));
}

// Run as a child by the next test: prints what the process's command line gives, one hex line
// per argument.
TEST(HostArguments, PrintsItsOwnArgumentsWhenAskedTo)
{
    if (qEnvironmentVariableIsEmpty("ZUVO_TEST_PRINT_ARGUMENTS"))
        GTEST_SKIP() << "child probe";
    // The prefix separates these lines from gtest's own output, and hex keeps an empty argument
    // visible as a bare "arg:".
    for (const std::string &argument : commandLineUtf8Arguments())
        std::printf("arg:%s\n", QByteArray::fromStdString(argument).toHex().constData());
    std::fflush(stdout);
}

TEST(HostArguments, ANonUtf8ArgumentArrivesEmptyBetweenIntactOnes)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZUVO_TEST_PRINT_ARGUMENTS"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // The shell passes the raw byte 0xFF, which no QString argument could carry.
    child.start(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"),
            QStringLiteral(
                "exec \"$0\" --gtest_filter=HostArguments.PrintsItsOwnArgumentsWhenAskedTo "
                "first \"$(printf '\\377')\" \"\u062F\u0648\u0645\""),
            QCoreApplication::applicationFilePath() });
    // The path given after the script becomes $0, and exec replaces the shell with it, so this
    // waits for the test binary itself.
    ASSERT_TRUE(child.waitForFinished(30000));
    QStringList received;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith("arg:"))
            received << QString::fromUtf8(QByteArray::fromHex(line.mid(4)));
    EXPECT_EQ(received,
        QStringList({ "--gtest_filter=HostArguments.PrintsItsOwnArgumentsWhenAskedTo", "first", "",
            QStringLiteral("\u062F\u0648\u0645") }));
}
