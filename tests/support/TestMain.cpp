// Shared main of every test executable: the offscreen platform, test-mode
// standard paths, and HOME and the XDG folders in a fresh temporary folder,
// so no test touches a real user file.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "TestSupport.h"

#ifdef CORVEXA_TEST_GUI
#include <QApplication>
#endif

#ifdef CORVEXA_LSAN_SUPPRESSIONS
// The sanitizer build: leaks are checked at exit, with the suppressions for
// system libraries. ASAN_OPTIONS and LSAN_OPTIONS in the environment still
// override these.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options()
{
    return "detect_leaks=1";
}

extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_options()
{
    return "suppressions=" CORVEXA_LSAN_SUPPRESSIONS;
}
#endif

namespace {
QString g_root;
}

QString corvexaTestRoot()
{
    return g_root;
}

namespace {
// CORVEXA_TEST_LOCALE (e.g. "de_DE.UTF-8") runs the tests in that locale, as
// a user there would run the application: the application object adopts it
// from the environment. When the system lacks it, it is made with localedef
// in the test folder. False when it cannot be had.
bool adoptTestLocale(const QString& base)
{
    const QByteArray name = qgetenv("CORVEXA_TEST_LOCALE");
    if (name.isEmpty())
        return true;
    if (!std::setlocale(LC_ALL, name.constData())) {
        const QString folder = base + QStringLiteral("/locales");
        QDir().mkpath(folder);
        const qsizetype dot = name.indexOf('.');
        const QString input = QString::fromLatin1(dot < 0 ? name : name.left(dot));
        const QString charmap = dot < 0 ? QStringLiteral("UTF-8") : QString::fromLatin1(name.mid(dot + 1));
        QProcess localedef;
        localedef.setProcessChannelMode(QProcess::ForwardedChannels);
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-i"), input, QStringLiteral("-f"), charmap,
                         folder + u'/' + QString::fromLatin1(name)});
        localedef.waitForFinished(120000);
        qputenv("LOCPATH", folder.toUtf8());
        if (!std::setlocale(LC_ALL, name.constData())) {
            std::fprintf(stderr, "The locale %s is not available and could not be made with localedef\n",
                         name.constData());
            return false;
        }
    }
    std::setlocale(LC_ALL, "C");
    qputenv("LC_ALL", name);
    qputenv("LANG", name);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/corvexa-test-XXXXXX"));
    if (!root.isValid())
        return 2;
    g_root = root.path();
    const QByteArray base = root.path().toUtf8();
    auto setFolder = [&](const char* name, const char* sub) {
        const QByteArray path = base + "/" + sub;
        QDir().mkpath(QString::fromUtf8(path));
        qputenv(name, path);
    };
    setFolder("HOME", "home");
    setFolder("XDG_CONFIG_HOME", "home/.config");
    setFolder("XDG_DATA_HOME", "home/.local/share");
    setFolder("XDG_CACHE_HOME", "home/.cache");
    setFolder("XDG_STATE_HOME", "home/.local/state");
    setFolder("XDG_RUNTIME_DIR", "runtime");
    QFile::setPermissions(QString::fromUtf8(base + "/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                   | QFileDevice::ExeOwner);
    QDir().mkpath(QString::fromUtf8(base + "/home/Documents"));
    qputenv("XDG_DOCUMENTS_DIR", base + "/home/Documents");
    // Two full-HD screens side by side, as at a meet: the director's screen
    // and the audience's. CORVEXA_TEST_SCREEN (e.g. "1366x768") makes the
    // director's screen a laptop's of that size, the hall's screen beside it.
    int directorWidth = 1920;
    int directorHeight = 1080;
    if (const QList<QByteArray> size = qgetenv("CORVEXA_TEST_SCREEN").split('x'); size.size() == 2) {
        bool wide = false;
        bool high = false;
        const int w = size.at(0).toInt(&wide);
        const int h = size.at(1).toInt(&high);
        if (!wide || !high || w < 320 || h < 240) {
            std::fprintf(stderr, "CORVEXA_TEST_SCREEN is not a size such as 1366x768\n");
            return 2;
        }
        directorWidth = w;
        directorHeight = h;
    }
    const QString screens = root.path() + QStringLiteral("/offscreen-screens.json");
    QFile config(screens);
    const QByteArray screenConfig =
        QStringLiteral(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true, "screens": [
            {"name": "Screen 1", "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "Screen 2", "x": %1, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
            .arg(directorWidth)
            .arg(directorHeight)
            .toUtf8();
    if (!config.open(QIODevice::WriteOnly) || config.write(screenConfig) < 0)
        return 2;
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    if (!adoptTestLocale(root.path()))
        return 2;
    QStandardPaths::setTestModeEnabled(true);

    ::testing::InitGoogleTest(&argc, argv);
#ifdef CORVEXA_TEST_GUI
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
