// Shared main of every test executable: the offscreen platform, test-mode
// standard paths, and HOME and the XDG folders in a fresh temporary folder,
// so no test touches a real user file.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "TestSupport.h"

#ifdef CORVEXA_TEST_GUI
#include <QApplication>
#endif

namespace {
QString g_root;
}

QString corvexaTestRoot()
{
    return g_root;
}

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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);

    ::testing::InitGoogleTest(&argc, argv);
#ifdef CORVEXA_TEST_GUI
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
