#include "reader/surah_content_view_state.h"

#include "services/quran_database.h"
#include "services/quran_info.h"

#include <QQmlInfo>

SurahContentViewState::SurahContentViewState(QObject *parent)
    : QObject(parent), _ayahs(this), _scrollController(new ListScrollController(this))
{
    // Empty texts (a store that failed to load) are asked for again at every change.
    connect(this, &SurahContentViewState::stateChanged, this, [this] {
        if (_ayahs.count() == 0 && _surahNumber > 0)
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
    delete _recitation;
    _recitation = nullptr;
    delete _scrollController;
    _scrollController = nullptr;
}

void SurahContentViewState::setSurahNumber(int surah)
{
    if (surah == _surahNumber)
        return;
    _surahNumber = surah;
    loadAyahs();
    Q_EMIT configurationChanged();
}

void SurahContentViewState::loadAyahs()
{
    _ayahs.load(_surahNumber);
    if (_recitation)
        _recitation->setSurah(_surahNumber, _ayahs.count());
}

void SurahContentViewState::setSurahName(const QString &name)
{
    if (name == _surahName)
        return;
    _surahName = name;
    Q_EMIT configurationChanged();
}

void SurahContentViewState::setInitialAyah(int ayah)
{
    if (ayah == _initialAyah)
        return;
    _initialAyah = ayah;
    Q_EMIT configurationChanged();
}

void SurahContentViewState::setSnackBarHost(SnackBarHost *host)
{
    if (host == _snackBarHost)
        return;
    _snackBarHost = host;
    Q_EMIT snackBarHostChanged();
}

void SurahContentViewState::setServices(AppServices *services)
{
    if (services == _services)
        return;
    if (_recitation || !services) {
        qmlWarning(this) << "the services are set once";
        return;
    }
    _services = services;
    _recitation = services->createRecitation(this);
    _recitation->setSurah(_surahNumber, _ayahs.count());
    connect(_recitation, &AyahRecitation::changed, this, &SurahContentViewState::stateChanged);
    connect(_recitation, &AyahRecitation::notice, this, &SurahContentViewState::showNotice);
    connect(_recitation, &AyahRecitation::ayahRequested, this,
        [this](int ayah) { _scrollController->afterNextFrame(this, [this, ayah] { ensureAyahVisible(ayah); }); });
    Q_EMIT servicesChanged();
}

QString SurahContentViewState::bandText() const
{
    const int ayah = currentAyah() > 0 ? currentAyah() : 1;
    return QStringLiteral("Страница %1 • Руку %2")
        .arg(QuranInfo::pageOf(_surahNumber, ayah))
        .arg(QuranInfo::getRuku(_surahNumber, ayah));
}

QString SurahContentViewState::audioAyahText() const
{
    return QStringLiteral("Аят %1").arg(currentAyah() > 0 ? currentAyah() : 1);
}

QString SurahContentViewState::meaning() const
{
    if (_surahNumber < 1 || _surahNumber > QuranInfo::surahCount)
        return {};
    return QuranInfo::surahCatalogue[_surahNumber - 1].translated.toString();
}

int SurahContentViewState::ayahCount() const
{
    if (_surahNumber < 1 || _surahNumber > QuranInfo::surahCount)
        return 0;
    return QuranInfo::surahCatalogue[_surahNumber - 1].ayahs;
}

void SurahContentViewState::showNotice(const QString &text)
{
    if (_snackBarHost)
        _snackBarHost->show(text);
}

// --- Controls ---------------------------------------------------------------------------------

// Before the services are set there is no recitation, and the controls do nothing.
void SurahContentViewState::tapAyah(int ayah)
{
    if (_recitation)
        _recitation->tapAyah(ayah);
}

void SurahContentViewState::ayahPlayPressed(int ayah)
{
    if (_recitation)
        _recitation->ayahPlayPressed(ayah);
}

void SurahContentViewState::startAudioPressed()
{
    if (_recitation)
        _recitation->startAudioPressed();
}

void SurahContentViewState::closeAudio()
{
    if (_recitation)
        _recitation->closeAudio();
}

void SurahContentViewState::toggleRepeat()
{
    if (_recitation)
        _recitation->toggleRepeat();
}

void SurahContentViewState::playAyah(int ayah)
{
    if (_recitation)
        _recitation->playAyah(ayah);
}

void SurahContentViewState::togglePlayPause()
{
    if (_recitation)
        _recitation->togglePlayPause();
}

void SurahContentViewState::playNextAyah()
{
    if (_recitation)
        _recitation->playNextAyah();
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
    _scrollController->bringRowToTop(_ayahs.rowOf(ayah), scrollDurationMs, false);
}

void SurahContentViewState::viewReady()
{
    if (_viewReady)
        return;
    _viewReady = true;
    if (_initialAyah <= 0)
        return;
    _scrollController->afterNextFrame(
        this, [this] { QTimer::singleShot(initialScrollDelayMs, this, &SurahContentViewState::scrollToInitialAyah); });
}

void SurahContentViewState::scrollToInitialAyah()
{
    // Lazily built: the list makes the item exist where it belongs first, then settles it at the top.
    _scrollController->bringRowToTop(_ayahs.rowOf(_initialAyah), scrollDurationMs, true);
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
    _lastAutoScrollTarget = -1;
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
    if (_lastAutoScrollTarget >= 0 && qAbs(offset - _lastAutoScrollTarget) < 1.0)
        offset = _lastAutoScrollTarget;
    if (offset >= _scrollController->maxScrollExtent()) {
        _autoScrollTimer->stop();
        _isAutoScrolling = false;
        Q_EMIT stateChanged();
        return;
    }
    _lastAutoScrollTarget = offset + _scrollSpeed;
    _scrollController->jumpTo(_lastAutoScrollTarget);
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
    const int request = ++_tafsirRequests;
    Q_EMIT tafsirLoadingRequested(request);
    QuranDatabase::getTafsir(_surahNumber, ayah, this, [this, request, ayah](const QString &text) {
        const QString note = tafsirGroupNote(QuranDatabase::getTafsirGroup(_surahNumber, ayah));
        Q_EMIT tafsirReady(request, tafsirTitle(ayah), text, note);
    });
}
