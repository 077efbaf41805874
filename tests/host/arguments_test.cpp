#include "host/arguments.h"

#include <gtest/gtest.h>

using namespace zuvo;

TEST(HostArguments, ConvertsEverythingAfterTheProgramName)
{
    struct Case
    {
        std::vector<std::u16string> argv;
        std::vector<std::string> expected;
    };
    const std::u16string lone = {u'a', char16_t(0xD800), u'b'};
    const Case cases[] = {
        { { u"zuvo.exe" }, {} },
        { { u"zuvo.exe", u"one", u"", u"three" }, { "one", "", "three" } },
        { { u"zuvo.exe", u"سلام", u"\U0001F600" }, { "سلام", "\xF0\x9F\x98\x80" } },
        { { u"zuvo.exe", u"x", lone, u"y" }, { "x", "", "y" } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(utf8ArgumentsAfterProgram(c.argv), c.expected);
}
