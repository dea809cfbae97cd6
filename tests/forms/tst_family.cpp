/*
 * Drives the list and detail forms against a fresh bench for each test. init creates five registry
 * lists over three fixture colours, and cleanup drops the bench before failing on unclean scripted
 * dialogs or a new forced close. Most tests open a form through conModale, whose second callback
 * acts inside the modal window, then check the archive with SQL and the shared form_DB queries.
 * comuni() builds a local list over the towns (Table8) with its detail for search, sorting, grid
 * layout and row release. The typing helpers send keys to the focused widget, so keys land where a
 * clerk's would.
 */
#include "tst_family.h"

#include "db/Connection.h"
#include "masterdata/Modelli.h"
#include "masterdata/Reparti.h"

#include "Ambiente.h"
#include "Banco.h"
#include "support/TestCore.h"
#include "forms/Registro.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/DetailForm.h"
#include "forms/ListForm.h"
#include "masterdata/Colori.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"

#include <QApplication>
#include <QMessageBox>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using ambiente::conModale;

namespace {

// Only the lists these tests drive, with their details.
int g_chiusure = 0;
// Runs SQL on the data module's own connection, outside any form.
void exec(const QString &sql) { g_banco->esegui(sql); }
QWidget *finestra() { return g_banco->finestra(); }

// Keys as the clerk types them: to whatever has the focus in the active window.
void digita(const QString &testo)
{
    // With no focused widget there is nowhere for the keys to go, so the test stops here.
    QVERIFY2(QApplication::focusWidget(), "nessun campo ha il fuoco");
    // With a null widget QTest sends to the keyboard grabber, an active popup or else the focus
    // widget, as real typing would.
    QTest::keyClicks(static_cast<QWidget *>(nullptr), testo);
}
void tasto(Qt::Key k)
{
    QVERIFY2(QApplication::focusWidget(), "nessun campo ha il fuoco");
    QTest::keyClick(static_cast<QWidget *>(nullptr), k);
}

// The toolbar is never where typing lands.
bool inBarra(QWidget *w) { return w && qobject_cast<QToolBar *>(w->parentWidget()); }

// A double click with the mouse on a row of a list's grid, as the clerk gives it.
void doppioClic(forms::ListForm *l, int riga)
{
    ui::DBGrid *g = l->DBGrid1;
    // Takes column 0 of the row. An invalid index gives an empty rectangle, which the next check
    // catches.
    const QRect r = g->visualRect(g->model()->index(riga, 0));
    QVERIFY(r.isValid());
    // The click goes to the viewport, where an item view takes its mouse events, not to the grid
    // widget itself.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// A list over the towns with two search boxes laid out Provincia first but filtering on the
// town name first, and a detail with the name required.
struct Comuni {
    forms::ListForm *lista;
    forms::DetailForm *dettaglio;
};

class DettaglioComune : public forms::DetailForm {
public:
    explicit DettaglioComune(QWidget *p)
        : forms::DetailForm(
              [] {
                  // The config is built in a lambda so the base class has it before the
                  // constructor body adds the edit.
                  Config c;
                  c.nome = "prova";
                  c.titolo = "Comune";
                  c.dataset = form_DB->Table8;
                  c.source = form_DB->Source8;
                  return c;
              }(),
              p)
    {
        richiesto(aggiungiEdit("DBEdit1", "Comune", "Comune"), "Attenzione manca la Descrizione del Comune");
    }
};

// Each call makes a new list and detail over the same shared Table8, both owned by the bench
// window like the registry's forms.
Comuni comuni()
{
    forms::ListForm::Config c;
    c.nome = "listaProva";
    c.titolo = "Comuni";
    c.dataset = form_DB->Table8;
    c.source = form_DB->Source8;
    c.colonne = {{"Comune", "Comune", 200}, {"Provincia", "Prov.", 50}};
    // The last number is the clause's place in the filter. The Comune box (0) leads even though
    // Edit2 is listed first, so typing in both gives "Comune like ... and Provincia like ...".
    c.ricerca = {{"Edit2", "Provincia", "Provincia", 1}, {"Edit1", "Descrizione", "Comune", 0}};
    c.domandaElimina = "Sei sicuro di voler eliminare il Comune ?";
    c.descrizioneSpazio = false;
    c.ordinabile = true;
    // This name is the key of the saved layouts in the griglie table, which gridLayoutPerComputer
    // reads back.
    c.nomeGriglia = "prova_Griglia";
    c.menuGrigliaCompleto = true;
    auto *lista = new forms::ListForm(c, finestra());
    auto *dett = new DettaglioComune(finestra());
    lista->setDettaglio(dett);
    return {lista, dett};
}

} // namespace

void TestFamily::init()
{
    // Taken before the bench exists, so cleanup can tell whether this test forced any close.
    g_chiusure = ambiente::chiusureForzate();
    // The three colours are the fixture the colour tests count against: a count of 3 means the
    // archive is untouched.
    g_banco = std::make_unique<banco::Banco>(
        QStringList{"frmGrigliaColori", "frmReparti", "frmCategorieFornitori_Griglia", "frmVeicoli", "frmModelli"},
        QStringList{"insert into Colori (Descrizione) values ('Blu'), ('Rosso'), ('Verde')"});
}

void TestFamily::cleanup()
{
    // Read before the bench is dropped, since the dialogs belong to it. The verdict comes after
    // the reset, so a failing test still tears the bench down.
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
    QCOMPARE(ambiente::chiusureForzate(), g_chiusure);
}

void TestFamily::searchBuildsFilter_data()
{
    QTest::addColumn<QString>("descrizione");
    QTest::addColumn<QString>("provincia");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<int>("righe");
    // -1 means that no filter was built and the whole town table stays, which is checked as a
    // count above 7800.
    QTest::newRow("empty") << "" << "" << "" << -1;
    // A lone star restricts nothing, like an empty box.
    QTest::newRow("star") << "*" << "*" << "" << -1;
    QTest::newRow("prefix") << "forl" << "" << "Comune like 'forl*'" << 3;
    // The apostrophe is doubled inside the quoted literal.
    QTest::newRow("apostrophe") << "l'aq" << "" << "Comune like 'l''aq*'" << 1;
    QTest::newRow("both in order") << "forl" << "fc" << "Comune like 'forl*' and Provincia like 'fc*'" << 2;
    // With only the province typed, its clause stands alone and keeps the case typed.
    QTest::newRow("second only") << "" << "FC" << "Provincia like 'FC*'" << 30;
}

void TestFamily::searchBuildsFilter()
{
    QFETCH(QString, descrizione);
    QFETCH(QString, provincia);
    QFETCH(QString, filtro);
    QFETCH(int, righe);
    Comuni c = comuni();
    QTest::keyClicks(c.lista->casella("Edit1"), descrizione);
    QTest::keyClicks(c.lista->casella("Edit2"), provincia);
    QCOMPARE(form_DB->Table8->filter(), filtro);
    if (righe < 0) QVERIFY(form_DB->Table8->recordCount() > 7800);
    else QCOMPARE(form_DB->Table8->recordCount(), righe);
    // Clears the boxes and the filter, as the next two checks show.
    c.lista->BitBtn3Click();
    QCOMPARE(form_DB->Table8->filter(), QString());
    QCOMPARE(c.lista->casella("Edit1")->text(), QString());
}

void TestFamily::titleClickToggles()
{
    Comuni c = comuni();
    db::Query *q = form_DB->Table8;
    // Cleared so the first click starts from no sort and goes ascending.
    q->setSort("");
    c.lista->DBGrid1TitleClick("Comune");
    QCOMPARE(q->sort(), QString("Comune ASC"));
    c.lista->DBGrid1TitleClick("Comune");
    QCOMPARE(q->sort(), QString("Comune DESC"));
    c.lista->DBGrid1TitleClick("Comune");
    QCOMPARE(q->sort(), QString("Comune ASC"));
    c.lista->DBGrid1TitleClick("Provincia"); // after an ascending sort another column goes descending
    QCOMPARE(q->sort(), QString("Provincia DESC"));
    emit c.lista->DBGrid1->titleClicked("Comune"); // the grid's title click reaches the handler
    QCOMPARE(q->sort(), QString("Comune ASC"));
}

void TestFamily::addThenBackKeepsRow_data()
{
    QTest::addColumn<bool>("svuotata");
    QTest::newRow("blank kept") << false;
    QTest::newRow("emptied is refused") << true;
}

void TestFamily::addThenBackKeepsRow()
{
    QFETCH(bool, svuotata);
    // A copy of the registry list's config, so the change to descrizioneSvuotata stays on this
    // local list.
    forms::ListForm::Config cfg = frmGrigliaColori->config();
    cfg.descrizioneSvuotata = svuotata;
    // A local list on the stack that shares frmColoriDett as its detail. The list goes at the end
    // of the test, while the detail stays with the bench.
    forms::ListForm lista(cfg, finestra());
    lista.setDettaglio(frmColoriDett);
    const int prima = valore("select count(*) from Colori").toInt();
    // When the description is emptied, the first Indietro is refused with this message. Otherwise
    // Aggiungi's blank row is saved as it is.
    if (svuotata) dialoghi().expectMessage("Attenzione manca la Descrizione ");
    conModale([&] { lista.spdInserisciClick(); },
              [svuotata](QWidget *w) {
                  auto *d = qobject_cast<forms::DetailForm *>(w);
                  QVERIFY(d);
                  QVERIFY(d->spdAnnulla->isVisible());
                  d->spdIndietro->click();
                  if (svuotata) {
                      QVERIFY(d->isVisible()); // refused: still open
                      QTest::keyClicks(d->DBEdit2, "Giallo");
                      d->spdIndietro->click();
                  }
              });
    QVERIFY(!frmColoriDett->isVisible());
    // One row is added in both cases: the refused try stores nothing more.
    QCOMPARE(valore("select count(*) from Colori").toInt(), prima + 1);
    const QString stored = valore("select Descrizione from Colori order by Id desc").toString();
    // When the description is not emptied, the row keeps Aggiungi's single-blank placeholder.
    QCOMPARE(stored, svuotata ? QString("Giallo") : QString(" "));
    QCOMPARE(form_DB->TableColori->fieldByName("Descrizione").asString(), stored);
    // Once the added row is saved and the detail closed, Annulla is hidden again.
    QVERIFY(!frmColoriDett->spdAnnulla->isVisible());
}

void TestFamily::addThenCancel_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes removes the row") << true;
    QTest::newRow("no keeps the form open") << false;
}

void TestFamily::addThenCancel()
{
    QFETCH(bool, yes);
    const int prima = valore("select count(*) from Colori").toInt();
    // Yes confirms the cancel and closes the detail. No keeps the detail open on the typed text.
    dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", yes ? QMessageBox::Yes : QMessageBox::No);
    conModale([&] { frmGrigliaColori->spdInserisciClick(); },
              [yes](QWidget *w) {
                  auto *d = qobject_cast<forms::DetailForm *>(w);
                  QTest::keyClicks(d->DBEdit2, "Nero");
                  d->spdAnnulla->click();
                  QCOMPARE(d->isVisible(), !yes);
                  if (!yes) {
                      // The added row already sits in the archive with its blank placeholder
                      // before the detail is left, because Aggiungi writes it at once.
                      QCOMPARE(valore("select count(*) from Colori where Descrizione = ' '").toInt(), 1);
                      d->spdIndietro->click();
                  }
              });
    // Yes removes the placeholder row, so the count is back where it was. No then saves 'Nero'
    // over it, since the typed text replaced the selected blank.
    QCOMPARE(valore("select count(*) from Colori").toInt(), yes ? prima : prima + 1);
    if (yes) QCOMPARE(form_DB->TableColori->state(), db::Query::State::Browse);
    if (!yes) QCOMPARE(valore("select count(*) from Colori where Descrizione = 'Nero'").toInt(), 1);
}

void TestFamily::cancelNeverStoredRow()
{
    db::Query *q = form_DB->TableColori;
    QVERIFY(q->locate("Descrizione", "Rosso"));
    // The row is appended on the query itself, so unlike Aggiungi nothing is written before the
    // detail shows.
    q->append();
    dialoghi().expectMessage("Sei sicuro di voler annullare l'inserimento ?", QMessageBox::Yes);
    conModale([] { frmColoriDett->mostra(true); },
              [](QWidget *w) {
                  auto *d = qobject_cast<forms::DetailForm *>(w);
                  QTest::keyClicks(d->DBEdit2, "Nero");
                  d->spdAnnulla->click();
                  QVERIFY(!d->isVisible());
              });
    // Cancelling a row never posted leaves the three fixture colours as they were and the query
    // browsing.
    QCOMPARE(valore("select count(*) from Colori").toInt(), 3);
    QCOMPARE(valore("select count(*) from Colori where Descrizione in ('Blu', 'Rosso', 'Verde')").toInt(), 3);
    QCOMPARE(q->state(), db::Query::State::Browse);
}

void TestFamily::requiredFieldRefusedThenAccepted()
{
    QVERIFY(form_DB->TableColori->locate("Descrizione", "Rosso"));
    dialoghi().expectMessage("Attenzione manca la Descrizione ");
    // Opens the detail on the stored Rosso. Annulla is hidden for a stored row, unlike for
    // Aggiungi's.
    conModale([&] { frmGrigliaColori->spdAvantiClick(); },
              [](QWidget *w) {
                  auto *d = qobject_cast<forms::DetailForm *>(w);
                  QVERIFY(!d->spdAnnulla->isVisible());
                  d->DBEdit2->setFocus();
                  d->DBEdit2->selectAll();
                  // Empties the required description, so the next save must be refused.
                  QTest::keyClick(d->DBEdit2, Qt::Key_Backspace);
                  d->spdIndietro->click();
                  // The refused save sets SalvataggioFallito and keeps the form open, and the
                  // message shown has the error caption.
                  QVERIFY(d->SalvataggioFallito);
                  QVERIFY(d->isVisible());
                  QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di errore"));
                  QTest::keyClicks(d->DBEdit2, "Porpora");
                  d->spdIndietro->click();
              });
    // Porpora replaced Rosso in the same row, not as a new one.
    QCOMPARE(valore("select count(*) from Colori where Descrizione = 'Porpora'").toInt(), 1);
    QCOMPARE(valore("select count(*) from Colori where Descrizione = 'Rosso'").toInt(), 0);
    // A detail left without touching anything writes nothing and closes.
    conModale([&] { frmGrigliaColori->spdAvantiClick(); },
              [](QWidget *w) { qobject_cast<forms::DetailForm *>(w)->spdIndietro->click(); });
    QVERIFY(!frmColoriDett->isVisible());
}

void TestFamily::refusedPostKeepsFormOpen()
{
    // Another workstation deleted the row meanwhile: the save is refused, shown, and the
    // form keeps what was typed while the user does not leave the changes.
    QVERIFY(form_DB->TableColori->locate("Descrizione", "Verde"));
    // The refusal's wording is not pinned here; only its caption is checked after the modal loop.
    dialoghi().expectMessage("");
    // Answering No to leaving keeps the typed text on screen.
    dialoghi().expectMessage("Abbandonare le modifiche non salvate?", QMessageBox::No);
    conModale([&] { frmGrigliaColori->spdAvantiClick(); },
              [](QWidget *w) {
                  auto *d = qobject_cast<forms::DetailForm *>(w);
                  // The row is deleted through the bench's connection while the detail is open on
                  // it.
                  exec("delete from Colori where Descrizione = 'Verde'");
                  // end(false) puts the cursor after the text without selecting, so the typing
                  // appends.
                  d->DBEdit2->end(false);
                  QTest::keyClicks(d->DBEdit2, " chiaro");
                  d->spdIndietro->click();
                  QVERIFY(d->isVisible());
                  QCOMPARE(d->DBEdit2->text(), QString("Verde chiaro"));
                  // Cancelling the query and clearing DatiModificati lets the next Indietro close
                  // without asking again.
                  form_DB->TableColori->cancel();
                  d->DatiModificati = false;
                  d->spdIndietro->click();
              });
    QCOMPARE(dialoghi().messages().first().caption, QString("Messaggio di errore"));
}

void TestFamily::uscitaDopoSalvataggioRifiutato_data()
{
    // "stored", "added" (by "Aggiungi"), "added, saved" (then saved once) or "never stored"
    QTest::addColumn<QString>("riga");
    QTest::addColumn<QString>("rifiuto"); // "elsewhere", or the write a trigger refuses
    QTest::addColumn<QString>("uscita");  // "Indietro", "Esc" or "chiusura"
    QTest::newRow("stored, changed elsewhere, Indietro") << "stored" << "elsewhere" << "Indietro";
    QTest::newRow("stored, update refused, Esc") << "stored" << "update" << "Esc";
    QTest::newRow("stored, update refused, close") << "stored" << "update" << "chiusura";
    QTest::newRow("added, update refused, Indietro") << "added" << "update" << "Indietro";
    QTest::newRow("added, changed elsewhere, close") << "added" << "elsewhere" << "chiusura";
    QTest::newRow("added and saved, update refused, Esc") << "added, saved" << "update" << "Esc";
    // The row's removal refused too: said, and the detail is left all the same.
    QTest::newRow("added, update and delete refused, Indietro") << "added" << "update, delete" << "Indietro";
    // The row is appended on the query and never posted, and inserts are refused.
    QTest::newRow("never stored, insert refused, Esc") << "never stored" << "insert" << "Esc";
}

void TestFamily::uscitaDopoSalvataggioRifiutato()
{
    QFETCH(QString, riga);
    QFETCH(QString, rifiuto);
    QFETCH(QString, uscita);
    db::Query *q = form_DB->TableColori;
    // 'elsewhere' sets up no refusal. The conflict comes from another write to the same row while
    // it is being edited.
    const bool altrove = rifiuto == QLatin1String("elsewhere");
    // 'added, saved' is an added row that the user saves once. Its refusal is set up only after
    // that save, inside the modal callback.
    const bool salvata = riga == QLatin1String("added, saved");
    if (salvata) riga = QStringLiteral("added");
    // Deletes are refused as well as updates, so abandoning cannot remove the added row, and it
    // stays with its placeholder.
    const bool resta = rifiuto == QLatin1String("update, delete");
    if (resta) {
        rifiuto = QStringLiteral("update");
        testing_support::rifiutaScrittura(form_DB->Connessione, "Colori", "delete", "eliminazione rifiutata");
    }
    // The other cases refuse the named write at once. rifiuto holds the write word that
    // rifiutaScrittura takes.
    if (!altrove && !salvata) testing_support::rifiutaScrittura(form_DB->Connessione, "Colori", rifiuto, "colore rifiutato");
    std::function<void()> apri;
    if (riga == QLatin1String("stored")) {
        QVERIFY(q->locate("Descrizione", "Blu"));
        apri = [] { frmGrigliaColori->spdAvantiClick(); };
    } else if (riga == QLatin1String("added")) {
        apri = [] { frmGrigliaColori->spdInserisciClick(); };
    } else {
        QVERIFY(q->locate("Descrizione", "Rosso"));
        q->append();
        apri = [] { frmColoriDett->mostra(true); };
    }
    // A row "Aggiungi" stored and the user never saved goes when the user abandons it.
    const int prima = valore("select count(*) from Colori").toInt();
    // prima is counted before the form opens. For example, "added" gives 3 fixture rows, Aggiungi
    // writes a 4th, and abandoning removes it, so the count is back to 3. A row saved once, or one
    // whose delete is refused, stays, which gives 4.
    const int righe = salvata || resta ? prima + 1 : prima;
    // The text the refusal message is expected with, which differs between a conflicting write and
    // a trigger's refusal.
    const QString refusal = altrove ? QStringLiteral("un'altra postazione") : QStringLiteral("colore rifiutato");
    qint64 id = 0;
    // Set inside the callback to whether the first exit closed the detail; it must end false.
    bool chiusoAlPrimo = true;
    conModale(apri, [&](QWidget *w) {
        auto *d = qobject_cast<forms::DetailForm *>(w);
        QVERIFY(d);
        auto esci = [&] {
            if (uscita == QLatin1String("Esc")) QTest::keyClick(d, Qt::Key_Escape);
            else if (uscita == QLatin1String("chiusura")) d->close();
            else d->spdIndietro->click();
        };
        // A never-stored row has no Id yet, so id stays 0 and the checks on the stored row at the
        // end are skipped.
        if (riga != QLatin1String("never stored")) id = q->fieldByName("Id").asLargeInt();
        if (salvata) {
            // Saved once by the user: the row is theirs from then on.
            d->DBEdit2->setFocus();
            d->DBEdit2->selectAll();
            QTest::keyClicks(d->DBEdit2, "Grigio");
            // This save runs before any refusal is set up, so it succeeds and the row holds Grigio
            // from then on.
            d->spdSalvaClick();
            QVERIFY(!d->SalvataggioFallito);
            QCOMPARE(valore(QStringLiteral("select Descrizione from Colori where Id = %1").arg(id)).toString(), QString("Grigio"));
            testing_support::rifiutaScrittura(form_DB->Connessione, "Colori", rifiuto, "colore rifiutato");
        }
        d->DBEdit2->setFocus();
        d->DBEdit2->selectAll();
        QTest::keyClicks(d->DBEdit2, "Nero");
        QVERIFY(d->DatiModificati);
        // Another write to the row after the detail read it, so the save that follows meets a
        // changed row.
        if (altrove) exec(QStringLiteral("update Colori set Descrizione = 'Celeste' where Id = %1").arg(id));
        dialoghi().expectMessage(refusal);
        dialoghi().expectMessage("Abbandonare le modifiche non salvate?", QMessageBox::No);
        // First exit: the refusal is shown, then the question to abandon is answered No. The
        // detail must keep 'Nero', and nothing is written.
        esci();
        QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
        chiusoAlPrimo = !d->isVisible();
        QCOMPARE(d->DBEdit2->text(), QString("Nero"));
        QCOMPARE(valore("select count(*) from Colori where Descrizione = 'Nero'").toInt(), 0);
        // Every try says the refusal and asks again: no loop.
        dialoghi().expectMessage(refusal);
        dialoghi().expectMessage("Abbandonare le modifiche non salvate?", QMessageBox::Yes);
        // With deletes refused, abandoning the added row reports a second refusal, and the detail
        // closes all the same.
        if (resta) dialoghi().expectMessage("eliminazione rifiutata");
        esci();
        QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
        QVERIFY(!d->isVisible());
    });
    // The first exit must have left the detail open, because the user answered No.
    QVERIFY(!chiusoAlPrimo);
    QVERIFY(!frmColoriDett->isVisible());
    QVERIFY(!frmColoriDett->DatiModificati);
    // The archive as it was; the list shows the row as the archive holds it.
    QCOMPARE(valore("select count(*) from Colori").toInt(), righe);
    QCOMPARE(valore("select count(*) from Colori where Descrizione = 'Nero'").toInt(), 0);
    QCOMPARE(q->state(), db::Query::State::Browse);
    // An added row that was never saved is gone from both the archive and the query. Locating Blu
    // shows that the query still reads the stored rows.
    if (riga == QLatin1String("added") && !salvata && !resta) {
        QVERIFY(id > 0);
        QCOMPARE(valore(QStringLiteral("select count(*) from Colori where Id = %1").arg(id)).toInt(), 0);
        QVERIFY(!q->locate("Id", id));
        QVERIFY(q->locate("Descrizione", "Blu"));
    } else if (id > 0) {
        // Otherwise the row holds its last successful write: Celeste from the other write, Grigio
        // from the user's save, the blank placeholder when its delete was refused, or Blu
        // unchanged.
        const QString tiene = altrove ? QStringLiteral("Celeste")
            : salvata                 ? QStringLiteral("Grigio")
            : resta                   ? QStringLiteral(" ")
                                      : QStringLiteral("Blu");
        QCOMPARE(valore(QStringLiteral("select Descrizione from Colori where Id = %1").arg(id)).toString(), tiene);
        // The query stands on that same row and shows the archive's value, not the refused 'Nero'.
        QCOMPARE(q->fieldByName("Id").asLargeInt(), id);
        QCOMPARE(q->fieldByName("Descrizione").asString(), tiene);
    }
}

void TestFamily::deleteAsks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("dopo");
    // Yes deletes Rosso and leaves 2 of the three fixture colours; No leaves all 3.
    QTest::newRow("yes") << true << 2;
    QTest::newRow("no") << false << 3;
}

void TestFamily::deleteAsks()
{
    QFETCH(bool, yes);
    QFETCH(int, dopo);
    QVERIFY(form_DB->TableColori->locate("Descrizione", "Rosso"));
    dialoghi().expectMessage("Sei sicuro di voler eliminare il Colore?", yes ? QMessageBox::Yes : QMessageBox::No);
    frmGrigliaColori->spdElimina->click();
    // The delete question carries the warning caption.
    QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di avviso"));
    QCOMPARE(valore("select count(*) from Colori").toInt(), dopo);
    if (yes) QCOMPARE(form_DB->TableColori->fieldByName("Descrizione").asString(), QString("Blu")); // the one before
    // On an empty list nothing is asked.
    form_DB->TableColori->setFilter("Descrizione = 'nessuno'");
    // Neither the delete nor the edit on an empty list may change the count, and neither has a
    // scripted dialog.
    frmGrigliaColori->spdEliminaClick();
    frmGrigliaColori->spdAvantiClick();
    QCOMPARE(valore("select count(*) from Colori").toInt(), dopo);
}

void TestFamily::pickMode_data()
{
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<bool>("conferma");
    QTest::addColumn<QString>("scelto");
    QTest::newRow("chosen") << "" << true << "Verde";
    QTest::newRow("left with back") << "" << false << "";
    // When the filter leaves no rows, even a confirm returns no id.
    QTest::newRow("empty filtered list") << "Descrizione = 'nessuno'" << true << "";
}

void TestFamily::pickMode()
{
    QFETCH(QString, filtro);
    QFETCH(bool, conferma);
    QFETCH(QString, scelto);
    for (int round = 0; round < 2; ++round) { // a second pick never reuses the first one's choice
        std::optional<qint64> id;
        // scegli runs the list modally and returns an id only when a row is confirmed.
        conModale([&] { id = frmGrigliaColori->scegli(filtro); },
                  [conferma, round](QWidget *w) {
                      auto *l = qobject_cast<forms::ListForm *>(w);
                      // In pick mode the list cannot insert or delete.
                      QVERIFY(!l->spdInserisci->isEnabled());
                      QVERIFY(!l->spdElimina->isEnabled());
                      // Verde is located so that a confirm picks it. This is skipped when the
                      // filter leaves the list empty.
                      if (!l->dataset()->isEmpty()) QVERIFY(l->dataset()->locate("Descrizione", "Verde"));
                      // Only round 0 may confirm. Round 1 always goes back, so any id it returned
                      // would be left over from the first pick.
                      if (conferma && round == 0) l->spdAvanti->click();
                      else l->spdIndietro->click();
                  });
        const QString atteso = round == 0 ? scelto : QString();
        QCOMPARE(id.has_value(), !atteso.isEmpty());
        if (id) QCOMPARE(valore(QString("select Descrizione from Colori where Id = %1").arg(*id)).toString(), atteso);
        // After either ending, pick mode is off, insert is enabled again and the caller's filter
        // is removed.
        QVERIFY(!frmGrigliaColori->ModalitaScelta);
        QVERIFY(!frmGrigliaColori->SceltaEffettuata);
        QVERIFY(frmGrigliaColori->spdInserisci->isEnabled());
        QCOMPARE(form_DB->TableColori->filter(), QString());
    }
}

void TestFamily::gridLayoutPerComputer()
{
    Comuni c = comuni();
    c.lista->SalvaGriglia1Click(); // this computer's layout, and the default the first time
    c.lista->DBGrid1->selectColumn(1);
    // Removes the selected Provincia column, which leaves one.
    c.lista->EliminaColonna1Click();
    QCOMPARE(c.lista->DBGrid1->columns().size(), 1);
    c.lista->SalvaGriglia1Click();
    // Saving again updates this workstation's one row rather than adding a second.
    QCOMPARE(valore("select count(*) from griglie where NomeGriglia = 'prova_Griglia' and NomeComputer = 'POSTAZIONE1'").toInt(), 1);
    // Another computer keeps its own layout; the reset brings back the form's columns.
    testing_support::preparaDati(form_DB->Connessione, "insert into griglie (NomeComputer, NomeGriglia, CampiUtente) values ('ALTRA', 'prova_Griglia', 'Provincia')");
    // The reset brings back both configured columns and leaves ALTRA's stored layout untouched.
    c.lista->ResetGriglia1Click();
    QCOMPARE(c.lista->DBGrid1->columns().size(), 2);
    QCOMPARE(valore("select CampiUtente from griglie where NomeComputer = 'ALTRA'").toString(), QString("Provincia"));
}

void TestFamily::defaultsOfTheTable()
{
    // A default for Colori.Descrizione in the customisations table.
    exec("insert into Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) values "
         "('Colori', 'Descrizione', 't', 'Metallizzato')");
    form_DB->TablePersonalizzazioni->requery(); // the defaults come with the database, read at start-up
    forms::ListForm::Config cfg = frmGrigliaColori->config();
    // Names the table whose defaults fill a new row, here Colori.
    cfg.chiavePredefiniti = "Colori";
    forms::ListForm lista(cfg, finestra());
    lista.setDettaglio(frmColoriDett);
    conModale([&] { lista.spdInserisciClick(); },
              [](QWidget *w) {
                  auto *d = qobject_cast<forms::DetailForm *>(w);
                  // The default takes the place of the blank placeholder.
                  QCOMPARE(d->DBEdit2->text(), QString("Metallizzato"));
                  d->spdIndietro->click();
              });
    QCOMPARE(valore("select count(*) from Colori where Descrizione = 'Metallizzato'").toInt(), 1);
    // The lookup leaves no filter on the customisations query.
    QCOMPARE(form_DB->TablePersonalizzazioni->filter(), QString());
}

void TestFamily::escapeActsAsBack()
{
    QVERIFY(form_DB->TableColori->locate("Descrizione", "Blu"));
    conModale([&] { frmGrigliaColori->spdAvantiClick(); },
              [](QWidget *w) {
                  auto *d = qobject_cast<forms::DetailForm *>(w);
                  d->DBEdit2->setFocus();
                  d->DBEdit2->end(false);
                  QTest::keyClicks(d->DBEdit2, "2");
                  // Escape on the detail saves and closes as Indietro does, so 'Blu2' is stored.
                  QTest::keyClick(d, Qt::Key_Escape);
              });
    QVERIFY(!frmColoriDett->isVisible());
    QCOMPARE(valore("select count(*) from Colori where Descrizione = 'Blu2'").toInt(), 1);
}

void TestFamily::newRowTakesTyping_data()
{
    QTest::addColumn<QString>("nome");
    QTest::newRow("blank placeholder, no navigation") << "frmGrigliaColori";
    QTest::newRow("emptied, Enter moves") << "frmReparti";
    QTest::newRow("blank placeholder, Enter moves") << "frmCategorieFornitori_Griglia";
    QTest::newRow("two fields") << "frmVeicoli";
}

void TestFamily::newRowTakesTyping()
{
    // "Aggiungi": what the clerk types goes into the description at once, replacing the
    // placeholder; Enter stays among the fields; Escape stores what was typed. The second
    // row starts in the description again, wherever the first was left.
    QFETCH(QString, nome);
    // The list is the registry's current instance of the form that the row names, created by init.
    auto *l = qobject_cast<forms::ListForm *>(forms::Registro::istanza().voce(nome)->corrente());
    QVERIFY(l);
    forms::DetailForm *d = l->dettaglio();
    // The table the list writes to, used for the newest-row check.
    const QString tabella = l->dataset()->updateTable();
    // Two adds in a row. The second must again start with the focus on the description, wherever
    // the first was left.
    for (const QString &testo : {QString("Carro attrezzi"), QString("Carro gru")}) {
        conModale([l] { l->spdInserisciClick(); },
                  [d, testo](QWidget *w) {
                      QCOMPARE(w, d);
                      QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
                      QCOMPARE(QApplication::focusWidget(), d->DBEdit2);
                      digita(testo);
                      QCOMPARE(d->DBEdit2->text(), testo);
                      // Enter must move the focus within the detail, never onto the toolbar, where
                      // a key would press a button.
                      tasto(Qt::Key_Return);
                      QWidget *dopoInvio = QApplication::focusWidget();
                      QVERIFY(dopoInvio && dopoInvio->window() == d);
                      QVERIFY2(!inBarra(dopoInvio), qPrintable(dopoInvio->objectName()));
                      if (dopoInvio == d->DBEdit2) { // a blank typed there is text, not a button press
                          // A space and then a backspace must leave the text exactly as typed.
                          tasto(Qt::Key_Space);
                          tasto(Qt::Key_Backspace);
                      }
                      tasto(Qt::Key_Escape);
                      QVERIFY(!d->isVisible());
                  });
        // The newest row by Id must hold exactly what was typed.
        const QString ultima = QStringLiteral("select top 1 Descrizione from %1 order by Id desc").arg(tabella);
        QCOMPARE(valore(ultima).toString(), testo);
    }
    QTest::keyClicks(l->casella("Edit1"), "Carro");
    // The prefix search must find exactly the two rows just added.
    QCOMPARE(l->dataset()->recordCount(), 2);
    // Clears the search, so the shared query goes back to unfiltered.
    l->BitBtn3Click();
}

void TestFamily::placeholderNeverLeads_data()
{
    QTest::addColumn<bool>("mouse"); // the field clicked with the mouse after the blank, or left as it opened
    QTest::newRow("as opened") << false;
    QTest::newRow("clicked after the blank") << true;
}

void TestFamily::placeholderNeverLeads()
{
    QFETCH(bool, mouse);
    conModale([] { frmGrigliaColori->spdInserisciClick(); },
              [mouse](QWidget *w) {
                  QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
                  ui::DBEdit *e = frmColoriDett->DBEdit2;
                  // Aggiungi's placeholder is a single blank and is selected, so the first key
                  // replaces it.
                  QCOMPARE(e->text(), QString(" "));
                  QCOMPARE(e->selectedText(), QString(" "));
                  if (mouse) {
                      // Clicks near the right end, which drops the selection and puts the cursor
                      // after the blank, at position 1.
                      QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, QPoint(e->width() - 4, e->height() / 2));
                      QCOMPARE(e->cursorPosition(), 1);
                  }
                  digita("Carro attrezzi");
                  frmColoriDett->spdIndietro->click();
              });
    QCOMPARE(valore("select count(*) from Colori where Descrizione = 'Carro attrezzi'").toInt(), 1);
    // Either way, the typed text is stored without the blank in front of it.
    QCOMPARE(valore("select count(*) from Colori where Descrizione like ' %'").toInt(), 0);
}

void TestFamily::doubleClickAfterSave()
{
    // Once a detail has saved, one double click on another row opens that row.
    QVERIFY(form_DB->TableColori->locate("Descrizione", "Blu"));
    conModale([] { frmGrigliaColori->spdAvantiClick(); },
              [](QWidget *) {
                  QVERIFY(QTest::qWaitForWindowActive(frmColoriDett, testing_support::limiteAttesa()));
                  frmColoriDett->DBEdit2->end(false);
                  digita(" notte");
                  frmColoriDett->spdIndietro->click();
              });
    QCOMPARE(valore("select count(*) from Colori where Descrizione = 'Blu notte'").toInt(), 1);
    // exec shows the list modally. The nested conModale then waits for the detail opened from it.
    conModale([] { frmGrigliaColori->exec(); },
              [](QWidget *w) {
                  QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
                  QString aperto;
                  // Rows count from 0, so row 2 is the third colour, Verde, which the check after
                  // the loop expects.
                  conModale([] { doppioClic(frmGrigliaColori, 2); },
                            [&aperto](QWidget *d) {
                                QCOMPARE(d, frmColoriDett);
                                aperto = frmColoriDett->DBEdit2->text();
                                frmColoriDett->spdIndietro->click();
                            });
                  QCOMPARE(aperto, QString("Verde"));
                  frmGrigliaColori->spdIndietro->click();
              });
}

void TestFamily::enterOnRowOpens()
{
    conModale([] { frmGrigliaColori->exec(); },
              [](QWidget *w) {
                  QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
                  // The grid takes the focus, so the keys from tasto reach it.
                  frmGrigliaColori->DBGrid1->setFocus();
                  QTest::keyClick(frmGrigliaColori->DBGrid1, Qt::Key_Down); // from Blu to Rosso
                  QString aperto;
                  // Return on the grid's row opens the detail on a stored row, so Annulla must be
                  // hidden.
                  conModale([] { tasto(Qt::Key_Return); },
                            [&aperto](QWidget *d) {
                                QCOMPARE(d, frmColoriDett);
                                QVERIFY(!frmColoriDett->spdAnnulla->isVisible());
                                aperto = frmColoriDett->DBEdit2->text();
                                frmColoriDett->spdIndietro->click();
                            });
                  QCOMPARE(aperto, QString("Rosso"));
                  frmGrigliaColori->spdIndietro->click();
              });
}

void TestFamily::dynamicListSeesOtherWorkstations()
{
    // Another workstation on the same database adds a make and a department.
    db::Connection altra;
    // A second connection on the same database file.
    QVERIFY(altra.open(form_DB->Connessione.path()));
    // Both are read before the other connection writes, so neither query holds the new rows yet.
    form_DB->TableModelli->requery();
    form_DB->TableReparti->requery();
    testing_support::preparaDati(altra, "insert into Modelli (Descrizione) values ('Scania')");
    testing_support::preparaDati(altra, "insert into Reparti (Descrizione) values ('Officina')");
    // The makes are a dynamic cursor: shown again, the list reads them again.
    frmModelli->show();
    QVERIFY(form_DB->TableModelli->locate("Descrizione", "Scania"));
    frmModelli->hide();
    // The departments are not: the list shows what it read until it is read again.
    frmReparti->show();
    QVERIFY(!form_DB->TableReparti->locate("Descrizione", "Officina"));
    frmReparti->hide();
}

// A list shown without its own loop and hidden by whoever showed it, never through its own
// buttons, gives its rows back too; shown again it reads them, on the same row.
void TestFamily::hidingGivesRowsBack()
{
    Comuni c = comuni();
    db::Query *comuniQ = form_DB->Table8;
    c.lista->show();
    // Once shown, the query has been read and is no longer armed.
    QVERIFY(!comuniQ->isArmed());
    QVERIFY(comuniQ->locate("Comune", "Forlimpopoli"));
    c.lista->hide();
    // The rows are given back after the hide, later on the event loop, hence the wait.
    QTRY_VERIFY_WITH_TIMEOUT(comuniQ->isArmed(), testing_support::limiteAttesa());
    c.lista->show();
    QVERIFY(!comuniQ->isArmed());
    // Read again on show, the query comes back on the town it was left on.
    QCOMPARE(comuniQ->fieldByName("Comune").asString(), QString("Forlimpopoli"));
    c.lista->hide();
    QTRY_VERIFY_WITH_TIMEOUT(comuniQ->isArmed(), testing_support::limiteAttesa());
}

void TestFamily::closingGivesRowsBack()
{
    Comuni c = comuni();
    db::Query *comuniQ = form_DB->Table8;
    conModale([&] { c.lista->exec(); },
              [](QWidget *w) {
                  auto *l = qobject_cast<forms::ListForm *>(w);
                  QVERIFY(!l->dataset()->isArmed());
                  QVERIFY(l->dataset()->locate("Comune", "Forlimpopoli"));
                  l->spdIndietro->click();
              });
    // Closed, the list holds no rows once its caller is done: they are read at their next use, on the same town.
    QTRY_VERIFY_WITH_TIMEOUT(comuniQ->isArmed(), testing_support::limiteAttesa());
    // lettureEseguite counts reads across all queries, so a rise of exactly one on reopening means
    // the armed query was read once.
    const quint64 prima = db::Query::lettureEseguite();
    conModale([&] { c.lista->exec(); },
              [&](QWidget *w) {
                  auto *l = qobject_cast<forms::ListForm *>(w);
                  QCOMPARE(db::Query::lettureEseguite(), prima + 1);
                  QCOMPARE(l->dataset()->fieldByName("Comune").asString(), QString("Forlimpopoli"));
                  // The grid's current row follows the query's current record.
                  QCOMPARE(l->DBGrid1->currentIndex().row(), l->dataset()->currentIndex());
                  l->spdIndietro->click();
              });
    QTRY_VERIFY_WITH_TIMEOUT(comuniQ->isArmed(), testing_support::limiteAttesa());

    // A pick gives them back once the caller has read the row chosen.
    std::optional<qint64> id;
    conModale([&] { id = frmGrigliaColori->scegli(); },
              [](QWidget *w) {
                  auto *l = qobject_cast<forms::ListForm *>(w);
                  QVERIFY(l->dataset()->locate("Descrizione", "Verde"));
                  l->spdAvanti->click();
              });
    QVERIFY(id);
    // Right after scegli returns, the chosen row is still readable by the caller.
    QVERIFY(!form_DB->TableColori->isArmed());
    QCOMPARE(form_DB->TableColori->fieldByName("Descrizione").asString(), QString("Verde"));
    // The release waits for the event loop, so running pending events arms the query.
    QCoreApplication::processEvents();
    QVERIFY(form_DB->TableColori->isArmed());
    // Even when armed, the query reports the chosen id.
    QCOMPARE(form_DB->TableColori->fieldByName("Id").asLargeInt(), *id);
}

#include "moc_tst_family.cpp"
