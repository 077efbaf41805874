// An empty Qt Widgets window that exits after its first paint: the floor of cold start.
#include <QApplication>
#include <QTimer>
#include <QWidget>

class FirstPaintWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QTimer::singleShot(0, qApp, [] { QApplication::exit(0); });
    }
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
