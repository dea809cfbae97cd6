#include "tst_finestre.h"

#include "support/TestSupport.h"

#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

// A message box or an editor opened from a window shows over that window, not in the screen's
// corner; a window placed partly off the screen is brought back inside it.
void TestFinestre::dialogoCentratoSullaFinestra()
{
    QWidget finestra;
    finestra.setWindowTitle("Fatture");
    finestra.setGeometry(300, 200, 600, 400);
    finestra.show();
    QVERIFY(QTest::qWaitForWindowExposed(&finestra, testing_support::limiteAttesa()));
    QDialog dialogo(&finestra);
    auto *l = new QVBoxLayout(&dialogo);
    l->addWidget(new QLabel("Attenzione manca la Modalità di pagamento"));
    dialogo.resize(320, 120);
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo, testing_support::limiteAttesa()));
    const QPoint scarto = dialogo.frameGeometry().center() - finestra.frameGeometry().center();
    QVERIFY2(scarto.manhattanLength() <= 4, qPrintable(QString("dialogo a %1,%2, finestra a %3,%4")
                                                           .arg(dialogo.x()).arg(dialogo.y())
                                                           .arg(finestra.x()).arg(finestra.y())));
}

void TestFinestre::finestraPiazzataRientraNelloSchermo()
{
    QWidget finestra;
    finestra.setWindowTitle("Fatturazione");
    const QRect area = finestra.screen()->availableGeometry();
    finestra.setGeometry(area.right() - 100, area.bottom() - 100, 500, 300);
    finestra.show();
    QVERIFY(QTest::qWaitForWindowExposed(&finestra, testing_support::limiteAttesa()));
    QVERIFY2(area.contains(finestra.frameGeometry()),
             qPrintable(QString("%1,%2 %3x%4").arg(finestra.x()).arg(finestra.y()).arg(finestra.width()).arg(finestra.height())));
}

#include "moc_tst_finestre.cpp"
