/*
 * Puts the two adaptors on the bus and tells listeners what changes. registerOn() exports the
 * object, claims a name and takes a first snapshot of the player's values; from then on each
 * NowPlaying signal leads to a comparison with the last snapshot. A non-empty _name marks the
 * service as registered: until then nothing is sent, and the destructor has nothing to withdraw.
 */
#include "app/mpris_service.h"

#include "app/mpris_adaptors.h"
#include "platform/log_categories.h"
#include "recitation/now_playing.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>

// _bus is a nameless placeholder until registerOn() replaces it.
MprisService::MprisService(NowPlaying *nowPlaying, QWindow *window, QObject *parent) : QObject(parent), _bus(QString())
{
    // Both adaptors must be children of this object: ExportAdaptors finds them that way, and they
    // are deleted with it.
    new MprisRootAdaptor(window, this);
    _player = new MprisPlayerAdaptor(nowPlaying, this);
    connect(nowPlaying, &NowPlaying::changed, this, &MprisService::announce);
    connect(nowPlaying, &NowPlaying::started, this, &MprisService::announceStart);
}

MprisService::~MprisService()
{
    if (_name.isEmpty())
        return;
    _bus.unregisterObject(objectPath);
    _bus.unregisterService(_name);
}

bool MprisService::registerOn(const QDBusConnection &bus)
{
    const auto refuse = [](const QString &why) {
        qCWarning(lcMediaControls).noquote() << "The desktop's media controls (MPRIS) are off:" << why;
        return false;
    };
    if (!bus.isConnected())
        return refuse(QStringLiteral("no D-Bus session bus (%1)").arg(bus.lastError().message()));
    _bus = bus;
    // The object goes up before the name, so a client that sees the name appear can already query
    // it.
    if (!_bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors))
        return refuse(QStringLiteral("the object path is taken"));
    const QString instance = serviceName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
    // With process id 1234 the second try is org.mpris.MediaPlayer2.lumora.instance1234.
    for (const QString &name : {serviceName, instance}) {
        if (_bus.registerService(name)) {
            _name = name;
            // The starting point for announce(): only later differences are sent.
            _announced = _player->announced();
            return true;
        }
    }
    // No name was won, so the exported object is withdrawn too.
    _bus.unregisterObject(objectPath);
    return refuse(QStringLiteral("the bus names are taken (%1)").arg(_bus.lastError().message()));
}

MprisService *MprisService::start(NowPlaying *nowPlaying, QWindow *window, QObject *parent)
{
    auto *service = new MprisService(nowPlaying, window, parent);
    if (!service->registerOn(QDBusConnection::sessionBus())) {
        delete service;
        return nullptr;
    }
    return service;
}

void MprisService::announce()
{
    if (_name.isEmpty())
        return;
    const QVariantMap now = _player->announced();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    _announced = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        objectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The last argument lists properties invalidated without a value; it is empty because the new
    // values are sent along.
    signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
    _bus.send(signal);
}

void MprisService::announceStart()
{
    if (_name.isEmpty())
        return;
    // What the start changed first (a fetched file's length), then the leap: a panel counts the
    // position on from the last it heard, and the same ayah again is no new track to it.
    announce();
    QDBusMessage signal = QDBusMessage::createSignal(
        objectPath, QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Seeked"));
    // Seeked carries a 64-bit integer; a plain 0 would go out as a 32-bit one and break the
    // signature.
    signal << qlonglong(0);
    _bus.send(signal);
}
