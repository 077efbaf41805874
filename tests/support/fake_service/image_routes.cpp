/*
 * Builds PNG pictures byte by byte and serves them on the image route. A request first meets the
 * behaviour set for its mirror, found by the first label of the host; only a serving mirror goes
 * on to pick a picture by path prefix. The handler and the caller share one state object that is
 * read on each request, so a changed mirror or picture counts from the next request on.
 */
#include "support/fake_service/image_routes.h"

#include "support/fake_service/catalogue_routes.h"
#include "support/fake_service/fake_service.h"

#include <QtEndian>

namespace zuvo::fake {

namespace {

// The table-driven CRC-32 that PNG requires: the register starts as all ones and is inverted at
// the end. The known check input "123456789" gives 0xCBF43926.
quint32 crc32(const QByteArray &data)
{
    static quint32 table[256];
    static bool ready = false;
    if (!ready) {
        for (quint32 n = 0; n < 256; ++n) {
            // Entry n is the effect of one byte on the register, worked out in eight single-bit
            // steps. The polynomial is bit-reversed because the lowest bit is processed first.
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    quint32 c = 0xFFFFFFFFu;
    for (char ch : data)
        c = table[(c ^ quint8(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// PNG stores its integers with the high byte first whatever the host's order: 128 becomes 00 00 00
// 80.
QByteArray be32(quint32 v)
{
    QByteArray out(4, 0);
    qToBigEndian(v, out.data());
    return out;
}

// The length counts the data alone, while the checksum covers type and data. A chunk without data
// therefore still takes 12 bytes.
QByteArray chunk(const QByteArray &type, const QByteArray &data)
{
    return be32(quint32(data.size())) + type + data + be32(crc32(type + data));
}

// A round head and shoulders on a plain ground; the default avatars each have their own colours,
// any other name colours picked from its hash.
QByteArray drawAvatarPng(const QString &slug)
{
    struct Colours
    {
        const char *slug;
        quint32 ground, figure;
    };
    static const Colours known[] = { { "fox", 0xF2A65A, 0xC4541B }, { "owl", 0xB9A58B, 0x5E4630 },
        { "lynx", 0xA7B7C4, 0x4E5D6C }, { "panda", 0xE8E8E8, 0x222222 },
        { "koi", 0xF6D7CF, 0xD8362B }, { "crane", 0x9FC7E8, 0x1F4E8C } };
    const quint32 seed = qHash(slug);
    // Setting the top bit of each channel keeps the ground at 128 or above, and the mask keeps the
    // figure at 127 or below, so the two always differ. Seed 0x123456 gives ground 0x92B4D6 and
    // figure 0x091A2B.
    quint32 ground = 0x808080 | (seed & 0x7F7F7F);
    quint32 figure = (seed >> 1) & 0x7F7F7F;
    for (const Colours &c : known)
        if (slug == QLatin1String(c.slug)) {
            ground = c.ground;
            figure = c.figure;
        }
    constexpr int size = 128;
    QByteArray rgb;
    rgb.reserve(size * size * 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The head is a circle of radius 26 around (64, 50), covering rows 24 to 76. The
            // shoulders are an ellipse centred on the lower edge; doubling sy squared flattens it,
            // so it begins at row 92.
            const int hx = x - 64, hy = y - 50, sx = x - 64, sy = y - 128;
            const bool head = hx * hx + hy * hy <= 26 * 26;
            const bool shoulders = sx * sx + 2 * sy * sy <= 52 * 52;
            const quint32 c = head || shoulders ? figure : ground;
            rgb.append(char((c >> 16) & 0xFF));
            rgb.append(char((c >> 8) & 0xFF));
            rgb.append(char(c & 0xFF));
        }
    return encodePng(size, size, rgb, PngRowFilter::sub);
}

} // namespace

QByteArray makePng(int width, int height, quint32 seed)
{
    QByteArray rgb;
    rgb.reserve(width * 3 * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red runs from 0 to 255 across the width and is shifted by the seed, wrapping at 256;
            // green runs down the height and blue is flat. With seed 1 the last column's red is
            // 256 & 0xFF = 0 and blue is 165. The max keeps a one-pixel side from dividing by
            // zero.
            rgb.append(char((x * 255 / std::max(1, width - 1) + seed) & 0xFF));
            rgb.append(char((y * 255 / std::max(1, height - 1)) & 0xFF));
            rgb.append(char((128 + seed * 37) & 0xFF));
        }
    }
    return encodePng(width, height, rgb);
}

// The caller must pass at least width * 3 * height bytes, since rows are read by offset into the
// buffer.
QByteArray encodePng(int width, int height, const QByteArray &rgb, PngRowFilter filter)
{
    const qsizetype stride = qsizetype(width) * 3;
    QByteArray raw;
    // Each row needs one byte more than its pixels, for the filter type in front of it.
    raw.reserve((stride + 1) * height);
    for (int y = 0; y < height; ++y) {
        const char *row = rgb.constData() + y * stride;
        if (filter == PngRowFilter::none) {
            raw.append('\0');
            raw.append(row, stride);
            continue;
        }
        raw.append('\1');
        // The difference is taken to the same channel three bytes back in the unfiltered row; the
        // first pixel counts its neighbour as 0. It wraps modulo 256, which a decoder undoes: 250
        // followed by 10 is stored as 16.
        for (qsizetype i = 0; i < stride; ++i)
            raw.append(char(quint8(row[i]) - (i >= 3 ? quint8(row[i - 3]) : 0)));
    }
    // qCompress gives a zlib stream behind a 4-byte length prefix.
    const QByteArray zlib = qCompress(raw).mid(4);
    QByteArray header = be32(quint32(width)) + be32(quint32(height));
    header.append(char(8)); // bit depth
    header.append(char(2)); // RGB
    // The three zeros select deflate, the standard filter set and no interlacing, and complete the
    // 13 bytes of IHDR.
    header.append(char(0));
    header.append(char(0));
    header.append(char(0));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib)
        + chunk("IEND", {});
}

std::shared_ptr<ImageFakeState> registerImageRoutes(FakeService &service)
{
    auto state = std::make_shared<ImageFakeState>();
    state->png = makePng(90, 120);
    service.route("GET", "/images/*", [state](const FakeRequest &request) {
        const QString label = request.host().section(QLatin1Char('.'), 0, 0);
        // Counted before the behaviour is chosen, so requests to failing and stalled mirrors are
        // included.
        state->hits[label] += 1;
        switch (state->mirrors.value(label, ImageFakeState::Mirror::serves)) {
        case ImageFakeState::Mirror::down:
            return FakeResponse::empty(503, "Service Unavailable");
        case ImageFakeState::Mirror::slow:
            return FakeResponse::stall();
        case ImageFakeState::Mirror::garbage:
            return FakeResponse::raw("not a picture", "image/png");
        case ImageFakeState::Mirror::serves:
            break;
        }
        static const QString covers = QStringLiteral("/images/covers/");
        static const QString banners = QStringLiteral("/images/banners/");
        static const QString avatars = QStringLiteral("/images/avatars/");
        static const QString backdrops = QStringLiteral("/images/backdrops/");
        if (request.path.startsWith(covers)) {
            // The id ends at the first dot: /images/covers/42.png asks for "42".
            const QString id = request.path.mid(covers.size()).section(QLatin1Char('.'), 0, 0);
            return FakeResponse::raw(catalogueCover(id), "image/png");
        }
        if (request.path.startsWith(banners)) {
            const QString id = request.path.mid(banners.size()).section(QLatin1Char('.'), 0, 0);
            return FakeResponse::raw(catalogueBanner(id), "image/png");
        }
        if (request.path.startsWith(backdrops)) {
            const QString id = request.path.mid(backdrops.size()).section(QLatin1Char('.'), 0, 0);
            return FakeResponse::raw(catalogueBackdrop(id), "image/png");
        }
        if (request.path.startsWith(avatars)) {
            const QString slug = request.path.mid(avatars.size()).section(QLatin1Char('.'), 0, 0);
            return FakeResponse::raw(drawAvatarPng(slug), "image/png");
        }
        return FakeResponse::raw(state->png, "image/png");
    });
    return state;
}

} // namespace zuvo::fake
