// The yardstick of a cold start: a Qt Widgets program with one window and
// nothing else, which prints the line bench/cold_start.sh waits for once the
// window is shown. The application's cold start is set against this one's.
//
//   bench/cold_start.sh build/bench/bench_one_window /tmp/empty-home

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("One window"));
    window.setCentralWidget(new QLabel(QStringLiteral("One window")));
    window.resize(1200, 820);
    // The line comes after the turn in which the window first painted
    // itself, as the application's does.
    struct FirstFrame : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                watched->removeEventFilter(this);
                QTimer::singleShot(0, this, [] {
                    std::puts("🪟 Main host window open");
                    std::fflush(stdout);
                });
            }
            return false;
        }
    } firstFrame;
    window.installEventFilter(&firstFrame);
    window.show();
    return QApplication::exec();
}
