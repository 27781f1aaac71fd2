#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQueue>
#include <QTimer>

// Shows short notices one at a time; a notice asked for while another is visible waits its turn.
class SnackBarHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ isActive NOTIFY currentChanged)
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(int duration READ duration NOTIFY currentChanged)
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)

public:
    explicit SnackBarHost(QObject *parent = nullptr);

    bool isActive() const { return _active; }
    QString text() const { return _current.text; }
    int duration() const { return _current.durationMs; }
    int pending() const { return int(_queue.size()); }

    Q_INVOKABLE void show(const QString &text, int durationMs = 4000);
    // Hides the visible notice now; the next one, if any, follows.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void currentChanged();
    void pendingChanged();

private:
    struct Notice {
        QString text;
        int durationMs = 0;
    };
    void showNext();

    QQueue<Notice> _queue;
    Notice _current;
    bool _active = false;
    QTimer _timer;
};
