#pragma once
// Text-size tokens: each sets a size and, where given, a weight; family and colour come from the
// theme unless a caller adds a colour.
#include <QColor>
#include <QFont>
#include <optional>

namespace zuvo {

struct ZuvoTextStyle
{
    int pixelSize = 0;
    std::optional<int> weight; // CSS-like 100..900
    std::optional<QColor> color;

    // The base font (usually the widget's) with this size and weight.
    QFont font(const QFont &base) const;
    ZuvoTextStyle withColor(const QColor &c) const
    {
        ZuvoTextStyle s = *this;
        s.color = c;
        return s;
    }
    bool operator==(const ZuvoTextStyle &) const = default;
};

class AppTextStyle
{
public:
    virtual ~AppTextStyle() = default;
    virtual ZuvoTextStyle displayTitle() const = 0;
    virtual ZuvoTextStyle title() const = 0;
    virtual ZuvoTextStyle body() const = 0;
    virtual ZuvoTextStyle bodyStrong() const = 0;
    virtual ZuvoTextStyle label() const = 0;
    virtual ZuvoTextStyle caption() const = 0;
};

class LargeTextStyle final : public AppTextStyle
{
public:
    static const LargeTextStyle &instance();
    ZuvoTextStyle displayTitle() const override { return { 32, 700, {} }; }
    ZuvoTextStyle title() const override { return { 24, 700, {} }; }
    ZuvoTextStyle body() const override { return { 18, 500, {} }; }
    ZuvoTextStyle bodyStrong() const override { return { 18, 700, {} }; }
    ZuvoTextStyle label() const override { return { 16, 700, {} }; }
    ZuvoTextStyle caption() const override { return { 16, std::nullopt, {} }; }
};

class SmallTextStyle final : public AppTextStyle
{
public:
    static const SmallTextStyle &instance();
    ZuvoTextStyle displayTitle() const override { return { 24, 700, {} }; }
    ZuvoTextStyle title() const override { return { 16, 700, {} }; }
    ZuvoTextStyle body() const override { return { 14, 500, {} }; }
    ZuvoTextStyle bodyStrong() const override { return { 14, 700, {} }; }
    ZuvoTextStyle label() const override { return { 12, 700, {} }; }
    ZuvoTextStyle caption() const override { return { 11, std::nullopt, {} }; }
};

} // namespace zuvo
