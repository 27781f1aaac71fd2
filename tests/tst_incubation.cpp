// Objects built ahead of a list view are built in short slices that let timers run between them.
#include "app/sliced_incubation_controller.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QQmlListReference>
#include <QTest>
#include <QTimer>

#include <ctime>

namespace {

// Qt's plain way, for comparison: all the work at once, as soon as there is some.
class AllAtOnceController : public QObject, public QQmlIncubationController {
protected:
    void incubatingObjectCountChanged(int count) override
    {
        if (count == 0 || m_queued)
            return;
        m_queued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_queued = false;
                incubateFor(600000);
            },
            Qt::QueuedConnection);
    }

private:
    bool m_queued = false;
};

struct Build {
    bool done = false;
    double cpuMs = 0;  // of the whole build, so time the machine spent elsewhere is not counted
    int timerRuns = 0;  // of a 1 ms timer, while the objects were being built
};

// Builds an object with `parts` objects that each take a while to complete, under `controller`.
Build build(QQmlIncubationController *controller, int parts)
{
    QQmlEngine engine;
    engine.setIncubationController(controller);
    QQmlComponent component(&engine);
    component.setData("import QtQml\n"
                      "QtObject {\n"
                      "  property list<QtObject> parts: [\n"
            + QByteArray("    QtObject { property real sum; Component.onCompleted: { let s = 0; "
                         "for (let i = 0; i < 5000; ++i) s += i; sum = s } },\n")
                  .repeated(parts)
            + "    QtObject {}\n  ]\n}\n",
        QUrl("file:///slow.qml"));
    Build result;
    if (!component.isReady()) {
        qWarning() << component.errorString();
        return result;
    }
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++result.timerRuns; });
    timer.start();
    const std::clock_t start = std::clock();
    QQmlIncubator incubator(QQmlIncubator::Asynchronous);
    component.create(incubator);
    // No window and no frames: the controller alone drives the work to its end.
    (void)QTest::qWaitFor([&] { return !incubator.isLoading(); }, 60000);
    result.cpuMs = double(std::clock() - start) * 1000 / CLOCKS_PER_SEC;
    timer.stop();
    result.done = incubator.isReady() && QQmlListReference(incubator.object(), "parts").count() == parts + 1;
    delete incubator.object();
    engine.setIncubationController(nullptr);
    return result;
}

}  // namespace

class IncubationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The same work, built all at once and in slices in the same run: the timer waits for the
    // whole build in one case, and runs between the slices in the other.
    void buildsInSlicesBetweenTimers()
    {
        constexpr int sliceMs = 2;
        // Work enough for many slices on whatever machine this is.
        int parts = 150;
        AllAtOnceController allAtOnce;
        Build whole = build(&allAtOnce, parts);
        QVERIFY(whole.done);
        while (whole.cpuMs < 20.0 * sliceMs && parts < 150 * 64) {
            parts *= 2;
            whole = build(&allAtOnce, parts);
            QVERIFY(whole.done);
        }
        SlicedIncubationController sliced(sliceMs);
        const Build inSlices = build(&sliced, parts);
        QVERIFY(inSlices.done);

        const QString figures = QStringLiteral("%1 parts, %2 ms of CPU at once; timer runs: %3 at once, %4 in slices")
                                    .arg(parts)
                                    .arg(whole.cpuMs)
                                    .arg(whole.timerRuns)
                                    .arg(inSlices.timerRuns);
        qInfo().noquote() << figures;
        // At once, the timer can only run before the build starts.
        QVERIFY2(whole.timerRuns <= 2, qPrintable(figures));
        // In slices, it runs after each one: a quarter of the slices that work needs, at least.
        QVERIFY2(inSlices.timerRuns * 4 * sliceMs >= whole.cpuMs, qPrintable(figures));
    }
};

QTEST_GUILESS_MAIN(IncubationTest)
#include "tst_incubation.moc"
