#pragma once

#include "reader/surah_page_state.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

// The reading settings sheet's rules. It keeps no copy of the preferences: every change is
// built from the pager's current preferences, the changed value in its place, and handed to the
// pager's onSettingsChanged; the sheet then redraws from the preferences again.
class SettingsSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The pager whose preferences the sheet shows and changes.
    Q_PROPERTY(SurahPageState *pager READ pager WRITE setPager NOTIFY pagerChanged)

public:
    explicit SettingsSheetState(QObject *parent = nullptr);

    SurahPageState *pager() const { return _pager; }
    void setPager(SurahPageState *pager);

    Q_INVOKABLE void setShowArabic(bool on);
    Q_INVOKABLE void setShowTranslation(bool on);
    Q_INVOKABLE void setShowTajweed(bool on);
    Q_INVOKABLE void setArabicFontSize(qreal size);
    Q_INVOKABLE void setTranslationFontSize(qreal size);
    // A choice of the drop-down by its index; an index without a value changes nothing.
    Q_INVOKABLE void chooseArabicFont(int index);
    // A size as the sheet labels it: the nearest whole number, halves away from zero.
    Q_INVOKABLE static QString sizeLabel(qreal size);

Q_SIGNALS:
    void pagerChanged();

private:
    template<typename Change> void change(Change &&apply);

    QPointer<SurahPageState> _pager;
};
