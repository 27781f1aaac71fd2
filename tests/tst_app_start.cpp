// The real executable starts silently on a real X server (Xvfb) with a fresh account.
#include "platform/asset_bundle.h"
#include "support/test_support.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class AppStartTest : public QObject {
    Q_OBJECT

    QProcess m_xvfb;
    QString m_display;

private Q_SLOTS:
    void initTestCase()
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty())
            QFAIL("Xvfb is not installed (the set-up script installs package xvfb)");
        // -displayfd picks a free display and writes its number to us.
        m_xvfb.start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        QVERIFY(m_xvfb.waitForStarted(5000));
        QVERIFY(QTest::qWaitFor([&] { return m_xvfb.canReadLine(); }, 15000));
        m_display = ":" + QString::fromLatin1(m_xvfb.readLine().trimmed());
    }

    void cleanupTestCase()
    {
        m_xvfb.terminate();
        m_xvfb.waitForFinished(5000);
    }

    void normalStartPrintsNothing()
    {
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath("run"));
        QFile::setPermissions(home.filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("QT_QUICK_BACKEND");
        env.insert("DISPLAY", m_display);
        env.insert("HOME", home.path());  // no ~/Documents yet: the app makes it
        env.insert("XDG_RUNTIME_DIR", home.filePath("run"));

        // The built program, or another one (an unpacked package) named in LUMORA_APP.
        const QString program = qEnvironmentVariableIsSet("LUMORA_APP") ? qEnvironmentVariable("LUMORA_APP")
                                                                         : QStringLiteral(LUMORA_BUILD_DIR) + "/lumora";
        const QString packagedDatabase =
            AssetBundle(AssetBundle::packagedRoot(QFileInfo(program).absolutePath())).pathOf("assets/databases/quran.db");
        QVERIFY2(QFileInfo::exists(packagedDatabase), qPrintable(packagedDatabase));
        env.remove("LUMORA_APP");
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(program, {});
        QVERIFY(app.waitForStarted(5000));
        const QString copy = home.filePath("Documents/quran.db");
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(copy) || app.state() == QProcess::NotRunning; }, 30000));
        QTest::qWait(2500);  // the window and its first frames
        QCOMPARE(app.state(), QProcess::Running);
        app.terminate();
        QVERIFY(app.waitForFinished(10000));

        QCOMPARE(readFile(copy), readFile(packagedDatabase));
        QCOMPARE(QString::fromLocal8Bit(app.readAllStandardError()), QString());
        QCOMPARE(QString::fromLocal8Bit(app.readAllStandardOutput()), QString());
    }
};

QTEST_GUILESS_MAIN(AppStartTest)
#include "tst_app_start.moc"
