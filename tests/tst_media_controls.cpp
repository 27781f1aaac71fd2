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

using Kind = RecordingAudioPlayer::Kind;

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

// Every PropertiesChanged and Seeked of the player's interface, as heard on the bus.
class ChangeListener : public QObject {
    Q_OBJECT

public:
    QList<QVariantMap> changes;
    // Both in the order heard, the metadata by its title alone ("" for none), a Seeked as
    // {"Seeked": position}; and each mpris:length heard, by title.
    QList<QVariantMap> events;
    QHash<QString, QSet<qlonglong>> lengths;

    void clear()
    {
        changes.clear();
        events.clear();
        lengths.clear();
    }

public Q_SLOTS:
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated)
    {
        if (interface != playerInterface || !invalidated.isEmpty())
            return;
        QVariantMap map = changed;
        QVariantMap event = changed;
        if (map.contains("Metadata")) {
            const QVariantMap metadata = asMap(map["Metadata"]);
            map["Metadata"] = metadata;
            const QString title = metadata.value("xesam:title").toString();
            event["Metadata"] = title;
            if (metadata.contains("mpris:length"))
                lengths[title] << metadata.value("mpris:length").toLongLong();
        }
        changes << map;
        events << event;
    }
    void seeked(qlonglong position) { events << QVariantMap {{"Seeked", position}}; }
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
    bool setRate(double rate)
    {
        return call("org.freedesktop.DBus.Properties", "Set",
                   {playerInterface, "Rate", QVariant::fromValue(QDBusVariant(rate))})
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
        QVERIFY(m_client->connect(MprisService::serviceName, MprisService::objectPath, playerInterface, "Seeked",
            &m_listener, SLOT(seeked(qlonglong))));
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
        m_listener.clear();
    }

    void cleanup()
    {
        RecordingAudioPlayer::release();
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

        m_listener.clear();
        QVERIFY(control("Play"));  // as "Начать Аудио": the bar, ayah 1
        QVERIFY(recitation()->showAudioControls());
        QTRY_VERIFY(recitation()->isPlaying());
        QCOMPARE(player("PlaybackStatus").toString(), QStringLiteral("Playing"));
        QVariantMap meta = metadata();
        QCOMPARE(meta.value("xesam:title").toString(), QStringLiteral("Аль-Фатиха, 1:1"));
        QCOMPARE(meta.value("xesam:album").toString(), QStringLiteral("Сура 1"));
        QCOMPARE(
            meta.value("mpris:trackid").value<QDBusObjectPath>().path(), QStringLiteral("/org/lumora/Lumora/ayah/1_1"));
        // The stored file's length, read from it before it has played.
        const qlonglong length = meta.value("mpris:length").toLongLong();
        QVERIFY2(length > 2950000 && length < 3050000, qPrintable(QString::number(length)));
        QTRY_COMPARE(heard("PlaybackStatus").toString(), QStringLiteral("Playing"));
        QCOMPARE(asMap(heard("Metadata")).value("xesam:title").toString(), QStringLiteral("Аль-Фатиха, 1:1"));
        QCOMPARE(heard("CanGoNext"), QVariant(true));
        QVERIFY(!heard("CanGoPrevious").isValid());  // false before, false now: not announced
        QCOMPARE(player("CanGoPrevious").toBool(), false);

        // Pause: one change, the status alone; pausing again changes nothing and says nothing.
        QVERIFY(heardAllSent());
        m_listener.clear();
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

    // Rate is the audio bar's "Скорость", both ways: set over D-Bus it shows on the bar, taken
    // as the nearest speed offered (so never outside MinimumRate and MaximumRate); set on the bar
    // it is announced.
    void rateIsTheSpeedControl()
    {
        storeSurah(3000);
        QVERIFY(m_app.openReader(surah));
        QCOMPARE(player("MinimumRate").toDouble(), 0.75);
        QCOMPARE(player("MaximumRate").toDouble(), 1.5);
        QCOMPARE(player("Rate").toDouble(), 1.0);
        QVERIFY(control("Play"));
        QQuickItem *button = m_app.find("speedButton", m_app.view(surah));
        QVERIFY(button);
        QQuickItem *text = m_app.find("speedText", button);
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), QStringLiteral("1×"));

        const struct {
            double set;
            double rate;
            const char *shown;
        } cases[] = {
            {1.5, 1.5, "1,5×"},
            {0.75, 0.75, "0,75×"},
            {1.2, 1.25, "1,25×"},  // between the offered speeds: the nearest
            {4.0, 1.5, "1,5×"},  // beyond MaximumRate
            {1.0, 1.0, "1×"},
            {0.0, 0.75, "0,75×"},  // below MinimumRate (0 would be a pause)
            {-2.0, 0.75, "0,75×"},
        };
        for (const auto &c : cases) {
            QVERIFY(heardAllSent());
            const double before = player("Rate").toDouble();
            m_listener.clear();
            QVERIFY(setRate(c.set));
            QCOMPARE(recitation()->rate(), c.rate);
            QCOMPARE(text->property("text").toString(), QString::fromUtf8(c.shown));
            QCOMPARE(player("Rate").toDouble(), c.rate);
            QVERIFY(heardAllSent());
            if (before != c.rate)
                QCOMPARE(m_listener.changes, (QList<QVariantMap> {{{"Rate", c.rate}}}));
            else
                QCOMPARE(m_listener.changes, QList<QVariantMap>());
        }

        // The bar's control: each press the next speed, after the fastest the slowest.
        for (double next : {1.0, 1.25, 1.5, 0.75}) {
            m_listener.clear();
            QVERIFY(m_app.click(button));
            QCOMPARE(recitation()->rate(), next);
            QTRY_COMPARE(m_listener.changes, (QList<QVariantMap> {{{"Rate", next}}}));
        }
        QVERIFY(m_app.click(button));
        QCOMPARE(player("Rate").toDouble(), 1.0);
    }

    // The panel hears exactly what changes, as it changes: status, ayah and skips, each once,
    // and Seeked whenever an ayah's sound starts from its beginning, the same ayah again too.
    // Playing lasts from the play request to the pause, the stop or the end, through the gap
    // in which the next ayah loads; the metadata names the ayah listened to, not one tapped.
    void announcedSequence()
    {
        storeSurah(1200);
        QVERIFY(m_app.openReader(surah));
        QTRY_COMPARE(heard("CanPlay"), QVariant(true));
        using Events = QList<QVariantMap>;
        const QVariantMap seeked {{"Seeked", 0}};
        const QVariantMap stopped {
            {"PlaybackStatus", "Stopped"}, {"Metadata", ""}, {"CanGoNext", false}, {"CanGoPrevious", false}};
        // Waits until `count` events have been heard.
        const auto hear
            = [&](int count) { return QTest::qWaitFor([&] { return m_listener.events.size() >= count; }, 20000); };
        struct Case {
            const char *what;
            std::function<void()> act;
            Events expected;
        };
        const QList<Case> cases {
            {"an ayah ends, the next plays, the surah ends",
                [&] {
                    recitation()->tapAyah(6);  // the bar closed: nothing to tell
                    QVERIFY(control("Play"));
                    QVERIFY(hear(5));
                },
                {{{"PlaybackStatus", "Playing"}, {"Metadata", "Аль-Фатиха, 1:6"}, {"CanGoNext", true},
                     {"CanGoPrevious", true}},
                    seeked, {{"Metadata", "Аль-Фатиха, 1:7"}, {"CanGoNext", false}}, seeked,
                    {{"PlaybackStatus", "Stopped"}, {"Metadata", ""}, {"CanGoPrevious", false}}}},
            {"Next",
                [&] {
                    QVERIFY(control("Play"));
                    QVERIFY(hear(2));
                    QVERIFY(control("Next"));
                    QVERIFY(hear(4));
                    QVERIFY(control("Stop"));
                    QVERIFY(hear(5));
                },
                {{{"PlaybackStatus", "Playing"}, {"Metadata", "Аль-Фатиха, 1:1"}, {"CanGoNext", true}}, seeked,
                    {{"Metadata", "Аль-Фатиха, 1:2"}, {"CanGoPrevious", true}}, seeked, stopped}},
            {"the same ayah again, on repeat",
                [&] {
                    QVERIFY(setLoop("Track"));
                    QVERIFY(control("Play"));
                    QVERIFY(hear(4));
                    // Counted from its new start, the position stays within the length.
                    const qlonglong length = metadata().value("mpris:length").toLongLong();
                    const qlonglong position = player("Position").toLongLong();
                    QVERIFY2(position < length, qPrintable(QStringLiteral("%1 of %2").arg(position).arg(length)));
                    QVERIFY(control("Stop"));
                    QVERIFY(setLoop("None"));
                    QVERIFY(hear(6));
                },
                {{{"LoopStatus", "Track"}},
                    {{"PlaybackStatus", "Playing"}, {"Metadata", "Аль-Фатиха, 1:1"}, {"CanGoNext", true}}, seeked,
                    seeked, {{"PlaybackStatus", "Stopped"}, {"Metadata", ""}, {"CanGoNext", false}},
                    {{"LoopStatus", "None"}}}},
            {"memorising: its pauses are part of playing",
                [&] {
                    recitation()->memorise({.from = 1, .to = 2, .ayahTimes = 2, .ayahPauseMs = 400});
                    QVERIFY(hear(7));
                },
                {{{"PlaybackStatus", "Playing"}, {"Metadata", "Аль-Фатиха, 1:1"}, {"CanGoNext", true}}, seeked, seeked,
                    {{"Metadata", "Аль-Фатиха, 1:2"}, {"CanGoNext", false}, {"CanGoPrevious", true}}, seeked, seeked,
                    {{"PlaybackStatus", "Stopped"}, {"Metadata", ""}, {"CanGoPrevious", false}}}},
            {"another ayah tapped while one plays: the sound goes on, then the one after the tapped",
                [&] {
                    QVERIFY(control("Play"));
                    QVERIFY(hear(2));
                    recitation()->tapAyah(3);
                    QCOMPARE(metadata().value("xesam:title").toString(), QStringLiteral("Аль-Фатиха, 1:1"));
                    QVERIFY(hear(5));
                    QVERIFY(control("Stop"));
                    QVERIFY(hear(6));
                },
                {{{"PlaybackStatus", "Playing"}, {"Metadata", "Аль-Фатиха, 1:1"}, {"CanGoNext", true}}, seeked,
                    {{"CanGoPrevious", true}}, {{"Metadata", "Аль-Фатиха, 1:4"}}, seeked, stopped}},
            {"Pause in the gap between two ayahs: the next one does not start",
                [&] {
                    QVERIFY(control("Play"));
                    QVERIFY(hear(2));
                    // The next ayah's file loads for as long as the test holds it.
                    RecordingAudioPlayer::holding() = true;
                    QTRY_VERIFY_WITH_TIMEOUT(RecordingAudioPlayer::anyHeld(), 10000);
                    QVERIFY(!recitation()->isPlaying());
                    QCOMPARE(player("PlaybackStatus").toString(), QStringLiteral("Playing"));
                    QVERIFY(control("Pause"));
                    const qint64 paused = RecordingAudioPlayer::now();
                    RecordingAudioPlayer::release();
                    QVERIFY(hear(4));
                    // Nothing may start in this time, the length of an ayah.
                    QTest::qWait(1500);
                    QCOMPARE(RecordingAudioPlayer::events(Kind::Started, paused).size(), 0);
                    QCOMPARE(recitation()->currentAyah(), 2);
                    QVERIFY(control("Stop"));
                    QVERIFY(hear(5));
                },
                {{{"PlaybackStatus", "Playing"}, {"Metadata", "Аль-Фатиха, 1:1"}, {"CanGoNext", true}}, seeked,
                    {{"Metadata", "Аль-Фатиха, 1:2"}, {"CanGoPrevious", true}}, {{"PlaybackStatus", "Paused"}},
                    stopped}},
        };
        for (const Case &c : cases) {
            QVERIFY(heardAllSent());
            m_listener.clear();
            c.act();
            QVERIFY2(heardAllSent(), c.what);
            // Nor later: nothing more may come in this time.
            QTest::qWait(200);
            if (m_listener.events != c.expected)
                qWarning().noquote() << "heard:" << m_listener.events << "\nexpected:" << c.expected;
            QVERIFY2(m_listener.events == c.expected, c.what);
            // The length is the file's: one figure for each ayah however often it played, known
            // from the first request for its stored file on.
            for (auto it = m_listener.lengths.cbegin(); it != m_listener.lengths.cend(); ++it) {
                QVERIFY2(it.value().size() == 1, qPrintable(it.key()));
                const qlonglong length = *it.value().cbegin();
                QVERIFY2(length > 1150000 && length < 1250000, qPrintable(QString::number(length)));
            }
            QVERIFY2(!recitation()->showAudioControls(), c.what);
        }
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
