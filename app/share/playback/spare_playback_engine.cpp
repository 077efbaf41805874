/*
 * Holds at most one engine: prepare() fills an empty slot through the factory, take() moves the
 * engine out and release() destroys it, after which prepare() can make another.
 */
#include "share/playback/spare_playback_engine.h"

#include <QCoreApplication>
#include <QDebug>

namespace zuvo {

SparePlaybackEngine &SparePlaybackEngine::instance()
{
    static SparePlaybackEngine spare;
    return spare;
}

void SparePlaybackEngine::setFactory(Factory factory)
{
    m_factory = std::move(factory);
}

void SparePlaybackEngine::prepare()
{
    if (m_spare || !m_factory)
        return;
    try {
        m_spare = m_factory();
    } catch (const std::exception &error) {
        qDebug().noquote() << "No playback engine made ahead:" << error.what();
        return;
    }
    // The engine's threads end with the application's event loop, not in a static destructor.
    if (!m_releasesOnQuit && QCoreApplication::instance()) {
        // The flag keeps this to one connection, though prepare() may make many engines over time.
        m_releasesOnQuit = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
            [] { instance().release(); });
    }
}

std::unique_ptr<IPlaybackEngine> SparePlaybackEngine::take()
{
    // Moving from the unique_ptr leaves it null, so a second take() gives null.
    return std::move(m_spare);
}

void SparePlaybackEngine::release()
{
    m_spare.reset();
}

} // namespace zuvo
