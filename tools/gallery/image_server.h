#pragma once
// A loopback server for the gallery's picture states: paths containing "/ok/" answer a small
// picture, paths containing "/fail/" answer 404, every other path is never answered (loading).
#include <QTcpServer>
#include <QUrl>

namespace zuvo::gallery {

class ImageServer : public QTcpServer
{
public:
    ImageServer();
    QUrl origin() const;
    // Whether a request for this path is answered at all (the rest stay loading by design).
    static bool answers(const QString &path);

protected:
    void incomingConnection(qintptr handle) override;
};

} // namespace zuvo::gallery
