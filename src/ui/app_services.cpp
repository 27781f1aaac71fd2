/*
 * Keeps the shared services and, for each new recitation, joins the one fetcher, the player
 * factory and the documents folder, then adds it to what the media controls act on.
 */
#include "ui/app_services.h"

#include "recitation/ayah_recitation.h"

// Members are initialised in declaration order: the default factory takes _mediaLibrary, so that
// one must stay declared before _makePlayer.
AppServices::AppServices(Parts parts, QObject *parent)
    : QObject(parent), _searchIndexPath(std::move(parts.searchIndexPath)), _documents(std::move(parts.documents)),
      _mediaLibrary(std::make_shared<MediaLibrary>()),
      _makePlayer(parts.makePlayer ? std::move(parts.makePlayer) : AudioPlayer::mediaPlayers(_mediaLibrary))
{
}

AyahRecitation *AppServices::createRecitation(QObject *parent)
{
    auto *recitation = new AyahRecitation(&_fetcher, _makePlayer, _documents, parent);
    _nowPlaying.add(recitation);
    return recitation;
}
