// An empty Qt Widgets window that exits after its first paint: the floor of cold start.
#include "host/first_frame_report.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <utility>

class FirstPaintWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        if (std::exchange(m_reported, true))
            return;
        QTimer::singleShot(0, qApp, [] {
            zuvo::reportFirstFrame();
            QApplication::exit(0);
        });
    }

private:
    bool m_reported = false;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    FirstPaintWindow window;
    window.setWindowTitle(QStringLiteral("empty"));
    window.setGeometry(10, 10, 1280, 720);
    window.show();
    return app.exec();
}
