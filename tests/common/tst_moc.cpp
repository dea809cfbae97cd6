/*
 * Checks, row by row, that a method signature appears in Condizionata's meta-object exactly when
 * the compiler can call that member. The data slot computes each expected answer at compile time
 * through the requires-expressions below, so the expectation comes from the class's own
 * declarations rather than from repeating the macro conditions. The test slot then looks the
 * signature up with indexOfMethod and, on a mismatch, prints both sides.
 */
#include "tst_moc.h"

#include "Condizionata.h"

#include <QByteArray>
#include <QMetaObject>
#include <QTest>

namespace {

// Whether the compiler sees each member: asked of the class itself, not of the conditions again.
template <typename T> constexpr bool mocSuLinux = requires(const T &t) { t.suLinux(); };
template <typename T> constexpr bool mocConThread = requires(const T &t) { t.conThread(); };
template <typename T> constexpr bool mocSuQt6 = requires(const T &t) { t.suQt6(); };
// Uses a non-const object, unlike the three above, so the check also holds for a member not
// declared const.
template <typename T> constexpr bool mocDalla65 = requires(T &t) { t.dalla65(); };

} // namespace

void TestMoc::membriCondizionati_data()
{
    QTest::addColumn<QByteArray>("firma");
    QTest::addColumn<bool>("compilato");
    QTest::newRow("Q_OS_LINUX") << QByteArray("suLinux()") << mocSuLinux<Condizionata>;
    QTest::newRow("QT_CONFIG(thread)") << QByteArray("conThread()") << mocConThread<Condizionata>;
    QTest::newRow("QT_VERSION 6.x") << QByteArray("suQt6()") << mocSuQt6<Condizionata>;
    QTest::newRow("QT_VERSION >= 6.5, a signal") << QByteArray("dalla65()") << mocDalla65<Condizionata>;
}

void TestMoc::membriCondizionati()
{
    QFETCH(QByteArray, firma);
    QFETCH(bool, compilato);
    // indexOfMethod takes the normalized signature without return type, such as "suLinux()", and
    // gives -1 when moc wrote no such method.
    const bool nelMetaOggetto = Condizionata::staticMetaObject.indexOfMethod(firma.constData()) >= 0;
    QVERIFY2(nelMetaOggetto == compilato,
             qPrintable(QStringLiteral("%1: %2 for the compiler, %3 in the meta-object moc wrote")
                            .arg(QString::fromLatin1(firma), compilato ? QStringLiteral("declared") : QStringLiteral("absent"),
                                 nelMetaOggetto ? QStringLiteral("present") : QStringLiteral("absent"))));
}

#include "moc_Condizionata.cpp"
#include "moc_tst_moc.cpp"
