#include "reader/settings_sheet_state.h"

#include "reader/surah_page_state.h"

#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcSettingsSheet, "lumora.reader.settings")

SettingsSheetState::SettingsSheetState(QObject *parent) : QObject(parent) {}

void SettingsSheetState::setView(QObject *view)
{
    if (view == m_view)
        return;
    m_view = view;
    Q_EMIT viewChanged();
}

QStringList SettingsSheetState::fontLabels()
{
    return {QStringLiteral("KFGQPC Hafs"), QStringLiteral("Kitab"), QStringLiteral("MeQuran")};
}

QStringList SettingsSheetState::fontValues()
{
    return {QStringLiteral("Hafs"), QStringLiteral("Kitab"), QStringLiteral("MeQuran")};
}

int SettingsSheetState::fontIndexOf(const QString &value)
{
    return int(fontValues().indexOf(value));
}

QString SettingsSheetState::sizeLabel(qreal size)
{
    // std::round takes halves away from zero.
    return QString::number(qint64(std::round(size)));
}

bool SettingsSheetState::current(Preferences &out) const
{
    if (!m_view)
        return false;
    out.showTajweed = m_view->property("showTajweed").toBool();
    out.showArabic = m_view->property("showArabic").toBool();
    out.showTranslation = m_view->property("showTranslation").toBool();
    out.arabicFontSize = m_view->property("arabicFontSize").toReal();
    out.translationFontSize = m_view->property("translationFontSize").toReal();
    out.arabicFont = m_view->property("arabicFont").toString();
    return true;
}

void SettingsSheetState::send(const Preferences &p) const
{
    auto *pager = m_view ? m_view->property("pager").value<SurahPageState *>() : nullptr;
    if (!pager) {
        qCWarning(lcSettingsSheet) << "no pager to take the reading settings";
        return;
    }
    pager->onSettingsChanged(p.showTajweed, p.showArabic, p.showTranslation, p.arabicFontSize,
                             p.translationFontSize, p.arabicFont);
}

template<typename Change>
void SettingsSheetState::change(Change &&apply)
{
    Preferences p;
    if (!current(p))
        return;
    apply(p);
    send(p);
}

void SettingsSheetState::setShowArabic(bool on)
{
    change([on](Preferences &p) { p.showArabic = on; });
}

void SettingsSheetState::setShowTranslation(bool on)
{
    change([on](Preferences &p) { p.showTranslation = on; });
}

void SettingsSheetState::setShowTajweed(bool on)
{
    change([on](Preferences &p) { p.showTajweed = on; });
}

void SettingsSheetState::setArabicFontSize(qreal size)
{
    change([size](Preferences &p) { p.arabicFontSize = size; });
}

void SettingsSheetState::setTranslationFontSize(qreal size)
{
    change([size](Preferences &p) { p.translationFontSize = size; });
}

void SettingsSheetState::chooseArabicFont(int index)
{
    const QStringList values = fontValues();
    if (index < 0 || index >= values.size())
        return;
    change([&](Preferences &p) { p.arabicFont = values.at(index); });
}
