#include "support/test_support.h"
#include "ui/app_fonts.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

// The interface fonts: a face the system already has is not added again (fontconfig would read
// the whole file before the first frame), and every face still resolves.
class InterfaceFontsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every interface face resolves to the packaged family, from the system's fonts or added.
    void faces_data()
    {
        QTest::addColumn<int>("weight");
        QTest::newRow("light") << int(QFont::Light);
        QTest::newRow("regular") << int(QFont::Normal);
        QTest::newRow("medium") << int(QFont::Medium);
        QTest::newRow("bold") << int(QFont::Bold);
    }
    void faces()
    {
        QFETCH(int, weight);
        QVERIFY(AppFonts::registerInterfaceFonts(builtAssetsRoot()));
        QFont font(QStringLiteral("Roboto"));
        font.setWeight(QFont::Weight(weight));
        const QFontInfo info(font);
        QCOMPARE(info.family(), QStringLiteral("Roboto"));
        QCOMPARE(int(info.weight()), weight);
    }

    // A packaged face the system does not have is added.
    void faceMissingFromTheSystemIsAdded()
    {
        const QString family = QStringLiteral("Scheherazade New");
        QVERIFY2(!QFontDatabase::families().contains(family), "the system has the face this test adds");
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("assets/fonts")));
        QVERIFY(QFile::copy(builtAssetPath(QStringLiteral("assets/fonts/ScheherazadeNew-Regular.ttf")),
            root.filePath(QStringLiteral("assets/fonts/Lumoratest-Regular.ttf"))));
        QVERIFY(AppFonts::registerInterfaceFonts(root.path()));
        QVERIFY(QFontDatabase::families().contains(family));
    }
};

QTEST_MAIN(InterfaceFontsTest)
#include "tst_interface_fonts.moc"
