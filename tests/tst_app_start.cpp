// The real executable starts silently on a real X server (Xvfb) with a session bus of its own: on
// a fresh account, again on the copy that start made, and on a copy whose pages were damaged
// since. Without a session bus it says so in one line.
#include "platform/asset_bundle.h"
#include "support/private_bus.h"
#include "support/test_support.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/stat.h>
#endif

namespace {

// The built program, or another one (an unpacked package) named in LUMORA_APP.
QString program()
{
    return qEnvironmentVariableIsSet("LUMORA_APP") ? qEnvironmentVariable("LUMORA_APP")
                                                   : QStringLiteral(LUMORA_BUILD_DIR) + "/lumora";
}

QString packagedDatabase()
{
    return AssetBundle(AssetBundle::packagedRoot(QFileInfo(program()).absolutePath()))
        .pathOf("assets/databases/quran.db");
}

bool runSql(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    const bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// A copy of the packaged database with a table of some 100 pages whose root page is garbage:
// every page under it is reported, so the check finds a hundred faults at once.
bool writeDamagedCopy(const QString &path)
{
    if (!writeFile(path, readFile(packagedDatabase()))
        || !runSql(path,
            "CREATE TABLE filler (x BLOB);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
            " INSERT INTO filler SELECT zeroblob(1000) FROM n;"))
        return false;
    sqlite3 *db = nullptr;
    sqlite3_stmt *st = nullptr;
    int root = 0;
    int pageSize = 0;
    if (sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
        && sqlite3_prepare_v2(db,
               "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema"
               " WHERE name = 'filler'",
               -1, &st, nullptr)
            == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW) {
        root = sqlite3_column_int(st, 0);
        pageSize = sqlite3_column_int(st, 1);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    QByteArray bytes = readFile(path);
    if (root < 2 || pageSize <= 0 || bytes.size() < qsizetype(root) * pageSize)
        return false;
    std::fill(bytes.begin() + qsizetype(root - 1) * pageSize, bytes.begin() + qsizetype(root) * pageSize, char(0x5A));
    return writeFile(path, bytes);
}

#ifdef Q_OS_LINUX
// The processes whose environment holds `entry`, the program's own children among them: their
// ids and names.
QMap<qint64, QString> processesWith(const QByteArray &entry)
{
    QMap<qint64, QString> found;
    const QStringList ids = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &id : ids) {
        bool number = false;
        const qint64 pid = id.toLongLong(&number);
        if (!number)
            continue;
        QFile environ("/proc/" + id + "/environ");
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(entry))
            found.insert(pid, QString::fromLocal8Bit(readFile("/proc/" + id + "/comm").trimmed()));
    }
    return found;
}
#endif

}  // namespace

class AppStartTest : public QObject {
    Q_OBJECT

    QProcess m_xvfb;
    QString m_display;
    PrivateBus m_bus;
    // The session bus the program is given; empty: one that does not exist.
    QString m_busAddress;
    bool m_noBusAddress = false;  // none given at all

    struct Run {
        bool stillRunning = false;  // when it was stopped
        QString out;
        QString err;
        QByteArray mark;  // an entry of its environment, and so of its children's
    };
    // It went on running, and said only that it has no desktop media controls, once.
    static bool ranWithoutBus(const Run &started)
    {
        const QStringList lines = started.err.split('\n', Qt::SkipEmptyParts);
        if (started.stillRunning && started.out.isEmpty() && lines.size() == 1
            && lines.first().contains("The desktop's media controls (MPRIS) are off: no D-Bus session bus"))
            return true;
        qWarning().noquote() << "running:" << started.stillRunning << "out:" << started.out << "err:" << started.err;
        return false;
    }
    // Starts the program with this home, waits until `until` holds of it and of what it printed
    // so far (30 s at most), lets it run `thenMs` longer and stops it. In those `thenMs` it must
    // not stop or print anything the caller does not expect.
    Run run(const QTemporaryDir &home, const std::function<bool(const Run &)> &until, int thenMs)
    {
        QDir(home.path()).mkpath("run");
        QFile::setPermissions(
            home.filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("QT_QUICK_BACKEND");
        env.remove("LUMORA_APP");
        env.insert("DISPLAY", m_display);
        env.insert("HOME", home.path());
        env.insert("XDG_RUNTIME_DIR", home.filePath("run"));
        if (m_noBusAddress)
            env.remove("DBUS_SESSION_BUS_ADDRESS");
        else
            env.insert("DBUS_SESSION_BUS_ADDRESS",
                m_busAddress.isEmpty() ? QStringLiteral("unix:path=") + home.filePath("run/no-bus") : m_busAddress);
        Run result;
        const QString mark = QUuid::createUuid().toString(QUuid::WithoutBraces);
        env.insert("LUMORA_TEST_RUN", mark);
        result.mark = "LUMORA_TEST_RUN=" + mark.toLatin1();
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(program(), {});
        if (!app.waitForStarted(5000))
            return result;
        QByteArray out, err;
        const auto read = [&] {
            out += app.readAllStandardOutput();
            err += app.readAllStandardError();
            result.out = QString::fromLocal8Bit(out);
            result.err = QString::fromLocal8Bit(err);
        };
        (void)QTest::qWaitFor(
            [&] {
                read();
                return until(result) || app.state() == QProcess::NotRunning;
            },
            30000);
        QTest::qWait(thenMs);
        result.stillRunning = app.state() == QProcess::Running;
        app.terminate();
        app.waitForFinished(10000);
        read();
        return result;
    }
    // Once its first frame is up the app offers itself on the session bus, or says in one line
    // that it cannot: `watcher` is a connection to that bus.
    static bool offered(const QDBusConnection &watcher)
    {
        return watcher.interface()->isServiceRegistered("org.mpris.MediaPlayer2.lumora");
    }
    // What it does after its first frame (compiling the reader's and the search's screens,
    // loading fonts) is over in this time; nothing of it may be printed.
    static constexpr int afterFirstFrameMs = 1500;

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
        QVERIFY2(QFileInfo::exists(packagedDatabase()), qPrintable(packagedDatabase()));
        QVERIFY2(m_bus.start(), "dbus-daemon did not start (package dbus-daemon)");
    }

    void init()
    {
        m_busAddress = m_bus.address();
        m_noBusAddress = false;
    }

    void cleanupTestCase()
    {
        m_xvfb.terminate();
        m_xvfb.waitForFinished(5000);
        QDBusConnection::disconnectFromBus("watcher");
        m_bus.stop();
    }

    void startsPrintNothing()
    {
        QTemporaryDir home;  // no ~/Documents yet: the app makes it
        const QString copy = home.filePath("Documents/quran.db");
        const QDBusConnection watcher = QDBusConnection::connectToBus(m_bus.address(), "watcher");
        QVERIFY(watcher.isConnected());
        Run first = run(
            home, [&](const Run &) { return QFileInfo::exists(copy) && offered(watcher); }, afterFirstFrameMs);
        QVERIFY(first.stillRunning);
        QCOMPARE(readFile(copy), readFile(packagedDatabase()));
        QCOMPARE(first.err, QString());
        QCOMPARE(first.out, QString());

        // Again on the copy it made, past the check of its pages (2 s after the start).
#ifdef Q_OS_UNIX
        struct stat before { };
        QCOMPARE(::stat(QFile::encodeName(copy).constData(), &before), 0);
#endif
        // It offers itself to the desktop's media controls once its window is up.
        QTRY_VERIFY(!offered(watcher));  // the first run's offer went with it
        bool offeredAgain = false;
        // Then the check of the copy's pages, 2 s after the start, must neither replace it nor
        // say anything in this time.
        Run second = run(
            home,
            [&](const Run &) {
                offeredAgain = offered(watcher);
                return offeredAgain;
            },
            3000);
        QVERIFY(offeredAgain);
        QVERIFY(second.stillRunning);
        QCOMPARE(second.err, QString());
        QCOMPARE(second.out, QString());
        QCOMPARE(readFile(copy), readFile(packagedDatabase()));
#ifdef Q_OS_UNIX
        struct stat after { };
        QCOMPARE(::stat(QFile::encodeName(copy).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);  // kept, not written again
#endif
    }

    // Without a session bus the desktop's media controls are off, said in one line; the app runs.
    void withoutASessionBusOneLine()
    {
        m_busAddress.clear();
        QTemporaryDir home;
        const QString copy = home.filePath("Documents/quran.db");
        Run started = run(
            home,
            [&](const Run &sofar) {
                return QFileInfo::exists(copy) && sofar.err.contains("The desktop's media controls (MPRIS) are off");
            },
            afterFirstFrameMs);
        QVERIFY(ranWithoutBus(started));
    }

#ifdef Q_OS_LINUX
    // With no bus address at all, the D-Bus library would start a bus of its own on the X display
    // (dbus-launch), for Qt's accessibility and the media controls, and leave it running after
    // the app: none is started; the media controls are off, said in one line.
    void withoutABusAddressNoBusStarted()
    {
        if (QStandardPaths::findExecutable("dbus-launch").isEmpty())
            QFAIL("dbus-launch is not installed (the set-up script installs package dbus-x11)");
        m_noBusAddress = true;
        QTemporaryDir home;
        const QString copy = home.filePath("Documents/quran.db");
        const auto busStarted = [](const QByteArray &mark) {
            const QMap<qint64, QString> marked = processesWith(mark);
            return std::any_of(
                marked.cbegin(), marked.cend(), [](const QString &name) { return name.startsWith("dbus"); });
        };
        Run started = run(
            home,
            [&](const Run &sofar) {
                return QFileInfo::exists(copy)
                    && (sofar.err.contains("The desktop's media controls (MPRIS) are off") || busStarted(sofar.mark));
            },
            afterFirstFrameMs);
        // The app is gone: nothing it started may be left.
        const QMap<qint64, QString> left = processesWith(started.mark);
        QStringList names;
        for (auto it = left.cbegin(); it != left.cend(); ++it) {
            names << it.value();
            ::kill(pid_t(it.key()), SIGTERM);
        }
        QVERIFY2(left.isEmpty(), qPrintable(names.join(", ")));
        QVERIFY(ranWithoutBus(started));
    }
#endif

    // The check of the pages finds a hundred faults: the copy is replaced, with one line.
    void damagedCopyIsHealedWithOneLine()
    {
        QTemporaryDir home;
        const QString copy = home.filePath("Documents/quran.db");
        QVERIFY(writeDamagedCopy(copy));
        const QByteArray packaged = readFile(packagedDatabase());
        // The damaged copy is the larger one. Replaced, it must not stop or say more in this time.
        Run healed = run(
            home,
            [&](const Run &sofar) {
                return QFileInfo(copy).size() == packaged.size() && sofar.err.contains("Replaced the tafsir database");
            },
            500);
        QVERIFY(healed.stillRunning);
        QCOMPARE(readFile(copy), packaged);
        QCOMPARE(healed.out, QString());
        const QStringList lines = healed.err.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains("Replaced the tafsir database " + copy + " from the packaged one: "),
            qPrintable(lines.first()));
    }
};

QTEST_GUILESS_MAIN(AppStartTest)
#include "tst_app_start.moc"
