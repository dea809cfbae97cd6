/*
 * Drives the start-up reminder window against a prepared archive and checks that opening a listed
 * item from it edits that item in the database. Each test calls preparaAperture to build a fresh
 * folder, archive and clock, then avvio to fire the start-up. The reminder window is modal, so
 * avvio's zero-delay timer runs the test's body inside that window's event loop. Inside it,
 * doppioClic opens one grid row's editor through ambiente::conModale, and once start-up has
 * returned rigaAperture reads the rows back. cleanup tears down the forms, seams and folder, and
 * fails the test if dialogs went unmatched or modal windows had to be closed by force.
 */
#include "tst_promemoriaaperture.h"

#include "Ambiente.h"
#include "accounting/PromemoriaScadenze.h"
#include "accounting/ScadenziarioDettaglio.h"
#include "accounting/services/Promemoria.h"
#include "app/Forms.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "operations/Calendario.h"
#include "operations/PersonaleScadenze.h"
#include "support/TestSupport.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

using namespace testing_support;

namespace {

// Owns the test's folder; resetting it in cleanup removes the archive and help page with it.
std::unique_ptr<QTemporaryDir> g_cartellaAperture;
// Holds the fixed clock and the dialog record for the folder above; cleanup reads that record
// after DistruggiForms and before dropping it.
std::unique_ptr<Seams> g_seamsAperture;
// Modal windows left open during avvio that ModaliAbbandonate had to close; cleanup requires this
// to stay zero.
int g_forzateAperture = 0;
// ambiente::chiusureForzate() as it stood before the test, so cleanup checks that the count did
// not grow rather than its absolute value.
int g_forzatePrimaAperture = 0;

// Today is 15/03/2026; the reminders are on and the cash book duplicates the payments. Due and
// listed: the customer instalment 1 (invoice 10) and the supplier instalment 5 (purchase 12),
// the staff deadline 51 of Rossi Mario, the calendar entry 21. Not listed, there to be
// mistaken for them: instalment 2 (not due yet), deadline 52 (notice in April), entry 20
// (notice in April, before 21 in the calendar's order).
const QStringList kFixtureAperture = {
    "update opzioni set PromemoriaScadenze = true, DuplicaFatturazioneInPrimaNota = true",
    "insert into Clienti (Id, NominativoVisualizzato, NominativoDocumenti) values (1, 'Bar Roma', 'Bar Roma Snc')",
    "insert into Fornitor (Id, Fornitore) values (1, 'Petroli Sud')",
    "insert into ModPagamento (id, Descrizione) values (1, 'Bonifico')",
    "insert into fattura (ID, Num, Data, SerieFatturazione, Carico, FattNota, Cliente_ID, Fornitore_ID) values "
    "(10, 7, #3/1/2026#, 'A', false, false, 1, 0), (12, 30, #2/1/2026#, '', true, false, 0, 1)",
    "insert into FatturaScadenze (Id, Numero, Tipo, Fattura_ID, Cliente_id, Fornitore_id, DataScadenza, DataPagamento, "
    "Pagato, Importo, Operazione, ModPagamento_Id) values "
    "(1, 1, 'F', 10, 1, null, #3/10/2026#, null, false, 100, 'Rata fattura 7', 1),"
    "(2, 2, 'F', 10, 1, null, #4/10/2026#, null, false, 80, 'Rata fattura 7 bis', 1),"
    "(5, 1, 'C', 12, null, 1, #3/1/2026#, null, false, 400, 'Gasolio', 1)",
    "insert into TipologiaCalendario (Descrizione) values ('Altro'), ('Soccorso')",
    "insert into Personale (Id, Personale) values (7, 'Rossi Mario')",
    "insert into PersonaleScadenze (Id, Personale_ID, Tipologia, Descrizione, DataScadenza, DataAvviso, Validato, Note) values "
    "(51, 7, '', 'Visita medica', #3/20/2026#, #3/10/2026#, false, 'ambulatorio'), "
    "(52, 7, '', 'Patente', #5/20/2026#, #4/20/2026#, false, '')",
    "insert into Calendario (Id, Data, DataAvviso, Conclusa, TipologiaCalendario, Cliente, Note) values "
    "(20, #3/18/2026 9.00.00#, #4/1/2026#, false, 'Altro', '', 'non ancora'), "
    "(21, #3/20/2026 15.30.00#, #3/15/2026#, false, 'Soccorso', 'Bar Roma', 'portare le catene')",
};

void preparaAperture()
{
    // A new folder for each test keeps one test's archive edits from reaching the next.
    g_cartellaAperture = std::make_unique<QTemporaryDir>();
    // 8:30 on 15/03/2026 is the "today" that the fixture's due and notice dates are set against.
    g_seamsAperture = std::make_unique<Seams>(g_cartellaAperture->path(), QDateTime(QDate(2026, 3, 15), QTime(8, 30)));
    // The start-up tells when the program's folder has no help page.
    QDir(g_cartellaAperture->path()).mkpath(QStringLiteral("aiuto"));
    // An empty file is enough, since only its presence is needed.
    QFile pagina(QDir(g_cartellaAperture->path()).filePath(QStringLiteral("aiuto/index.html")));
    QVERIFY(pagina.open(QIODevice::WriteOnly));
    pagina.close();
    const QString archivio = QDir(g_cartellaAperture->path()).filePath(QStringLiteral("archivio.db"));
    // The tests work on a copy, so the template archive stays untouched.
    QVERIFY(QFile::copy(percorsoModello(), archivio));
    {
        // The braces end this connection before the forms are created.
        db::Connection c;
        QVERIFY(c.open(archivio));
        for (const QString &s : kFixtureAperture) preparaDati(c, s);
    }
    g_forzateAperture = 0;
    g_forzatePrimaAperture = ambiente::chiusureForzate();
    // Reset before CreaForms, so the activation in avvio finds start-up not yet completed.
    AvvioCompletato = false;
    CreaForms();
    // Replaced with a no-op, so a path that would end the program leaves the test process running.
    Form1->terminaApplicazione = [] {};
}

// The start-up as the toolkit activates the main window; `azione` runs on the reminder window
// while it is shown, which is closed afterwards. True when it was shown.
bool avvio(const std::function<void()> &azione)
{
    // Context for the timer: if the lambda has not run by return, destroying contesto cancels it.
    QObject contesto;
    bool mostrata = false;
    // Closes and counts modal windows left open while it is alive; avvio adds that count to
    // g_forzateAperture.
    ModaliAbbandonate salvagente;
    // At zero delay this runs from the first event loop that spins, which is the reminder window's
    // own modal loop inside FormActivate. If another modal window is on top at that moment, it
    // returns without acting and mostrata stays false.
    QTimer::singleShot(0, &contesto, [&] {
        const ModaliAbbandonate::Azione inCorso(salvagente);
        if (QApplication::activeModalWidget() != frmPromemoriaScadenze) return;
        mostrata = true;
        azione();
        // Closing with the back button ends the reminder window's loop, so FormActivate can
        // return.
        frmPromemoriaScadenze->spdIndietro->click();
    });
    Form1->FormActivate();
    // When FormActivate showed no modal window, the timer runs here instead, and mostrata comes
    // back false.
    QCoreApplication::processEvents();
    g_forzateAperture += salvagente.chiuse();
    return mostrata;
}

// The grid row whose hidden id column holds `id`, -1 when none.
int rigaDi(QTableWidget *g, int colonnaId, int id)
{
    // Compares the id as text, since the cell holds it as a string; an empty grid also gives -1.
    for (int r = 0; r < g->rowCount(); ++r)
        if (const QTableWidgetItem *i = g->item(r, colonnaId); i && i->text() == QString::number(id)) return r;
    return -1;
}

// Double-clicks the row as the user does and runs `azione` on the window it opens; false when
// none opened.
bool doppioClic(QTableWidget *g, int rigaAperture, const std::function<void(QWidget *)> &azione)
{
    if (rigaAperture < 0) return false;
    // Aims at the centre of the row's column-1 cell.
    const QPoint punto = g->visualRect(g->model()->index(rigaAperture, 1)).center();
    bool aperta = false;
    // The first callable clicks; whatever modal window that opens is handed to the second. aperta
    // stays false when nothing opens.
    ambiente::conModale(
        [&] {
            // mouseDClick sends only the double-click event, so a plain click first supplies the
            // press and release a user would make.
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, punto);
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, punto);
        },
        [&](QWidget *w) {
            aperta = true;
            azione(w);
        });
    return aperta;
}

void scriviAperture(QLineEdit *e, const QString &testo)
{
    // Clears the old text through the keyboard before typing, so the new text replaces it instead
    // of being appended.
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, testo);
}

// The columns of the first row of a query, "-" for null, joined by "|".
QString rigaAperture(const QString &sql)
{
    db::Query q(&form_DB->Connessione);
    q.setSql(sql);
    q.open();
    // A marker that no pipe-joined row can produce, so a missing row shows plainly in a failed
    // comparison.
    if (q.eof()) return QStringLiteral("<nessuna riga>");
    QStringList l;
    // Nulls become "-", so "False|-|0" reads as unpaid, no payment date, Finanzia_id 0.
    for (int i = 0; i < q.fieldCount(); ++i) l << (q.field(i).isNull() ? QStringLiteral("-") : q.field(i).asString());
    return l.join(u'|');
}

} // namespace

void TestPromemoriaAperture::cleanup()
{
    // The forms go first, so anything they do while closing is still recorded by the seams.
    DistruggiForms();
    // Results are read before the resets below, because a failing QVERIFY2 returns from cleanup
    // and would otherwise skip them.
    const bool pulito = g_seamsAperture ? g_seamsAperture->dialogs.clean() : true;
    const QString resoconto = g_seamsAperture ? g_seamsAperture->dialogs.report() : QString();
    g_seamsAperture.reset();
    g_cartellaAperture.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
    QCOMPARE(g_forzateAperture, 0);
    // The global forced-closure count must not have grown during the test.
    QCOMPARE(ambiente::chiusureForzate(), g_forzatePrimaAperture);
}

void TestPromemoriaAperture::rateFornitoreECliente()
{
    preparaAperture();
    QVERIFY(avvio([] {
        QTableWidget *g = frmPromemoriaScadenze->StringGrid1;
        const int colonna = promemoria::kColonnaIdPagamenti;
        QCOMPARE(g->rowCount(), 3); // instalments 5 and 1, then the blank row
        // The supplier's first: the editor names the supplier and shows its lookup only.
        QVERIFY(doppioClic(g, rigaDi(g, colonna, 5), [](QWidget *w) {
            QCOMPARE(w, static_cast<QWidget *>(frmScadenziarioDettaglio));
            QCOMPARE(frmScadenziarioDettaglio->DBEdit1->text(), QString("Gasolio"));
            QCOMPARE(frmScadenziarioDettaglio->DBEdit4->text(), QString("400,00"));
            QCOMPARE(frmScadenziarioDettaglio->Label2->text(), QString("Fornitore"));
            QVERIFY(frmScadenziarioDettaglio->LookFornitori->isVisible());
            QVERIFY(!frmScadenziarioDettaglio->LookClienti->isVisible());
            QCOMPARE(frmScadenziarioDettaglio->LookFornitori->currentText(), QString("Petroli Sud"));
            // A payment date one day before today; the checks after start-up expect 14/03 both as
            // DataPagamento and as the cash-book row's date.
            scriviAperture(frmScadenziarioDettaglio->DBEdit6, "14/03/2026");
            frmScadenziarioDettaglio->spdIndietro->click();
        }));
        QVERIFY(!frmScadenziarioDettaglio->isVisible());
        // Then the customer's: the same editor turns back to the customer.
        QVERIFY(doppioClic(g, rigaDi(g, colonna, 1), [](QWidget *w) {
            QCOMPARE(w, static_cast<QWidget *>(frmScadenziarioDettaglio));
            QCOMPARE(frmScadenziarioDettaglio->DBEdit1->text(), QString("Rata fattura 7"));
            QCOMPARE(frmScadenziarioDettaglio->DBEdit2->text(), QString("10/03/2026"));
            QCOMPARE(frmScadenziarioDettaglio->Label2->text(), QString("Cliente"));
            QVERIFY(frmScadenziarioDettaglio->LookClienti->isVisible());
            QVERIFY(!frmScadenziarioDettaglio->LookFornitori->isVisible());
            QCOMPARE(frmScadenziarioDettaglio->LookClienti->currentText(), QString("Bar Roma"));
            frmScadenziarioDettaglio->Button1->click(); // "Oggi"
            frmScadenziarioDettaglio->spdIndietro->click();
        }));
    }));
    // Both paid with their dates, each with its one cash-book row on the right side.
    const QString supplier = rigaAperture("select Pagato, DataPagamento, Finanzia_id from FatturaScadenze where Id = 5");
    // The third column, Finanzia_id, must equal the ID of the cash-book row that the query below
    // returns first.
    QCOMPARE(supplier.section(u'|', 0, 1), QString("True|14/03/2026"));
    QCOMPARE(rigaAperture("select count(*) from finanzia where FatturaScadenze_Id = 5"), QString("1"));
    // Supplier side: 0 in and 400 out, linked to supplier 1 and purchase 12, with no customer.
    QCOMPARE(rigaAperture("select ID, Entrata, Uscita, Data, Cliente_id, Fornitore_id, Fattura_ID from finanzia where "
                  "FatturaScadenze_Id = 5"),
             supplier.section(u'|', 2) + "|0|400|14/03/2026|-|1|12");
    const QString customer = rigaAperture("select Pagato, DataPagamento, Finanzia_id from FatturaScadenze where Id = 1");
    QCOMPARE(customer.section(u'|', 0, 1), QString("True|15/03/2026"));
    // Customer side: 100 in, dated today by "Oggi", linked to customer 1 and invoice 10, with no
    // supplier.
    QCOMPARE(rigaAperture("select ID, Entrata, Uscita, Data, Cliente_id, Fornitore_id, Fattura_ID from finanzia where "
                  "FatturaScadenze_Id = 1"),
             customer.section(u'|', 2) + "|100|0|15/03/2026|1|-|10");
    // The instalment not opened is untouched.
    QCOMPARE(rigaAperture("select Pagato, DataPagamento, Finanzia_id from FatturaScadenze where Id = 2"), QString("False|-|0"));
    // Two rows in all, one for each paid instalment and none for instalment 2.
    QCOMPARE(rigaAperture("select count(*) from finanzia"), QString("2"));
}

void TestPromemoriaAperture::scadenzaPersonale()
{
    preparaAperture();
    QVERIFY(avvio([] {
        QTableWidget *g = frmPromemoriaScadenze->StringGrid4;
        QCOMPARE(g->rowCount(), 2);
        QVERIFY(doppioClic(g, rigaDi(g, promemoria::kColonnaIdPersonale, 51), [](QWidget *w) {
            QCOMPARE(w, static_cast<QWidget *>(frmPersonaleScadenze));
            QCOMPARE(frmPersonaleScadenze->DBEdit1->text(), QString("Visita medica"));
            QCOMPARE(frmPersonaleScadenze->DBEdit2->text(), QString("20/03/2026"));
            QCOMPARE(frmPersonaleScadenze->DBEdit4->text(), QString("ambulatorio"));
            // Starts unticked; the click below lands near the left edge, where the box sits, at
            // half its height.
            QVERIFY(!frmPersonaleScadenze->DBCheckBox1->isChecked());
            // Dealt with: "Effettuato" ticked, then back.
            QTest::mouseClick(frmPersonaleScadenze->DBCheckBox1, Qt::LeftButton, {},
                              QPoint(8, frmPersonaleScadenze->DBCheckBox1->height() / 2));
            QVERIFY(frmPersonaleScadenze->DBCheckBox1->isChecked());
            frmPersonaleScadenze->spdIndietro->click();
        }));
        QVERIFY(!frmPersonaleScadenze->isVisible());
    }));
    // Closing saved the tick as Validato and left the description as it was shown.
    QCOMPARE(rigaAperture("select Validato, Descrizione from PersonaleScadenze where Id = 51"), QString("True|Visita medica"));
    // Deadline 52 was never opened, so it stays unvalidated.
    QCOMPARE(rigaAperture("select Validato from PersonaleScadenze where Id = 52"), QString("False"));
}

void TestPromemoriaAperture::appuntamentoCalendario()
{
    preparaAperture();
    QVERIFY(avvio([] {
        QTableWidget *g = frmPromemoriaScadenze->StringGrid3;
        QCOMPARE(g->rowCount(), 2);
        QVERIFY(doppioClic(g, rigaDi(g, promemoria::kColonnaIdCalendario, 21), [](QWidget *w) {
            QCOMPARE(w, static_cast<QWidget *>(frmCalendario));
            // Only the start is compared, since seconds may follow the minutes.
            QVERIFY(frmCalendario->DBEdit1->text().startsWith("20/03/2026 15:30"));
            QCOMPARE(frmCalendario->DBEdit4->text(), QString("portare le catene"));
            QCOMPARE(frmCalendario->DBLookupComboBox1->currentText(), QString("Soccorso"));
            scriviAperture(frmCalendario->DBEdit4, "catene montate");
            // Ticks "Conclusa" the same way as the staff test ticks its box.
            QTest::mouseClick(frmCalendario->DBCheckBox1, Qt::LeftButton, {},
                              QPoint(8, frmCalendario->DBCheckBox1->height() / 2));
            frmCalendario->spdIndietro->click();
        }));
        QVERIFY(!frmCalendario->isVisible());
    }));
    QCOMPARE(rigaAperture("select Conclusa, Note from Calendario where Id = 21"), QString("True|catene montate"));
    // Entry 20 was never opened, so both its flag and its note are unchanged.
    QCOMPARE(rigaAperture("select Conclusa, Note from Calendario where Id = 20"), QString("False|non ancora"));
}

#include "moc_tst_promemoriaaperture.cpp"
