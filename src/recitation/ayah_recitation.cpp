#include "recitation/ayah_recitation.h"
#include "platform/atomic_write.h"
#include "platform/log_categories.h"
#include "recitation/recitation_files.h"

#include <stdexcept>

AyahRecitation::AyahRecitation(
    RecitationFetcher *fetcher, const AudioPlayer::Factory &makePlayer, DocumentsFolder documents, QObject *parent)
    : QObject(parent), _fetcher(fetcher), _documents(std::move(documents)), _audioPlayer(makePlayer(this))
{
    // The player's events end with the player, which ends with this recitation.
    connect(_audioPlayer, &AudioPlayer::completed, this, &AyahRecitation::playNextAyah);
    connect(_audioPlayer, &AudioPlayer::failed, this, &AyahRecitation::playerFailed);
}

AyahRecitation::~AyahRecitation()
{
    // Releasing the player stops its sound; its pending requests are dropped unanswered.
    delete _audioPlayer;
    _audioPlayer = nullptr;
}

void AyahRecitation::setSurah(int surah, int ayahCount)
{
    _surah = surah;
    _ayahCount = ayahCount;
}

// --- Controls ---------------------------------------------------------------------------------

void AyahRecitation::tapAyah(int ayah)
{
    setCurrentAyah(ayah);
    prefetchNext();  // recitation goes on after the tapped ayah
}

void AyahRecitation::ayahPlayPressed(int ayah)
{
    // The current ayah's button pauses or resumes it; another ayah's plays that one.
    const bool wasCurrent = _currentAyah == ayah;
    setShowAudioControls(true);
    if (wasCurrent)
        togglePlayPause();
    else
        playAyah(ayah);
}

void AyahRecitation::startAudioPressed()
{
    setShowAudioControls(true);
    playAyah(_currentAyah > 0 ? _currentAyah : 1);
}

void AyahRecitation::closeAudio()
{
    // A fetch under way is not cancelled: it still stores its file, but plays nothing.
    ++_closes;
    _audioPlayer->stop();
    reset();
}

void AyahRecitation::toggleRepeat()
{
    _repeatAyah = !_repeatAyah;
    Q_EMIT repeatAyahChanged();
    prefetchNext();
}

void AyahRecitation::reset()
{
    setPlaying(false);
    setCurrentAyah(0);
    setShowAudioControls(false);
}

void AyahRecitation::skipBack()
{
    if (_currentAyah > 1)
        playAyah(_currentAyah - 1);
}

void AyahRecitation::skipForward()
{
    if (_currentAyah > 0 && _currentAyah < _ayahCount)
        playAyah(_currentAyah + 1);
}

AyahRecitation::Playback AyahRecitation::playback() const
{
    if (_isDownloading)
        return Playback::Fetching;
    return _isPlaying ? Playback::Playing : Playback::Stopped;
}

QString AyahRecitation::audioAyahText() const
{
    return QStringLiteral("Аят %1").arg(_currentAyah > 0 ? _currentAyah : 1);
}

void AyahRecitation::setCurrentAyah(int ayah)
{
    if (ayah == _currentAyah)
        return;
    _currentAyah = ayah;
    Q_EMIT currentAyahChanged();
}

void AyahRecitation::setPlaying(bool on)
{
    if (on == _isPlaying)
        return;
    _isPlaying = on;
    Q_EMIT isPlayingChanged();
    Q_EMIT playbackChanged();
}

void AyahRecitation::setDownloading(bool on)
{
    if (on == _isDownloading)
        return;
    _isDownloading = on;
    Q_EMIT isDownloadingChanged();
    Q_EMIT playbackChanged();
}

void AyahRecitation::setShowAudioControls(bool on)
{
    if (on == _showAudioControls)
        return;
    _showAudioControls = on;
    Q_EMIT showAudioControlsChanged();
}

// --- Playing ----------------------------------------------------------------------------------

QString AyahRecitation::cachedFilePath(int ayah, QString *problem) const
{
    QString folder;
    try {
        folder = _documents.ensure();
    } catch (const std::exception &e) {
        if (problem)
            *problem = QString::fromUtf8(e.what());
        return {};
    }
    return folder + QLatin1Char('/') + RecitationFiles::cachedName(_surah, ayah);
}

void AyahRecitation::playAyah(int ayah)
{
    // A fetch under way is the only guard against overlapping requests.
    if (_isDownloading)
        return;
    setCurrentAyah(ayah);
    setPlaying(false);

    QString problem;
    const QString path = cachedFilePath(ayah, &problem);
    if (path.isEmpty()) {
        // No folder to keep the file in: nothing can be fetched or played.
        qCWarning(lcRecitation).noquote() << problem;
        Q_EMIT notice(QStringLiteral("Ошибка загрузки аята %1: ").arg(ayah) + RecitationFetcher::saveFailedText());
        return;
    }

    Q_EMIT ayahRequested(ayah);
    // Only a regular file is played. Anything else under the name (a link, a pipe, a folder)
    // is no stored file: it is fetched again, and the new file takes its place.
    if (isRegularFile(path))
        playFile(ayah, path, false);
    else
        fetchAndPlay(ayah, path);
}

void AyahRecitation::playFile(int ayah, const QString &path, bool fetched, const QByteArray &unkept)
{
    auto done = [this, ayah, path, fetched](AudioPlayer::Outcome outcome, const QString &error) {
        using Outcome = AudioPlayer::Outcome;
        // A stored file that is not audio (a write of long ago cut short, a reply from before
        // replies were checked) is fetched once more and replaced when a good one arrives;
        // unless a newer request is fetching, when this one only says why it failed.
        if (outcome == Outcome::Rejected && !fetched && !_isDownloading) {
            fetchAndPlay(ayah, path);
            return;
        }
        // A fetch ends with the play of its file, whatever came of it.
        if (fetched)
            setDownloading(false);
        switch (outcome) {
        case Outcome::Started:
            setPlaying(true);
            prefetchNext();
            break;
        case Outcome::Rejected:
        case Outcome::Failed:
            if (fetched)
                fetchFailed(ayah, error);
            else
                Q_EMIT notice(QStringLiteral("Ошибка воспроизведения: ") + error);
            break;
        case Outcome::Interrupted:
            // A newer request or the close control took over; a fetched file stays stored.
            break;
        }
    };
    // A body whose end nothing confirmed is played from memory and never stored.
    if (unkept.isEmpty())
        _audioPlayer->play(path, std::move(done));
    else
        _audioPlayer->playData(unkept, std::move(done));
}

void AyahRecitation::fetchAndPlay(int ayah, const QString &path)
{
    setDownloading(true);
    if (!_fetcher) {
        fetchFailed(ayah, RecitationFetcher::noConnectionText());
        return;
    }
    // The ayah being fetched in the background already: this joins that fetch, no second GET.
    const int closes = _closes;
    _fetcher->fetch(RecitationFiles::remoteName(_surah, ayah), path, this,
        [this, ayah, path, closes](const QString &error, const QByteArray &unkept) {
            if (!error.isEmpty()) {
                fetchFailed(ayah, error);
            } else if (closes != _closes) {
                // The audio controls were closed meanwhile: the file is kept, nothing plays.
                setDownloading(false);
            } else {
                playFile(ayah, path, true, unkept);
            }
        });
}

void AyahRecitation::fetchFailed(int ayah, const QString &error)
{
    setDownloading(false);
    Q_EMIT notice(QStringLiteral("Ошибка загрузки аята %1: ").arg(ayah) + error);
}

void AyahRecitation::playerFailed(const QString &error)
{
    // The player stopped in the middle of a file: nothing plays, and nothing follows by itself.
    setPlaying(false);
    Q_EMIT notice(QStringLiteral("Ошибка воспроизведения: ") + error);
}

void AyahRecitation::prefetchNext()
{
    // Only while an ayah plays and recitation will go on to the next one; one fetch at a time,
    // one ayah ahead.
    if (!_isPlaying || _repeatAyah || _currentAyah <= 0 || _prefetching > 0 || !_fetcher)
        return;
    const int next = _currentAyah + 1;
    if (next == _lastPrefetched || next > _ayahCount)
        return;
    const QString path = cachedFilePath(next);
    if (path.isEmpty() || isRegularFile(path))
        return;
    _prefetching = _lastPrefetched = next;
    _fetcher->fetch(RecitationFiles::remoteName(_surah, next), path, this, [this](const QString &, const QByteArray &) {
        // A failure says nothing: the fetch on play reports it if it happens again.
        _prefetching = 0;
        prefetchNext();  // the current ayah may have moved on meanwhile
    });
}

void AyahRecitation::togglePlayPause()
{
    if (_isPlaying) {
        _audioPlayer->pause();
        setPlaying(false);
        return;
    }
    playAyah(_currentAyah > 0 ? _currentAyah : 1);
}

void AyahRecitation::playNextAyah()
{
    if (_currentAyah <= 0)
        return;
    if (_repeatAyah)
        playAyah(_currentAyah);
    else if (_currentAyah < _ayahCount)
        playAyah(_currentAyah + 1);
    else
        reset();
}
