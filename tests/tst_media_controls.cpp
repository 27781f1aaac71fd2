// The desktop's media controls: MPRIS 2.2 offered on a private session bus that the test starts,
// driven by real D-Bus calls from a second connection, which also hears every PropertiesChanged;
// and the keyboard's media keys, as key events to the window. Both act on the real reader's
// recitation, with the real player on short MP3 files.
#include "app/mpris_service.h"
#include "reader/surah_content_view_state.h"
#include "support/private_bus.h"
#include "support/reader_app.h"
#include "support/recitation_sandbox.h"
#include "support/recording_audio_player.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

namespace {

const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");

// A{sv} as a map, however D-Bus handed it over.
QVariantMap asMap(const QVariant &value)
{
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

}  // namespace

// Every PropertiesChanged of the player's interface, as heard on the bus.
class ChangeListener : public QObject {
    Q_OBJECT

public:
    QList<QVariantMap> changes;

public Q_SLOTS:
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated)
    {
        if (interface != playerInterface || !invalidated.isEmpty())
            return;
        QVariantMap map = changed;
        if (map.contains("Metadata"))
            map["Metadata"] = asMap(map["Metadata"]);
        changes << map;
    }
};

class MediaControlsTest : public QObject {
    Q_OBJECT

    PrivateBus m_bus;
    RecitationSandbox m_sandbox;
    ReaderApp m_app;
    std::unique_ptr<QDBusConnection> m_client;
    MprisService *m_service = nullptr;
    ChangeListener m_listener;
    static constexpr int surah = 1;

    AyahRecitation *recitation() const
    {
        SurahContentViewState *state = m_app.state(surah);
        return state ? state->recitation() : nullptr;
    }

    // A method call from the other connection, its reply waited for in the event loop (the
    // service answers from this thread).
    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments = {})
    {
        QDBusMessage message
            = QDBusMessage::createMethodCall(MprisService::serviceName, MprisService::objectPath, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = m_client->asyncCall(message, 5000);
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 6000))
            return {};
        return pending.reply();
    }
    QVariant property(const QString &interface, const QString &name)
    {
        const QDBusMessage reply = call("org.freedesktop.DBus.Properties", "Get", {interface, name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }
    QVariant player(const QString &name) { return property(playerInterface, name); }
    // Every change the service announced so far has been heard: on the bus its signals come
    // before its reply to a later call, and their delivery here was posted before that reply.
    bool heardAllSent()
    {
        if (!player("PlaybackStatus").isValid())
            return false;
        QCoreApplication::sendPostedEvents();
        return true;
    }
    QVariantMap metadata() { return asMap(player("Metadata")); }
    bool control(const QString &method) { return call(playerInterface, method).type() == QDBusMessage::ReplyMessage; }
    bool setLoop(const QString &status)
    {
        return call("org.freedesktop.DBus.Properties", "Set",
                   {playerInterface, "LoopStatus", QVariant::fromValue(QDBusVariant(status))})
                   .type()
            == QDBusMessage::ReplyMessage;
    }
    // The last value the bus was told of a property; invalid when never.
    QVariant heard(const QString &name) const
    {
        for (auto it = m_listener.changes.crbegin(); it != m_listener.changes.crend(); ++it) {
            if (it->contains(name))
                return it->value(name);
        }
        return {};
    }
    void storeSurah(int ms)
    {
        for (int a = 1; a <= 7; ++a)
            QVERIFY(writeFile(m_sandbox.cached(surah, a), Mp3Maker::tone(ms, 300 + 40 * a)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_bus.start(), "dbus-daemon did not start (package dbus-daemon)");
        QVERIFY(m_sandbox.setUp());
        QVERIFY(m_app.initialize(m_sandbox.documents(), RecordingAudioPlayer::factory()));
        QVERIFY(m_app.load());
        m_app.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_app.window()));

        const QDBusConnection serviceSide = QDBusConnection::connectToBus(m_bus.address(), "lumora-app");
        QVERIFY(serviceSide.isConnected());
        m_service = new MprisService(m_app.services()->recitations()->nowPlaying(), m_app.window(), m_app.services());
        QVERIFY(m_service->registerOn(serviceSide));
        QCOMPARE(m_service->registeredName(), MprisService::serviceName);

        m_client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_bus.address(), "lumora-client"));
        QVERIFY(m_client->isConnected());
        QVERIFY(
            m_client->connect(MprisService::serviceName, MprisService::objectPath, "org.freedesktop.DBus.Properties",
                "PropertiesChanged", &m_listener, SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
    }

    void cleanupTestCase()
    {
        delete m_service;
        m_client.reset();
        QDBusConnection::disconnectFromBus("lumora-client");
        QDBusConnection::disconnectFromBus("lumora-app");
    }

    void init()
    {
        m_sandbox.clearDocuments();
        m_listener.changes.clear();
    }

    void cleanup()
    {
        if (m_app.reader()) {
            QMetaObject::invokeMethod(m_app.view(surah), "closeRequested");
            QTRY_VERIFY(!m_app.reader());
        }
    }

    // The root names the app and brings its window forward; it cannot quit it.
    void rootInterfaceAndRaise()
    {
        QCOMPARE(property(rootInterface, "Identity").toString(), QStringLiteral("Lumora"));
        QCOMPARE(property(rootInterface, "DesktopEntry").toString(), QStringLiteral("org.lumora.Lumora"));
        QCOMPARE(property(rootInterface, "CanRaise").toBool(), true);
        QCOMPARE(property(rootInterface, "CanQuit").toBool(), false);
        QCOMPARE(property(rootInterface, "HasTrackList").toBool(), false);
        QCOMPARE(player("CanSeek").toBool(), false);
        QCOMPARE(player("CanControl").toBool(), true);

        m_app.window()->showMinimized();
        QTRY_VERIFY(m_app.window()->windowStates() & Qt::WindowMinimized);
        QVERIFY(call(rootInterface, "Raise").type() == QDBusMessage::ReplyMessage);
        QTRY_VERIFY(!(m_app.window()->windowStates() & Qt::WindowMinimized));
        QVERIFY(m_app.window()->isVisible());
        QVERIFY(call(rootInterface, "Quit").type() == QDBusMessage::ReplyMessage);
        QVERIFY(m_app.window()->isVisible());
    }

    // With no reader open there is nothing to play: the controls say so and do nothing.
    void nothingToPlayOnTheHomeScreen()
    {
        QCOMPARE(player("PlaybackStatus").toString(), QStringLiteral("Stopped"));
        QCOMPARE(player("CanPlay").toBool(), false);
        QCOMPARE(metadata(), QVariantMap());
        QVERIFY(control("Play"));
        QVERIFY(control("Next"));
        QCOMPARE(player("PlaybackStatus").toString(), QStringLiteral("Stopped"));
        QCOMPARE(RecordingAudioPlayer::alive(), 0);
    }

    // The panel's player drives the audio bar of the reader in view, and hears of every change,
    // each once, with only what changed.
    void playerControlsTheRecitation()
    {
        storeSurah(3000);
        QVERIFY(m_app.openReader(surah));
        QTRY_COMPARE(heard("CanPlay"), QVariant(true));
        QCOMPARE(player("CanPlay").toBool(), true);
        QCOMPARE(player("CanGoNext").toBool(), false);  // the bar is closed

        m_listener.changes.clear();
        QVERIFY(control("Play"));  // as "Начать Аудио": the bar, ayah 1
        QVERIFY(recitation()->showAudioControls());
        QTRY_VERIFY(recitation()->isPlaying());
        QCOMPARE(player("PlaybackStatus").toString(), QStringLiteral("Playing"));
        QVariantMap meta = metadata();
        QCOMPARE(meta.value("xesam:title").toString(), QStringLiteral("Аль-Фатиха, 1:1"));
        QCOMPARE(meta.value("xesam:album").toString(), QStringLiteral("Сура 1"));
        QCOMPARE(
            meta.value("mpris:trackid").value<QDBusObjectPath>().path(), QStringLiteral("/org/lumora/Lumora/ayah/1_1"));
        QVERIFY(!meta.contains("mpris:length"));  // not known before it has played once
        QTRY_COMPARE(heard("PlaybackStatus").toString(), QStringLiteral("Playing"));
        QCOMPARE(asMap(heard("Metadata")).value("xesam:title").toString(), QStringLiteral("Аль-Фатиха, 1:1"));
        QCOMPARE(heard("CanGoNext"), QVariant(true));
        QVERIFY(!heard("CanGoPrevious").isValid());  // false before, false now: not announced
        QCOMPARE(player("CanGoPrevious").toBool(), false);

        // Pause: one change, the status alone; pausing again changes nothing and says nothing.
        QVERIFY(heardAllSent());
        m_listener.changes.clear();
        QVERIFY(control("Pause"));
        QVERIFY(!recitation()->isPlaying());
        QTRY_COMPARE(m_listener.changes.size(), 1);
        QCOMPARE(m_listener.changes.first(), (QVariantMap {{"PlaybackStatus", "Paused"}}));
        QVERIFY(control("Pause"));
        QVERIFY(heardAllSent());
        // Nor later: no change may come in this time.
        QTest::qWait(100);
        QCOMPARE(m_listener.changes.size(), 1);

        QVERIFY(control("PlayPause"));
        QTRY_VERIFY(recitation()->isPlaying());
        QVERIFY(control("Next"));
        QCOMPARE(recitation()->currentAyah(), 2);
        QTRY_COMPARE(asMap(heard("Metadata")).value("xesam:title").toString(), QStringLiteral("Аль-Фатиха, 1:2"));
        QTRY_COMPARE(heard("CanGoPrevious"), QVariant(true));
        QVERIFY(control("Previous"));
        QCOMPARE(recitation()->currentAyah(), 1);
        QTRY_COMPARE(asMap(heard("Metadata")).value("xesam:title").toString(), QStringLiteral("Аль-Фатиха, 1:1"));

        // LoopStatus is the repeat button, both ways.
        QCOMPARE(player("LoopStatus").toString(), QStringLiteral("None"));
        QVERIFY(setLoop("Track"));
        QVERIFY(recitation()->repeatAyah());
        QTRY_COMPARE(heard("LoopStatus").toString(), QStringLiteral("Track"));
        QVERIFY(m_app.click(m_app.find("repeatButton", m_app.view(surah))));
        QCOMPARE(player("LoopStatus").toString(), QStringLiteral("None"));
        QTRY_COMPARE(heard("LoopStatus").toString(), QStringLiteral("None"));

        // Stop closes the bar.
        QVERIFY(control("Stop"));
        QVERIFY(!recitation()->showAudioControls());
        QCOMPARE(player("PlaybackStatus").toString(), QStringLiteral("Stopped"));
        QCOMPARE(metadata(), QVariantMap());
        QTRY_COMPARE(heard("PlaybackStatus").toString(), QStringLiteral("Stopped"));
        QCOMPARE(asMap(heard("Metadata")), QVariantMap());
    }

    // Once an ayah has played to its end its length is known, and the metadata carries it.
    void lengthOnceKnown()
    {
        storeSurah(600);
        QVERIFY(m_app.openReader(surah));
        QTRY_VERIFY(m_app.state(surah));
        QVERIFY(setLoop("Track"));
        QVERIFY(control("Play"));
        QTRY_VERIFY_WITH_TIMEOUT(metadata().contains("mpris:length"), 5000);
        const qlonglong length = metadata().value("mpris:length").toLongLong();
        QVERIFY2(length > 300000 && length < 1500000, qPrintable(QString::number(length)));
        QTRY_VERIFY(asMap(heard("Metadata")).contains("mpris:length"));
        QVERIFY(control("Stop"));
        QVERIFY(setLoop("None"));
    }

    // The keyboard's media keys act on the reader's recitation, whatever has the keyboard,
    // a sheet over the reader included.
    void mediaKeys()
    {
        storeSurah(3000);
        QVERIFY(m_app.openReader(surah));
        const auto press = [&](Qt::Key key) {
            // Keys without a character (QTest's keyClick knows only some of them).
            QTest::sendKeyEvent(QTest::Click, m_app.window(), key, QString(), Qt::NoModifier);
            QTest::qWait(20);
        };
        press(Qt::Key_MediaPlay);  // the play key of most keyboards: play/pause
        QVERIFY(recitation()->showAudioControls());
        QCOMPARE(recitation()->currentAyah(), 1);
        QTRY_VERIFY(recitation()->isPlaying());
        press(Qt::Key_MediaPlay);
        QVERIFY(!recitation()->isPlaying());
        press(Qt::Key_MediaTogglePlayPause);
        QTRY_VERIFY(recitation()->isPlaying());
        press(Qt::Key_MediaNext);
        QCOMPARE(recitation()->currentAyah(), 2);
        QTRY_VERIFY(recitation()->isPlaying());

        QMetaObject::invokeMethod(m_app.view(surah), "showSettingsBottomSheet");
        QTRY_VERIFY(ReaderApp::isOpen(m_app.settingsSheet(surah)));
        press(Qt::Key_MediaPrevious);
        QCOMPARE(recitation()->currentAyah(), 1);
        QTRY_VERIFY(recitation()->isPlaying());
        press(Qt::Key_MediaPause);
        QVERIFY(!recitation()->isPlaying());
        press(Qt::Key_MediaPause);  // paused already
        QVERIFY(!recitation()->isPlaying());
        QVERIFY(ReaderApp::isOpen(m_app.settingsSheet(surah)));
        press(Qt::Key_MediaStop);
        QVERIFY(!recitation()->showAudioControls());
        QCOMPARE(recitation()->currentAyah(), 0);
    }

    // A second instance on the same bus takes the name MPRIS gives it.
    void secondInstance()
    {
        const QDBusConnection other = QDBusConnection::connectToBus(m_bus.address(), "lumora-second");
        {
            MprisService second(m_app.services()->recitations()->nowPlaying(), m_app.window());
            QVERIFY(second.registerOn(other));
            QCOMPARE(second.registeredName(),
                MprisService::serviceName + ".instance" + QString::number(QCoreApplication::applicationPid()));
            QVERIFY(m_client->interface()->isServiceRegistered(second.registeredName()));
        }
        QTRY_VERIFY(!m_client->interface()->isServiceRegistered(
            MprisService::serviceName + ".instance" + QString::number(QCoreApplication::applicationPid())));
        QDBusConnection::disconnectFromBus("lumora-second");
    }

    // Without a bus: one warning line, and the app goes on as it was.
    void withoutABus()
    {
        const QDBusConnection none = QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "lumora-none");
        QVERIFY(!none.isConnected());
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression("^The desktop's media controls \\(MPRIS\\) are off: no D-Bus session bus"));
        QTest::failOnWarning(QRegularExpression(".*"));
        MprisService alone(m_app.services()->recitations()->nowPlaying(), m_app.window());
        QVERIFY(!alone.registerOn(none));
        QCOMPARE(alone.registeredName(), QString());
        QDBusConnection::disconnectFromBus("lumora-none");
    }
};

QTEST_MAIN(MediaControlsTest)
#include "tst_media_controls.moc"

// Constants of this test program, made once at its start; no library's start-up waits for them.
// clazy:excludeall=non-pod-global-static
