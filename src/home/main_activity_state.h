#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include "home/quran_index_model.h"
#include "ui/snack_bar_host.h"

// State of the home screen: the selected bottom tab and the index list of the Home tab.
class MainActivityState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentTab READ currentTab NOTIFY currentTabChanged)
    Q_PROPERTY(QuranIndexModel::ListType selectedListType READ selectedListType WRITE setSelectedListType NOTIFY
            selectedListTypeChanged)
    Q_PROPERTY(QString title READ getTabTitle NOTIFY currentTabChanged)
    // The bottom bar's labels; the app bar's title is the tab's label, but "Люмора" on Home.
    Q_PROPERTY(QStringList tabLabels READ tabLabels CONSTANT)
    Q_PROPERTY(QString placeholderText READ placeholderText CONSTANT)
    // The search button's tooltip names the key that opens the search.
    Q_PROPERTY(QString searchToolTip READ searchToolTip CONSTANT)
    Q_PROPERTY(SnackBarHost *snackBarHost READ snackBarHost WRITE setSnackBarHost NOTIFY snackBarHostChanged)

public:
    explicit MainActivityState(QObject *parent = nullptr);

    int currentTab() const { return _currentTab; }
    QuranIndexModel::ListType selectedListType() const { return _selectedListType; }
    void setSelectedListType(QuranIndexModel::ListType type);
    SnackBarHost *snackBarHost() const { return _snackBarHost; }
    void setSnackBarHost(SnackBarHost *host);
    static QString placeholderText();
    static QString searchToolTip();
    static QStringList tabLabels();

    Q_INVOKABLE QString getTabTitle() const;
    // Bottom bar item i.
    Q_INVOKABLE void selectTab(int index);
    // The menu button has no drawer or destination yet.
    Q_INVOKABLE void openMenu() { }
    // The search button's notice; the screen opens the search, where it holds.
    Q_INVOKABLE void showSearchNotice();

Q_SIGNALS:
    void currentTabChanged();
    void selectedListTypeChanged();
    void snackBarHostChanged();

private:
    int _currentTab = 0;
    QuranIndexModel::ListType _selectedListType = QuranIndexModel::SurahList;
    QPointer<SnackBarHost> _snackBarHost;
};
