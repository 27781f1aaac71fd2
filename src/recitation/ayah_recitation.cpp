#include "recitation/ayah_recitation.h"
#include "platform/atomic_write.h"
#include "platform/log_categories.h"
#include "recitation/mp3_length.h"
#include "recitation/recitation_files.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

AyahRecitation::AyahRecitation(
    RecitationFetcher *fetcher, const AudioPlayer::Factory &makePlayer, DocumentsFolder documents, QObject *parent)
    : QObject(parent), _fetcher(fetcher), _documents(std::move(documents)), _audioPlayer(makePlayer(this))
{
    // The player's events end with the player, which ends with this recitation.
    connect(_audioPlayer, &AudioPlayer::completed, this, &AyahRecitation::playNextAyah);
    connect(_audioPlayer, &AudioPlayer::failed, this, &AyahRecitation::playerFailed);
    _pause.setSingleShot(true);
    _pause.setTimerType(Qt::PreciseTimer);
    _pauseCount.setSingleShot(true);
    _pauseCount.setTimerType(Qt::PreciseTimer);
    connect(&_pauseCount, &QTimer::timeout, this, &AyahRecitation::countPause);
    connect(&_pause, &QTimer::timeout, this, [this] {
        Step step(*this);
        countPause();
        const auto at = std::exchange(_afterPause, std::nullopt);
        if (!at || !_memorisation)
            return;
        // An ayah of the passage tapped during the pause comes next, as after an ayah's end.
        const Memorisation::Position heard = _memorisation->position();
        if (_currentAyah != heard.ayah && _memorisation->contains(_currentAyah))
            advance({_currentAyah, 1, heard.pass});
        else
            advance(*at);
    });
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

// --- What QML reads, announced once per step -----------------------------------------------

AyahRecitation::Step::Step(AyahRecitation &recitation) : _recitation(recitation)
{
    if (_recitation._stepDepth++ == 0)
        _recitation._stepStart = _recitation.shown();
}

AyahRecitation::Step::~Step()
{
    if (--_recitation._stepDepth == 0) {
        if (const auto before = std::exchange(_recitation._stepStart, std::nullopt))
            _recitation.announce(*before);
    }
}

AyahRecitation::Shown AyahRecitation::shown() const
{
    return {_currentAyah, _isPlaying, _isDownloading, _repeatAyah, _showAudioControls, playback(), audioAyahText(),
        memorising(), repeatText(), passText(), _listening, _listenedAyah, pauseText()};
}

void AyahRecitation::announce(const Shown &before)
{
    // Each signal for its own property only: a binding that reads one is not re-evaluated for
    // another, and a value that went and came back within the step was never seen.
    const Shown now = shown();
    if (now.currentAyah != before.currentAyah)
        Q_EMIT currentAyahChanged();
    if (now.isPlaying != before.isPlaying)
        Q_EMIT isPlayingChanged();
    if (now.isDownloading != before.isDownloading)
        Q_EMIT isDownloadingChanged();
    if (now.repeatAyah != before.repeatAyah)
        Q_EMIT repeatAyahChanged();
    if (now.showAudioControls != before.showAudioControls)
        Q_EMIT showAudioControlsChanged();
    if (now.playback != before.playback)
        Q_EMIT playbackChanged();
    if (now.audioAyahText != before.audioAyahText)
        Q_EMIT audioAyahTextChanged();
    if (now.memorising != before.memorising)
        Q_EMIT memorisingChanged();
    if (now.repeatText != before.repeatText || now.passText != before.passText)
        Q_EMIT progressChanged();
    if (now.listening != before.listening || now.listenedAyah != before.listenedAyah)
        Q_EMIT listeningChanged();
    if (now.pauseText != before.pauseText)
        Q_EMIT pauseTextChanged();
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

QString AyahRecitation::pauseText() const
{
    return _pauseSecondsLeft > 0 ? QStringLiteral("пауза %1 с").arg(_pauseSecondsLeft) : QString();
}

std::optional<MemorisationPlan> AyahRecitation::memorisationPlan() const
{
    if (!_memorisation)
        return std::nullopt;
    return _memorisation->plan();
}

qint64 AyahRecitation::position() const
{
    if (!_isPlaying || _afterPause || !_sounding.isValid())
        return 0;
    return _positionAtRate + qint64(double(_sinceRate.elapsed()) * _rate);
}

double AyahRecitation::nearestRate(double rate)
{
    const QList<double> offered = rates();
    double nearest = offered.first();
    for (double r : offered) {
        if (std::abs(r - rate) < std::abs(nearest - rate))
            nearest = r;
    }
    return nearest;
}

void AyahRecitation::setRate(double rate)
{
    if (std::isnan(rate))
        return;
    const double nearest = nearestRate(rate);
    if (nearest == _rate)
        return;
    _positionAtRate = position();
    _sinceRate.start();
    _rate = nearest;
    if (_audioPlayer)
        _audioPlayer->setRate(_rate);
    Q_EMIT rateChanged();
}

// --- Controls ---------------------------------------------------------------------------------

void AyahRecitation::tapAyah(int ayah)
{
    Step step(*this);
    _currentAyah = ayah;
    prefetchNext();  // recitation goes on after the tapped ayah
}

void AyahRecitation::ayahPlayPressed(int ayah)
{
    Step step(*this);
    // The current ayah's button pauses or resumes it; another ayah's plays that one.
    const bool wasCurrent = _currentAyah == ayah;
    _showAudioControls = true;
    if (wasCurrent)
        togglePlayPause();
    else
        playAyah(ayah);
}

void AyahRecitation::startAudioPressed()
{
    Step step(*this);
    _showAudioControls = true;
    playAyah(_currentAyah > 0 ? _currentAyah : 1);
}

void AyahRecitation::listenFrom(int ayah)
{
    Step step(*this);
    // A request during a fetch is ignored, as every other.
    if (_isDownloading)
        return;
    endMemorising();
    _showAudioControls = true;
    playAyah(ayah);
}

void AyahRecitation::closeAudio()
{
    Step step(*this);
    // A fetch under way is not cancelled: it still stores its file, but plays nothing.
    ++_closes;
    _audioPlayer->stop();
    reset();
}

void AyahRecitation::toggleRepeat()
{
    Step step(*this);
    _repeatAyah = !_repeatAyah;
    prefetchNext();
}

void AyahRecitation::reset()
{
    Step step(*this);
    endMemorising();
    _isPlaying = false;
    _currentAyah = 0;
    _showAudioControls = false;
    _listening = false;
    _listenedAyah = 0;
}

bool AyahRecitation::canSkipBack() const
{
    const int first = _memorisation ? _memorisation->plan().from : 1;
    return _currentAyah > first;
}

bool AyahRecitation::canSkipForward() const
{
    const int last = _memorisation ? _memorisation->plan().to : _ayahCount;
    return _currentAyah > 0 && _currentAyah < last;
}

void AyahRecitation::skipBack()
{
    if (canSkipBack())
        playAyah(_currentAyah - 1);
}

void AyahRecitation::skipForward()
{
    if (canSkipForward())
        playAyah(_currentAyah + 1);
}

// --- Memorising -------------------------------------------------------------------------------

void AyahRecitation::memorise(const MemorisationPlan &requested)
{
    if (_ayahCount <= 0)
        return;
    Step step(*this);
    const MemorisationPlan plan = requested.clamped(_ayahCount);
    stopPause();
    _memorisation.emplace(plan);
    _repeatAyah = false;
    _showAudioControls = true;
    if (_isDownloading) {
        // The fetch goes on and stores its file, but its ayah is not played: the passage is.
        ++_closes;
        _audioPlayer->stop();
    }
    if (_isDownloading) {
        _memoriseWhenFetched = true;
        _currentAyah = _listenedAyah = plan.from;
        _listening = true;
        return;
    }
    playAyah(plan.from);
}

void AyahRecitation::memoriseNext(qint64 playedMs)
{
    Step step(*this);
    std::optional<Memorisation::Step> next;
    const Memorisation::Position at = _memorisation->position();
    if (_currentAyah != at.ayah && _memorisation->contains(_currentAyah)) {
        // Another ayah of the passage was tapped meanwhile: it comes next, from its first time.
        next = Memorisation::Step {{_currentAyah, 1, at.pass}, _memorisation->pauseAfterAyah(playedMs)};
    } else {
        next = _memorisation->next(playedMs);
    }
    if (!next) {
        // After the last pass, as at the surah's end.
        reset();
        return;
    }
    if (next->pauseMs <= 0) {
        advance(next->at);
        return;
    }
    // Silence to repeat in; the bar shows the ayah just heard, and play stays on.
    _afterPause = next->at;
    _pause.start(next->pauseMs);
    countPause();
}

void AyahRecitation::advance(const Memorisation::Position &at)
{
    Step step(*this);
    if (!_memorisation)
        return;
    _memorisation->moveTo(at);
    playAyah(at.ayah);
}

void AyahRecitation::stopPause()
{
    _pause.stop();
    _afterPause.reset();
    countPause();
}

void AyahRecitation::countPause()
{
    Step step(*this);
    const int ms = _pause.isActive() ? std::max(0, _pause.remainingTime()) : 0;
    _pauseSecondsLeft = (ms + 999) / 1000;
    if (_pauseSecondsLeft > 0)
        _pauseCount.start((ms - 1) % 1000 + 1);
    else
        _pauseCount.stop();
}

void AyahRecitation::endMemorising()
{
    Step step(*this);
    stopPause();
    _memorisation.reset();
    _memoriseWhenFetched = false;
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
    Step step(*this);
    // A fetch under way is the only guard against overlapping requests.
    if (_isDownloading)
        return;
    stopPause();
    if (_memorisation) {
        // Within the passage the run goes on from this ayah; outside it, it ends.
        if (!_memorisation->contains(ayah))
            endMemorising();
        else if (ayah != _memorisation->position().ayah)
            _memorisation->moveTo(ayah);
    }
    _currentAyah = ayah;
    _isPlaying = false;

    QString problem;
    const QString path = cachedFilePath(ayah, &problem);
    if (path.isEmpty()) {
        // No folder to keep the file in: nothing can be fetched or played.
        qCWarning(lcRecitation).noquote() << problem;
        endMemorising();
        _listening = false;
        Q_EMIT notice(QStringLiteral("Ошибка загрузки аята %1: ").arg(ayah) + RecitationFetcher::saveFailedText());
        return;
    }

    _listening = true;
    _listenedAyah = ayah;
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
        Step step(*this);
        // A stored file that is not audio (a write of long ago cut short, a reply from before
        // replies were checked) is fetched once more and replaced when a good one arrives;
        // unless a newer request is fetching, when this one only says why it failed.
        if (outcome == Outcome::Rejected && !fetched && !_isDownloading) {
            fetchAndPlay(ayah, path);
            return;
        }
        // A fetch ends with the play of its file, whatever came of it.
        if (fetched)
            _isDownloading = false;
        switch (outcome) {
        case Outcome::Started:
            _isPlaying = true;
            _sounding.start();
            _sinceRate.start();
            _positionAtRate = 0;
            prefetchNext();
            Q_EMIT soundStarted();
            break;
        case Outcome::Rejected:
        case Outcome::Failed:
            // The file was fetched, or was there: what failed is playing it.
            endMemorising();
            _listening = false;
            Q_EMIT notice(QStringLiteral("Ошибка воспроизведения: ") + error);
            break;
        case Outcome::Interrupted:
            // A newer request or the close control took over; a fetched file stays stored.
            break;
        }
    };
    // Read once; a file fetched anew may differ from the one it replaced.
    if (fetched || !_lengths.contains(ayah))
        _lengths.insert(ayah, unkept.isEmpty() ? Mp3Length::ofFile(path) : Mp3Length::ofData(unkept));
    // A body whose end nothing confirmed is played from memory and never stored.
    if (unkept.isEmpty())
        _audioPlayer->play(path, std::move(done));
    else
        _audioPlayer->playData(unkept, std::move(done));
}

void AyahRecitation::fetchAndPlay(int ayah, const QString &path)
{
    Step step(*this);
    _isDownloading = true;
    if (!_fetcher) {
        fetchFailed(ayah, RecitationFetcher::noConnectionText());
        return;
    }
    // The ayah being fetched in the background already: this joins that fetch, no second GET.
    const int closes = _closes;
    _fetcher->fetch(RecitationFiles::remoteName(_surah, ayah), path, this,
        [this, ayah, path, closes](const QString &error, const QByteArray &unkept) {
            Step step(*this);
            if (closes != _closes) {
                // Disowned meanwhile (the bar closed, or a passage to memorise came): the file
                // is kept, and nothing of it is played or said.
                _isDownloading = false;
                if (std::exchange(_memoriseWhenFetched, false) && _memorisation)
                    advance(_memorisation->position());
            } else if (!error.isEmpty()) {
                fetchFailed(ayah, error);
            } else {
                playFile(ayah, path, true, unkept);
            }
        });
}

void AyahRecitation::fetchFailed(int ayah, const QString &error)
{
    Step step(*this);
    // The passage stops with its failure, as recitation does.
    endMemorising();
    _isDownloading = false;
    _listening = false;
    Q_EMIT notice(QStringLiteral("Ошибка загрузки аята %1: ").arg(ayah) + error);
}

void AyahRecitation::playerFailed(const QString &error)
{
    Step step(*this);
    // The player stopped in the middle of a file: nothing plays, and nothing follows by itself.
    endMemorising();
    _isPlaying = false;
    _listening = false;
    Q_EMIT notice(QStringLiteral("Ошибка воспроизведения: ") + error);
}

int AyahRecitation::aheadAyah() const
{
    if (_repeatAyah || _currentAyah <= 0)
        return 0;
    if (_memorisation && _memorisation->contains(_currentAyah))
        return _memorisation->aheadAyah();
    return _currentAyah < _ayahCount ? _currentAyah + 1 : 0;
}

void AyahRecitation::prefetchNext()
{
    // Only while an ayah plays and recitation will go on to another one; one fetch at a time,
    // one ayah ahead.
    if (!_isPlaying || _prefetching > 0 || !_fetcher)
        return;
    const int next = aheadAyah();
    if (next <= 0 || next == _lastPrefetched || next > _ayahCount)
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

void AyahRecitation::pause()
{
    Step step(*this);
    if (_isPlaying) {
        // A memorising pause is held too, with the step it leads to.
        _audioPlayer->pause();
        _pause.stop();
        countPause();
        _sounding.invalidate();
        _isPlaying = false;
    } else if (!_listening) {
        return;
    } else if (_isDownloading) {
        // The fetch goes on and stores its file, but nothing of it plays, nor a passage after it.
        ++_closes;
        _memoriseWhenFetched = false;
    } else {
        // Between two ayahs: the next one's file is loading, and it does not start.
        _audioPlayer->stop();
    }
    _listening = false;
}

void AyahRecitation::togglePlayPause()
{
    Step step(*this);
    if (_isPlaying) {
        pause();
        return;
    }
    if (_afterPause && _memorisation && _currentAyah == _memorisation->position().ayah) {
        advance(*std::exchange(_afterPause, std::nullopt));
        return;
    }
    playAyah(_currentAyah > 0 ? _currentAyah : 1);
}

void AyahRecitation::playNextAyah()
{
    Step step(*this);
    const qint64 played = _sounding.isValid() ? _sounding.elapsed() : 0;
    _sounding.invalidate();
    // An ayah that ends while another is fetched changes nothing, as any request then.
    if (_currentAyah <= 0 || _isDownloading)
        return;
    if (_repeatAyah)
        playAyah(_currentAyah);
    else if (_memorisation)
        memoriseNext(played);
    else if (_currentAyah < _ayahCount)
        playAyah(_currentAyah + 1);
    else
        reset();
}
