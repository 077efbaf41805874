#include "support/fake_service/image_routes.h"

#include "support/fake_service/fake_service.h"

#include <QtEndian>

namespace zuvo::fake {

namespace {

quint32 crc32(const QByteArray &data)
{
    static quint32 table[256];
    static bool ready = false;
    if (!ready) {
        for (quint32 n = 0; n < 256; ++n) {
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

QByteArray be32(quint32 v)
{
    QByteArray out(4, 0);
    qToBigEndian(v, out.data());
    return out;
}

QByteArray chunk(const QByteArray &type, const QByteArray &data)
{
    return be32(quint32(data.size())) + type + data + be32(crc32(type + data));
}

} // namespace

QByteArray makePng(int width, int height, quint32 seed)
{
    QByteArray raw;
    raw.reserve((width * 3 + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.append('\0');
        for (int x = 0; x < width; ++x) {
            raw.append(char((x * 255 / std::max(1, width - 1) + seed) & 0xFF));
            raw.append(char((y * 255 / std::max(1, height - 1)) & 0xFF));
            raw.append(char((128 + seed * 37) & 0xFF));
        }
    }
    // qCompress gives a zlib stream behind a 4-byte length prefix.
    const QByteArray zlib = qCompress(raw).mid(4);
    QByteArray header = be32(quint32(width)) + be32(quint32(height));
    header.append(char(8)); // bit depth
    header.append(char(2)); // RGB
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
    state->mirrors.insert(QStringLiteral("m1"), ImageFakeState::Mirror::down);
    state->mirrors.insert(QStringLiteral("m2"), ImageFakeState::Mirror::slow);
    service.route("GET", "/images/*", [state](const FakeRequest &request) {
        const QString label = request.host().section(QLatin1Char('.'), 0, 0);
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
        return FakeResponse::raw(state->png, "image/png");
    });
    return state;
}

} // namespace zuvo::fake
