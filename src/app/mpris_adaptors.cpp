/*
 * Translates between D-Bus and the app: property reads and method calls on the two adaptors become
 * calls on the window or on NowPlaying, with values converted to the words and units MPRIS uses.
 * Both targets are held by QPointer, so once one is destroyed its calls do nothing and reads give
 * idle defaults. announced() collects the values MprisService compares to find out what changed.
 */
#include "app/mpris_adaptors.h"

#include "app/startup.h"
#include "recitation/ayah_recitation.h"
#include "recitation/now_playing.h"

#include <QMetaProperty>
#include <QWindow>

MprisRootAdaptor::MprisRootAdaptor(QWindow *window, QObject *parent) : QDBusAbstractAdaptor(parent), _window(window)
{
    // Property changes are sent by the service itself, with only what changed.
    setAutoRelaySignals(false);
}

QString MprisRootAdaptor::desktopEntry() const
{
    return Startup::appId;
}

void MprisRootAdaptor::Raise()
{
    if (!_window)
        return;
    // A minimized window has to leave that state before raising it can bring it into view.
    if (_window->windowStates() & Qt::WindowMinimized)
        _window->showNormal();
    else
        _window->show();
    _window->raise();
    _window->requestActivate();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(NowPlaying *nowPlaying, QObject *parent)
    : QDBusAbstractAdaptor(parent), _nowPlaying(nowPlaying)
{
    setAutoRelaySignals(false);
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    // With NowPlaying gone the player reads as Stopped.
    switch (_nowPlaying ? _nowPlaying->status() : NowPlaying::Status::Stopped) {
    case NowPlaying::Status::Playing:
        return QStringLiteral("Playing");
    case NowPlaying::Status::Paused:
        return QStringLiteral("Paused");
    case NowPlaying::Status::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

QString MprisPlayerAdaptor::loopStatus() const
{
    return _nowPlaying && _nowPlaying->repeat() ? QStringLiteral("Track") : QStringLiteral("None");
}

void MprisPlayerAdaptor::setLoopStatus(const QString &status)
{
    // Anything but "Track" turns repeat off, unknown words included.
    if (_nowPlaying)
        _nowPlaying->setRepeat(status == QLatin1String("Track"));
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    // Ayah 0 or below means there is nothing to describe, so the map is empty, without even a
    // track id.
    if (!_nowPlaying || _nowPlaying->ayah() <= 0)
        return {};
    // Surah 2, ayah 255 gives the track id /org/lumora/Lumora/ayah/2_255. A new ayah thus changes
    // the id, and with it the Metadata value that MprisService compares.
    QVariantMap map;
    // An object path of the app's own: which surah and ayah.
    map.insert(QStringLiteral("mpris:trackid"),
        QVariant::fromValue(QDBusObjectPath(
            QStringLiteral("/org/lumora/Lumora/ayah/%1_%2").arg(_nowPlaying->surah()).arg(_nowPlaying->ayah()))));
    map.insert(QStringLiteral("xesam:title"), _nowPlaying->title());
    map.insert(QStringLiteral("xesam:album"), _nowPlaying->album());
    // An unknown length is left out rather than sent as 0. MPRIS counts in microseconds: 5000 ms
    // is sent as 5000000.
    if (const qint64 ms = _nowPlaying->lengthMs(); ms > 0)
        map.insert(QStringLiteral("mpris:length"), qlonglong(ms * 1000));
    return map;
}

qlonglong MprisPlayerAdaptor::position() const
{
    // Milliseconds to microseconds, as for the length.
    return _nowPlaying ? _nowPlaying->positionMs() * 1000 : 0;
}

double MprisPlayerAdaptor::rate() const
{
    // 1.0 is normal speed, the neutral answer when there is no player.
    return _nowPlaying ? _nowPlaying->rate() : 1.0;
}

void MprisPlayerAdaptor::setRate(double rate)
{
    if (_nowPlaying)
        _nowPlaying->setRate(rate);
}

double MprisPlayerAdaptor::minimumRate() const
{
    return AyahRecitation::minRate;
}

double MprisPlayerAdaptor::maximumRate() const
{
    return AyahRecitation::maxRate;
}

bool MprisPlayerAdaptor::canGoNext() const
{
    return _nowPlaying && _nowPlaying->canGoNext();
}

bool MprisPlayerAdaptor::canGoPrevious() const
{
    return _nowPlaying && _nowPlaying->canGoPrevious();
}

bool MprisPlayerAdaptor::canPlay() const
{
    return _nowPlaying && _nowPlaying->canPlay();
}

bool MprisPlayerAdaptor::canPause() const
{
    return _nowPlaying && _nowPlaying->canPause();
}

QVariantMap MprisPlayerAdaptor::announced() const
{
    // The property list above is the one list: a property that can change is announced.
    QVariantMap values;
    const QMetaObject &meta = staticMetaObject;
    // Starting at propertyOffset() skips the properties inherited from QObject, such as
    // objectName, which are not part of the interface.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        // Position moves all the time during playback, so including it would make every comparison
        // find a change. Of the 14 properties, the five CONSTANT ones and Position drop out and
        // eight remain.
        if (!property.isConstant() && qstrcmp(property.name(), "Position") != 0)
            values.insert(QString::fromLatin1(property.name()), property.read(this));
    }
    return values;
}

void MprisPlayerAdaptor::Next()
{
    if (_nowPlaying)
        _nowPlaying->next();
}

void MprisPlayerAdaptor::Previous()
{
    if (_nowPlaying)
        _nowPlaying->previous();
}

void MprisPlayerAdaptor::Pause()
{
    if (_nowPlaying)
        _nowPlaying->pause();
}

void MprisPlayerAdaptor::PlayPause()
{
    if (_nowPlaying)
        _nowPlaying->playPause();
}

void MprisPlayerAdaptor::Stop()
{
    if (_nowPlaying)
        _nowPlaying->stop();
}

void MprisPlayerAdaptor::Play()
{
    if (_nowPlaying)
        _nowPlaying->play();
}
