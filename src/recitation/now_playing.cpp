/*
 * Turns the queries and commands of media controls into calls on one of the registered
 * recitations. Getters and commands ask recitation() afresh, so their answers follow the list's
 * order and the pages' bars at that moment; the shared speed is the one playback value kept here.
 * add() ties a page in: its signals end in changed(), showing its bar moves it to the end of the
 * list, and a speed set on it spreads to the others through setRate().
 */
#include "recitation/now_playing.h"

#include "services/quran_info.h"

#include <cmath>

NowPlaying::NowPlaying(QObject *parent) : QObject(parent)
{
}

void NowPlaying::add(AyahRecitation *recitation)
{
    // Set before rateChanged is connected below, so that taking the shared speed does not come
    // back as a request to change it.
    recitation->setRate(_rate);
    _recitations.append(recitation);
    const auto update = [this] { Q_EMIT changed(); };
    for (auto signal : {&AyahRecitation::currentAyahChanged, &AyahRecitation::isPlayingChanged,
             &AyahRecitation::isDownloadingChanged, &AyahRecitation::repeatAyahChanged,
             &AyahRecitation::memorisingChanged, &AyahRecitation::progressChanged, &AyahRecitation::listeningChanged})
        connect(recitation, signal, this, update);
    connect(recitation, &AyahRecitation::rateChanged, this, [this, recitation] { setRate(recitation->rate()); });
    connect(recitation, &AyahRecitation::soundStarted, this, [this, recitation] {
        if (recitation == this->recitation())
            Q_EMIT started();
    });
    connect(recitation, &AyahRecitation::showAudioControlsChanged, this, [this, recitation] {
        if (recitation->showAudioControls()) {
            // At the end of the list recitation() meets it first: with [A, B], showing A's bar
            // gives [B, A]. Closing a bar leaves the order alone.
            _recitations.removeAll(recitation);
            _recitations.append(recitation);
        }
        Q_EMIT changed();
    });
    connect(recitation, &QObject::destroyed, this, [this] {
        // The QPointers to an object are already null when it emits destroyed, so its entry is
        // found as nullptr.
        _recitations.removeAll(nullptr);
        Q_EMIT changed();
    });
    Q_EMIT changed();
}

AyahRecitation *NowPlaying::recitation() const
{
    // Walks back from the newest entry. The first one with its bar shown wins at once; the newest
    // live page is kept for when no bar shows.
    AyahRecitation *last = nullptr;
    for (auto it = _recitations.crbegin(); it != _recitations.crend(); ++it) {
        AyahRecitation *r = it->data();
        if (!r)
            continue;
        if (r->showAudioControls())
            return r;
        if (!last)
            last = r;
    }
    return last;
}

NowPlaying::Status NowPlaying::status() const
{
    const AyahRecitation *r = recitation();
    if (!r || !r->showAudioControls())
        return Status::Stopped;
    return r->listening() ? Status::Playing : Status::Paused;
}

int NowPlaying::surah() const
{
    const AyahRecitation *r = recitation();
    return r && status() != Status::Stopped ? r->surah() : 0;
}

int NowPlaying::ayah() const
{
    const AyahRecitation *r = recitation();
    if (!r || status() == Status::Stopped)
        return 0;
    // The bar's label before any request was let through.
    return r->listenedAyah() > 0 ? r->listenedAyah() : std::max(1, r->currentAyah());
}

QString NowPlaying::title() const
{
    const int s = surah();
    // Surah 0, the answer while stopped, ends here too, before it could index the catalogue at -1.
    if (s < 1 || s > QuranInfo::surahCount)
        return {};
    return QuranInfo::surahCatalogue[s - 1].name.toString() + QStringLiteral(", %1:%2").arg(s).arg(ayah());
}

QString NowPlaying::album() const
{
    const int s = surah();
    return s > 0 ? QStringLiteral("Сура %1").arg(s) : QString();
}

qint64 NowPlaying::lengthMs() const
{
    const AyahRecitation *r = recitation();
    return r && ayah() > 0 ? r->knownLength(ayah()) : 0;
}

qint64 NowPlaying::positionMs() const
{
    const AyahRecitation *r = recitation();
    return r && status() == Status::Playing ? r->position() : 0;
}

bool NowPlaying::repeat() const
{
    const AyahRecitation *r = recitation();
    return r && r->repeatAyah();
}

bool NowPlaying::canPlay() const
{
    return recitation() != nullptr;
}

bool NowPlaying::canPause() const
{
    return recitation() != nullptr;
}

bool NowPlaying::canGoNext() const
{
    const AyahRecitation *r = recitation();
    return r && r->showAudioControls() && r->canSkipForward();
}

bool NowPlaying::canGoPrevious() const
{
    const AyahRecitation *r = recitation();
    return r && r->showAudioControls() && r->canSkipBack();
}

void NowPlaying::play()
{
    AyahRecitation *r = recitation();
    if (!r || r->listening())
        return;
    // The toggle is reached only when the recitation is not listened to, so that a repeated play
    // does not act as a pause.
    if (r->showAudioControls())
        r->togglePlayPause();
    else
        r->startAudioPressed();
}

void NowPlaying::pause()
{
    if (AyahRecitation *r = recitation())
        r->pause();
}

void NowPlaying::playPause()
{
    AyahRecitation *r = recitation();
    if (r && r->listening())
        r->pause();
    else
        play();
}

void NowPlaying::stop()
{
    AyahRecitation *r = recitation();
    if (r && r->showAudioControls())
        r->closeAudio();
}

void NowPlaying::next()
{
    if (canGoNext())
        recitation()->skipForward();
}

void NowPlaying::previous()
{
    if (canGoPrevious())
        recitation()->skipBack();
}

void NowPlaying::setRepeat(bool on)
{
    AyahRecitation *r = recitation();
    // The change is made by a toggle, so asking for the state that already holds has to do
    // nothing.
    if (r && r->repeatAyah() != on)
        r->toggleRepeat();
}

void NowPlaying::setRate(double rate)
{
    // Every page takes it; one whose speed is that already says nothing.
    if (std::isnan(rate))
        return;
    rate = AyahRecitation::nearestRate(rate);
    if (rate == _rate)
        return;
    // Stored before the pages are told: a rateChanged that they emit comes back here through add()
    // and stops at the comparison above.
    _rate = rate;
    for (const auto &r : std::as_const(_recitations)) {
        if (r)
            r->setRate(rate);
    }
    Q_EMIT changed();
}
