// The demo's video clip as a file server sends it: a range goes out piece by piece as it is read.
#include "support/fake_service/clip_routes.h"
#include "support/fake_service/fake_service.h"
#include "support/wait.h"

#include <QFile>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <gtest/gtest.h>

using namespace zuvo;

namespace {

constexpr qint64 kClipBytes = 32 * 1024 * 1024;
constexpr qint64 kTailBytes = 1024 * 1024;

// Reads what has arrived into `received`; the head of the answer ends at `bodyAt` once known.
void readArrived(QTcpSocket &socket, QByteArray &received, qsizetype &bodyAt)
{
    received += socket.readAll();
    if (bodyAt < 0) {
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end >= 0)
            bodyAt = end + 4;
    }
}

} // namespace

TEST(DemoMediaClip, ALargeRangeStartsBeforeItIsReadWhole)
{
    QTemporaryFile clip;
    ASSERT_TRUE(clip.open());
    const QByteArray block(1024 * 1024, 'a');
    for (qint64 written = 0; written < kClipBytes; written += block.size())
        ASSERT_EQ(clip.write(block), block.size());
    ASSERT_TRUE(clip.flush());
    fake::FakeService service;
    ASSERT_TRUE(fake::registerMediaClip(service, clip.fileName()));
    ASSERT_TRUE(service.start());

    QTcpSocket socket;
    // A viewer that takes the first bytes and no more for now: the kernel's buffers fill and
    // the server has to wait, as behind a slow connection.
    socket.setReadBufferSize(64 * 1024);
    socket.connectToHost(QHostAddress::LocalHost, service.port());
    ASSERT_TRUE(socket.waitForConnected(30000));
    socket.write("GET /media/s1/e1.mp4 HTTP/1.1\r\nHost: m1.zuvo.example\r\nRange: bytes=0-\r\n\r\n");
    QByteArray received;
    qsizetype bodyAt = -1;
    ASSERT_TRUE(test::waitUntil([&] {
        readArrived(socket, received, bodyAt);
        return bodyAt >= 0 && received.size() > bodyAt;
    }));
    EXPECT_TRUE(received.startsWith("HTTP/1.1 206 Partial Content\r\n"));
    EXPECT_TRUE(received.left(bodyAt).contains(
        "Content-Range: bytes 0-" + QByteArray::number(kClipBytes - 1) + '/'
        + QByteArray::number(kClipBytes) + "\r\n"));

    // The end of the file changes now: only a server that has not read it yet sends the new bytes.
    QFile rewrite(clip.fileName());
    ASSERT_TRUE(rewrite.open(QIODevice::ReadWrite));
    ASSERT_TRUE(rewrite.seek(kClipBytes - kTailBytes));
    ASSERT_EQ(rewrite.write(QByteArray(kTailBytes, 'b')), kTailBytes);
    rewrite.close();

    socket.setReadBufferSize(0);
    ASSERT_TRUE(test::waitUntil([&] {
        readArrived(socket, received, bodyAt);
        return received.size() - bodyAt >= kClipBytes;
    })) << received.size() - bodyAt << " body bytes";
    const QByteArray body = received.mid(bodyAt);
    EXPECT_EQ(body.size(), kClipBytes);
    EXPECT_EQ(body.left(kClipBytes - kTailBytes).count('a'), kClipBytes - kTailBytes);
    EXPECT_EQ(body.right(kTailBytes).count('b'), kTailBytes);
}
