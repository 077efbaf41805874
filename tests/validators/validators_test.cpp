/*
 * Pins down what the sign-in and registration validators accept, with tables of inputs and
 * expected answers run through each function. The functions are pure questions about a string, so
 * the cases are independent and their order is free. The password checks take the text exactly as
 * typed, while the phone and e-mail checks ignore blanks around it.
 */
#include "core/auth/validators.h"

#include <gtest/gtest.h>

using zuvo::AuthValidators;
using zuvo::PasswordRuleChecks;

TEST(AuthValidators, PasswordRules)
{
    struct Case
    {
        QString password;
        // In order: at least eight units long, a lower-case letter, an upper-case letter, a digit.
        // The four are judged separately, so an input can fail just one.
        PasswordRuleChecks expected;
    };
    // An emoji outside the basic plane counts as two units: "Ab1" with two of them is 3 + 4 = 7
    // and too short, with three it is 9 and passes.
    const Case cases[] = {
        { "Abcdefg1", { true, true, true, true } },
        { "abcdefg1", { true, true, false, true } },
        { "Abcdef1", { false, true, true, true } },
        { "ABCDEFGH", { true, false, true, false } },
        { "", { false, false, false, false } },
        // Counted in UTF-16 units, untrimmed; Persian digits are not digits.
        { QStringLiteral("Ab\u06F1\u06F2\u06F3\u06F4  "), { true, true, true, false } },
        { QString::fromUtf8("Ab1\U0001F600\U0001F600"), { false, true, true, true } },
        { QString::fromUtf8("Ab1\U0001F600\U0001F600\U0001F600"), { true, true, true, true } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(AuthValidators::passwordRules(c.password), c.expected)
            << c.password.toStdString();
}

TEST(AuthValidators, PasswordCharsetDigitAndDenyList)
{
    struct Case
    {
        QString password;
        bool charset;
        bool digit;
    };
    // The charset check wants a lower-case and an upper-case letter and nothing outside the
    // allowed set. The digit check only looks for an ASCII digit anywhere, so "Abc def1" fails the
    // first and passes the second.
    const Case cases[] = {
        { "Abcdefg1", true, true }, { "Ab$", true, false }, // length is not this check's business
        { "Ab@!#$%^&*_.", true, false }, // the whole allowed punctuation
        { "Abc def1", false, true }, // blank
        { "Abc-def1", false, true }, // hyphen is outside the set
        { "abcdefg1", false, true }, // no upper-case letter
        { "ABCDEFG1", false, true }, // no lower-case letter
        { "", false, false }, { "Abcdefg1\n", false, true }, // a trailing newline is not forgiven
        { QStringLiteral("Abcd\u00e9fg1"), false, true },
        { QStringLiteral("Abc\u0661"), false,
            false }, // an Arabic-Indic digit is no digit and outside the set
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AuthValidators::matchesPasswordCharset(c.password), c.charset)
            << c.password.toStdString();
        EXPECT_EQ(AuthValidators::hasPasswordDigit(c.password), c.digit)
            << c.password.toStdString();
    }

    // The deny list ignores case but compares the whole untrimmed text, so a leading blank or one
    // more character is no match.
    EXPECT_TRUE(AuthValidators::isCommonPassword("password123"));
    EXPECT_TRUE(AuthValidators::isCommonPassword("PassWord123"));
    EXPECT_FALSE(AuthValidators::isCommonPassword(" password123"));
    EXPECT_FALSE(AuthValidators::isCommonPassword("password1234"));
}

TEST(AuthValidators, IranMobileNumbers)
{
    struct Case
    {
        QString text;
        std::optional<QString> normalized;
    };
    // Accepted are ten digits starting with 9, with or without a leading 0; the normalized form
    // drops that 0, so both spellings become "9123456789". Numbers with the country code 98 are
    // rejected, not converted.
    const Case cases[] = {
        { "09123456789", "9123456789" },
        { "9123456789", "9123456789" },
        { "  09123456789 ", "9123456789" },
        { "+989123456789", std::nullopt },
        { "989123456789", std::nullopt },
        { "0912345678", std::nullopt }, // a digit short
        { "091234567890", std::nullopt }, // a digit too many
        { "08123456789", std::nullopt },
        { "0912345678a", std::nullopt },
        { "0912 3456789", std::nullopt },
        { QStringLiteral("\u06F0\u06F9\u06F1\u06F2\u06F3\u06F4\u06F5\u06F6\u06F7\u06F8\u06F9"),
            std::nullopt },
        { "", std::nullopt },
    };
    // Validity is expected exactly when there is a normalized value, which keeps the two functions
    // from drifting apart.
    for (const auto &c : cases) {
        EXPECT_EQ(AuthValidators::isValidIranMobile(c.text), c.normalized.has_value())
            << c.text.toStdString();
        EXPECT_EQ(AuthValidators::normalizeIranMobileLocal(c.text), c.normalized)
            << c.text.toStdString();
    }
}

TEST(AuthValidators, EmailAddresses)
{
    struct Case
    {
        QString text;
        bool valid;
    };
    // The last domain part must be at least two characters long and hold letters only, so "c0m"
    // fails. Blanks are forgiven at the ends, not inside.
    const Case cases[] = {
        { "user@example.com", true },
        { "  first.last+tag@mail.example.org \t", true },
        { "a_b-c@sub-domain.example.co", true },
        { "user@localhost", false }, // no dot after the at-sign
        { "user@example.c", false }, // last part of one letter
        { "user@example.c0m", false },
        { "user name@example.com", false },
        { "@example.com", false },
        { "user@@example.com", false },
        { "user@example.com\nx", false },
        { QStringLiteral("us\u00e9r@example.com"), false },
        { "", false },
    };
    for (const auto &c : cases) {
        // The class member and the free function must give the same answer, so both run over one
        // table.
        EXPECT_EQ(AuthValidators::isValidEmail(c.text), c.valid) << c.text.toStdString();
        EXPECT_EQ(zuvo::isValidEmail(c.text), c.valid) << c.text.toStdString();
    }
}
