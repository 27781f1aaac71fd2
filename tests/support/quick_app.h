#pragma once

// The real application window, loaded offscreen, with lookups by object name and real input.
#include "app/startup.h"
#include "platform/asset_bundle.h"
#include "platform/documents_folder.h"
#include "test_support.h"
#include "ui/snack_bar_host.h"

#include <QDir>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

class QuickApp {
public:
    // The app's services on the built assets, as the start-up makes them: stored recitations in
    // the user's documents folder; a player from `makePlayer` (empty: the real one). Their text
    // store is initialised in `documentsPath` and served. Look and fonts first.
    bool initialize(const QString &documentsPath, AudioPlayer::Factory makePlayer = {})
    {
        const AssetBundle assets(builtAssetsRoot());
        Startup::initializeToolkit(assets);
        AppServices::Parts parts = Startup::standardParts(assets);
        parts.makePlayer = std::move(makePlayer);
        m_services = std::make_unique<AppServices>(std::move(parts));
        return Startup::initializeTextStore(m_services->textStore(), assets, DocumentsFolder(documentsPath));
    }
    AppServices *services() const { return m_services.get(); }
    // Other services for the next load(), while no app is loaded; returns the previous ones.
    std::unique_ptr<AppServices> replaceServices(std::unique_ptr<AppServices> services)
    {
        std::swap(services, m_services);
        return services;
    }

    bool load()
    {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        if (!Startup::loadRoot(*m_engine, *m_services))
            return false;
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        return m_window && QTest::qWaitForWindowExposed(m_window);
    }
    void unload()
    {
        m_engine.reset();
        m_window = nullptr;
    }

    QQuickWindow *window() const { return m_window; }

    // Delegates and Repeater items have no QObject parent: walk the visual tree.
    static QQuickItem *findIn(QQuickItem *root, const QString &name)
    {
        if (!root)
            return nullptr;
        if (root->objectName() == name)
            return root;
        const auto children = root->childItems();
        for (QQuickItem *child : children) {
            if (QQuickItem *found = findIn(child, name))
                return found;
        }
        return nullptr;
    }
    // A notice (snackBar) wholly shown while its host shows one, wholly gone otherwise: not fading.
    static bool noticeAtRest(const QQuickItem *notice)
    {
        auto *host = notice->property("host").value<SnackBarHost *>();
        return notice->opacity() == (host && host->isActive() ? 1.0 : 0.0);
    }
    // Every visible item of that name.
    static void findAllIn(QQuickItem *root, const QString &name, QList<QQuickItem *> &out)
    {
        if (root->objectName() == name)
            out << root;
        const auto children = root->childItems();
        for (QQuickItem *child : children)
            findAllIn(child, name, out);
    }

    template<typename T = QQuickItem> T *find(const QString &name, QQuickItem *under = nullptr) const
    {
        return qobject_cast<T *>(findIn(under ? under : m_window->contentItem(), name));
    }

    // A press and release at the item's centre, as a user's click.
    bool click(QQuickItem *item, Qt::MouseButton button = Qt::LeftButton) const
    {
        if (!item || !item->isVisible())
            return false;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window, button, {}, centre.toPoint());
        return true;
    }
    bool click(const QString &name) const { return click(find(name)); }

    void key(int key, Qt::KeyboardModifiers modifiers = {}) const
    {
        QTest::keyClick(m_window, Qt::Key(key), modifiers);
    }

    // A drag with the mouse from one point to another, in steps, as a finger's swipe.
    void drag(QPointF from, QPointF to, int steps = 12, int msPerStep = 16) const
    {
        QTest::mousePress(m_window, Qt::LeftButton, {}, from.toPoint());
        for (int i = 1; i <= steps; ++i) {
            QTest::qWait(msPerStep);
            QTest::mouseMove(m_window, (from + (to - from) * (qreal(i) / steps)).toPoint());
        }
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, to.toPoint());
    }

    void wheel(QPointF at, int angleDeltaY) const
    {
        QTest::mouseMove(m_window, at.toPoint());
        QWheelEvent event(at, m_window->mapToGlobal(at), QPoint(), QPoint(0, angleDeltaY), Qt::NoButton, {},
            Qt::NoScrollPhase, false);
        // Flickable measures wheel speed from event times.
        static QElapsedTimer clock;
        if (!clock.isValid())
            clock.start();
        event.setTimestamp(quint64(clock.elapsed()) + 100000);
        QGuiApplication::sendEvent(m_window, &event);
    }

    QImage grab() const { return m_window->grabWindow(); }
    void saveScreenshot(const QString &name) const
    {
        const QString dir = QStringLiteral(LUMORA_BUILD_DIR) + "/screenshots";
        QDir().mkpath(dir);
        grab().save(dir + "/" + name + ".png");
    }

private:
    // Made before the engine and gone after it.
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};
