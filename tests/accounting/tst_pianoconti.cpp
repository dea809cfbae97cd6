/*
 * Drives the chart of accounts through its three lists, its detail editors and the accounting hub.
 * The three levels are classes, groupings that name a class, and accounts that name a grouping.
 * Each test starts on a bench seeded with 2 classes, 4 groupings and 8 accounts, and compares the
 * three table counts from conteggi() against expected triples. The tests cover cascading deletion,
 * insertion where the row is stored as soon as the editor opens, the account list used as a
 * chooser, and reassigning an account's grouping through a nested chooser. They also cover a
 * grouping whose class does not exist, and reloading and sorting the class list.
 */
#include "tst_pianoconti.h"

#include "Ambiente.h"
#include "Banco.h"
#include "accounting/ArchivioContabilita.h"
#include "accounting/GrigliaContabilitaClassi.h"
#include "accounting/GrigliaContabilitaConti.h"
#include "accounting/GrigliaContabilitaRaggruppamenti.h"
#include "data/DB.h"
#include "db/Query.h"
#include "widgets/DBGrid.h"
#include "widgets/DBEdit.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

using ambiente::conModale;

namespace {

// Any name other than classi or raggruppamenti gives the accounts' list.
forms::ListForm *lista(const QString &nome)
{
    if (nome == "classi") return frmGrigliaContabilitaClassi;
    if (nome == "raggruppamenti") return frmGrigliaContabilitaRaggruppamenti;
    return frmGrigliaContabilitaConti;
}

// Counts in the order classes, groupings, accounts; the seed gives {2, 4, 8}.
QList<int> conteggi()
{
    return {valore("select count(*) from ContabilitaClassi").toInt(), valore("select count(*) from ContabilitaRaggruppamenti").toInt(),
            valore("select count(*) from ContabilitaConti").toInt()};
}

} // namespace

void TestPianoConti::init()
{
    // Groupings 10 and 11 fall under Attivo, 20 under Passivo, and 30 under class 0, which no
    // class row has; gruppoSenzaClasse relies on that grouping.
    g_banco = std::make_unique<banco::Banco>(
        QStringList{"frmArchivioContabilita", "frmGrigliaContabilitaClassi", "frmGrigliaContabilitaRaggruppamenti",
                    "frmGrigliaContabilitaConti"},
        QStringList{"insert into ContabilitaClassi (Id, Descrizione) values (1, 'Attivo'), (2, 'Passivo')",
                    "insert into ContabilitaRaggruppamenti (Id, Descrizione, Classe_ID) values (10, 'Cassa', 1), (11, 'Banche', 1),"
                    " (20, 'Debiti', 2), (30, 'Vari', 0)",
                    "insert into ContabilitaConti (ID, Descrizione, Raggruppamento_ID) values (100, 'Contanti', 10),"
                    " (101, 'Assegni', 10), (102, 'Valori', 10), (110, 'Conto BPS', 11), (111, 'Conto BCC', 11),"
                    " (112, 'Conto Poste', 11), (200, 'Fornitori', 20), (300, 'Diversi', 30)"});
}

void TestPianoConti::cleanup()
{
    QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().unexpected().join('\n')));
    g_banco.reset();
}

void TestPianoConti::elimina_data()
{
    QTest::addColumn<QString>("elenco");
    QTest::addColumn<QString>("colonna");
    QTest::addColumn<QString>("valore");
    QTest::addColumn<QString>("domanda");
    QTest::addColumn<bool>("si");
    QTest::addColumn<QList<int>>("restano");
    QTest::addColumn<int>("contiInElenco"); // rows the accounts' list shows afterwards
    // Deleting Attivo (class 1) also removes groupings 10 and 11 and their six accounts: {2, 4, 8}
    // becomes {1, 2, 2}, and the list keeps Fornitori and Diversi.
    QTest::newRow("class and all it holds") << "classi" << "Descrizione" << "Attivo" << "Sei sicuro di voler eliminare la Classe ?"
                                            << true << QList<int>{1, 2, 2} << 2;
    QTest::newRow("class kept on No") << "classi" << "Descrizione" << "Attivo" << "Sei sicuro di voler eliminare la Classe ?"
                                      << false << QList<int>{2, 4, 8} << 8;
    // Banche (11) takes accounts 110 to 112 with it: {2, 3, 5}.
    QTest::newRow("grouping and its accounts") << "raggruppamenti" << "Raggruppamento" << "Banche"
                                               << "Sei sicuro di voler eliminare il Raggruppamento ?" << true
                                               << QList<int>{2, 3, 5} << 5;
    QTest::newRow("one account") << "conti" << "Conto" << "Fornitori" << "Sei sicuro di voler eliminare il Conto ?" << true
                                 << QList<int>{2, 4, 7} << 7;
}

// Deletes the row located in the chosen list. It then checks the three counts and the accounts'
// list, which must reflect deletions made from the other two lists.
void TestPianoConti::elimina()
{
    QFETCH(QString, elenco);
    QFETCH(QString, colonna);
    QFETCH(QString, valore);
    QFETCH(QString, domanda);
    QFETCH(bool, si);
    QFETCH(QList<int>, restano);
    QFETCH(int, contiInElenco);
    forms::ListForm *l = lista(elenco);
    // The column is named as the list's dataset names it: Descrizione for classes, Raggruppamento
    // and Conto for the others.
    QVERIFY(l->dataset()->locate(colonna, valore));
    dialoghi().expectMessage(domanda, si ? QMessageBox::Yes : QMessageBox::No);
    l->spdElimina->click();
    QCOMPARE(conteggi(), restano);
    QCOMPARE(frmGrigliaContabilitaConti->dataset()->recordCount(), contiInElenco);
}

void TestPianoConti::aggiungi_data()
{
    QTest::addColumn<QString>("elenco");
    QTest::addColumn<QString>("tabella");
    QTest::addColumn<QString>("messaggio"); // shown by "Indietro" on an empty description
    QTest::addColumn<bool>("annulla");      // given up instead of typed
    QTest::newRow("class typed") << "classi" << "ContabilitaClassi" << "" << false;
    QTest::newRow("grouping typed") << "raggruppamenti" << "ContabilitaRaggruppamenti" << "Attenzione manca la Descrizione"
                                    << false;
    QTest::newRow("account typed") << "conti" << "ContabilitaConti" << "Attenzione manca la Descrizione del Conto" << false;
    QTest::newRow("account given up") << "conti" << "ContabilitaConti" << "Attenzione manca la Descrizione del Conto" << true;
}

// Inserts through the chosen list's editor. It checks that the row exists while the editor is
// still open, and that giving up removes it again.
void TestPianoConti::aggiungi()
{
    QFETCH(QString, elenco);
    QFETCH(QString, tabella);
    QFETCH(QString, messaggio);
    QFETCH(bool, annulla);
    const int prima = valore("select count(*) from " + tabella).toInt();
    forms::ListForm *l = lista(elenco);
    // The missing-description message is queued first, since the first Indietro shows it before
    // any give-up question.
    if (!messaggio.isEmpty()) dialoghi().expectMessage(messaggio);
    if (annulla) dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
    conModale([l] { l->spdInserisci->click(); },
              [&](QWidget *w) {
                  auto *d = qobject_cast<forms::DetailForm *>(w);
                  QVERIFY(d);
                  QVERIFY(d->spdAnnulla->isVisible());
                  // The row is stored already.
                  QCOMPARE(valore("select count(*) from " + tabella).toInt(), prima + 1);
                  // The description is still empty here. Groupings and accounts refuse with the
                  // message and stay open; a class closes at once.
                  d->spdIndietro->click();
                  if (!messaggio.isEmpty()) QVERIFY(d->isVisible()); // no description yet
                  if (annulla) {
                      d->spdAnnulla->click();
                      return;
                  }
                  if (!d->isVisible()) return; // a class starts with a blank name, which passes
                  // Selecting all first makes the typed text replace whatever the field shows.
                  d->DBEdit2->selectAll();
                  QTest::keyClicks(d->DBEdit2, "Nuovo");
                  d->spdIndietro->click();
              });
    // dettaglio() is the editor that this list opens.
    QVERIFY(!lista(elenco)->dettaglio()->isVisible());
    // Giving up brings the count back to prima, so the row stored on opening is removed.
    QCOMPARE(valore("select count(*) from " + tabella).toInt(), annulla ? prima : prima + 1);
    // A class keeps its blank name, so there is no "Nuovo" row to look for.
    if (annulla || elenco == "classi") return;
    QCOMPARE(valore("select count(*) from " + tabella + " where Descrizione = 'Nuovo'").toInt(), 1);
    // The list shows the new row, current.
    QCOMPARE(l->dataset()->fieldByName(elenco == "conti" ? "Conto" : "Raggruppamento").asString(), QString("Nuovo"));
}

void TestPianoConti::scegliConto_data()
{
    QTest::addColumn<bool>("conferma");
    QTest::newRow("Avanti picks") << true;
    QTest::newRow("Indietro picks nothing") << false;
}

void TestPianoConti::scegliConto()
{
    QFETCH(bool, conferma);
    // Stays empty until scegli returns a value.
    std::optional<qint64> scelto;
    // An earlier pick in the same run must not answer for a later one.
    for (int volta = 0; volta < 2; ++volta) {
        // scegli opens the accounts' list as a chooser and returns the ID of the row picked; while
        // choosing, insertion and deletion are disabled.
        conModale([&] { scelto = frmGrigliaContabilitaConti->scegli(QString(), "ID"); },
                  [&](QWidget *w) {
                      QCOMPARE(w, frmGrigliaContabilitaConti);
                      QVERIFY(!frmGrigliaContabilitaConti->spdInserisci->isEnabled());
                      QVERIFY(!frmGrigliaContabilitaConti->spdElimina->isEnabled());
                      // "Conto BC" in the account box leaves Conto BCC (111) and not Conto BPS, so
                      // Avanti returns 111.
                      QTest::keyClicks(frmGrigliaContabilitaConti->casella("Edit3"), "Conto BC");
                      // The first pass always picks, so in the Indietro row a left-over 111 would
                      // show up at the check below if the second pass reused it.
                      if (volta == 0 || conferma) frmGrigliaContabilitaConti->spdAvanti->click();
                      else frmGrigliaContabilitaConti->spdIndietro->click();
                  });
    }
    QCOMPARE(scelto.has_value(), conferma);
    if (conferma) QCOMPARE(*scelto, qint64(111));
    // The filter box is emptied once the choice is over.
    QVERIFY(frmGrigliaContabilitaConti->casella("Edit3")->text().isEmpty());
    // From the hub the list manages again.
    conModale([] { frmArchivioContabilita->btnContabilitaConti->click(); },
              [](QWidget *w) {
                  QCOMPARE(w, frmGrigliaContabilitaConti);
                  QVERIFY(frmGrigliaContabilitaConti->spdInserisci->isEnabled());
                  QVERIFY(frmGrigliaContabilitaConti->spdElimina->isEnabled());
                  QCOMPARE(frmGrigliaContabilitaConti->dataset()->recordCount(), 8);
                  w->close();
              });
}

void TestPianoConti::contoSceglieRaggruppamento()
{
    // Diversi (300) sits in Vari (30), whose class does not exist.
    QVERIFY(frmGrigliaContabilitaConti->dataset()->locate("Conto", "Diversi"));
    conModale([] { frmGrigliaContabilitaConti->spdAvanti->click(); },
              [](QWidget *w) {
                  QCOMPARE(w, frmContabilitaConti);
                  QCOMPARE(frmContabilitaConti->DBEdit2->text(), QString("Diversi"));
                  // The grouping chooser opens as a modal inside the account editor. Typing Debiti
                  // narrows it to grouping 20, and Avanti returns that grouping to the editor.
                  conModale([] { frmContabilitaConti->SpeedButton14->click(); },
                            [](QWidget *g) {
                                QCOMPARE(g, frmGrigliaContabilitaRaggruppamenti);
                                QTest::keyClicks(frmGrigliaContabilitaRaggruppamenti->casella("Edit2"), "Debiti");
                                frmGrigliaContabilitaRaggruppamenti->spdAvanti->click();
                            });
                  frmContabilitaConti->spdIndietro->click();
              });
    QVERIFY(!frmContabilitaConti->isVisible());
    QCOMPARE(valore("select Raggruppamento_ID from ContabilitaConti where ID = 300").toInt(), 20);
    QVERIFY(frmGrigliaContabilitaConti->dataset()->locate("Conto", "Diversi"));
    // The list now shows Passivo, the class of Debiti, where before it showed none.
    QCOMPARE(frmGrigliaContabilitaConti->dataset()->fieldByName("Classe").asString(), QString("Passivo"));
}

void TestPianoConti::gruppoSenzaClasse()
{
    // A grouping without class shows an empty class in both lists.
    QVERIFY(frmGrigliaContabilitaRaggruppamenti->dataset()->locate("Raggruppamento", "Vari"));
    QVERIFY(frmGrigliaContabilitaRaggruppamenti->dataset()->fieldByName("Classe").asString().isEmpty());
    QVERIFY(frmGrigliaContabilitaConti->dataset()->locate("Conto", "Diversi"));
    QVERIFY(frmGrigliaContabilitaConti->dataset()->fieldByName("Classe").asString().isEmpty());
    // "abc" in the class box and "*" in the account box filter by class only.
    QTest::keyClicks(frmGrigliaContabilitaConti->casella("Edit1"), "Pass");
    QTest::keyClicks(frmGrigliaContabilitaConti->casella("Edit3"), "*");
    // The lone "*" in the account box adds no clause, so only the class condition is built.
    QCOMPARE(frmGrigliaContabilitaConti->dataset()->filter(), QString("Classe like 'Pass*'"));
    // One row: Fornitori, under Debiti in Passivo. Diversi is left out because it has no class.
    QCOMPARE(frmGrigliaContabilitaConti->dataset()->recordCount(), 1);
}

void TestPianoConti::classiOrdineERicarica()
{
    db::Query *q = frmGrigliaContabilitaClassi->dataset();
    // Walks the dataset from first to eof, which moves its current row.
    auto ordine = [q] {
        QStringList l;
        for (q->first(); !q->eof(); q->next()) l << q->fieldByName("Descrizione").asString();
        return l;
    };
    // Another workstation adds a class, a grouping and an account that sort first.
    g_banco->esegui("insert into ContabilitaClassi (Id, Descrizione) values (3, 'Ammortamenti')");
    g_banco->esegui("insert into ContabilitaRaggruppamenti (Id, Descrizione, Classe_ID) values (40, 'Anticipi', 3)");
    g_banco->esegui("insert into ContabilitaConti (ID, Descrizione, Raggruppamento_ID) values (400, 'Acconti', 40)");
    QCOMPARE(ordine(), QStringList({"Attivo", "Passivo"}));
    frmGrigliaContabilitaClassi->spdAggiorna->click();
    QCOMPARE(ordine(), QStringList({"Ammortamenti", "Attivo", "Passivo"}));
    // Aggiorna also reloads the grouping and account tables, whose current rows are now the new
    // ones, which sort first.
    QCOMPARE(form_DB->TableContabilitaRaggruppamenti->fieldByName("Descrizione").asString(), QString("Anticipi"));
    QCOMPARE(form_DB->TableContabilitaConti->fieldByName("Descrizione").asString(), QString("Acconti"));
    // A title click sorts ascending, every time.
    q->setSort("Descrizione DESC");
    QCOMPARE(ordine(), QStringList({"Passivo", "Attivo", "Ammortamenti"}));
    for (int volta = 0; volta < 2; ++volta) {
        Q_EMIT frmGrigliaContabilitaClassi->DBGrid1->titleClicked("Descrizione");
        QCOMPARE(ordine(), QStringList({"Ammortamenti", "Attivo", "Passivo"}));
    }
    // Puts back the dataset's default sort.
    q->setSort(QString());
}

#include "moc_tst_pianoconti.cpp"
