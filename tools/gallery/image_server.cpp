/*
 * Answers picture requests over plain HTTP on the loopback interface, driven by the event loop.
 * Each connection gets its own socket, which replies according to the path and closes; other paths
 * keep their connection open without a reply. answers() has to test for the same markers as the
 * connection handler, because waits rely on it to tell which requests will finish.
 */
#include "image_server.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTcpSocket>

namespace zuvo::gallery {

namespace {

QByteArray samplePicture()
{
    QImage image(240, 320, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 240, 320);
    g.setColorAt(0, QColor(0x2B, 0x3A, 0x67));
    g.setColorAt(1, QColor(0xE0, 0x7A, 0x5F));
    p.fillRect(image.rect(), g);
    p.setBrush(QColor(0xF2, 0xCC, 0x8F));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(170, 90), 36, 36);
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

ImageServer::ImageServer()
{
    // Port 0 lets the system pick a free one, so origin() has a usable port only after this call.
    listen(QHostAddress::LocalHost, 0);
}

QUrl ImageServer::origin() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(serverPort()));
}

bool ImageServer::answers(const QString &path)
{
    return path.contains(QLatin1String("/ok/")) || path.contains(QLatin1String("/fail/"));
}

void ImageServer::incomingConnection(qintptr handle)
{
    auto *socket = new QTcpSocket(this);
    socket->setSocketDescriptor(handle);
    connect(socket, &QTcpSocket::readyRead, socket, [socket] {
        // Peeking leaves the bytes in place, so a request head that arrives in pieces is seen
        // whole on a later readyRead.
        const QByteArray head = socket->peek(4096);
        if (!head.contains("\r\n\r\n"))
            return;
        // "GET /ok/a.png HTTP/1.1" gives "/ok/a.png".
        const QByteArray path = head.split(' ').value(1);
        socket->readAll();
        if (path.contains("/ok/")) {
            static const QByteArray png = samplePicture();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: "
                + QByteArray::number(png.size()) + "\r\nConnection: close\r\n\r\n" + png);
            // Closes only after the pending bytes are written; the disconnected signal then
            // deletes the socket.
            socket->disconnectFromHost();
        } else if (path.contains("/fail/")) {
            socket->write(
                "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        }
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

} // namespace zuvo::gallery
