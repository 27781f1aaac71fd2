#pragma once

// The real application with the reader open on a surah, offscreen.
#include "home_app.h"
#include "reader/surah_content_view_state.h"
#include "reader/surah_page_state.h"

#include <QPointer>
#include <QVariantMap>

class ReaderApp : public HomeApp {
public:
    // Opens the reader and waits until the surah's page is built and laid out.
    bool openReader(int surah, int initialAyah = 0)
    {
        if (!openSurah(surah, initialAyah))
            return false;
        // Built, and the push transition over: clicks land where the items are drawn.
        const bool ready = QTest::qWaitFor([&] {
            auto *pages = find("pages");
            return view(surah) && list(surah) && pages && !pages->property("busy").toBool();
        });
        if (ready) {
            window()->requestActivate();
            reader()->forceActiveFocus();
        }
        return ready;
    }

    QQuickItem *reader() const { return find("surahPage"); }
    SurahPageState *pager() const
    {
        auto *r = reader();
        return r ? r->property("pageState").value<SurahPageState *>() : nullptr;
    }
    QQuickItem *view(int surah) const { return find("surahContentView" + QString::number(surah)); }
    SurahContentViewState *state(int surah) const
    {
        auto *v = view(surah);
        return v ? v->property("viewState").value<SurahContentViewState *>() : nullptr;
    }
    QQuickItem *list(int surah) const
    {
        auto *v = view(surah);
        return v ? find("ayahList", v) : nullptr;
    }
    // The list's scroll position below its top and the largest it takes (its ends come from its
    // motion, AyahListMotion), and a move to a position, as a scroll of the reader's own.
    qreal offset(int surah) const
    {
        auto *l = list(surah);
        return l->property("contentY").toReal() - l->property("minY").toReal();
    }
    qreal maxOffset(int surah) const
    {
        auto *l = list(surah);
        return l->property("maxY").toReal() - l->property("minY").toReal();
    }
    void scrollTo(int surah, qreal offset) const
    {
        auto *l = list(surah);
        l->setProperty("contentY", l->property("minY").toReal() + offset);
    }
    // An ayah is being brought into view, animated.
    bool settling(int surah) const
    {
        auto *motion = find("listMotion", view(surah));
        return motion && motion->property("settling").toBool();
    }
    // Sets the reader's preferences by their names; false when a name is none of them.
    bool setPreferences(const QVariantMap &values) const
    {
        auto *p = pager();
        if (!p)
            return false;
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (p->preferences()->metaObject()->indexOfProperty(qPrintable(it.key())) < 0)
                return false;
            p->preferences()->setProperty(qPrintable(it.key()), it.value());
        }
        return true;
    }
    QObject *settingsSheet(int surah) const { return view(surah)->property("settingsSheet").value<QObject *>(); }
    QObject *tafsir(int surah) const { return view(surah)->property("tafsirSheet").value<QObject *>(); }
    QObject *tafsirLoading(int surah) const { return tafsir(surah)->property("loading").value<QObject *>(); }
    QObject *tafsirSheet(int surah) const { return tafsir(surah)->property("sheet").value<QObject *>(); }
    static bool isOpen(QObject *popup) { return popup && popup->property("opened").toBool(); }
    static bool isShown(QObject *popup) { return popup && popup->property("visible").toBool(); }
};
