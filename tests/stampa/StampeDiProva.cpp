/*
 * Fills a print test archive through SQL run on either engine, and gives the tests their requests
 * and page fingerprints. Each seeding statement numbers its rows with a recursive count and maps
 * each number to a party or tank by integer division, so one statement writes all of a table's
 * rows. richiestaCon goes through the dispatcher's steps, preparing, writing and reading back, and
 * impronta reduces a laid-out page to comparable bytes. cisterne rewrites customer rows that must
 * already exist.
 */
#include "StampeDiProva.h"

#include <QDataStream>

void situazioniConPrimaNota(ArchivioStampa &archivio)
{
    db::Connection &conn = archivio.database.conn();
    // Gives day `i` after 1 January 2026 as 'YYYY-MM-DD HH:MM:SS' text in each engine's own SQL;
    // for example, i = 1 gives 2026-01-02 00:00:00.
    const auto giorno = [&conn](const QString &i) {
        return conn.onServer() ? QStringLiteral("to_char(TIMESTAMP '2026-01-01 00:00:00' + (%1) * INTERVAL '1 day', 'YYYY-MM-DD HH24:MI:SS')").arg(i)
                               : QStringLiteral("datetime('2026-01-01', '+' || (%1) || ' days')").arg(i);
    };
    // Yields i = 1 up to the count passed to arg.
    const QString n = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    archivio.database.exec(n.arg(120) + QStringLiteral("INSERT INTO Clienti (Id, NominativoDocumenti) SELECT i, CASE WHEN i IN (7, 8) THEN "
                                                       "'Rossi Mario' ELSE 'Cliente ' || CAST(100 + i AS TEXT) END FROM n"));
    archivio.database.exec(n.arg(120) + QStringLiteral("INSERT INTO Fornitor (Id, Fornitore) SELECT i, CASE WHEN i IN (7, 8) THEN "
                                                       "'Bianchi Srl' ELSE 'Fornitore ' || CAST(100 + i AS TEXT) END FROM n"));
    // With integer division, i = 1 and 2 go to party 1, 3 and 4 to party 2, and so on up to 239
    // and 240 to party 120; the filter then drops parties 5, 10, and so on.
    const QString parte = QStringLiteral("(1 + (i - 1) / 2)");
    archivio.database.exec(n.arg(240) + QStringLiteral("INSERT INTO fattura (ID, Num, Data, Cliente_ID, FattNota, Carico, TotImponibile, "
                                                       "TotImposta, TotFattura) SELECT i, i, %1, %2, 0, 0, i * 10, i * 2.2, "
                                                       "CASE WHEN %2 = 61 THEN 9876543.21 ELSE i * 12.2 END FROM n WHERE %2 % 5 <> 0")
                                          .arg(giorno(QStringLiteral("i")), parte));
    // Supplier documents take IDs from 1001, clear of the customer invoices' 1 to 240.
    archivio.database.exec(n.arg(240) + QStringLiteral("INSERT INTO fattura (ID, NumeroCarico, Data, DataRegistrazione, Fornitore_ID, FattNota, "
                                                       "Carico, TotImponibile, TotImposta, TotFattura) SELECT 1000 + i, i, %1, %1, %2, 0, 1, "
                                                       "i * 10, i * 2.2, CASE WHEN %2 = 61 THEN 9876543.21 ELSE i * 12.2 END FROM n "
                                                       "WHERE %2 % 5 <> 0")
                                          .arg(giorno(QStringLiteral("i")), parte));
    // Gives three rows a party: i = 181 goes to party 61, and 181 % 3 = 1 makes it the single big
    // receipt.
    const QString terzo = QStringLiteral("(1 + (i - 1) / 3)");
    // The second arg fills %2 and the third fills %3; the loop writes the same rows once for
    // customers and once for suppliers. (i * 7) % 365 scatters their dates over the year.
    for (const QString &campo : {QStringLiteral("Cliente_id"), QStringLiteral("Fornitore_id")})
        archivio.database.exec(n.arg(360) + QStringLiteral("INSERT INTO finanzia (Data, Operazione, Entrata, Uscita, Tipologia_ID, %1) "
                                                           "SELECT %2, 'Movimento ' || CAST(i AS TEXT), CASE WHEN %3 = 61 AND i % 3 = 1 "
                                                           "THEN 12345678.9 ELSE i * 1.5 + 0.25 END, CASE WHEN i % 2 = 0 THEN 3.1 ELSE 0 END, "
                                                           "1, %3 FROM n WHERE %3 % 4 <> 0")
                                              .arg(campo, giorno(QStringLiteral("(i * 7) % 365")), terzo));
    // These rows set neither party column.
    archivio.database.exec(n.arg(10) + QStringLiteral("INSERT INTO finanzia (Data, Operazione, Entrata, Tipologia_ID) "
                                                      "SELECT %1, 'Di nessuno ' || CAST(i AS TEXT), i, 1 FROM n")
                                          .arg(giorno(QStringLiteral("i"))));
    // ANALYZE runs only on the server, so its planner has statistics for the rows just inserted.
    if (conn.onServer()) archivio.database.exec(QStringLiteral("ANALYZE"));
}

stampa::Request richiestaCon(ArchivioStampa &archivio, int codice, const CriteriStampa &criteri, const stampe::Chiavi &chiavi)
{
    const stampe::Esito e = stampe::prepara(codice, chiavi, criteri, {}, archivio.seams.workstation.name, QStringLiteral(REPORTS_DIR));
    // An empty Request, whose report is empty, tells the caller that this code printed nothing.
    if (e.tipo != stampe::Esito::Pronta) return {};
    stampe::Scrittura w;
    w.file = archivio.pdf();
    stampe::scriviRichiesta(archivio.database.conn(), archivio.seams.workstation.name, &e.richiesta, w);
    return stampa::readRequest(archivio.database.conn(), stampa::workstationName());
}

QByteArray impronta(const stampa::Page &page)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    for (const stampa::PageItem &i : page.items)
        out << int(i.kind) << i.rect << i.text << i.font.key() << i.align << i.color << i.fill << i.pen << i.image.size();
    return bytes;
}

void cisterne(ArchivioStampa &archivio)
{
    // Codes grow in width with the Id: 1 gives C37, and 120 gives C532800.
    archivio.database.exec(QStringLiteral("UPDATE Clienti SET Codice = 'C' || CAST(Id * Id * 37 AS TEXT), "
                                          "EMail = 'cliente' || CAST(Id AS TEXT) || '@posta.example.it'"));
    const QString n = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    archivio.database.exec(QStringLiteral("INSERT INTO Carburanti (ID, Descrizione, Prezzo) VALUES (1, 'Gasolio', 1.789), (2, 'Benzina', 1.899);"
                                          "INSERT INTO Vetture (ID, Targa) VALUES (1, 'AB123CD'), (2, 'EF456GH'), (3, 'IL789MN'), "
                                          "(4, 'OP012QR'), (5, 'ST345UV')"));
    // Odd tanks take fuel 2, even tanks fuel 1.
    archivio.database.exec(n.arg(40) + QStringLiteral("INSERT INTO Cisterne (ID, Descrizione, Carburante_ID, Litri) SELECT i, 'Cisterna ' || "
                                                      "CAST(100 + i AS TEXT), 1 + i % 2, CASE WHEN i = 13 THEN 1234567.5 ELSE i * 100 END FROM n"));
    // Three loads a tank; i = 37 falls on tank 13.
    archivio.database.exec(n.arg(120) + QStringLiteral("INSERT INTO CisterneCarico (Data, Cisterna_ID, Litri, Importo) SELECT "
                                                       "'2026-02-' || CAST(10 + i % 18 AS TEXT) || ' 00:00:00', 1 + (i - 1) / 3, i * 10, "
                                                       "CASE WHEN i = 37 THEN 9876543.21 ELSE i * 17.5 END FROM n"));
    // Four refuellings a tank; i = 50 falls on tank 13.
    archivio.database.exec(n.arg(160) + QStringLiteral("INSERT INTO VettureCarburante (Data, Cisterna_ID, Vettura_ID, Litri, Importo, Note) SELECT "
                                                       "'2026-03-' || CAST(10 + i % 18 AS TEXT) || ' 00:00:00', 1 + (i - 1) / 4, 1 + i % 5, "
                                                       "i * 2.5, CASE WHEN i = 50 THEN 7654321.09 ELSE i * 4.25 END, 'Viaggio ' || "
                                                       "CAST(i AS TEXT) FROM n"));
}
