// Objects built ahead of a list view are built in short slices that let timers run between them.
#include "app/sliced_incubation_controller.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QQmlListReference>
#include <QTest>
#include <QTimer>

class IncubationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buildsInSlicesBetweenTimers()
    {
        QQmlEngine engine;
        auto *controller = new SlicedIncubationController(2, &engine);
        engine.setIncubationController(controller);
        // 150 objects that each take a while to complete.
        QQmlComponent component(&engine);
        component.setData("import QtQml\n"
                          "QtObject {\n"
                          "  property list<QtObject> parts: [\n"
                          + QByteArray("    QtObject { property real sum; Component.onCompleted: { let s = 0; "
                                       "for (let i = 0; i < 5000; ++i) s += i; sum = s } },\n").repeated(150)
                          + "    QtObject {}\n  ]\n}\n",
                          QUrl("file:///slow.qml"));
        QVERIFY2(component.isReady(), qPrintable(QString::number(component.status()) + component.errorString()));

        int timerRuns = 0;
        QTimer timer;
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [&] { ++timerRuns; });
        timer.start();

        QQmlIncubator incubator(QQmlIncubator::Asynchronous);
        component.create(incubator);
        QVERIFY(incubator.isLoading());
        // No window and no frames: the controller alone drives the work to its end.
        QVERIFY(QTest::qWaitFor([&] { return !incubator.isLoading(); }, 10000));
        QVERIFY2(incubator.isReady(), qPrintable(incubator.errors().value(0).toString()));
        QCOMPARE(QQmlListReference(incubator.object(), "parts").count(), 151);
        delete incubator.object();
        // The timer ran while the objects were being built, not only once all were done.
        QVERIFY2(timerRuns >= 3, qPrintable(QString::number(timerRuns)));
    }
};

QTEST_GUILESS_MAIN(IncubationTest)
#include "tst_incubation.moc"
