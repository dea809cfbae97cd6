#include "tst_wrongwidths.h"

#include "ArchivioStampa.h"
#include "Flusso.h"
#include "Layout.h"
#include "PageView.h"
#include "PreviewWindow.h"
#include "Request.h"
#include "StampeDiProva.h"
#include "Template.h"
#include "support/TestSupport.h"

#include <QPrinter>
#include <QTest>
#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<ArchivioStampa> a;

// The rows of the kinds of table the situations and the tanks leave out: a price list grouped by
// customer (the first 40 prices of nobody: a group without its heading), each fourth with a note
// on a second line and one price of millions; 300 instalments of the customers' documents, their
// amount a calculation, one of millions; 30 employees with eight deadlines each, half done, long
// types and notes; 150 refuellings of a vehicle of its own (6), its kilometres of millions once.
// Dates and names all different, so that each query has one order.
void altreStampe(ArchivioStampa &archivio)
{
    const QString n = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    archivio.database.exec(n.arg(200) + QStringLiteral(
        "INSERT INTO prezziar (Codice, Descrizione, Note, Prezzo, PrezzoCompleto, Sconto, AliquotaIva, Cliente) SELECT "
        "'T' || CAST(i * i * 13 AS TEXT), 'Traino con carro attrezzi ' || CAST(1000 + i AS TEXT), CASE WHEN i % 4 = 0 THEN "
        "'Dalle 22 alle 6 e nei giorni festivi, entro 30 km dalla sede' END, CASE WHEN i = 77 THEN 8765432.1 ELSE i * 3.5 END, "
        "i * 4.27, (i % 4) * 5, 22, CASE WHEN i > 40 THEN 'Cliente ' || CAST(100 + i / 20 AS TEXT) END FROM n"));
    archivio.database.exec(QStringLiteral("UPDATE Clienti SET Telefono = '0577 ' || CAST(Id * 1013 AS TEXT) WHERE Id % 3 = 0"));
    archivio.database.exec(n.arg(300) + QStringLiteral(
        "INSERT INTO FatturaScadenze (Fattura_ID, Cliente_id, DataScadenza, Importo, Tipo, Operazione) SELECT 1 + (i - 1) % 240, "
        "1 + ((i - 1) % 240) / 2, '2026-04-' || CAST(10 + i % 18 AS TEXT) || ' 00:00:00', CASE WHEN i = 123 THEN 5432109.87 "
        "ELSE i * 12.5 END, 'R', 'Rata' FROM n"));
    archivio.database.exec(n.arg(30) + QStringLiteral("INSERT INTO Personale (Id, Personale) SELECT 100 + i, 'Dipendente ' || "
                                                      "CAST(100 + i AS TEXT) FROM n"));
    archivio.database.exec(n.arg(240) + QStringLiteral(
        "INSERT INTO PersonaleScadenze (Personale_ID, Descrizione, Tipologia, DataScadenza, DataAvviso, Validato, Note) SELECT "
        "101 + (i - 1) / 8, 'Visita medica ' || CAST(i AS TEXT), CASE WHEN i % 2 = 0 THEN 'Patente' ELSE "
        "'Formazione obbligatoria sulla sicurezza' END, '2026-06-' || CAST(10 + i % 8 AS TEXT) || ' 00:00:00', "
        "'2026-05-' || CAST(10 + i % 8 AS TEXT) || ' 00:00:00', i % 2, CASE WHEN i % 4 = 0 THEN "
        "'Prenotare presso il centro convenzionato' END FROM n"));
    archivio.database.exec(QStringLiteral("INSERT INTO Vetture (ID, Targa, Modello, NumTelaio) VALUES (6, 'ZZ999ZZ', 'Iveco Daily', "
                                          "'ZCFC35A0005123456')"));
    archivio.database.exec(n.arg(150) + QStringLiteral(
        "INSERT INTO VettureCarburante (Data, Vettura_ID, KmPartenza, KmArrivo, KmDifferenza, Litri, Importo, Note) SELECT "
        "'2026-05-' || CAST(10 + (i - 1) / 10 AS TEXT) || ' ' || CAST(10 + (i - 1) % 10 AS TEXT) || ':00:00', 6, 1000 * i, "
        "CASE WHEN i = 99 THEN 98765432 ELSE 1000 * i + 250 END, CASE WHEN i = 99 THEN 98666432 ELSE 250 END, i * 1.5, "
        "i * 2.75, 'Viaggio ' || CAST(i AS TEXT) FROM n"));
}

// Thrown by a page's sink: the layout given up there, as "Annulla" does on the preview.
struct Basta {};

} // namespace

void TestWrongWidths::init() { a = std::make_unique<ArchivioStampa>(); }

void TestWrongWidths::cleanup()
{
    QVERIFY2(a->seams.dialogs.clean(), qPrintable(a->seams.dialogs.report()));
    a.reset();
}

// Every kind of main table the templates lay out from their rows as they come, and the details
// under it; the kinds a layout sized wrong goes through differently.
void TestWrongWidths::layoutStartedAgainAfterWrongWidths_data()
{
    QTest::addColumn<int>("codice");
    QTest::addColumn<qint64>("vettura"); // the current vehicle, 0: none
    QTest::newRow("customers: a plain list, codes and e-mail addresses without spaces") << 1 << qint64(0);
    QTest::newRow("cash book: groups and calculations, a box after") << 9 << qint64(0);
    QTest::newRow("customers' cash book: rows left out") << 10 << qint64(0);
    QTest::newRow("customers' situation: a detail under each group") << 7 << qint64(0);
    QTest::newRow("fuel tanks: two details under each row") << 22 << qint64(0);
    QTest::newRow("price list: groups without totals, a heading that vanishes, wrapped text") << 2 << qint64(0);
    QTest::newRow("instalments: a calculated column printed and totalled") << 20 << qint64(0);
    QTest::newRow("staff deadlines: groups by their value, yes and no") << 55 << qint64(0);
    QTest::newRow("a vehicle's refuellings: a box before the table, totals") << 45 << qint64(6);
}

// A layout from the rows as they come, sized by widths that are not the rows' (too narrow: given
// up at the first wider value; too wide: laid out to its end), started again and again: each time
// it finds the rows' own widths and says its pages are not the report's, and sized by those its
// pages are item by item a whole read's. Between them, layouts left by a throw from the middle of
// a page (the first page shown before the figures, "Annulla" on a later page). Under the
// sanitizers none of them reaches memory it no longer owns.
void TestWrongWidths::layoutStartedAgainAfterWrongWidths()
{
    QFETCH(int, codice);
    QFETCH(qint64, vettura);
    situazioniConPrimaNota(*a);
    cisterne(*a);
    altreStampe(*a);
    stampe::Chiavi chiavi;
    if (vettura > 0) chiavi.vettura = vettura;
    const stampa::Request request = richiestaCon(*a, codice, {}, chiavi);
    QVERIFY(!request.query.isEmpty());
    db::Connection &conn = a->database.conn();
    const stampa::Template t = stampa::loadTemplate(request.report);
    QVERIFY(stampa::aFlusso(t));
    QPrinter printer(QPrinter::HighResolution);
    stampa::setupDevice(&printer, t);
    std::vector<QByteArray> intere;
    {
        const stampa::ReportData data = stampa::fetchData(conn, request);
        stampa::layoutPages(t, data, &printer, [&](const stampa::Page &p, int, int) { intere.push_back(impronta(p)); });
    }
    QVERIFY(intere.size() > 1);
    const stampa::ReportData resto = stampa::datiAccanto(conn, request, t);
    // One layout sized by `note` (by nothing the archive said when null): its pages, whether it
    // took them for the report's, the widths the rows gave. `rows` given: laid out from them, as
    // the preview does after the first page.
    const auto impagina = [&](const stampa::Larghezze *note, std::vector<QByteArray> &pagine, stampa::Larghezze &trovate,
                              stampa::RigheInArrivo *rows = nullptr) {
        std::unique_ptr<stampa::RigheInArrivo> proprie;
        if (!rows) {
            proprie = stampa::righeInArrivo(conn, request, t);
            rows = proprie.get();
        }
        stampa::Anticipo nulla;
        bool giuste = false;
        stampa::layoutStream(t, resto, *rows, note ? nullptr : &nulla, note, &printer,
                             [&](const stampa::Page &p, int, int) { pagine.push_back(impronta(p)); }, &trovate, &giuste);
        return giuste;
    };
    stampa::Larghezze proprie;
    {
        std::vector<QByteArray> pagine;
        impagina(nullptr, pagine, proprie);
    }
    const auto larghe = [](const std::vector<double> &w) { return std::any_of(w.begin(), w.end(), [](double x) { return x > 0; }); };
    QVERIFY(larghe(proprie.valori) || larghe(proprie.totali));
    // Wrong guesses, one after the other: nothing, half, one point short on the widest column, twice.
    std::vector<stampa::Larghezze> sbagliate;
    const auto scala = [&proprie](double f) {
        stampa::Larghezze l = proprie;
        for (double &w : l.valori) w *= f;
        for (double &w : l.totali) w *= f;
        return l;
    };
    sbagliate.push_back(scala(0));
    sbagliate.push_back(scala(0.5));
    {
        stampa::Larghezze l = proprie;
        std::vector<double> &w = larghe(l.valori) ? l.valori : l.totali;
        *std::max_element(w.begin(), w.end()) -= 1;
        sbagliate.push_back(l);
    }
    sbagliate.push_back(scala(2));
    for (size_t i = 0; i < sbagliate.size(); ++i) {
        std::vector<QByteArray> pagine;
        stampa::Larghezze trovate;
        QVERIFY2(!impagina(&sbagliate[i], pagine, trovate), qPrintable(QStringLiteral("guess %1").arg(i)));
        QVERIFY2(trovate == proprie, qPrintable(QStringLiteral("guess %1").arg(i)));
    }
    // Given up on the middle page, sized by the rows' widths: that far, the whole read's pages.
    {
        const size_t mezzo = intere.size() / 2;
        const auto righe = stampa::righeInArrivo(conn, request, t);
        std::vector<QByteArray> pagine;
        bool giuste = false;
        try {
            stampa::layoutStream(t, resto, *righe, nullptr, &proprie, &printer,
                                 [&](const stampa::Page &p, int, int) {
                                     pagine.push_back(impronta(p));
                                     if (pagine.size() > mezzo) throw Basta{};
                                 },
                                 nullptr, &giuste);
            QFAIL("the layout went on past the page that stopped it");
        } catch (const Basta &) {
        }
        QCOMPARE(pagine.size(), mezzo + 1);
        for (size_t i = 0; i < pagine.size(); ++i) QVERIFY2(intere[i] == pagine[i], qPrintable(QStringLiteral("pagina %1").arg(i + 1)));
    }
    // The first page laid out from the first rows before the figures, then the report from the
    // same rows sized by their own widths: item by item the whole read's.
    const auto righe = stampa::righeInArrivo(conn, request, t);
    stampa::primaPagina(t, resto, *righe, &printer, [](const stampa::Page &, int, int) {});
    std::vector<QByteArray> pagine;
    stampa::Larghezze trovate;
    QVERIFY(impagina(&proprie, pagine, trovate, righe.get()));
    QVERIFY(trovate == proprie);
    QCOMPARE(pagine.size(), intere.size());
    for (size_t i = 0; i < intere.size(); ++i) QVERIFY2(intere[i] == pagine[i], qPrintable(QStringLiteral("pagina %1").arg(i + 1)));
}

// The rows keep getting wider under the preview (each read of them gives a customer's code, pages
// after the first, longer than the read before): laid out again and again, each time sized by the rows the last
// layout found, then, the fourth time, read whole. Every page the preview ends with is the whole
// read's of the rows as they ended; the spools and pages dropped on the way are the sanitizers'.
void TestWrongWidths::previewLaidOutAgainWhileTheRowsWiden()
{
    situazioniConPrimaNota(*a);
    cisterne(*a);
    stampa::Request request = richiestaCon(*a, 1, {});
    db::Connection &conn = a->database.conn();
    const stampa::Template t = stampa::loadTemplate(request.report);
    QVERIFY(stampa::aFlusso(t));
    const QString codice = QStringLiteral("Clienti.Codice,");
    QVERIFY(request.query.contains(codice));
    // The main query of read `n`: the code of customer 100, pages after the first, `n` letters longer.
    const auto query = [&](int n) {
        return QString(request.query)
            .replace(codice, QStringLiteral("IIf(Clienti.Id = 100, Clienti.Codice & '%1', Clienti.Codice) AS Codice,").arg(QString(n, u'W')));
    };
    stampa::ReportData resto = stampa::fetchData(conn, request, false);
    int letture = 0;
    stampa::PreviewWindow window(request, t, resto, a->out.path());
    window.setFonte({[&] { return std::make_unique<stampa::RigheInArrivo>(conn, query(++letture)); },
                     // Nothing said of the rows: the first layout guesses them.
                     [&](const std::function<void()> &) { return stampa::Anticipo(); },
                     [&](stampa::ReportData &d) { d.main = stampa::runQuery(conn, query(++letture), QStringLiteral("query")); }},
                    &resto);
    QVERIFY(window.prepare());
    // The first page's rows, three more reads laid out again, the whole read.
    QCOMPARE(letture, 5);
    request.query = query(letture);
    const stampa::ReportData data = stampa::fetchData(conn, request);
    QPrinter printer(QPrinter::HighResolution);
    stampa::setupDevice(&printer, t);
    std::vector<QByteArray> intere;
    stampa::layoutReport(t, data, &printer, [&](const stampa::Page &p, int, int) { intere.push_back(impronta(p)); });
    QVERIFY(intere.size() > 1);
    auto *view = window.findChild<stampa::PageView *>();
    QCOMPARE(size_t(view->pageCount()), intere.size());
    for (size_t i = 0; i < intere.size(); ++i)
        QVERIFY2(impronta(view->page(int(i) + 1)) == intere[i], qPrintable(QStringLiteral("pagina %1").arg(i + 1)));
}

#include "moc_tst_wrongwidths.cpp"
