/*
 * Hands the shared fetcher, player factory and folder to each recitation it creates.
 */
#include "recitation/recitation_service.h"

#include "recitation/ayah_recitation.h"

// Members are initialized in declaration order, so _mediaLibrary exists before the default player
// factory takes it.
RecitationService::RecitationService(DocumentsFolder documents, AudioPlayer::Factory makePlayer, QObject *parent)
    : QObject(parent), _documents(std::move(documents)), _mediaLibrary(std::make_shared<MediaLibrary>()),
      _makePlayer(makePlayer ? std::move(makePlayer) : AudioPlayer::mediaPlayers(_mediaLibrary)),
      _downloads(&_fetcher, _documents)
{
}

AyahRecitation *RecitationService::createRecitation(QObject *parent)
{
    auto *recitation = new AyahRecitation(&_fetcher, _makePlayer, _documents, parent);
    _nowPlaying.add(recitation);
    return recitation;
}
