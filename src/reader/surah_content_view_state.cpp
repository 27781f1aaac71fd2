/*
 * Keeps one surah's list, its recitation, the scrolling and the band text in step. Setting the
 * surah loads the list and tells the recitation how many ayahs there are; the recitation's signals
 * then come back here to refresh the band, scroll to an ayah or retry a list that came up empty.
 * Surah and recitation service may be set in either order, since each path passes the current
 * surah on. Tafsir, menu and memorising requests leave as signals for the view to act on.
 */
#include "reader/surah_content_view_state.h"

#include "reader/tafsir_texts.h"
#include "services/quran_database.h"
#include "services/quran_info.h"
#include "services/tafsir_group.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlInfo>
#include <QTimer>

SurahContentViewState::SurahContentViewState(QObject *parent)
    : QObject(parent), _ayahs(this), _scrollController(new ListScrollController(this)),
      _autoScroll(new AutoScroll(this))
{
    // Switching auto-scroll on or off counts as a reader's move, so it retries an empty list; the
    // recitation's signals join in setRecitations().
    connect(_autoScroll, &AutoScroll::isAutoScrollingChanged, this, &SurahContentViewState::reloadIfEmpty);
    updateBandText();
}

SurahContentViewState::~SurahContentViewState()
{
    // Teardown order: auto-scroll, audio player (with the recitation), scroll controller.
    delete _autoScroll;
    // Each pointer is cleared as soon as its object is gone, so the null tests elsewhere hold for
    // anything that still runs during the remaining deletions.
    _autoScroll = nullptr;
    // Goes before the scroll controller because the ayahRequested handler uses _scrollController
    // without a null test. With no service set this is null and the delete does nothing.
    delete _recitation;
    _recitation = nullptr;
    delete _scrollController;
    _scrollController = nullptr;
}

void SurahContentViewState::setSurahNumber(int surah)
{
    if (surah == _surahNumber)
        return;
    // meaning() and showsBismillah() are computed from _surahNumber, so their old results must be
    // taken before it changes.
    const QString meaningBefore = meaning();
    const bool bismillahBefore = showsBismillah();
    _surahNumber = surah;
    // Loads before the signal, so that whoever hears surahNumberChanged already finds the new
    // surah's list.
    loadAyahs();
    Q_EMIT surahNumberChanged();
    if (meaning() != meaningBefore)
        Q_EMIT meaningChanged();
    // Announced only when the answer flips: from surah 1 to 2 it goes from false to true, from 2
    // to 3 it stays true. The initial 0 also counts as true.
    if (showsBismillah() != bismillahBefore)
        Q_EMIT showsBismillahChanged();
    updateBandText();
}

void SurahContentViewState::setInitialAyah(int ayah)
{
    if (ayah == _initialAyah)
        return;
    _initialAyah = ayah;
    Q_EMIT initialAyahChanged();
}

void SurahContentViewState::loadAyahs()
{
    _ayahs.load(_surahNumber);
    // Without a recitation yet, setRecitations() passes on the surah and the count when it makes
    // one.
    if (_recitation)
        _recitation->setSurah(_surahNumber, _ayahs.count());
}

void SurahContentViewState::reloadIfEmpty()
{
    // An empty list is normal while the surah is still 0; only a chosen surah without records is
    // read again.
    if (_ayahs.count() == 0 && _surahNumber > 0)
        loadAyahs();
}

void SurahContentViewState::setSnackBarHost(SnackBarHost *host)
{
    if (host == _snackBarHost)
        return;
    _snackBarHost = host;
    Q_EMIT snackBarHostChanged();
}

void SurahContentViewState::setRecitations(RecitationService *recitations)
{
    if (recitations == _recitations)
        return;
    // A second service is refused because the recitation and its connections belong to the first;
    // a null one cannot make a recitation. The property then keeps its value.
    if (_recitation || !recitations) {
        qmlWarning(this) << "the recitation service is set once";
        return;
    }
    _recitations = recitations;
    _recitation = recitations->createRecitation(this);
    // Catches up with a surah loaded before the service was set, and comes before the connections
    // below.
    _recitation->setSurah(_surahNumber, _ayahs.count());
    connect(_recitation, &AyahRecitation::currentAyahChanged, this, &SurahContentViewState::updateBandText);
    // currentAyahChanged is connected twice on purpose: above for the band text, here for the
    // retry of an empty list.
    for (auto changed : {&AyahRecitation::currentAyahChanged, &AyahRecitation::showAudioControlsChanged,
             &AyahRecitation::isPlayingChanged})
        connect(_recitation, changed, this, &SurahContentViewState::reloadIfEmpty);
    // The host is looked up at each notice, so it may be set, replaced or destroyed after this
    // connection; without one the notice is dropped.
    connect(_recitation, &AyahRecitation::notice, this, [this](const QString &text) {
        if (_snackBarHost)
            _snackBarHost->show(text);
    });
    connect(_recitation, &AyahRecitation::ayahRequested, this,
        [this](int ayah) { _scrollController->afterNextFrame(this, [this, ayah] { ensureAyahVisible(ayah); }); });
    Q_EMIT recitationsChanged();
    Q_EMIT recitationChanged();
}

void SurahContentViewState::updateBandText()
{
    // Ayah 1 stands in while there is no recitation or no current ayah, so the band then shows
    // where the surah begins.
    const int ayah = _recitation && _recitation->currentAyah() > 0 ? _recitation->currentAyah() : 1;
    const QString text = QStringLiteral("Страница %1 • Руку %2")
                             .arg(QuranInfo::pageOf(_surahNumber, ayah))
                             .arg(QuranInfo::getRuku(_surahNumber, ayah));
    if (text == _bandText)
        return;
    _bandText = text;
    Q_EMIT bandTextChanged();
}

QString SurahContentViewState::meaning() const
{
    // The catalogue is indexed from 0, surah 1 at index 0; the check keeps the initial surah 0
    // from reading index -1.
    if (_surahNumber < 1 || _surahNumber > QuranInfo::surahCount)
        return {};
    return QuranInfo::surahCatalogue[_surahNumber - 1].translated.toString();
}

// --- Item keys and scrolling ----------------------------------------------------------------

void SurahContentViewState::ensureAyahVisible(int ayah)
{
    _scrollController->bringRowToTop(_ayahs.rowOf(ayah), scrollDurationMs, false);
}

void SurahContentViewState::viewReady()
{
    // Only the first call counts, even when there is no initial ayah: one set afterwards schedules
    // no scroll.
    if (_viewReady)
        return;
    _viewReady = true;
    if (_initialAyah <= 0)
        return;
    // Waits for a frame, then 200 ms, then scrolls over 300 ms. The timer is bound to this object,
    // so it does not fire once the page is gone, and the ayah is read when the scroll starts.
    _scrollController->afterNextFrame(
        this, [this] { QTimer::singleShot(initialScrollDelayMs, this, &SurahContentViewState::scrollToInitialAyah); });
}

void SurahContentViewState::scrollToInitialAyah()
{
    // Lazily built: the list makes the item exist where it belongs first, then settles it at the top.
    _scrollController->bringRowToTop(_ayahs.rowOf(_initialAyah), scrollDurationMs, true);
}

// --- Tafsir -----------------------------------------------------------------------------------

void SurahContentViewState::showTafsirDialog(int ayah)
{
    // Looked up again every time: nothing is cached.
    const int request = ++_tafsirRequests;
    // Emitted before the lookup starts, so the loading dialog's request always precedes its
    // tafsirReady. The number, 1 for the first request, lets the view match the two.
    Q_EMIT tafsirLoadingRequested(request);
    QuranDatabase::getTafsir(_surahNumber, ayah, this, [this, request, ayah](const QString &text) {
        const QString note = tafsirGroupNote(QuranDatabase::getTafsirGroup(_surahNumber, ayah));
        Q_EMIT tafsirReady(request, tafsirTitle(ayah), text, note);
    });
}

// --- The ayah's menu ------------------------------------------------------------------------

void SurahContentViewState::openAyahMenu(int ayah, qreal sceneX, qreal sceneY, bool byKey)
{
    // A negative row means that the list has no such ayah, and no menu opens for it.
    if (_ayahs.rowOf(ayah) >= 0)
        Q_EMIT ayahMenuRequested(ayah, sceneX, sceneY, byKey);
}

void SurahContentViewState::listenFrom(int ayah)
{
    if (_recitation)
        _recitation->listenFrom(ayah);
}

void SurahContentViewState::memoriseFrom(int ayah)
{
    if (_recitation && _ayahs.rowOf(ayah) >= 0)
        Q_EMIT memorisingDialogRequested(ayah);
}

QString SurahContentViewState::ayahClipboardText(int ayah) const
{
    const AyahRecord *record = _ayahs.recordOf(ayah);
    // Tests the surah as well as the record, because the catalogue is indexed with it below. Ayah
    // 255 of surah 2 ends its reference in "2:255".
    if (!record || _surahNumber < 1 || _surahNumber > QuranInfo::surahCount)
        return {};
    // The text as stored: the tajweed colours are the reader's drawing, not part of it.
    const QString reference = QStringLiteral("— %1, %2:%3")
                                  .arg(QuranInfo::surahCatalogue[_surahNumber - 1].name)
                                  .arg(_surahNumber)
                                  .arg(ayah);
    return record->arabic + QLatin1Char('\n') + record->russian + QLatin1Char('\n') + reference;
}

void SurahContentViewState::copyAyah(int ayah)
{
    const QString text = ayahClipboardText(ayah);
    // Empty text means that the ayah is not on this page: the clipboard keeps what it held and no
    // message appears.
    if (text.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(text);
    if (_snackBarHost)
        _snackBarHost->show(QStringLiteral("Аят %1:%2 скопирован").arg(_surahNumber).arg(ayah));
}
