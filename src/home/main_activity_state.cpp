/*
 * Backs the home screen's QML with the current tab, the chosen index list and a snack bar host.
 * Setters return early on an unchanged value and otherwise store before they signal, so bindings
 * that read back see the new state.
 */
#include "home/main_activity_state.h"

#include "ui/snack_bar_host.h"

#include <QKeySequence>

MainActivityState::MainActivityState(QObject *parent) : QObject(parent)
{
}

QString MainActivityState::placeholderText()
{
    return QStringLiteral("В разработке (к осени)");
}

QString MainActivityState::searchToolTip()
{
    return QStringLiteral("Поиск (%1)").arg(QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText));
}

QStringList MainActivityState::tabLabels()
{
    return {QStringLiteral("Home"), QStringLiteral("Planner"), QStringLiteral("Library"), QStringLiteral("Profile"),
        QStringLiteral("More")};
}

QString MainActivityState::getTabTitle() const
{
    if (_currentTab == 0)
        return QStringLiteral("Люмора");
    const QStringList labels = tabLabels();
    // selectTab stores any index, so the range is checked here: tab 2 gives "Library", while -1 or
    // 5 gives "Lumora".
    return _currentTab > 0 && _currentTab < labels.size() ? labels.at(_currentTab) : QStringLiteral("Lumora");
}

void MainActivityState::selectTab(int index)
{
    if (index == _currentTab)
        return;
    _currentTab = index;
    Q_EMIT currentTabChanged();
}

void MainActivityState::setSelectedListType(QuranIndexModel::ListType type)
{
    if (type == _selectedListType)
        return;
    _selectedListType = type;
    Q_EMIT selectedListTypeChanged();
}

void MainActivityState::setSnackBarHost(SnackBarHost *host)
{
    if (_snackBarHost == host)
        return;
    // Held through a QPointer: a destroyed host reads as null, and showSearchNotice then does
    // nothing.
    _snackBarHost = host;
    Q_EMIT snackBarHostChanged();
}

void MainActivityState::showSearchNotice()
{
    if (_snackBarHost)
        _snackBarHost->show(QStringLiteral("Поиск работает оффлайн"), 4000);
}
