/*
 * Checks the buttons on the archive tab of the main form and the screens they open. Each list test
 * finds the ListForm by its object name, leaves stale text in its search boxes and a stale filter
 * on its dataset, and clicks the button through conModale. It then compares what was cleared
 * before the list showed with what was cleared after it was left. The data rows state, for each
 * list, which boxes it empties and whether the old filter survives until the list is shown.
 * Tipologie and Contabilità open as non-modal menus whose own buttons open further lists.
 */
#include "tst_menu.h"

#include "Ambiente.h"
#include "app/Frm1.h"
#include "db/Query.h"
#include "forms/ListForm.h"
#include "accounting/ArchivioContabilita.h"
#include "accounting/GrigliaContabilitaClassi.h"
#include "masterdata/ArchivioTipologie.h"
#include "masterdata/Province.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>
#include <QToolButton>

using namespace ambiente;

namespace {

// These are the six search box names a list may have. A list without one of them gets null from
// casella, and that box is skipped.
const QStringList kCaselle = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "txtCap"};

// Leaves text in every search box of the list without filtering, as an earlier use may.
void riempiCaselle(forms::ListForm *lista)
{
    for (const QString &nome : kCaselle)
        if (QLineEdit *b = lista->casella(nome)) {
            // QSignalBlocker silences the box until it goes out of scope, so the x lands without
            // the list reacting to it.
            const QSignalBlocker quiet(b);
            b->setText("x");
        }
}

// Each existing box named in vuote must be empty, and every other one must still hold the x left
// by riempiCaselle. For rows with an empty list, such as Iva, all boxes keep x.
void controllaCaselle(forms::ListForm *lista, const QStringList &vuote)
{
    for (const QString &nome : kCaselle)
        if (QLineEdit *b = lista->casella(nome)) QCOMPARE(b->text(), vuote.contains(nome) ? QString() : QString("x"));
}

} // namespace

void TestMenuArchivio::init() { avvia(); }
void TestMenuArchivio::cleanup() { chiudi(); }

void TestMenuArchivio::pulsantiMenu_data()
{
    QTest::addColumn<QString>("didascalia");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("filtro");     // a filter an earlier use left on the dataset
    QTest::addColumn<bool>("filtroPrima");   // cleared before the list shows
    QTest::addColumn<QStringList>("svuotate"); // boxes emptied when it closes
    // In these rows only Comuni and Province keep the stale filter when shown (filtroPrima false).
    // The others clear it first.
    QTest::newRow("Avvisi") << "Avvisi" << "frmGrigliaAvvisi" << "Descrizione = 'x'" << true << QStringList{"Edit1"};
    QTest::newRow("Colori") << "Colori" << "frmGrigliaColori" << "Descrizione = 'x'" << true << QStringList{"Edit1"};
    QTest::newRow("Comuni") << "Comuni" << "frmGrigliaComuni" << "Comune = 'x'" << false << kCaselle;
    QTest::newRow("Enti Sequestratori") << "Enti Sequestratori" << "frmGrigliaEntiSequestratori" << "Descrizione = 'x'" << true
                                        << QStringList{"Edit1"};
    QTest::newRow("Iva") << "Iva" << "frmGrigliaIva" << "Descrizione = 'x'" << true << QStringList{};
    QTest::newRow("Mododalità Pagamento") << "Mododalità Pagamento" << "frmModPagam" << "Descrizione = 'x'" << true
                                          << QStringList{"Edit1"};
    QTest::newRow("Marche") << "Marche" << "frmModelli" << "Descrizione = 'x'" << true << QStringList{"Edit1"};
    QTest::newRow("Province") << "Province" << "frmGrigliaProvince" << "PROVINCIA = 'x'" << false
                              << QStringList{"Edit1", "Edit2"};
    QTest::newRow("Reparti") << "Reparti" << "frmReparti" << "Descrizione = 'x'" << true << QStringList{"Edit1"};
    QTest::newRow("Unità di Misura") << "Unità di Misura" << "frmGrigliaUnitaMisura" << "Descrizione = 'x'" << true
                                     << QStringList{};
}

void TestMenuArchivio::pulsantiMenu()
{
    QFETCH(QString, didascalia);
    QFETCH(QString, nome);
    QFETCH(QString, filtro);
    QFETCH(bool, filtroPrima);
    QFETCH(QStringList, svuotate);
    // The list is looked up among the children of Form1 by the object name given in the row.
    auto *lista = Form1->findChild<forms::ListForm *>(nome);
    QVERIFY(lista);
    QToolButton *pulsante = Form1->menuButton(TForm1::tabArchivio, didascalia);
    QVERIFY(pulsante);
    QVERIFY(pulsante->isEnabled());
    riempiCaselle(lista);
    // The filter is set after the boxes are filled, so it is the one the list meets when it opens.
    lista->dataset()->setFilter(filtro);
    conModale([pulsante] { pulsante->click(); },
              [&](QWidget *w) {
                  QCOMPARE(w, lista);
                  // If filtroPrima is true, the list cleared the old filter before showing. If it
                  // is false, the old filter is still in place at this point.
                  QCOMPARE(lista->dataset()->filter(), filtroPrima ? QString() : filtro);
                  // On the province list a region is also chosen, with setCurrentIndex alone, so
                  // the check after closing proves the lookup goes back to no selection.
                  if (lista == frmGrigliaProvince) {
                      QComboBox *regione = frmGrigliaProvince->DBLookupComboBox2;
                      regione->setCurrentIndex(regione->findText("Lazio"));
                  }
                  lista->spdIndietro->click();
              });
    // However it was shown, every list is left with no filter once it is closed.
    QCOMPARE(lista->dataset()->filter(), QString());
    controllaCaselle(lista, svuotate);
    if (lista == frmGrigliaProvince) QCOMPARE(frmGrigliaProvince->DBLookupComboBox2->currentIndex(), -1);
}

// Tipologie opens as a plain window with no modal widget active, so the click returns at once and
// conModale is not needed.
void TestMenuArchivio::tipologieNonModale()
{
    QToolButton *pulsante = Form1->menuButton(TForm1::tabArchivio, "Tipologie");
    QVERIFY(pulsante);
    pulsante->click();
    QVERIFY(frmArchivioTipologie->isVisible());
    QVERIFY(!frmArchivioTipologie->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(frmArchivioTipologie->windowTitle(), QString("Tipologie"));
    QStringList testi;
    for (QToolButton *b : {frmArchivioTipologie->btnTipoDocumenti, frmArchivioTipologie->btnVeicoli,
                           frmArchivioTipologie->btnTipoCostiVetture, frmArchivioTipologie->btnTipoCostiPersonale,
                           frmArchivioTipologie->btnTipoCalendario, frmArchivioTipologie->btnTipoScadenzePersonale,
                           frmArchivioTipologie->BitBtn3, frmArchivioTipologie->btnCategorieClienti,
                           frmArchivioTipologie->btnCategorieFornitori, frmArchivioTipologie->btnCategoriePersonale}) {
        // A disabled button gets ' (spento)' appended, so the expected list below also proves that
        // all ten buttons are enabled.
        testi << b->text() + (b->isEnabled() ? QString() : QString(" (spento)"));
        // Each button is as wide as its caption needs: nothing is cut short.
        QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
    }
    QCOMPARE(testi, QStringList({"Documenti", "Veicoli", "Costi Vetture", "Costi Personale", "Calendario",
                                 "Scadenze del Personale", "Tariffe", "Categorie Clienti", "Categorie Fornitori",
                                 "Categorie Personale"}));
    QCOMPARE(frmArchivioTipologie->spdIndietro->text(), QString("Indietro"));
    QCOMPARE(frmArchivioTipologie->spdIndietro->toolTip(), QString("Torna indietro"));
    frmArchivioTipologie->spdIndietro->click();
    QVERIFY(!frmArchivioTipologie->isVisible());
}

void TestMenuArchivio::tipologieApreListe_data()
{
    QTest::addColumn<QString>("pulsante");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("prima"); // boxes emptied before the list shows
    QTest::addColumn<QStringList>("dopo");  // and after it closes
    // prima and dopo split the emptying. A box in prima is already empty when the list shows; a
    // box in dopo is emptied only after it closes. The final check uses both together.
    QTest::newRow("Documenti") << "btnTipoDocumenti" << "frmGrigliaTipoDocumenti" << QStringList{} << QStringList{"Edit1"};
    QTest::newRow("Veicoli") << "btnVeicoli" << "frmVeicoli" << QStringList{"Edit1", "Edit4"} << QStringList{};
    QTest::newRow("Costi Vetture") << "btnTipoCostiVetture" << "frmGrigliaTipologiaCostiVetture" << QStringList{"Edit1"}
                                   << QStringList{};
    QTest::newRow("Costi Personale") << "btnTipoCostiPersonale" << "frmGrigliaTipologieCostiPersonale" << QStringList{"Edit1"}
                                     << QStringList{};
    QTest::newRow("Calendario") << "btnTipoCalendario" << "frmGrigliaTipologieCalendario" << QStringList{"Edit1"}
                                << QStringList{"Edit1"};
    QTest::newRow("Scadenze del Personale") << "btnTipoScadenzePersonale" << "frmGrigliaTipologieScadenzePersonale"
                                            << QStringList{"Edit1"} << QStringList{"Edit1"};
    QTest::newRow("Tariffe") << "BitBtn3" << "frmGrigliaTipoTariffe" << QStringList{} << QStringList{};
    QTest::newRow("Categorie Fornitori") << "btnCategorieFornitori" << "frmCategorieFornitori_Griglia" << QStringList{}
                                         << QStringList{"Edit1"};
    QTest::newRow("Categorie Personale") << "btnCategoriePersonale" << "frmGrigliaCategoriePersonale" << QStringList{}
                                         << QStringList{"Edit1"};
}

void TestMenuArchivio::tipologieApreListe()
{
    QFETCH(QString, pulsante);
    QFETCH(QString, nome);
    QFETCH(QStringList, prima);
    QFETCH(QStringList, dopo);
    auto *lista = Form1->findChild<forms::ListForm *>(nome);
    auto *b = frmArchivioTipologie->findChild<QToolButton *>(pulsante);
    QVERIFY(lista);
    QVERIFY(b);
    // The Tipologie menu is shown first because its buttons open the lists, and it must still be
    // visible after a list closes.
    frmArchivioTipologie->show();
    riempiCaselle(lista);
    lista->dataset()->setFilter("Descrizione = 'nessuno'");
    conModale([b] { b->click(); },
              [&](QWidget *w) {
                  QCOMPARE(w, lista);
                  // Each of these lists clears the stale filter before it shows, whatever the row
                  // says about the boxes.
                  QCOMPARE(lista->dataset()->filter(), QString());
                  controllaCaselle(lista, prima);
                  // Only Veicoli is checked to open maximized.
                  if (nome == "frmVeicoli") QVERIFY(lista->isMaximized());
                  lista->spdIndietro->click();
              });
    QCOMPARE(lista->dataset()->filter(), QString());
    controllaCaselle(lista, prima + dopo);
    QVERIFY(frmArchivioTipologie->isVisible());
    frmArchivioTipologie->spdIndietro->click();
}

void TestMenuArchivio::contabilitaNonModale()
{
    QToolButton *pulsante = Form1->menuButton(TForm1::tabArchivio, "Contabilit\u00e0");
    QVERIFY(pulsante);
    QVERIFY(pulsante->isEnabled());
    pulsante->click();
    QVERIFY(frmArchivioContabilita->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(frmArchivioContabilita->windowTitle(), QString("Contabilit\u00e0"));
    // Its buttons open the lists of the chart of accounts.
    conModale([] { frmArchivioContabilita->btnContabilitaClassi->click(); },
              [](QWidget *w) {
                  QCOMPARE(w, frmGrigliaContabilitaClassi);
                  w->close();
              });
    frmArchivioContabilita->spdIndietro->click();
    QVERIFY(!frmArchivioContabilita->isVisible());
}

#include "moc_tst_menu.cpp"
