#include "reader/surah_content_view_state.h"

#include "services/quran_database.h"
#include "services/quran_info.h"

#include <QQmlInfo>

SurahContentViewState::SurahContentViewState(QObject *parent)
    : QObject(parent), m_ayahs(this), _scrollController(new ListScrollController(this))
{
    // Empty texts (a store that failed to load) are asked for again at every change.
    connect(this, &SurahContentViewState::stateChanged, this, [this] {
        if (m_ayahs.count() == 0 && m_surahNumber > 0)
            loadAyahs();
    });
}

SurahContentViewState::~SurahContentViewState()
{
    // Teardown order: auto-scroll timer, audio player (with the recitation), scroll controller.
    if (_autoScrollTimer)
        _autoScrollTimer->stop();
    delete _autoScrollTimer;
    _autoScrollTimer = nullptr;
    delete m_recitation;
    m_recitation = nullptr;
    delete _scrollController;
    _scrollController = nullptr;
}

void SurahContentViewState::setSurahNumber(int surah)
{
    if (surah == m_surahNumber)
        return;
    m_surahNumber = surah;
    loadAyahs();
    Q_EMIT configurationChanged();
}

void SurahContentViewState::loadAyahs()
{
    m_ayahs.load(m_surahNumber);
    if (m_recitation)
        m_recitation->setSurah(m_surahNumber, m_ayahs.count());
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

void SurahContentViewState::setServices(AppServices *services)
{
    if (services == m_services)
        return;
    if (m_recitation || !services) {
        qmlWarning(this) << "the services are set once";
        return;
    }
    m_services = services;
    m_recitation = services->createRecitation(this);
    m_recitation->setSurah(m_surahNumber, m_ayahs.count());
    connect(m_recitation, &AyahRecitation::changed, this, &SurahContentViewState::stateChanged);
    connect(m_recitation, &AyahRecitation::notice, this, &SurahContentViewState::showNotice);
    connect(m_recitation, &AyahRecitation::ayahRequested, this,
        [this](int ayah) { _scrollController->afterNextFrame(this, [this, ayah] { ensureAyahVisible(ayah); }); });
    Q_EMIT servicesChanged();
}

QString SurahContentViewState::bandText() const
{
    const int ayah = currentAyah() > 0 ? currentAyah() : 1;
    return QStringLiteral("Страница %1 • Руку %2")
        .arg(QuranInfo::pageOf(m_surahNumber, ayah))
        .arg(QuranInfo::getRuku(m_surahNumber, ayah));
}

QString SurahContentViewState::audioAyahText() const
{
    return QStringLiteral("Аят %1").arg(currentAyah() > 0 ? currentAyah() : 1);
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

// --- Controls ---------------------------------------------------------------------------------

// Before the services are set there is no recitation, and the controls do nothing.
void SurahContentViewState::tapAyah(int ayah)
{
    if (m_recitation)
        m_recitation->tapAyah(ayah);
}

void SurahContentViewState::ayahPlayPressed(int ayah)
{
    if (m_recitation)
        m_recitation->ayahPlayPressed(ayah);
}

void SurahContentViewState::startAudioPressed()
{
    if (m_recitation)
        m_recitation->startAudioPressed();
}

void SurahContentViewState::closeAudio()
{
    if (m_recitation)
        m_recitation->closeAudio();
}

void SurahContentViewState::toggleRepeat()
{
    if (m_recitation)
        m_recitation->toggleRepeat();
}

void SurahContentViewState::playAyah(int ayah)
{
    if (m_recitation)
        m_recitation->playAyah(ayah);
}

void SurahContentViewState::togglePlayPause()
{
    if (m_recitation)
        m_recitation->togglePlayPause();
}

void SurahContentViewState::playNextAyah()
{
    if (m_recitation)
        m_recitation->playNextAyah();
}

void SurahContentViewState::skipBack()
{
    if (currentAyah() > 1)
        playAyah(currentAyah() - 1);
}

void SurahContentViewState::skipForward()
{
    if (currentAyah() > 0 && currentAyah() < ayahCount())
        playAyah(currentAyah() + 1);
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

QString SurahContentViewState::tafsirGroupNote(std::optional<AyahRange> group)
{
    if (!group || group->last <= group->first)
        return {};
    return QStringLiteral("Общее толкование аятов %1–%2").arg(group->first).arg(group->last);
}

void SurahContentViewState::showTafsirDialog(int ayah)
{
    // Looked up again every time: nothing is cached.
    const int request = ++m_tafsirRequests;
    Q_EMIT tafsirLoadingRequested(request);
    QuranDatabase::getTafsir(m_surahNumber, ayah, this, [this, request, ayah](const QString &text) {
        const QString note = tafsirGroupNote(QuranDatabase::getTafsirGroup(m_surahNumber, ayah));
        Q_EMIT tafsirReady(request, tafsirTitle(ayah), text, note);
    });
}
