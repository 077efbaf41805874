/*
 * Helpers for the widget tests: a wait that keeps the event loop turning, and a made-up anime to
 * fill cards and slides.
 */
#pragma once
#include "core/model/anime_model.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <functional>

namespace zuvo::test {

inline void spin(int ms)
{
    // Runs for the whole time given, with no early exit; to wait for a condition, use waitUntil
    // instead.
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

inline AnimeModel sampleAnime(const QString &id, bool releasing = false, bool genres = true)
{
    AnimeModel a;
    a.id = id;
    a.urlCover = QStringLiteral("https://m1.zuvo.example/images/%1.png").arg(id);
    a.title = QStringLiteral("Title of %1 that is long enough to wrap over lines").arg(id);
    a.synopsis = QStringLiteral("A synopsis that goes on for a while so that it needs several "
                                "lines in any card, and then a few more words.");
    a.status = releasing ? AnimeStatusEnum::releasing : AnimeStatusEnum::finishedSeries;
    if (genres)
        a.genres = QStringList { "Action", "Drama", "Fantasy", "Comedy" };
    if (releasing) {
        BroadcastModel b;
        CountdownModel c;
        // One of each unit: 86400 + 3600 + 60 + 1 seconds is 1 day, 1 hour, 1 minute and 1 second.
        c.totalSeconds = 90061;
        b.countdown = c;
        a.broadcast = b;
    }
    return a;
}

} // namespace zuvo::test
