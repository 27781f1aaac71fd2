#pragma once

// The real application on its home screen, offscreen.
#include "home/main_activity_state.h"
#include "quick_app.h"

class HomeApp : public QuickApp {
public:
    // Loads the application; false unless its home screen and the index are built.
    bool loadHome() { return load() && home() && index(); }

    MainActivityState *home() const
    {
        auto *activity = find("mainActivity");
        return activity ? activity->property("homeState").value<MainActivityState *>() : nullptr;
    }
    QQuickItem *index() const { return find("homeTab"); }
    // As a row of the index does: the reader on a surah, at an ayah when above 0.
    bool openSurah(int surah, int initialAyah = 0) const
    {
        return window() && openSurahIn(window()->contentItem(), surah, initialAyah);
    }
    // The same in a window the caller loaded itself (the benches).
    static bool openSurahIn(QQuickItem *root, int surah, int initialAyah = 0)
    {
        QQuickItem *activity = findIn(root, "mainActivity");
        return activity && QMetaObject::invokeMethod(activity, "openSurah", Q_ARG(int, surah), Q_ARG(int, initialAyah));
    }
};
