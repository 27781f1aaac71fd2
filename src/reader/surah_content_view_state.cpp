#include "reader/surah_content_view_state.h"

#include "services/quran_database.h"
#include "services/quran_info.h"

#include <QFileInfo>

#include <stdexcept>

SurahContentViewState::SurahContentViewState(QObject *parent)
    : QObject(parent), m_ayahs(this), _scrollController(new ListScrollController(this)),
      _audioPlayer(AudioPlayer::create(this)), m_fetcher(RecitationFetcher::shared())
{
    // The player's events end with the player, which ends with this state.
    connect(_audioPlayer, &AudioPlayer::completed, this, &SurahContentViewState::playNextAyah);
    connect(_audioPlayer, &AudioPlayer::failed, this, &SurahContentViewState::playerFailed);
    // Empty texts (a store that failed to load) are asked for again at every change.
    connect(this, &SurahContentViewState::stateChanged, this, [this] {
        if (m_ayahs.count() == 0 && m_surahNumber > 0)
            m_ayahs.load(m_surahNumber);
    });
}

SurahContentViewState::~SurahContentViewState()
{
    // Teardown order: auto-scroll timer, audio player, scroll controller.
    if (_autoScrollTimer)
        _autoScrollTimer->stop();
    delete _autoScrollTimer;
    _autoScrollTimer = nullptr;
    // Releasing the player stops its sound; its pending requests are dropped unanswered.
    delete _audioPlayer;
    _audioPlayer = nullptr;
    delete _scrollController;
    _scrollController = nullptr;
}

void SurahContentViewState::setSurahNumber(int surah)
{
    if (surah == m_surahNumber)
        return;
    m_surahNumber = surah;
    m_ayahs.load(surah);
    Q_EMIT configurationChanged();
}

void SurahContentViewState::setSurahName(const QString &name)
{
    if (name == m_surahName)
        return;
    m_surahName = name;
    Q_EMIT configurationChanged();
}

void SurahContentViewState::setInitialAyah(int ayah)
{
    if (ayah == m_initialAyah)
        return;
    m_initialAyah = ayah;
    Q_EMIT configurationChanged();
}

void SurahContentViewState::setSnackBarHost(SnackBarHost *host)
{
    if (host == m_snackBarHost)
        return;
    m_snackBarHost = host;
    Q_EMIT snackBarHostChanged();
}

QString SurahContentViewState::bandText() const
{
    const int ayah = _currentAyah > 0 ? _currentAyah : 1;
    return QStringLiteral("Страница %1 • Руку %2")
        .arg(QuranInfo::pageOf(m_surahNumber, ayah))
        .arg(QuranInfo::getRuku(m_surahNumber, ayah));
}

QString SurahContentViewState::audioAyahText() const
{
    return QStringLiteral("Аят %1").arg(_currentAyah > 0 ? _currentAyah : 1);
}

QString SurahContentViewState::meaning() const
{
    if (m_surahNumber < 1 || m_surahNumber > QuranInfo::surahCount)
        return {};
    return QuranInfo::surahCatalogue[m_surahNumber - 1].translated.toString();
}

int SurahContentViewState::ayahCount() const
{
    if (m_surahNumber < 1 || m_surahNumber > QuranInfo::surahCount)
        return 0;
    return QuranInfo::surahCatalogue[m_surahNumber - 1].ayahs;
}

void SurahContentViewState::showNotice(const QString &text)
{
    if (m_snackBarHost)
        m_snackBarHost->show(text);
}

// --- Controls ---------------------------------------------------------------------------

void SurahContentViewState::tapAyah(int ayah)
{
    _currentAyah = ayah;
    Q_EMIT stateChanged();
    prefetchNext();  // recitation goes on after the tapped ayah
}

void SurahContentViewState::ayahPlayPressed(int ayah)
{
    // The item decides by what it showed when it was built: the state is rebuilt after every change.
    const bool wasCurrent = _currentAyah == ayah;
    _showAudioControls = true;
    Q_EMIT stateChanged();
    if (wasCurrent)
        togglePlayPause();
    else
        playAyah(ayah);
}

void SurahContentViewState::startAudioPressed()
{
    _showAudioControls = true;
    Q_EMIT stateChanged();
    playAyah(_currentAyah > 0 ? _currentAyah : 1);
}

void SurahContentViewState::closeAudio()
{
    // A fetch under way is not cancelled: it still stores its file and plays it once.
    _audioPlayer->stop();
    _isPlaying = false;
    _currentAyah = 0;
    _showAudioControls = false;
    Q_EMIT stateChanged();
}

void SurahContentViewState::skipBack()
{
    if (_currentAyah > 1)
        playAyah(_currentAyah - 1);
}

void SurahContentViewState::skipForward()
{
    if (_currentAyah > 0 && _currentAyah < ayahCount())
        playAyah(_currentAyah + 1);
}

void SurahContentViewState::toggleRepeat()
{
    _repeatAyah = !_repeatAyah;
    Q_EMIT stateChanged();
    prefetchNext();
}

// --- Item keys and scrolling ----------------------------------------------------------------

void SurahContentViewState::ensureAyahVisible(int ayah)
{
    _scrollController->bringRowToTop(m_ayahs.rowOf(ayah), scrollDurationMs, false);
}

void SurahContentViewState::viewReady()
{
    if (m_viewReady)
        return;
    m_viewReady = true;
    if (m_initialAyah <= 0)
        return;
    _scrollController->afterNextFrame(
        this, [this] { QTimer::singleShot(initialScrollDelayMs, this, &SurahContentViewState::scrollToInitialAyah); });
}

void SurahContentViewState::scrollToInitialAyah()
{
    // Lazily built: the list makes the item exist where it belongs first, then settles it at the top.
    _scrollController->bringRowToTop(m_ayahs.rowOf(m_initialAyah), scrollDurationMs, true);
}

// --- Recitation -------------------------------------------------------------------------------

QString SurahContentViewState::cachedFileName(int surah, int ayah)
{
    return QStringLiteral("verdani_%1_%2.mp3").arg(surah, 3, 10, QLatin1Char('0')).arg(ayah, 3, 10, QLatin1Char('0'));
}

QString SurahContentViewState::remoteFileName(int surah, int ayah)
{
    return QStringLiteral("data/Verdani_128kbps/%1%2.mp3")
        .arg(surah, 3, 10, QLatin1Char('0'))
        .arg(ayah, 3, 10, QLatin1Char('0'));
}

QString SurahContentViewState::cachedFilePath(int ayah) const
{
    QString folder;
    try {
        folder = DocumentsFolder::standard().ensure();
    } catch (const std::exception &) {
        return {};
    }
    return folder + QLatin1Char('/') + cachedFileName(m_surahNumber, ayah);
}

void SurahContentViewState::playAyah(int ayah)
{
    // A fetch under way is the only guard against overlapping requests.
    if (_isDownloading)
        return;
    _currentAyah = ayah;
    _isPlaying = false;
    Q_EMIT stateChanged();

    const QString path = cachedFilePath(ayah);
    if (path.isEmpty())
        return;  // no documents folder: nothing to play from, and nothing to say

    _scrollController->afterNextFrame(this, [this, ayah] { ensureAyahVisible(ayah); });

    if (!QFileInfo::exists(path)) {
        fetchAndPlay(ayah, path);
        return;
    }
    _audioPlayer->play(path, [this, ayah, path](AudioPlayer::Outcome outcome, const QString &error) {
        switch (outcome) {
        case AudioPlayer::Outcome::Started:
            _isPlaying = true;
            Q_EMIT stateChanged();
            prefetchNext();
            break;
        case AudioPlayer::Outcome::Rejected:
            // A stored file that is not audio (a write of long ago cut short, a reply from before
            // replies were checked) is fetched once more and replaced when a good one arrives.
            if (!_isDownloading) {
                fetchAndPlay(ayah, path);
                break;
            }
            [[fallthrough]];  // a newer request is fetching: this one only says why it failed
        case AudioPlayer::Outcome::Failed:
            showNotice(QStringLiteral("Ошибка воспроизведения: ") + error);
            break;
        case AudioPlayer::Outcome::Interrupted:
            break;  // a newer request or the close control took over
        }
    });
}

void SurahContentViewState::fetchAndPlay(int ayah, const QString &path)
{
    _isDownloading = true;
    Q_EMIT stateChanged();
    if (!m_fetcher) {
        downloadFailed(ayah, RecitationFetcher::noConnectionText());
        return;
    }
    // The ayah being fetched in the background already: this joins that fetch, no second GET.
    m_fetcher->fetch(remoteFileName(m_surahNumber, ayah), path, this, [this, ayah, path](const QString &fetchError) {
        if (!fetchError.isEmpty()) {
            downloadFailed(ayah, fetchError);
            return;
        }
        _audioPlayer->play(path, [this, ayah](AudioPlayer::Outcome outcome, const QString &error) {
            switch (outcome) {
            case AudioPlayer::Outcome::Started:
                _isPlaying = true;
                _isDownloading = false;
                Q_EMIT stateChanged();
                prefetchNext();
                break;
            case AudioPlayer::Outcome::Rejected:
            case AudioPlayer::Outcome::Failed:
                downloadFailed(ayah, error);
                break;
            case AudioPlayer::Outcome::Interrupted:
                // Closed while the stored file was loading: it stays cached, nothing plays.
                _isDownloading = false;
                Q_EMIT stateChanged();
                break;
            }
        });
    });
}

void SurahContentViewState::downloadFailed(int ayah, const QString &error)
{
    _isDownloading = false;
    Q_EMIT stateChanged();
    showNotice(QStringLiteral("Ошибка загрузки аята %1: ").arg(ayah) + error);
}

void SurahContentViewState::playerFailed(const QString &error)
{
    // The player stopped in the middle of a file: nothing plays, and nothing follows by itself.
    _isPlaying = false;
    Q_EMIT stateChanged();
    showNotice(QStringLiteral("Ошибка воспроизведения: ") + error);
}

int SurahContentViewState::recitedAyahCount() const
{
    return int(QuranDatabase::getAyahsForSurah(m_surahNumber).size());
}

void SurahContentViewState::prefetchNext()
{
    // Only while an ayah plays and recitation will go on to the next one; one fetch at a time,
    // one ayah ahead.
    if (!_isPlaying || _repeatAyah || _currentAyah <= 0 || m_prefetching > 0 || !m_fetcher)
        return;
    const int next = _currentAyah + 1;
    if (next == m_lastPrefetched || next > recitedAyahCount())
        return;
    const QString path = cachedFilePath(next);
    if (path.isEmpty() || QFileInfo::exists(path))
        return;
    m_prefetching = m_lastPrefetched = next;
    m_fetcher->fetch(remoteFileName(m_surahNumber, next), path, this, [this](const QString &) {
        // A failure says nothing: the fetch on play reports it if it happens again.
        m_prefetching = 0;
        prefetchNext();  // the current ayah may have moved on meanwhile
    });
}

void SurahContentViewState::togglePlayPause()
{
    if (_isPlaying) {
        _audioPlayer->pause();
        _isPlaying = false;
        Q_EMIT stateChanged();
        return;
    }
    playAyah(_currentAyah > 0 ? _currentAyah : 1);
}

void SurahContentViewState::playNextAyah()
{
    if (_currentAyah <= 0)
        return;
    // The records the view shows: the same list the text store gives for this surah.
    const int count = recitedAyahCount();
    if (_repeatAyah) {
        playAyah(_currentAyah);
    } else if (_currentAyah < count) {
        playAyah(_currentAyah + 1);
    } else {
        _isPlaying = false;
        _currentAyah = 0;
        _showAudioControls = false;
        Q_EMIT stateChanged();
    }
}

// --- Auto-scroll ------------------------------------------------------------------------------

void SurahContentViewState::toggleAutoscroll()
{
    if (_isAutoScrolling) {
        if (_autoScrollTimer)
            _autoScrollTimer->stop();
        _isAutoScrolling = false;
        Q_EMIT stateChanged();
        return;
    }
    _isAutoScrolling = true;
    Q_EMIT stateChanged();
    m_lastAutoScrollTarget = -1;
    delete _autoScrollTimer;
    _autoScrollTimer = new QTimer(this);
    _autoScrollTimer->setTimerType(Qt::PreciseTimer);
    _autoScrollTimer->setInterval(autoScrollPeriodMs);
    connect(_autoScrollTimer, &QTimer::timeout, this, &SurahContentViewState::autoScrollTick);
    _autoScrollTimer->start();
}

void SurahContentViewState::autoScrollTick()
{
    if (!_scrollController->hasClients())
        return;
    qreal offset = _scrollController->offset();
    // The list keeps its content at whole pixels past its header, so 0.6 reads back as 1: a
    // position within a pixel of the last step is that step, or the speed would be 1 px a tick.
    // Anything farther is the user's own scroll, and the steps go on from there.
    if (m_lastAutoScrollTarget >= 0 && qAbs(offset - m_lastAutoScrollTarget) < 1.0)
        offset = m_lastAutoScrollTarget;
    if (offset >= _scrollController->maxScrollExtent()) {
        _autoScrollTimer->stop();
        _isAutoScrolling = false;
        Q_EMIT stateChanged();
        return;
    }
    m_lastAutoScrollTarget = offset + _scrollSpeed;
    _scrollController->jumpTo(m_lastAutoScrollTarget);
}

// --- Sheets -----------------------------------------------------------------------------------

void SurahContentViewState::showSettingsBottomSheet()
{
    Q_EMIT settingsSheetRequested();
}

QString SurahContentViewState::tafsirTitle(int ayah)
{
    return QStringLiteral("Толкование Сорвина (Аят %1)").arg(ayah);
}

void SurahContentViewState::showTafsirDialog(int ayah)
{
    // Looked up again every time: nothing is cached.
    const int request = ++m_tafsirRequests;
    Q_EMIT tafsirLoadingRequested(request);
    QuranDatabase::getTafsir(m_surahNumber, ayah, this,
        [this, request, ayah](const QString &text) { Q_EMIT tafsirReady(request, tafsirTitle(ayah), text); });
}
