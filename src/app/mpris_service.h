#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

class MprisPlayerAdaptor;
class NowPlaying;
class QWindow;

// The app as a media player on the desktop's session bus (MPRIS 2.2): the panel's player and
// the desktop's media keys find it there as org.mpris.MediaPlayer2.lumora and act on the
// reader's recitation through NowPlaying. Every change of what the player shows is sent as one
// PropertiesChanged with only what changed; each start of an ayah's sound as Seeked to 0.
class MprisService : public QObject {
    Q_OBJECT

public:
    static inline const QString serviceName = QStringLiteral("org.mpris.MediaPlayer2.lumora");
    static inline const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");

    MprisService(NowPlaying *nowPlaying, QWindow *window, QObject *parent = nullptr);
    ~MprisService() override;

    // Offers the player on `bus`, under serviceName or, when another instance holds that name,
    // under serviceName + ".instance<pid>" as MPRIS asks. False, with one warning line, when
    // the bus cannot be used: the app then has no desktop media controls, and nothing else changes.
    bool registerOn(const QDBusConnection &bus);
    // The name it holds; empty when it is not registered.
    QString registeredName() const { return _name; }

    // On the session bus; the warning says why when there is none.
    static MprisService *start(NowPlaying *nowPlaying, QWindow *window, QObject *parent);

private:
    void announce();
    void announceStart();

    MprisPlayerAdaptor *_player = nullptr;
    QDBusConnection _bus;
    QString _name;
    QVariantMap _announced;
};
