#include "reader/surah_content_view_state.h"

#include "services/quran_database.h"
#include "services/quran_info.h"

SurahContentViewState::SurahContentViewState(QObject *parent)
    : QObject(parent), m_ayahs(this), _scrollController(new ListScrollController(this))
{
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
    // TODO(recitation): stop the player first, without waiting for it.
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
}

// --- Item keys and scrolling ----------------------------------------------------------------

void SurahContentViewState::registerAyahItem(int ayah, QQuickItem *item)
{
    _ayahKeys[ayah] = item;
}

QQuickItem *SurahContentViewState::builtItem(int ayah) const
{
    return _ayahKeys.value(ayah).data();
}

void SurahContentViewState::ensureAyahVisible(int ayah)
{
    if (QQuickItem *item = builtItem(ayah))
        _scrollController->animateToItem(item, scrollDurationMs);
}

void SurahContentViewState::viewReady()
{
    if (m_viewReady)
        return;
    m_viewReady = true;
    if (m_initialAyah <= 0)
        return;
    _scrollController->afterNextFrame(this, [this] {
        QTimer::singleShot(initialScrollDelayMs, this, &SurahContentViewState::scrollToInitialAyah);
    });
}

void SurahContentViewState::scrollToInitialAyah()
{
    if (!builtItem(m_initialAyah)) {
        // Lazily built: make the item exist where it belongs first, then settle it at the top.
        const int row = m_ayahs.rowOf(m_initialAyah);
        if (row < 0)
            return;
        _scrollController->positionAtRow(row);
    }
    ensureAyahVisible(m_initialAyah);
}

// --- Recitation -------------------------------------------------------------------------------

void SurahContentViewState::playAyah(int ayah)
{
    Q_UNUSED(ayah);
}

void SurahContentViewState::togglePlayPause() {}

void SurahContentViewState::playNextAyah() {}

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
    QuranDatabase::getTafsir(m_surahNumber, ayah, this, [this, request, ayah](const QString &text) {
        Q_EMIT tafsirReady(request, tafsirTitle(ayah), text);
    });
}
