/*
 * Tests the print dispatch. A caller sets CodiceStampa, CriteriStampaDigitati and the export
 * globals, then calls form_DB->Button2Click(), which writes one request row for this workstation
 * and starts the report program through the launcher. Each test gets a fresh PrintFixture from
 * init. The fixture's launcher seam records every start and runs a behaviour in place of the
 * program, and its dialog seam records messages. cleanup fails any test that showed a message it
 * did not expect. The checks cover the fields of the request, that its queries open on the
 * fixture's data, how and when the program is started, and what the user is told.
 */
#include "tst_stampa.h"

#include "PrintFixture.h"
#include "data/CatalogoStampe.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"

#include <QFile>
#include <QSet>
#include <QTest>

namespace {

// Opens every query of a request as the report program does; fails the test on an error.
void apriQuery(PrintFixture &f, const QVariantMap &r)
{
    // The main query and the two subreport queries. An empty column means that query is not used
    // and is skipped.
    for (const char *col : {"Query", "QuerySottoreport1", "QuerySottoreport2"}) {
        const QString sql = r.value(col).toString();
        if (sql.isEmpty()) continue;
        try {
            f.righeDi(sql);
        } catch (const db::DbError &e) {
            // QFAIL only returns from this helper, so each caller checks
            // QTest::currentTestFailed() before going on.
            QFAIL(qPrintable(QStringLiteral("%1: %2\n%3").arg(col, e.message(), sql)));
        }
    }
}

void scriviFile(const QString &path, const QByteArray &data)
{
    QFile out(path);
    // A failing QVERIFY here returns from the helper only. The failure is still recorded for the
    // running test.
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(data);
}

QByteArray leggiFile(const QString &path)
{
    QFile in(path);
    // A missing file reads as "<assente>", so a comparison with the expected contents fails
    // instead of matching an empty array.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<assente>");
}

// The program's real launcher, telling when a program it did not wait for has ended (and the
// program heard it).
class AvvioOsservato : public ui::Launcher {
public:
    // The instance is reset before it is read, so m_reale is what instance() yields with nothing
    // installed, not a fixture's seam. Then this object is installed in its place.
    AvvioOsservato()
    {
        ui::Launcher::setInstance(nullptr);
        m_reale = &ui::Launcher::instance();
        ui::Launcher::setInstance(this);
    }
    // The destructor leaves no instance installed; it does not put back the one found on
    // construction.
    ~AvvioOsservato() override { ui::Launcher::setInstance(nullptr); }
    // Set only after the caller's end callback has run, so a test waiting on it sees whatever that
    // callback showed.
    bool finito = false;

    bool start(const QString &program, const QStringList &args, bool wait, int *exitCode) override
    {
        return m_reale->start(program, args, wait, exitCode);
    }
    ui::FineProgramma esegui(const QString &program, const QStringList &args, const QByteArray &ingresso) override
    {
        return m_reale->esegui(program, args, ingresso);
    }
    bool avvia(const QString &program, const QStringList &args, const QByteArray &ingresso,
               std::function<void(const ui::FineProgramma &)> allaFine) override
    {
        // The caller's callback runs first and finito is set after it, so the end is reported
        // before the test is let go.
        return m_reale->avvia(program, args, ingresso, [this, allaFine](const ui::FineProgramma &fine) {
            allaFine(fine);
            finito = true;
        });
    }
    bool open(const QString &pathOrUrl) override { return m_reale->open(pathOrUrl); }

private:
    ui::Launcher *m_reale = nullptr;
};

} // namespace

// init runs before each data row too, so every row starts from a new fixture and database.
void TestStampa::init() { f = std::make_unique<PrintFixture>(); }

void TestStampa::cleanup()
{
    // The report and the verdict are read first because the fixture owns the dialog seam. The
    // fixture is released before the verdict, so a failure does not keep it alive until the next
    // init.
    const QString report = f->seams.dialogs.report();
    const bool clean = f->seams.dialogs.clean();
    f.reset();
    QVERIFY2(clean, qPrintable(report));
}

void TestStampa::everyCode_data()
{
    QTest::addColumn<int>("codice");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("landscape");
    QTest::addColumn<bool>("filtro");
    QTest::addColumn<bool>("testata");
    QTest::addColumn<int>("sottoreport");
    QTest::addColumn<double>("parametro");
    QTest::addColumn<int>("righe"); // rows of the main query in the fixture; -1: not checked

    QSet<int> codici;
    // Only codes with a report are collected, so the final comparison checks the catalogue against
    // exactly those. For example, code 39 gets a row but is left out of codici.
    const auto riga = [&codici](int codice, const QString &report, const QString &landscape, bool filtro,
                                bool testata = true, int sottoreport = 0, double parametro = 0, int righe = -1) {
        if (!report.isEmpty()) codici << codice;
        QTest::addRow("%d", codice) << codice << report << landscape << filtro << testata << sottoreport << parametro << righe;
    };
    const auto elenco = [&riga](int codice, const QString &nome, bool filtro, int sottoreport = 0, double parametro = 0,
                                int righe = -1) {
        // Derives both file names from one name: "Clienti" gives Clienti.rpt and ClientiLan.rpt.
        riga(codice, nome + ".rpt", nome + "Lan.rpt", filtro, true, sottoreport, parametro, righe);
    };
    // The options of a new database: prices on quotes and VAT per row both off.
    elenco(1, "Clienti", true);
    elenco(2, "Tariffe", true);
    elenco(3, "Fornitori", true);
    // Documents use the templates that follow from a new database's options, as set out in the
    // comment above.
    riga(4, "NoteCreditoNoRigaIva.rpt", "NoteCreditoNoRigaIvaLan.rpt", false, true, 1, 0, 1);
    riga(5, "Preventivi2.rpt", "PreventiviLan2.rpt", false, true, 0, 0, 1);
    elenco(6, "Sequestri", true, 0, 0, 1);
    elenco(7, "PrimaNotaSituazioneClienti", false, 1);
    riga(8, "FattureNoRigaIva.rpt", "FattureNoRigaIvaLan.rpt", false, true, 2, 0, 1);
    elenco(9, "PrimaNota", true, 0, 250.5);
    elenco(10, "PrimaNotaClienti", true, 0, 250.5);
    elenco(11, "PrimaNotaFornitori", true, 0, 250.5);
    elenco(12, "SituazioneClienti", true);
    elenco(13, "SituazioneFornitori", true);
    elenco(14, "NotaCreditoFornitoreLista", true);
    elenco(15, "Bilancio", true);
    elenco(16, "ChiusuraIva", true);
    elenco(17, "PrimaNotaSituazioneFornitori", false, 1);
    elenco(18, "PersonaleCosti", false);
    elenco(19, "PersonaleCosti", true);
    elenco(20, "Scadenziario", true);
    elenco(21, "Pagamenti", true);
    elenco(22, "Cisterne", true, 2);
    elenco(23, "Calendario", true);
    elenco(24, "PrimaNotaBanca", false, 0, 1500.5);
    elenco(25, "Personale", true, 0, 0, 1);
    // Labels use the same file for both orientations and have no header.
    riga(26, "Etichette.rpt", "Etichette.rpt", false, false);
    elenco(27, "PrimaNotaMese", false, 0, 1500.5);
    elenco(28, "ContabilitaSituazioneConto", false);
    elenco(29, "SequestriNonDissequestrati", true, 0, 0, 1);
    elenco(30, "FattureLista", true, 0, 0, 2);
    elenco(31, "CaricoLista", true);
    elenco(32, "Avvisi", false, 0, 0, 1);
    elenco(33, "NoteCreditoLista", true, 0, 0, 1);
    elenco(34, "ChiusuraIvaMensile", true);
    elenco(35, "PreventiviLista", true, 0, 0, 1);
    riga(36, "EtichetteClienti.rpt", "EtichetteClienti.rpt", true, true, 0, 0, 2);
    riga(37, "EtichetteClienti.rpt", "EtichetteClienti.rpt", true, true, 0, 0, 2);
    riga(38, "EtichetteClienti.rpt", "EtichetteClienti.rpt", true, false, 0, 0, 2);
    riga(41, "EtichetteAzienda.rpt", "EtichetteAzienda.rpt", false, false, 0, 0, 1);
    elenco(42, "ScadenziarioFornitori", true);
    elenco(43, "PagamentiFornitori", true);
    elenco(44, "VettureCosti", false);
    elenco(45, "VettureCarburante", false);
    elenco(46, "VettureCostiElenco", true);
    elenco(47, "VettureCarburanteElenco", true);
    elenco(48, "VettureGenerale", false, 0, 0, 1);
    elenco(49, "VettureScadenze", false);
    elenco(50, "VettureSchede", false);
    elenco(51, "VettureScadenzeElenco", true);
    elenco(52, "VettureElenco", true, 0, 0, 1);
    elenco(53, "PersonaleScadenze", false);
    elenco(54, "PersonaleScadenze", false);
    elenco(55, "PersonaleScadenze", true);
    elenco(57, "VettureCaricoRighe", true);
    elenco(58, "PrivacyClienti", false, 0, 0, 1);
    elenco(59, "PrivacyFornitori", false, 0, 0, 1);
    elenco(60, "PrivacyPersonale", false, 0, 0, 1);
    elenco(65, "PersonaleStipendi", true);
    elenco(66, "PersonaleStipendiMese", true);
    elenco(67, "PersonaleStipendiDescrizioni", true);
    // Codes without a report still post a request and start the report program.
    for (int codice : {0, 39, 40, 56, 61, 62, 63, 64, -1, 68}) riga(codice, QString(), QString(), false);

    QSet<int> catalogo;
    for (const stampe::Voce &v : stampe::catalogo()) catalogo << v.codice;
    // Every catalogue code has a row here with a report, and every row with a report is in the
    // catalogue.
    QCOMPARE(catalogo, codici);
}

void TestStampa::everyCode()
{
    QFETCH(int, codice);
    QFETCH(QString, report);
    QFETCH(QString, landscape);
    QFETCH(bool, filtro);
    QFETCH(bool, testata);
    QFETCH(int, sottoreport);
    QFETCH(double, parametro);
    QFETCH(int, righe);

    // The other workstation's request, which must come out of the dispatch unchanged.
    const QVariantMap altra = f->richiesta(PrintFixture::altra);
    QVariantMap letta; // what the report program finds when it starts
    // Runs at the moment the program would start and reads the request as stored then, which shows
    // what the program can see. Returning 0 is the program's exit code.
    f->seams.launcher.behaviour = [&](const QString &, const QStringList &) {
        letta = f->richiestaSalvata(PrintFixture::postazione);
        return 0;
    };
    CodiceStampa = codice;
    CriteriStampaDigitati = PrintFixture::criteriValidi();
    QVERIFY(form_DB->Button2Click());

    // Exactly one row for this workstation: the fixture's earlier request has been replaced, not
    // added to.
    QCOMPARE(f->righe(PrintFixture::postazione), 1);
    QCOMPARE(f->richiesta(PrintFixture::altra), altra);
    const QVariantMap r = f->richiesta(PrintFixture::postazione);
    QCOMPARE(r["NomeProgramma"].toString(), QString("Pellavantoria"));
    // f->report turns a template file name into the value the request stores for it.
    QCOMPARE(r["NomeReport"].toString(), report.isEmpty() ? QString() : f->report(report));
    QCOMPARE(r["NomeReportLandscape"].toString(), landscape.isEmpty() ? QString() : f->report(landscape));
    QCOMPARE(r["Filtro"].toBool(), filtro);
    QCOMPARE(r["PresenzaTestata"].toBool(), testata);
    QCOMPARE(r["Setup"].toBool(), true); // the options ask for the printer dialog
    QCOMPARE(r["Parametro"].toDouble(), parametro);
    QCOMPARE(r["Esportazione"].toBool(), false);
    QVERIFY(r["FileEsportazione"].isNull());
    QCOMPARE(r["Query"].toString().isEmpty(), report.isEmpty());
    // Counts the subreport queries that are present; the row gives how many the code uses.
    QCOMPARE(int(!r["QuerySottoreport1"].isNull()) + int(!r["QuerySottoreport2"].isNull()), sottoreport);
    apriQuery(*f, r);
    // Stops here if apriQuery already failed, since its QFAIL did not end this function.
    if (QTest::currentTestFailed()) return;
    if (righe >= 0) QCOMPARE(f->righeDi(r["Query"].toString()), righe);

    QCOMPARE(f->seams.launcher.started.size(), 1);
    QCOMPARE(f->seams.launcher.started[0].program, f->programma());
    // The database it reads, on its standard input.
    QCOMPARE(f->seams.launcher.started[0].args, QStringList({"-"}));
    QCOMPARE(f->seams.launcher.started[0].ingresso, f->db.path().toUtf8() + '\n');
    // Printing and preview are not waited for.
    QCOMPARE(f->seams.launcher.started[0].wait, false);
    QCOMPARE(PercorsoProgrammaStampa, f->programma());
    // What the program found at start equals the final request, so the request was fully committed
    // before the launch and not changed after it.
    QCOMPARE(letta, r);
}

void TestStampa::documentTemplatesFollowOptions_data()
{
    QTest::addColumn<int>("codice");
    QTest::addColumn<bool>("rigaIvato");
    QTest::addColumn<bool>("prezzo");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("landscape");
    QTest::newRow("credit note, VAT per row") << 4 << true << false << "NoteCredito.rpt" << "NoteCreditoLan.rpt";
    QTest::newRow("credit note") << 4 << false << true << "NoteCreditoNoRigaIva.rpt" << "NoteCreditoNoRigaIvaLan.rpt";
    QTest::newRow("invoice, VAT per row") << 8 << true << false << "Fatture.rpt" << "FattureLan.rpt";
    QTest::newRow("invoice") << 8 << false << true << "FattureNoRigaIva.rpt" << "FattureNoRigaIvaLan.rpt";
    QTest::newRow("quote with prices, VAT per row") << 5 << true << true << "Preventivi.rpt" << "PreventiviLan.rpt";
    QTest::newRow("quote with prices") << 5 << false << true << "PreventiviNoRigaIva.rpt" << "PreventiviNoRigaIvaLan.rpt";
    // Without prices, VAT per row does not change the quote template: this row and the next give
    // the same files.
    QTest::newRow("quote without prices, VAT per row") << 5 << true << false << "Preventivi2.rpt" << "PreventiviLan2.rpt";
    QTest::newRow("quote without prices") << 5 << false << false << "Preventivi2.rpt" << "PreventiviLan2.rpt";
}

void TestStampa::documentTemplatesFollowOptions()
{
    QFETCH(int, codice);
    QFETCH(bool, rigaIvato);
    QFETCH(bool, prezzo);
    QFETCH(QString, report);
    QFETCH(QString, landscape);
    f->opzioniDocumenti(rigaIvato, prezzo);
    CodiceStampa = codice;
    QVERIFY(form_DB->Button2Click());
    const QVariantMap r = f->richiesta(PrintFixture::postazione);
    QCOMPARE(r["NomeReport"].toString(), f->report(report));
    QCOMPARE(r["NomeReportLandscape"].toString(), f->report(landscape));
}

void TestStampa::nothingCurrentStopsSilently_data()
{
    QTest::addColumn<int>("codice");
    QTest::addColumn<bool>("daSequestro");
    QTest::addColumn<bool>("stampa");
    QTest::newRow("credit note") << 4 << false << false;
    QTest::newRow("credit note, from a seizure") << 4 << true << false;
    QTest::newRow("invoice") << 8 << false << false;
    QTest::newRow("invoice, from a seizure") << 8 << true << true; // the seizure's invoice
}

void TestStampa::nothingCurrentStopsSilently()
{
    QFETCH(int, codice);
    QFETCH(bool, daSequestro);
    QFETCH(bool, stampa);
    // Both filters match no row, leaving no current credit note and no current invoice.
    form_DB->TableNotaCredito->setFilter("ID = 0");
    form_DB->Table3->setFilter("ID = 0");
    QVERIFY(form_DB->TableNotaCredito->isEmpty() && form_DB->Table3->isEmpty());
    const QVariantMap altra = f->richiesta(PrintFixture::altra);
    DaSequestro = daSequestro;
    CodiceStampa = codice;
    // Only the invoice from a seizure prints, because it takes the seizure's invoice rather than
    // the editor's current one.
    QCOMPARE(form_DB->Button2Click(), stampa);
    // The earlier request is gone either way; no message (cleanup checks it).
    QCOMPARE(f->righe(PrintFixture::postazione), stampa ? 1 : 0);
    QCOMPARE(f->richiesta(PrintFixture::altra), altra);
    QCOMPARE(f->seams.launcher.started.size(), stampa ? 1 : 0);
    // The printed query finds the seizure's single invoice.
    if (stampa) QCOMPARE(f->righeDi(f->richiesta(PrintFixture::postazione)["Query"].toString()), 1);
}

void TestStampa::seizureInvoicePrintsOnlyItsOwnRows()
{
    // The seizure's invoice is 10; invoice 11 has the same plate (with an apostrophe) and is the
    // one open in the invoice editor.
    QVERIFY(form_DB->Table3->locate("ID", 11));
    // Empties Table16 so that nothing in it can stand in for the seizure's documents.
    form_DB->Table16->setFilter("ID = 0");
    DaSequestro = true;

    CodiceStampa = 8;
    QVERIFY(form_DB->Button2Click());
    QVariantMap r = f->richiesta(PrintFixture::postazione);
    // Each of the three queries must find only invoice 10's rows, even though invoice 11 is
    // current and shares the plate, apostrophe included.
    db::Query rate(&form_DB->Connessione);
    rate.setSql(r["QuerySottoreport1"].toString());
    rate.open();
    QCOMPARE(rate.recordCount(), 1);
    QCOMPARE(rate.fieldByName("Fattura_ID").asInteger(), 10);
    db::Query ordini(&form_DB->Connessione);
    ordini.setSql(r["QuerySottoreport2"].toString());
    ordini.open();
    QCOMPARE(ordini.recordCount(), 1);
    QCOMPARE(ordini.fieldByName("Numero").asString(), QString("ORD-10"));
    db::Query righe(&form_DB->Connessione);
    righe.setSql(r["Query"].toString());
    righe.open();
    QCOMPARE(righe.recordCount(), 1);
    QCOMPARE(righe.fieldByName("Descrizione").asString(), QString("Traino"));

    // The quote from the same seizure, with no quote open in the editor.
    CodiceStampa = 5;
    QVERIFY(form_DB->Button2Click());
    r = f->richiesta(PrintFixture::postazione);
    // The quote is found from the seizure alone: one row.
    QCOMPARE(f->righeDi(r["Query"].toString()), 1);
}

void TestStampa::invoiceListJoinsBillingTypeByItsOwnKey()
{
    CodiceStampa = 30;
    QVERIFY(form_DB->Button2Click());
    db::Query q(&form_DB->Connessione);
    q.setSql(f->richiesta(PrintFixture::postazione)["Query"].toString());
    q.open();
    // Two invoices with different billing types each show their own type, and invoice 1 also its
    // tariff.
    QVERIFY(q.locate("Numero", 1));
    QCOMPARE(q.fieldByName("TipoFattura").asString(), QString("Enti"));
    QCOMPARE(q.fieldByName("Tariffa").asString(), QString("Ordinaria"));
    QVERIFY(q.locate("Numero", 2));
    QCOMPARE(q.fieldByName("TipoFattura").asString(), QString("Privati"));
}

void TestStampa::noticesOfThisWorkstationOnly()
{
    CodiceStampa = 32;
    QVERIFY(form_DB->Button2Click());
    db::Query q(&form_DB->Connessione);
    q.setSql(f->richiesta(PrintFixture::postazione)["Query"].toString());
    q.open();
    // Only the notice of this workstation is printed, one row.
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldByName("Cliente").asString(), QString("Rossi Srl"));
    QCOMPARE(q.fieldByName("Testo").asString(), QString("Avviso nostro"));
}

void TestStampa::personAndDateCriteria_data()
{
    QTest::addColumn<int>("codice");
    QTest::addColumn<QString>("soggetto");
    QTest::addColumn<QString>("daData");
    QTest::addColumn<QString>("aData");
    QTest::addColumn<QString>("fineQuery");
    QTest::addColumn<QString>("fineSottoreport");
    QTest::addColumn<int>("righe");
    // The empty date mask, which counts as no date typed.
    const QString vuota = "  /  /    ";
    // Typed dates dd/mm/yyyy become #m/d/yyyy# in the SQL, and an upper bound covers the whole
    // day: 31/03/2026 becomes #3/31/2026 23.59.59#. A subject of "1" filters both the main query
    // and the subreport.
    QTest::newRow("customer and both dates")
        << 7 << "1" << "01/03/2026" << "31/03/2026"
        << "= Clienti.Id  where Clienti.ID=1 and  fattura.Data>=#3/1/2026# and \tfattura.Data <=#3/31/2026 23.59.59# "
           "ORDER BY Clienti.NominativoDocumenti, Clienti.Id, fattura.Data, fattura.ID"
        << "ModPagamento.id where Finanzia.Cliente_id=1 and  finanzia.Data>=#3/1/2026# and \tfinanzia.Data "
           "<=#3/31/2026 23.59.59# order by finanzia.Data, finanzia.ID"
        << 2;
    QTest::newRow("customers from a date")
        << 7 << "" << "01/03/2026" << vuota
        << "= Clienti.Id  where  fattura.Data>=#3/1/2026# ORDER BY Clienti.NominativoDocumenti, Clienti.Id, fattura.Data, fattura.ID"
        << "ModPagamento.id where  finanzia.Data>=#3/1/2026# order by finanzia.Data, finanzia.ID" << 3;
    // With nothing typed there is no where clause at all, only the ordering.
    QTest::newRow("suppliers, nothing typed")
        << 17 << "" << vuota << vuota << "= Fornitor.Id  ORDER BY Fornitor.Fornitore, Fornitor.Id, fattura.DataRegistrazione, fattura.ID"
        << "ModPagamento.id order by finanzia.Data, finanzia.ID" << 1;
    // Suppliers filter on fattura.DataRegistrazione rather than fattura.Data.
    QTest::newRow("supplier up to a date")
        << 17 << "1" << vuota << "31/03/2026"
        << "= Fornitor.Id  where Fornitor.ID=1 and  fattura.DataRegistrazione <=#3/31/2026 23.59.59# "
           "ORDER BY Fornitor.Fornitore, Fornitor.Id, fattura.DataRegistrazione, fattura.ID"
        << "ModPagamento.id where finanzia.Fornitore_id=1 and  finanzia.Data <=#3/31/2026 23.59.59# order by "
           "finanzia.Data, finanzia.ID"
        << 0;
}

void TestStampa::personAndDateCriteria()
{
    QFETCH(int, codice);
    QFETCH(QString, soggetto);
    QFETCH(QString, daData);
    QFETCH(QString, aData);
    QFETCH(QString, fineQuery);
    QFETCH(QString, fineSottoreport);
    QFETCH(int, righe);
    CriteriStampaDigitati.soggetto = soggetto;
    CriteriStampaDigitati.daData = daData;
    CriteriStampaDigitati.aData = aData;
    CodiceStampa = codice;
    QVERIFY(form_DB->Button2Click());
    const QVariantMap r = f->richiesta(PrintFixture::postazione);
    // Only the end of each query is compared; a failure prints the whole query.
    QVERIFY2(r["Query"].toString().endsWith(fineQuery), qPrintable(r["Query"].toString()));
    QVERIFY2(r["QuerySottoreport1"].toString().endsWith(fineSottoreport), qPrintable(r["QuerySottoreport1"].toString()));
    apriQuery(*f, r);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(f->righeDi(r["Query"].toString()), righe);
}

void TestStampa::typedCriteriaAreCheckedFirst_data()
{
    QTest::addColumn<int>("codice");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valore");
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("blank year") << 24 << "anno" << "" << "anno";
    QTest::newRow("year with SQL") << 27 << "anno" << "2026 or 1=1" << "anno";
    QTest::newRow("two-digit year") << 24 << "anno" << "26" << "anno";
    QTest::newRow("no month") << 27 << "mese" << "" << "mese";
    QTest::newRow("month 13") << 24 << "mese" << "13" << "mese";
    QTest::newRow("no bank") << 24 << "banca" << "" << "banca";
    QTest::newRow("bank with SQL") << 24 << "banca" << "1 or 1=1" << "banca";
    QTest::newRow("balance not a number") << 27 << "saldoIniziale" << "mille" << "saldo iniziale";
    QTest::newRow("impossible date") << 7 << "daData" << "31/02/2026" << "data non valida";
    QTest::newRow("supplier key with SQL") << 17 << "soggetto" << "1; delete * from fattura" << "non è valido";
}

void TestStampa::typedCriteriaAreCheckedFirst()
{
    QFETCH(int, codice);
    QFETCH(QString, campo);
    QFETCH(QString, valore);
    QFETCH(QString, messaggio);
    // Pointers to members let each row name the one field it spoils.
    const QHash<QString, QString CriteriStampa::*> campi = {
        {"soggetto", &CriteriStampa::soggetto}, {"daData", &CriteriStampa::daData}, {"mese", &CriteriStampa::mese},
        {"anno", &CriteriStampa::anno},         {"banca", &CriteriStampa::banca},   {"saldoIniziale", &CriteriStampa::saldoIniziale}};
    CriteriStampaDigitati = PrintFixture::criteriValidi();
    // Only the named field is set to a bad value on otherwise valid criteria, so the refusal must
    // come from that field.
    CriteriStampaDigitati.*campi.value(campo) = valore;
    const QVariantMap prima = f->richiesta(PrintFixture::postazione);
    f->seams.dialogs.expectMessage(messaggio);
    CodiceStampa = codice;
    // The dispatch refuses the request.
    QVERIFY(!form_DB->Button2Click());
    // The message is the error message: its text starts with "Attenzione" and it has the error
    // caption.
    QVERIFY(f->seams.dialogs.messages().value(0).text.startsWith("Attenzione"));
    QCOMPARE(f->seams.dialogs.messages().value(0).caption, QString("Messaggio di errore"));
    // The check comes before anything is written: the earlier request is still the only one and
    // unchanged, and nothing is launched.
    QCOMPARE(f->righe(PrintFixture::postazione), 1);
    QCOMPARE(f->richiesta(PrintFixture::postazione), prima);
    QVERIFY(f->seams.launcher.started.isEmpty());
    // fattura still holds its three rows, so the typed "delete" never reached the database.
    QCOMPARE(f->scalar("select count(*) from fattura").toInt(), 3);
}

void TestStampa::setupFollowsDefaultPrinterOption_data()
{
    QTest::addColumn<bool>("stampanteDefault");
    QTest::addColumn<bool>("esporta");
    QTest::addColumn<bool>("setup");
    QTest::newRow("printer dialog") << false << false << true;
    QTest::newRow("default printer") << true << false << false;
    QTest::newRow("export, printer dialog option") << false << true << false;
    QTest::newRow("export, default printer") << true << true << false;
}

void TestStampa::setupFollowsDefaultPrinterOption()
{
    QFETCH(bool, stampanteDefault);
    QFETCH(bool, esporta);
    QFETCH(bool, setup);
    f->exec(QStringLiteral("update opzioni set StampanteDefault = %1").arg(stampanteDefault ? "true" : "false"));
    // The form reads options through TableOpzioni, so it is requeried to see the update.
    form_DB->TableOpzioni->requery();
    const QString file = f->cartella() + "/Clienti.pdf";
    // Writes a file so that the export rows succeed.
    f->seams.launcher.behaviour = [file](const QString &, const QStringList &) {
        scriviFile(file, "%PDF-1.4");
        return 0;
    };
    EsportaStampa = esporta;
    FileEsportazioneStampa = file;
    CodiceStampa = 1;
    QVERIFY(form_DB->Button2Click());
    // The printer dialog is asked for only when printing without the default-printer option. An
    // export never asks for it.
    QCOMPARE(f->richiesta(PrintFixture::postazione)["Setup"].toBool(), setup);
}

void TestStampa::exportWaitsAndChecksTheFile_data()
{
    QTest::addColumn<QByteArray>("scritto"); // what the report program writes; empty: nothing
    QTest::addColumn<int>("uscita");
    QTest::addColumn<bool>("avviabile");
    QTest::addColumn<bool>("precedente"); // a file of an earlier export is there
    QTest::addColumn<bool>("riuscita");
    QTest::addColumn<QString>("messaggio");
    const QByteArray pdf = "%PDF-1.4 nuovo";
    QTest::newRow("written") << pdf << 0 << true << false << true << "";
    QTest::newRow("written over an earlier export") << pdf << 0 << true << true << true << "";
    QTest::newRow("program fails") << QByteArray() << 4 << true << false << false << "errore";
    QTest::newRow("program fails after writing") << pdf << 1 << true << false << false << "errore";
    // "Annulla" on the report program's window: the user knows, nothing to tell, nothing to send.
    QTest::newRow("stopped by the user") << QByteArray() << 2 << true << false << false << "";
    QTest::newRow("stopped by the user, earlier file there") << QByteArray() << 2 << true << true << false << "";
    QTest::newRow("program missing") << QByteArray() << 0 << false << true << false << "non si è avviato";
    QTest::newRow("nothing written, earlier file there") << QByteArray() << 0 << true << true << false << "non ha creato";
}

void TestStampa::exportWaitsAndChecksTheFile()
{
    QFETCH(QByteArray, scritto);
    QFETCH(int, uscita);
    QFETCH(bool, avviabile);
    QFETCH(bool, precedente);
    QFETCH(bool, riuscita);
    QFETCH(QString, messaggio);
    const QString file = f->cartella() + "/Fattura_1_2026.pdf";
    // A file from an earlier export with known contents, "vecchio", so the test can tell whether
    // this export replaced it.
    if (precedente) scriviFile(file, "vecchio");
    bool richiestaPronta = false;
    f->seams.launcher.startable = avviabile;
    f->seams.launcher.behaviour = [&](const QString &, const QStringList &) {
        // The request is committed before the report program reads it.
        richiestaPronta = f->richiestaSalvata(PrintFixture::postazione)["Esportazione"].toBool();
        if (!scritto.isEmpty()) scriviFile(file, scritto);
        return uscita;
    };
    // Each row that expects a message names part of its text. cleanup fails a row that shows an
    // unexpected message.
    if (!messaggio.isEmpty()) f->seams.dialogs.expectMessage(messaggio);
    EsportaStampa = true;
    FileEsportazioneStampa = file;
    CodiceStampa = 8;
    QCOMPARE(form_DB->Button2Click(), riuscita);

    QCOMPARE(f->seams.launcher.started.size(), 1);
    QCOMPARE(f->seams.launcher.started[0].program, f->programma());
    // An export is waited for so that its file can be checked, unlike printing and preview.
    QCOMPARE(f->seams.launcher.started[0].wait, true);
    // When the program cannot start, the behaviour never runs, so richiestaPronta stays false.
    QCOMPARE(richiestaPronta, avviabile);
    const QVariantMap r = f->richiesta(PrintFixture::postazione);
    QCOMPARE(r["Esportazione"].toBool(), true);
    QCOMPARE(r["FileEsportazione"].toString(), file);
    // 1 is the only export type a new database has, the PDF one (see newDatabaseExportsOnlyPdf).
    QCOMPARE(r["TipoEsportazione"].toInt(), 1);
    QCOMPARE(r["Setup"].toBool(), false);
    QVERIFY(EsportaStampa); // left to the caller
    if (riuscita) QCOMPARE(leggiFile(file), scritto);
    // Holds in every row, failures included. In "program missing" the program never ran, so the
    // old file was taken away before the launch.
    QVERIFY(leggiFile(file) != "vecchio"); // an earlier export never passes for this one
}

void TestStampa::endOfTheReportProgramIsTold_data()
{
    QTest::addColumn<bool>("esporta");
    QTest::addColumn<QString>("programma"); // what the report program does, as a shell script
    QTest::addColumn<QString>("messaggio"); // part of what the user is told; empty: nothing
    // Killed mid-way, as the system kills a program that filled the memory.
    const QString uccisa = QStringLiteral("echo 'stampa: Lettura dei dati' >&2; kill -KILL $$");
    QTest::newRow("export, killed") << true << uccisa << "chiuso dal sistema, di solito per mancanza di memoria";
    QTest::newRow("preview, killed") << false << uccisa << "chiuso dal sistema, di solito per mancanza di memoria";
    QTest::newRow("export, ended by another program") << true << "kill -TERM $$" << "chiuso da un altro programma";
    QTest::newRow("preview, crashed") << false << "kill -SEGV $$" << "errore interno (segnale 11)";
    QTest::newRow("export, out of memory") << true << "exit 3" << "esaurito la memoria";
    QTest::newRow("preview, out of memory") << false << "exit 3" << "esaurito la memoria";
    // Its own message is shown, not what else it wrote (the log's, the toolkit's).
    const QString proprio = QStringLiteral("echo 'pella.db: no such column: fattura.NonEsiste' >&2; "
                                           "echo 'stampa: Modello di report non trovato: Fatture.rpt' >&2; "
                                           "echo 'stampa: (cercato in reports)' >&2; exit 1");
    QTest::newRow("export, its own message") << true << proprio << "Modello di report non trovato: Fatture.rpt\n(cercato in reports)";
    // In the preview it shows its own message itself.
    QTest::newRow("preview, its own message") << false << proprio << "";
    QTest::newRow("export, stopped by the user") << true << "exit 2" << "";
    QTest::newRow("preview, stopped by the user") << false << "exit 2" << "";
    QTest::newRow("preview, done") << false << "exit 0" << "";
}

// However the report program ends, the user learns it in Italian, in the preview too, which the
// program does not wait for: never a window that just vanishes. The real program's launcher.
void TestStampa::endOfTheReportProgramIsTold()
{
    QFETCH(bool, esporta);
    QFETCH(QString, programma);
    QFETCH(QString, messaggio);
    // A real shell script replaces the report program, so the real launcher starts and ends an
    // actual process.
    scriviFile(f->programma(), "#!/bin/sh\n" + programma.toUtf8() + "\n");
    // Makes the script executable.
    QVERIFY(QFile::setPermissions(f->programma(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    AvvioOsservato avvio;
    const QString file = f->cartella() + "/Fattura_1_2026.pdf";
    if (!messaggio.isEmpty()) f->seams.dialogs.expectMessage(messaggio);
    EsportaStampa = esporta;
    FileEsportazioneStampa = file;
    // An export prints an invoice (code 8), a preview the customer list (code 1).
    CodiceStampa = esporta ? 8 : 1;
    // No script writes the export file, so every export fails. A preview is not waited for and
    // returns true at once.
    QCOMPARE(form_DB->Button2Click(), !esporta);
    // Resets the global so later tests start with printing, not export.
    EsportaStampa = false;
    // The preview is told when it ends; the window is never held meanwhile. Waited for as long as
    // the test's own limit (an hour): a busy machine never fails it, a hang still does.
    if (!esporta) QTRY_VERIFY_WITH_TIMEOUT(avvio.finito, 3600 * 1000);
    // Lines the program writes to standard error without its own "stampa:" prefix never reach the
    // user, and neither do its progress lines.
    for (const QString &t : f->seams.dialogs.messageTexts()) {
        QVERIFY2(!t.contains(QStringLiteral("no such column")), qPrintable(t));
        QVERIFY2(!t.contains(QStringLiteral("Lettura dei dati")), qPrintable(t));
    }
    // No export file is left behind, even by an export that failed.
    QVERIFY(!QFile::exists(file));
}

void TestStampa::missingReportProgramIsReported()
{
    f->seams.launcher.startable = false;
    f->seams.dialogs.expectMessage("impossibile avviare il programma di stampa");
    CodiceStampa = 1;
    QVERIFY(!form_DB->Button2Click());
    // One start was attempted, as a preview that is not waited for.
    QCOMPARE(f->seams.launcher.started.size(), 1);
    QCOMPARE(f->seams.launcher.started[0].wait, false);
    // The request written before the failed launch stays in place.
    QCOMPARE(f->richiesta(PrintFixture::postazione)["NomeReport"].toString(), f->report("Clienti.rpt"));
}

void TestStampa::twoDispatchesLeaveOneRequest()
{
    CodiceStampa = 1;
    QVERIFY(form_DB->Button2Click());
    CodiceStampa = 3;
    QVERIFY(form_DB->Button2Click());
    // The second dispatch replaces the first request instead of adding to it; each dispatch still
    // launches once.
    QCOMPARE(f->righe(PrintFixture::postazione), 1);
    QCOMPARE(f->richiesta(PrintFixture::postazione)["NomeReport"].toString(), f->report("Fornitori.rpt"));
    QCOMPARE(f->seams.launcher.started.size(), 2);
    // The dispatch leaves CodiceStampa as it was set.
    QCOMPARE(CodiceStampa, 3);
}

void TestStampa::workstationNameWithApostrophe()
{
    // A workstation name containing an apostrophe, which has to be quoted wherever it goes into
    // SQL.
    NomeComputerLocale = "PC dell'ufficio";
    // Inside an SQL literal the apostrophe is doubled.
    f->exec("insert into TempAvvisi (NomeComputer, Testo) values ('PC dell''ufficio', 'Avviso')");
    f->exec("insert into TempAvvisiClienti (NomeComputer, Cliente_ID) values ('PC dell''ufficio', 2)");
    const QVariantMap postazione1 = f->richiesta(PrintFixture::postazione);
    // Codes 15, 26, 28 and 32 each dispatch under this name.
    for (int codice : {15, 26, 28, 32}) {
        CodiceStampa = codice;
        QVERIFY(form_DB->Button2Click());
        // The fixture's lookups take the name already doubled, in the form it has inside an SQL
        // literal.
        QCOMPARE(f->righe("PC dell''ufficio"), 1);
        const QVariantMap r = f->richiesta("PC dell''ufficio");
        // The stored name is the name as typed, with a single apostrophe.
        QCOMPARE(r["NomeComputer"].toString(), NomeComputerLocale);
        apriQuery(*f, r);
        if (QTest::currentTestFailed()) return;
    }
    QCOMPARE(f->righeDi(f->richiesta("PC dell''ufficio")["Query"].toString()), 1); // code 32: its own notice
    // The fixture's own workstation request is untouched by every dispatch under the other name.
    QCOMPARE(f->richiesta(PrintFixture::postazione), postazione1);
}

void TestStampa::newDatabaseExportsOnlyPdf()
{
    // A new database lists exactly one export type: number 1, with the extension pdf.
    QCOMPARE(f->scalar("select count(*) from TipoEsportazioniCrystalReport").toInt(), 1);
    QCOMPARE(f->scalar("select Numero from TipoEsportazioniCrystalReport").toInt(), 1);
    QCOMPARE(f->scalar("select Estensione from TipoEsportazioniCrystalReport").toString(), QString("pdf"));
}

#include "moc_tst_stampa.cpp"
