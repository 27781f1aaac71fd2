#include "support/test_support.h"
#include "ui/pressable.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

// The plain buttons (Pressable) the home screen's first frame is built from, without the control
// templates.
class HomeStartTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;

    Pressable *button() const { return m_window->findChild<Pressable *>(QStringLiteral("button")); }
    QQuickItem *item(const char *name) const { return m_window->findChild<QQuickItem *>(QString::fromLatin1(name)); }
    QPoint centreOf(QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->loadData(R"(
            import QtQuick
            import Lumora
            Window {
                width: 300; height: 400; visible: true
                Pressable { objectName: "button"; x: 20; y: 20; width: 100; height: 40 }
                Pressable { objectName: "other"; x: 20; y: 80; width: 100; height: 40 }
                Flickable {
                    objectName: "list"; y: 150; width: 300; height: 200; contentHeight: 1000
                    Pressable { objectName: "inList"; width: 300; height: 60 }
                }
                Pressable {
                    objectName: "marked"; x: 150; y: 20; width: 100; height: 40
                    focusMark: Rectangle { objectName: "mark"; visible: parent.markShown; anchors.fill: parent }
                }
                Pressable {
                    objectName: "everyFocus"; x: 150; y: 80; width: 100; height: 40
                    markEveryFocus: true
                    focusMark: Rectangle { objectName: "mark"; visible: parent.markShown; anchors.fill: parent }
                }
            })");
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().value(0));
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    // A click is a press and a release on the button; leaving it before the release is none.
    void mouse_data()
    {
        QTest::addColumn<QList<QPoint>>("path");  // press at the first point, move, release at the last
        QTest::addColumn<int>("clicks");
        const QPoint in(70, 40), out(200, 40), near(110, 55);
        QTest::newRow("press and release on it") << QList<QPoint> {in, in} << 1;
        QTest::newRow("moved off before the release") << QList<QPoint> {in, out} << 0;
        QTest::newRow("off and back on") << QList<QPoint> {in, out, near} << 1;
        QTest::newRow("pressed elsewhere, released on it") << QList<QPoint> {out, in} << 0;
    }
    void mouse()
    {
        QFETCH(QList<QPoint>, path);
        QFETCH(int, clicks);
        QSignalSpy clicked(button(), &Pressable::clicked);
        QTest::mousePress(m_window, Qt::LeftButton, {}, path.first());
        const auto on = [&](QPoint p) { return button()->contains(button()->mapFromScene(p)); };
        const bool pressedOnIt = on(path.first());
        QCOMPARE(button()->isPressed(), pressedOnIt);
        for (const QPoint &p : path.mid(1)) {
            QTest::mouseMove(m_window, p);
            QCOMPARE(button()->isPressed(), pressedOnIt && on(p));
        }
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, path.last());
        QCOMPARE(clicked.size(), clicks);
        QVERIFY(!button()->isPressed());
        // A click does not take the keyboard's focus.
        QVERIFY(!button()->hasActiveFocus());
    }

    // A drag that the list takes over is a scroll, not a click.
    void dragInAListIsNoClick()
    {
        auto *inList = qobject_cast<Pressable *>(item("inList"));
        QSignalSpy clicked(inList, &Pressable::clicked);
        const QPoint from = centreOf(inList);
        QTest::mousePress(m_window, Qt::LeftButton, {}, from);
        QVERIFY(inList->isPressed());
        for (int i = 1; i <= 10; ++i) {
            QTest::qWait(16);
            QTest::mouseMove(m_window, from - QPoint(0, 8 * i));
        }
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, from - QPoint(0, 80));
        QCOMPARE(clicked.size(), 0);
        QVERIFY(!inList->isPressed());
        QVERIFY(item("list")->property("contentY").toReal() > 0);
    }

    // Space clicks on release, held down the button shows pressed; Return and Enter click. The
    // focus mark is for focus the keyboard gave, never for focus given by the program or a click.
    void keyboard()
    {
        Pressable *b = button();
        b->forceActiveFocus(Qt::OtherFocusReason);
        QVERIFY(b->hasActiveFocus());
        QVERIFY(!b->hasVisualFocus());
        QTest::keyClick(m_window, Qt::Key_Tab);
        QVERIFY(item("other")->hasActiveFocus());
        QVERIFY(qobject_cast<Pressable *>(item("other"))->hasVisualFocus());
        QTest::keyClick(m_window, Qt::Key_Backtab);
        QVERIFY(b->hasVisualFocus());

        QSignalSpy clicked(b, &Pressable::clicked);
        QTest::keyPress(m_window, Qt::Key_Space);
        QVERIFY(b->isPressed());
        // The ink comes up while it is held, and goes once it is let go.
        QTRY_COMPARE(b->ink(), 1.0);
        QCOMPARE(clicked.size(), 0);
        QTest::keyRelease(m_window, Qt::Key_Space);
        QVERIFY(!b->isPressed());
        QCOMPARE(clicked.size(), 1);
        QTRY_COMPARE(b->ink(), 0.0);
        QTest::keyClick(m_window, Qt::Key_Return);
        QTest::keyClick(m_window, Qt::Key_Enter);
        QCOMPARE(clicked.size(), 3);
    }

    // The focus mark is made the first time it is to be shown, inside the button, and then
    // follows the focus: the keyboard's only, or every focus where the button asks for that.
    void focusMark()
    {
        auto *marked = qobject_cast<Pressable *>(item("marked"));
        auto *every = qobject_cast<Pressable *>(item("everyFocus"));
        auto markOf = [](QQuickItem *button) { return button->findChild<QQuickItem *>(QStringLiteral("mark")); };
        marked->forceActiveFocus(Qt::OtherFocusReason);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(marked));
        QVERIFY(!markOf(marked));  // nothing built for focus the keyboard did not give
        QVERIFY(!markOf(every));

        every->forceActiveFocus(Qt::OtherFocusReason);
        QVERIFY(markOf(every) && markOf(every)->isVisible());
        QTest::keyClick(m_window, Qt::Key_Backtab);
        QVERIFY(marked->hasActiveFocus());
        QQuickItem *mark = markOf(marked);
        QVERIFY(mark && mark->isVisible());
        QCOMPARE(mark->parentItem(), marked);
        QCOMPARE(mark->size(), marked->size());  // its own bindings hold
        QVERIFY(!markOf(every)->isVisible());
        QTest::keyClick(m_window, Qt::Key_Tab);
        QVERIFY(!mark->isVisible());
        QTest::keyClick(m_window, Qt::Key_Backtab);
        QCOMPARE(markOf(marked), mark);  // made once
        QVERIFY(mark->isVisible());
    }

    // Hovered while the pointer rests on it; hidden under the pointer, neither hovered nor pressed.
    void hover()
    {
        Pressable *b = button();
        QTest::mouseMove(m_window, QPoint(250, 300));
        QTRY_VERIFY(!b->isHovered());
        QTest::mouseMove(m_window, centreOf(b));
        QTRY_VERIFY(b->isHovered());
        QTest::mousePress(m_window, Qt::LeftButton, {}, centreOf(b));
        b->setVisible(false);
        QVERIFY(!b->isHovered());
        QVERIFY(!b->isPressed());
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, centreOf(b));
        b->setVisible(true);
        b->setHoverEnabled(false);
        QTest::mouseMove(m_window, centreOf(b) + QPoint(1, 0));
        QTest::qWait(20);
        QVERIFY(!b->isHovered());
        b->setHoverEnabled(true);
    }
};

QTEST_MAIN(HomeStartTest)
#include "tst_home_start.moc"
