/*
 * Builds one shared set of recitation dependencies on first use and passes its members to each new
 * AyahRecitation.
 */
#include "recitation/recitation_environment.h"
#include "recitation/ayah_recitation.h"

#include <QCoreApplication>

RecitationEnvironment &RecitationEnvironment::standard()
{
    // The fetcher's QPointer turns null once the application object deletes it, so a later call
    // makes another.
    static RecitationEnvironment environment {nullptr, &AudioPlayer::createMediaPlayer, DocumentsFolder::standard()};
    // Lives as long as the application object.
    if (!environment.fetcher)
        environment.fetcher = new RecitationFetcher(QCoreApplication::instance());
    return environment;
}

AyahRecitation *RecitationEnvironment::createRecitation(QObject *parent) const
{
    return new AyahRecitation(fetcher, makePlayer, documents, parent);
}
