#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class NowPlaying;
class QWindow;

// MPRIS 2.2's two interfaces on /org/mpris/MediaPlayer2, over the app's NowPlaying. The root
// names the app and brings its window forward; the player is the audio bar of the reader page
// in view. Made as children of the object registered on the bus (MprisService).
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit CONSTANT)
    Q_PROPERTY(bool CanRaise READ canRaise CONSTANT)
    Q_PROPERTY(bool HasTrackList READ hasTrackList CONSTANT)
    Q_PROPERTY(QString Identity READ identity CONSTANT)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry CONSTANT)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes CONSTANT)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes CONSTANT)

public:
    MprisRootAdaptor(QWindow *window, QObject *parent);

    bool canQuit() const { return false; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Lumora"); }
    QString desktopEntry() const;
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public Q_SLOTS:
    void Raise();
    // CanQuit is false: the reader closes the app itself.
    void Quit() { }

private:
    QPointer<QWindow> _window;
};

class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    // D-Bus reads these. Each one that is not CONSTANT is announced with PropertiesChanged when
    // it changes (announced()), but Position, whose leaps MPRIS tells by Seeked; no NOTIFY
    // signal sends them.
    // clazy:excludeall=qproperty-without-notify
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume CONSTANT)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ minimumRate CONSTANT)
    Q_PROPERTY(double MaximumRate READ maximumRate CONSTANT)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek CONSTANT)
    Q_PROPERTY(bool CanControl READ canControl CONSTANT)

public:
    MprisPlayerAdaptor(NowPlaying *nowPlaying, QObject *parent);

    QString playbackStatus() const;
    QString loopStatus() const;
    // "Track" is the audio bar's repeat; "None" and "Playlist" turn it off.
    void setLoopStatus(const QString &status);
    // The audio bar's speed. One set over D-Bus is taken as the nearest the bar offers (within
    // MinimumRate and MaximumRate).
    double rate() const;
    void setRate(double rate);
    double minimumRate() const;
    double maximumRate() const;
    // mpris:trackid, xesam:title, xesam:album and mpris:length (when known); empty while stopped.
    QVariantMap metadata() const;
    double volume() const { return 1.0; }
    qlonglong position() const;  // µs
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    bool canSeek() const { return false; }
    bool canControl() const { return true; }

    // The properties announced with PropertiesChanged when they change, by their D-Bus names,
    // with their values now.
    QVariantMap announced() const;

public Q_SLOTS:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    // CanSeek is false and no address opens: these do nothing.
    void Seek(qlonglong) { }
    void SetPosition(const QDBusObjectPath &, qlonglong) { }
    void OpenUri(const QString &) { }

Q_SIGNALS:
    void Seeked(qlonglong position);

private:
    QPointer<NowPlaying> _nowPlaying;
};
