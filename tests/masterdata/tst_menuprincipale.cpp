/*
 * Drives the main window Form1 through its button bar pgcBarra. ogniPulsante presses each tool
 * button on each tab and compares a readable account of what each press produced, built by premi
 * and nomePulsante, against kEsiti. storico inserts two years of documents with dueAnni and checks
 * that each history button opens its list filtered to the typed range, then puts the dataset back
 * exactly as it was. storicoRifiutato checks that bad ranges give a warning and open nothing.
 * totaleImponibile checks the row-total maintenance button reached with F2. init calls avvia
 * before each test, and cleanup clears the recorded dialogs before calling chiudi.
 */
#include "tst_menuprincipale.h"

#include "Ambiente.h"
#include "accounting/CassaPrimaNota.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/ListForm.h"
#include "operations/GrigliaCalendario.h"
#include "sales/GrigliaFatture.h"
#include "sales/GrigliaNoteCredito.h"
#include "sales/GrigliaPreventivi.h"
#include "widgets/MaskedDateEdit.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <map>

using namespace ambiente;

namespace {

// The buttons whose lists are still to come (the supplier documents): disabled until then.
// What each button opens: the list or window its function shows, modal or beside the menu; the
// report program; the external programs; the videos.
const QStringList kEsiti = {
    "Archivio  /Avvisi -> modale frmGrigliaAvvisi",
    "Archivio  /Banche -> modale frmGrigliaBanche",
    "Archivio  /Carburanti -> modale frmGrigliaCarburanti",
    "Archivio  /Cisterne -> modale frmGrigliaCisterne",
    "Archivio  /Clienti -> modale frmClienti",
    "Archivio  /Colori -> modale frmGrigliaColori",
    "Archivio  /Comuni -> modale frmGrigliaComuni",
    "Archivio  /Contabilità -> finestra frmArchivioContabilita",
    "Archivio  /Enti Sequestratori -> modale frmGrigliaEntiSequestratori",
    "Archivio  /Fornitori -> modale Fornitori",
    "Archivio  /Iva -> modale frmGrigliaIva",
    "Archivio  /Marche -> modale frmModelli",
    "Archivio  /Mododalità Pagamento -> modale frmModPagam",
    "Archivio  /Personale -> modale frmGrigliaPersonale",
    "Archivio  /Province -> modale frmGrigliaProvince",
    "Archivio  /Reparti -> modale frmReparti",
    "Archivio  /Rifornimenti -> modale frmGrigliaRifornimenti",
    "Archivio  /Tariffe -> modale Form2",
    "Archivio  /Tipologie -> finestra frmArchivioTipologie",
    "Archivio  /Unità di Misura -> modale frmGrigliaUnitaMisura",
    "Archivio  /Vetture -> modale frmVetture",
    "Attività/Avvisi Clienti -> modale frmAvvisiClienti_Campi",
    "Attività/Calendario -> modale frmGrigliaCalendario",
    "Attività/Chiusura Iva -> finestra frmGrigliaContabilitaChiusuraIva",
    "Attività/Esportazioni -> avvia Esportazioni",
    "Attività/Fattura Elettronica Estesa -> avvia FatturaElettronicaEstesa 2",
    "Attività/Opzioni -> modale frmOpzioni",
    "Attività/Prima Nota -> finestra Form5",
    "Documenti Clienti  /Fatture -> modale frmGrigliaFatture",
    "Documenti Clienti  /Note Credito -> modale frmGrigliaNoteCredito",
    "Documenti Clienti  /Preventivi -> modale frmGrigliaPreventivi",
    "Documenti Clienti  /Sequestri -> modale frmGrigliaSequestri",
    "Documenti Fornitori  /Fatture -> modale frmGrigliaCarico",
    "Documenti Fornitori  /Importa fattura elettronica xml -> richiesta file dialog with no queued answer",
    "Documenti Fornitori  /Note Credito -> finestra frmGrigliaNoteCreditoFornitori",
    "Stampe  /Doc. Clienti: Fatture -> avvia stampa archivio.db",
    "Stampe  /Doc. Clienti: Note Credito -> avvia stampa archivio.db",
    "Stampe  /Doc. Clienti: Preventivi -> avvia stampa archivio.db",
    "Stampe  /Doc. Clienti: Sequestri -> avvia stampa archivio.db",
    "Stampe  /Doc. Clienti: Sequestri non dissequestrati -> avvia stampa archivio.db",
    "Stampe  /Doc. Fornitori: Fatture -> avvia stampa archivio.db",
    "Stampe  /Doc. Fornitori: Note Credito -> avvia stampa archivio.db",
    "Stampe  /Altro: Calendario -> avvia stampa archivio.db",
    "Stampe  /Altro: Cisterne -> avvia stampa archivio.db",
    "Stampe  /Altro: Clienti -> avvia stampa archivio.db",
    "Stampe  /Altro: Contabilità -> finestra frmStampaContabilita",
    "Stampe  /Altro: Fornitori -> avvia stampa archivio.db",
    "Stampe  /Altro: Personale -> finestra frmStampaPersonale",
    "Stampe  /Altro: Prima nota -> finestra frmStampaPrimNota",
    "Stampe  /Altro: Tariffe -> avvia stampa archivio.db",
    "Stampe  /Altro: Scadenziario -> finestra frmStampaScadenziario",
    "Stampe  /Altro: Vetture -> avvia stampa archivio.db",
    "Stampe  /Altro: Vetture Carburante -> avvia stampa archivio.db",
    "Stampe  /Altro: Vetture Costi -> avvia stampa archivio.db",
    "Storico  /Clienti: Fatture -> modale frmGrigliaFatture",
    "Storico  /Clienti: Note Credito -> modale frmGrigliaNoteCredito",
    "Storico  /Clienti: Preventivi -> modale frmGrigliaPreventivi",
    "Storico  /Fornitori: Fatture -> modale frmGrigliaCarico",
    "Storico  /Fornitori: Note Credito -> modale frmGrigliaNoteCreditoFornitori",
    "Storico  /Altro: Calendario -> modale frmGrigliaCalendario",
    "Storico  /Altro: Prima Nota -> modale Form5",
    "Scadenziario  /Scadenze: Clienti -> modale frmScadenziario",
    "Scadenziario  /Scadenze: Fornitori -> modale frmScadenziario",
    "Scadenziario  /Pagamenti: Clienti -> modale frmScadenziario",
    "Scadenziario  /Pagamenti: Fornitori -> modale frmScadenziario",
    "Utility/Realizzazione -> finestra frmRealizzazione",
    "Utility/Errori di scarto Fattura Elettronica -> modale frmGrigliaErroriFatturazioneElettronica",
    "Video/Generale: Introduzione -> apre Pellavantoria_Introduzione.mp4",
    "Video/Generale: Griglie -> apre Griglie.mp4",
    "Video/Generale: Utilizzo reports -> apre Stampe_Reports.mp4",
    "Video/Generale: Archivio clienti -> apre Archivio_Clienti.mp4",
    "Video/Generale: Archivio tariffe -> apre Pellavantoria_Archivio_Tariffe.mp4",
    "Video/Generale: Scadenziario -> apre Scadenziario.mp4",
    "Video/Generale: Stampe -> apre Stampe.mp4",
    "Video/Generale: Storico -> apre Storico.mp4",
    "Video/Generale: Utility -> apre Utility.mp4",
    "Video/Attività: Avvisi clienti -> apre Attivita_Avvisi_clienti.mp4",
    "Video/Attività: Calendario -> apre Attivita_Calendario.mp4",
    "Video/Attività: Chiusura iva -> apre Attivita_Chiusura_Iva.mp4",
    "Video/Attività: Esportazioni -> apre Attivita_Esportazioni.mp4",
    "Video/Attività: Fatturazione elettronica estesa -> apre Attivita_Fatturazione_Elettronica_Estesa.mp4",
    "Video/Attività: Opzioni -> apre Pellavantoria_Attivita_Opzioni.mp4",
    "Video/Attività: Prima nota -> apre Attivita_PrimaNota.mp4",
    "Video/Documenti clienti: Fatture -> apre Pellavantoria_Documenti_Clienti_Fatture.mp4",
    "Video/Documenti clienti: Note credito -> apre Documenti_Clienti_Note_Credito.mp4",
    "Video/Documenti clienti: Preventivi -> apre Pellavantoria_Documenti_Clienti_Preventivi.mp4",
    "Video/Documenti clienti: Sequestri -> apre Pellavantoria_Documenti_Clienti_Sequestri.mp4",
    "Video/Documenti fornitori: Fatture -> apre Documenti_Fornitori_Fatture.mp4",
    "Video/Documenti fornitori: Importazione automatica xml -> apre Documenti_Fornitori_Importa_fattura_elettronica_xml.mp4",
    "Video/Documenti fornitori: Note credito -> apre Documenti_Fornitori_NoteCredito.mp4",
};

// What pressing a button made happen, as the user sees it: the windows that came up (modal ones
// are closed at once, the others hidden), the message boxes and questions asked, the programs
// started and the files or addresses opened.
QString premi(QToolButton *b)
{
    testing_support::ScriptedLauncher &l = launcher();
    // Counts are taken before the click. Afterwards only the entries past these indices belong to
    // this press, so a record left by an earlier button never leaks into this one's result.
    const int avviati = l.started.size(), aperti = l.opened.size(), messaggi = dialoghi().messages().size();
    const int inattesi = dialoghi().unexpected().size();
    // Windows already visible before the click are not reported, so only those the press brought
    // up count as "finestra".
    QSet<QWidget *> visibili;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible()) visibili.insert(w);
    QStringList visto;
    // The timer keeps firing while click() sits inside a modal window's nested event loop. Every
    // 10 ms it records and ends the active modal so that click() can return; without it a modal
    // form would block the test forever.
    QTimer chiudi;
    QObject::connect(&chiudi, &QTimer::timeout, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            visto << "modale " + w->objectName();
            // A QDialog is ended with done(Rejected) so its exec() returns. A modal widget that is
            // not a dialog is only hidden.
            if (auto *d = qobject_cast<QDialog *>(w)) d->done(QDialog::Rejected);
            else w->hide();
        }
    });
    chiudi.start(10);
    b->click();
    chiudi.stop();
    // Windows shown beside the menu are reported and then hidden. This keeps them out of the next
    // press's snapshot, so a later button that shows the same window again reports it again.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !visibili.contains(w)) {
            visto << "finestra " + w->objectName();
            w->hide();
        }
    // The parts always appear in this order: modals first, then windows, messages, unanswered
    // requests, started programs and opened files. Each kEsiti entry is written in that order.
    for (int i = messaggi; i < dialoghi().messages().size(); ++i) visto << "messaggio " + dialoghi().messages()[i].text;
    for (int i = inattesi; i < dialoghi().unexpected().size(); ++i) visto << "richiesta " + dialoghi().unexpected()[i];
    for (int i = avviati; i < l.started.size(); ++i) {
        // Only file names are kept, for the program and for each argument. A report program
        // started on the archive therefore reads "avvia stampa archivio.db", whatever directories
        // the paths have.
        QStringList riga{"avvia " + QFileInfo(l.started[i].program).fileName()};
        // "-": the archive read on its standard input.
        for (const QString &a : l.started[i].args)
            riga << QFileInfo(a == "-" ? QString::fromUtf8(l.started[i].ingresso).trimmed() : a).fileName();
        // An entry without "(attende)" means the program was started without waiting, and every
        // kEsiti entry has that form.
        if (l.started[i].wait) riga << "(attende)";
        visto << riga.join(' ');
    }
    for (int i = aperti; i < l.opened.size(); ++i) visto << "apre " + QFileInfo(l.opened[i]).fileName();
    // The result is empty when the press produced nothing, and ogniPulsante fails on that.
    return visto.join(", ");
}

// Walks up from the button to the nearest QGroupBox with a non-empty title. Groups without a title
// are skipped. For example, a "Fatture" button inside "Doc. Clienti" gives "Doc. Clienti:
// Fatture", and a button in no titled group gives just its text.
QString nomePulsante(QToolButton *b)
{
    QString gruppo;
    for (QWidget *p = b->parentWidget(); p; p = p->parentWidget())
        if (auto *g = qobject_cast<QGroupBox *>(p); g && !g->title().isEmpty()) {
            gruppo = g->title() + ": ";
            break;
        }
    return gruppo + b->text();
}

} // namespace

void TestMenuPrincipale::init() { avvia(); }
void TestMenuPrincipale::cleanup()
{
    // The recorded dialogs are cleared before chiudi runs, so no message from this test is counted
    // in the next one.
    dialoghi().clear();
    chiudi();
}

void TestMenuPrincipale::ogniPulsante()
{
    // The masks get a valid one-year range. Without it, the history buttons would show the warning
    // that storicoRifiutato tests instead of opening their lists.
    Form1->maskDa->setText("01/01/2025");
    Form1->maskA->setText("31/12/2025");
    QStringList esiti;
    // Tabs are visited in index order, and buttons in the order findChildren returns them. This
    // fixes the order of the result, so adding, removing or reparenting a button changes the
    // comparison with kEsiti.
    for (int t = 0; t < Form1->pgcBarra->count(); ++t) {
        const QString scheda = Form1->pgcBarra->tabText(t);
        for (QToolButton *b : Form1->pgcBarra->widget(t)->findChildren<QToolButton *>()) {
            const QString nome = scheda + "/" + nomePulsante(b);
            // Every button must be enabled; a disabled one fails the test with its name.
            QVERIFY2(b->isEnabled(), qPrintable(nome));
            const QString esito = premi(b);
            QVERIFY2(!esito.isEmpty(), qPrintable(nome + ": non succede nulla"));
            esiti << nome + " -> " + esito;
        }
    }
    // The whole list is compared, order included, so a button whose effect changes must have its
    // kEsiti line changed too.
    QCOMPARE(esiti, kEsiti);
    QCOMPARE(chiusureForzate(), 0);
}

namespace {

// Two years of documents: 2025 already in history, 2026 current; Note or the number tells them apart.
void dueAnni()
{
    // Dates use the #m/d/yyyy# form. Invoice 32 falls at 18.00 on 31/12/2025, so it is kept only
    // if the range end covers the whole last day; the 2025 rows expect both 31 and 32. FattNota
    // marks the credit notes (33, 43). Carico marks 34, which appears in neither customer list.
    // Storico is true only for the 2025 rows.
    esegui("insert into fattura (Num, Data, FattNota, Carico, Storico) values (31, #1/10/2025#, false, false, true), "
           "(32, #12/31/2025 18.00.00#, false, false, true), (33, #6/1/2025#, true, false, true), "
           "(34, #6/1/2025#, false, true, true), (41, #2/15/2026#, false, false, false), (42, #3/10/2026#, false, false, false), "
           "(43, #2/20/2026#, true, false, false), (44, #3/5/2026#, true, false, false)");
    esegui("insert into PreventiTestata (Numero, Data, Storico) values (35, #5/5/2025#, true), (45, #2/3/2026#, false), "
           "(46, #3/3/2026#, false)");
    // Calendar and prima-nota rows have no number, so their Note values tell them apart: "c-mar"
    // and "f-mar" fall outside February.
    esegui("insert into Calendario (Data, Note, Storico) values (#7/7/2025#, 'c2025', true), (#2/2/2026#, 'c-feb', false), "
           "(#3/2/2026#, 'c-mar', false)");
    esegui("insert into finanzia (Data, Note, Entrata, Storico) values (#9/9/2025#, 'f2025', 10, true), "
           "(#2/28/2026#, 'f-feb', 20, false), (#3/1/2026#, 'f-mar', 30, false)");
}

QStringList mostrati(db::Query *q, const QString &colonna)
{
    QStringList r;
    // Reads every row the dataset currently holds in the given column as text. The result is
    // sorted, so comparisons do not depend on the order the list sorts by.
    for (int i = 0; i < q->recordCount(); ++i) r << q->valueAt(i, q->fieldIndex(colonna)).toString();
    r.sort();
    return r;
}

} // namespace

void TestMenuPrincipale::storico_data()
{
    QTest::addColumn<QString>("pulsante");
    QTest::addColumn<QString>("da");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QStringList>("attesi"); // what the list shows over the range
    QTest::addColumn<QString>("colonna");
    // Each button gets two rows: the 2025 range, which reaches history rows, and February 2026,
    // which reaches only current rows of that month. Invoices, for example, give 31 and 32, then
    // 41 alone because 42 is in March.
    const auto righe = [](const char *pulsante, const char *colonna, QStringList passato, QStringList corrente) {
        QTest::addRow("%s, 2025", pulsante) << pulsante << "01/01/2025" << "31/12/2025" << passato << colonna;
        QTest::addRow("%s, February 2026", pulsante) << pulsante << "01/02/2026" << "28/02/2026" << corrente << colonna;
    };
    righe("btnStoricoFattureClienti", "Num", {"31", "32"}, {"41"});
    righe("btnStoricoNoteCreditoClienti", "Num", {"33"}, {"43"});
    righe("btnStoricoPreventiviClienti", "Numero", {"35"}, {"45"});
    righe("btnStoricoArchivio", "Note", {"c2025"}, {"c-feb"});
    righe("BitBtn1", "Note", {"f2025"}, {"f-feb"});
}

void TestMenuPrincipale::storico()
{
    QFETCH(QString, pulsante);
    QFETCH(QString, da);
    QFETCH(QString, a);
    QFETCH(QStringList, attesi);
    QFETCH(QString, colonna);
    dueAnni();
    // Maps each history button to the shared dataset its list reads and the form that must come up
    // as the modal.
    const std::map<QString, std::pair<db::Query *, QWidget *>> liste = {
        {"btnStoricoFattureClienti", {form_DB->Table3, frmGrigliaFatture}},
        {"btnStoricoNoteCreditoClienti", {form_DB->TableNotaCredito, frmGrigliaNoteCredito}},
        {"btnStoricoPreventiviClienti", {form_DB->Table16, frmGrigliaPreventivi}},
        {"btnStoricoArchivio", {form_DB->TableCalendario, frmGrigliaCalendario}},
        {"BitBtn1", {form_DB->TableCercaPrimaNota, Form5}},
    };
    db::Query *q = liste.at(pulsante).first;
    QWidget *lista = liste.at(pulsante).second;
    // The lists as the document tabs show them: this year's rows only.
    if (pulsante == "BitBtn1") Form1->btnAttivitaPrimaNotaClick(), Form5->hide();
    if (q->isActive()) q->requery();
    else q->open();
    // The SQL outside history is saved so it can be checked to be restored after the list closes.
    const QString sql = q->sql();
    const QStringList correnti = mostrati(q, colonna);
    QVERIFY(!correnti.isEmpty());
    // Only expected values that contain "2025" are checked here, namely c2025 and f2025. Each must
    // be absent from the rows shown outside history.
    for (const QString &r : attesi) QVERIFY2(!r.contains("2025") || !correnti.contains(r), qPrintable(r));
    // A search left on the dataset by an earlier use.
    q->setFilter(colonna + " = 'x'");
    QVERIFY(!ModalitaStorico);
    Form1->maskDa->setText(da);
    Form1->maskA->setText(a);
    auto *b = Form1->pgcBarra->widget(TForm1::tabStorico)->findChild<QToolButton *>(pulsante);
    QVERIFY(b && b->isEnabled());
    QStringList visti;
    bool inStorico = false;
    // While the list is modal, history mode must be on with a non-empty filter. The rows it shows
    // are recorded before it is rejected.
    conModale([b] { b->click(); }, [&](QWidget *w) {
        QCOMPARE(w, lista);
        inStorico = ModalitaStorico && !FiltroStorico.isEmpty();
        visti = mostrati(q, colonna);
        static_cast<QDialog *>(w)->done(QDialog::Rejected);
    });
    // After closing, every trace of history must be undone: mode off, filter empty, the same SQL,
    // the planted filter gone and the same rows as before.
    QVERIFY(inStorico);
    QCOMPARE(visti, attesi);
    QVERIFY(!ModalitaStorico);
    QCOMPARE(FiltroStorico, QString());
    QCOMPARE(q->sql(), sql);
    QCOMPARE(q->filter(), QString());
    QCOMPARE(mostrati(q, colonna), correnti);
}

void TestMenuPrincipale::storicoRifiutato_data()
{
    QTest::addColumn<QString>("da");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("messaggio");
    QTest::addColumn<QString>("filtro"); // what FiltroStorico keeps afterwards
    QTest::newRow("no start") << "" << "31/12/2025" << "Attenzione E' necessario definire la data di inizio..." << "";
    QTest::newRow("no end") << "01/01/2025" << "" << "Attenzione E' necessario definire la data di fine..." << "";
    // Start and end in different years are refused, yet FiltroStorico is still left holding the
    // range. Its dates are written m/d/yyyy, and the end is pushed to 23.59.59 of 31/01/2024.
    QTest::newRow("two years") << "01/03/2023" << "31/01/2024"
                               << "Attenzione E' necessario che la data di inizio e la data di fine abbiano lo stesso anno..."
                               << "WHERE Data >= #3/1/2023# AND Data <= #1/31/2024 23.59.59#";
    // The 31st of February is not a date. The message repeats both texts as they were typed.
    QTest::newRow("not a date") << "31/02/2024" << "31/12/2024" << "Attenzione data non valida: 31/02/2024 - 31/12/2024" << "";
}

void TestMenuPrincipale::storicoRifiutato()
{
    QFETCH(QString, da);
    QFETCH(QString, a);
    QFETCH(QString, messaggio);
    QFETCH(QString, filtro);
    for (const char *nome : {"btnStoricoFattureClienti", "btnStoricoNoteCreditoClienti", "btnStoricoPreventiviClienti",
                             "btnStoricoArchivio", "BitBtn1"}) {
        // The filter is emptied before each button, so in the "two years" row the range found
        // afterwards must have been written by this press.
        FiltroStorico.clear();
        const QString sql = form_DB->Table3->sql();
        Form1->maskDa->setText(da);
        Form1->maskA->setText(a);
        dialoghi().expectMessage(messaggio);
        int modali = 0;
        // Counts every modal that appears during the click. A refused range must open none.
        QTimer spia;
        QObject::connect(&spia, &QTimer::timeout, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                ++modali;
                w->hide();
            }
        });
        spia.start(10);
        Form1->pgcBarra->widget(TForm1::tabStorico)->findChild<QToolButton *>(nome)->click();
        spia.stop();
        QVERIFY2(dialoghi().clean(), qPrintable(QString(nome) + ": " + dialoghi().report()));
        // The warning box carries this caption for each of the five buttons.
        QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di avviso!!"));
        QCOMPARE(modali, 0);
        QVERIFY(!ModalitaStorico);
        QCOMPARE(FiltroStorico, filtro);
        QCOMPARE(form_DB->Table3->sql(), sql);
    }
}

void TestMenuPrincipale::totaleImponibile()
{
    // The expected totals fit quantity Um times unit value less the discount percent: 2 × 10.005 ×
    // 0.9 = 18.009, replacing the stored 18.01. The estimate rows give 3 × 1.1 + 1 × 5 = 8.3.
    esegui("insert into Fattdett (NumFatt, Um, ValoreUnitario, Sconto, TotaleImponibile) values (1, 2, 10.005, 10, 18.01)");
    esegui("insert into PreventiRighe (Prev_ID, Um, ValoreUnitario, Sconto, TotaleImponibile) values "
           "(1, 3, 1.1, 0, 3.3000000000000003), (1, 1, 5, 0, 5)");
    Form1->show();
    // Button1 stays hidden until F2 is pressed in Memo1. A second F2 hides it again.
    QVERIFY(Form1->Button1->isHidden());
    Form1->Memo1->setFocus();
    QTest::keyClick(Form1->Memo1, Qt::Key_F2);
    QVERIFY(!Form1->Button1->isHidden());
    dialoghi().expectMessage("Aggiornamento Avvenuto con successo!\nRighe aggiornate: 2");
    Form1->Button1->click();
    QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
    QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di avviso"));
    // QCOMPARE on doubles is fuzzy, so 8.3 matches the sum even when the floating-point result
    // differs in the last digit.
    QCOMPARE(valore("select TotaleImponibile from Fattdett").toDouble(), 18.009);
    QCOMPARE(valore("select sum(TotaleImponibile) from PreventiRighe").toDouble(), 8.3);
    QTest::keyClick(Form1->Memo1, Qt::Key_F2);
    QVERIFY(Form1->Button1->isHidden());
}

#include "moc_tst_menuprincipale.cpp"
