#pragma once
// Gaussian blur filters shared per strength: glass controls are rebuilt often and ask for the
// same few sigmas.
#include <QImage>
#include <memory>

namespace zuvo {

class ZuvoBlurFilter
{
public:
    explicit ZuvoBlurFilter(qreal sigma)
        : m_sigma(sigma)
    { }
    qreal sigma() const { return m_sigma; }
    // The image blurred in both directions; outside the image counts as transparent ("decal"),
    // so the edges fade instead of smearing the border pixels.
    QImage apply(const QImage &image) const;

private:
    qreal m_sigma;
};

struct ZuvoImageFilters
{
    // One filter per sigma rounded to hundredths, created on first request and kept for the
    // life of the process.
    static std::shared_ptr<const ZuvoBlurFilter> blur(qreal sigma);
};

} // namespace zuvo
