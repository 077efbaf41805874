/*
 * Turns a rial amount into a localized toman price text, plain or per month. Both formatters drop
 * non-finite input first, since the split casts to qint64, and then choose one of three texts:
 * thousands, whole millions, or millions with a thousands remainder. Numbers become strings before
 * they reach the text table, in Persian digits when the language code is "fa".
 */
#include "core/extension/price_extension.h"

#include <cmath>

namespace zuvo {

namespace {
struct PriceParts
{
    bool millions;
    qint64 major; // thousands, or millions
    qint64 minor; // remaining thousands in the million form
};

PriceParts split(double rials)
{
    const double toman = rials / 10.0;
    if (toman < 1'000'000.0) {
        const qint64 k = qint64(std::round(toman / 1000.0)); // halves away from zero
        // 999,600 toman round to 1000 thousands, so they leave this form and read as 1 million.
        if (k < 1000)
            return { false, k, 0 };
        return { true, 1, 0 };
    }
    // 12,345,000 rials are 1,234,500 toman: m is 1 and the remaining 234.5 thousands round to r =
    // 235.
    qint64 m = qint64(std::floor(toman / 1'000'000.0));
    qint64 r = qint64(std::round(std::fmod(toman, 1'000'000.0) / 1000.0));
    if (r >= 1000) {
        m += 1;
        r = 0;
    }
    return { true, m, r };
}

QString digits(qint64 n, const QString &languageCode)
{
    const QString text = QString::number(n);
    return languageCode.toLower() == QLatin1String("fa") ? toPersianDigits(text) : text;
}
} // namespace

QString toPersianDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // Characters other than 0-9, such as a minus sign, pass through unchanged.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(0x06F0 + (c.unicode() - '0'));
    }
    return out;
}

QString formatToman(const AppLocalizations &texts, const QString &languageCode, double rials)
{
    if (!std::isfinite(rials))
        return {};
    const PriceParts p = split(rials);
    if (!p.millions)
        return texts.priceTomanThousands(digits(p.major, languageCode));
    if (p.minor == 0)
        return texts.priceTomanMillionsOnly(digits(p.major, languageCode));
    return texts.priceTomanMillions(digits(p.major, languageCode), digits(p.minor, languageCode));
}

QString formatTomanPerMonth(const AppLocalizations &texts, const QString &languageCode, double rials)
{
    if (!std::isfinite(rials))
        return {};
    const PriceParts p = split(rials);
    if (!p.millions)
        return texts.priceTomanThousandsPerMonth(digits(p.major, languageCode));
    if (p.minor == 0)
        return texts.priceTomanMillionsOnlyPerMonth(digits(p.major, languageCode));
    return texts.priceTomanMillionsPerMonth(digits(p.major, languageCode),
                                            digits(p.minor, languageCode));
}

} // namespace zuvo
