/*
 * Checks the two services that tie a credit note to the invoice it corrects.
 * documenti::scegliRiferimento stores the chosen invoice's id, number and date on the note's
 * header, and documenti::importaRigheRiferimento copies that invoice's rows into the note's rows.
 * Every test builds a fresh database with the schema, seeds it through archivioRiferimento, calls
 * a service, and then reads the returned result and the tables back. Where a callback is passed,
 * it writes 'modificata' into the note's Note, so the tests can see whether the header's post was
 * kept along with the service's own writes. Failures are checked both as results (missing or
 * wrong-kind document) and as thrown db::DbError.
 */
#include "tst_riferimento.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Query.h"
#include "documenti/services/Documenti.h"
#include "documenti/services/Riferimento.h"
#include "support/TestCore.h"

#include <QDateTime>
#include <QTest>

using namespace testing_support;

namespace {

// Sales invoice 10 (number 7, series B) with two rows, purchase invoice 11 (number F-12) with two
// rows, sales credit note 20 and supplier credit note 21 naming no reference yet, each with a
// row typed by hand.
void archivioRiferimento(db::Connection &c)
{
    // Accounts 51 and 71 are the defaults that the copied rows of a sales and a supplier credit
    // note are expected to carry in importa and copiaDiMolteRighe.
    preparaDati(c, "update opzioni set conto_ID_Predefinito_su_NoteCreditoVendita_Generale = 51, "
              "conto_ID_Predefinito_su_NoteCreditoAcquisto_Generale = 71, IncrementaNumeroRigaArticoli = true");
    // Carico marks a purchase and FattNota a credit note. A sales document keeps Num and
    // SerieFatturazione, a purchase keeps NumeroCarico and DataRegistrazione. The date literals
    // read month first: #2/5/2026# is 5 February 2026, which is what scegli expects for invoice
    // 10.
    preparaDati(c, "insert into fattura (ID, Num, NumeroCarico, Data, DataRegistrazione, SerieFatturazione, Carico, FattNota) values "
              "(10, 7, null, #2/5/2026#, null, 'B', false, false), (11, null, 'F-12', #3/1/2026#, #3/2/2026#, null, true, false), "
              "(20, 1, null, #3/10/2026#, null, 'B', false, true), (21, null, 'NC-3', #3/11/2026#, #3/12/2026#, null, true, true)");
    // ValoreTotale 244 + 61 gives the 305 that the sales copies must sum to.
    preparaDati(c, "insert into fattdett (NumFatt, NumeroRiga, TipoRiga, Um, ValoreUnitario, AliquotaIva, TotaleImponibile, ValoreTotale, "
              "Descrizione) values (10, 1, 'N', 2, 100, 22, 200, 244, 'Traino'), (10, 2, 'N', 1, 50, 22, 50, 61, 'Deposito')");
    // PrezzoCompleto 97.6 + 24.4 gives the 122 that the supplier copies must sum to.
    preparaDati(c, "insert into Movimenti (Fattura_ID, NumeroRiga, Um, ValoreUnitario, AliquotaIva, TotaleImponibile, PrezzoCompleto, "
              "Descrizione) values (11, 1, 1, 80, 22, 80, 97.6, 'Olio'), (11, 2, 2, 10, 22, 20, 24.4, 'Filtro')");
    // The hand-typed row takes NumeroRiga 1, so copies are expected from 2 on, and each note
    // starts with exactly one row.
    preparaDati(c, "insert into NotaCreditoRighe (NotaCredito_ID, NumeroRiga, Um, ValoreUnitario, AliquotaIva, Descrizione) "
              "values (20, 1, 1, 5, 22, 'A mano')");
    // The same hand-typed row for note 21, in the table its copies are read from.
    preparaDati(c, "insert into NotaCreditoCaricoRighe (NotaCredito_ID, NumeroRiga, Um, ValoreUnitario, AliquotaIva, Descrizione) "
              "values (21, 1, 1, 5, 22, 'A mano')");
}

// A null result reads as an empty string here and as 0 in contaRiferimento; those are the values
// the checks for an unsaved reference compare against.
QString testoRiferimento(db::Connection &c, const QString &sql) { return c.scalar(sql).toString(); }
int contaRiferimento(db::Connection &c, const QString &sql) { return c.scalar(sql).toInt(); }

// The rows of credit note `nota`, whatever its kind.
int righeRiferimento(db::Connection &c, qint64 nota)
{
    // Only one of the two tables holds rows of a given note, so the other adds 0; for invoice 10
    // both add 0.
    return contaRiferimento(c, QStringLiteral("select count(*) from NotaCreditoRighe where NotaCredito_ID = %1").arg(nota))
           + contaRiferimento(c, QStringLiteral("select count(*) from NotaCreditoCaricoRighe where NotaCredito_ID = %1").arg(nota));
}

// What the user is told and what the database holds after the action.
enum class AttesoRiferimento { Salvato, Mancante, TipoErrato };

} // namespace

// Registers the enum with Qt's meta-type system so QTest::addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(AttesoRiferimento)

void TestServiziRiferimento::scegli_data()
{
    QTest::addColumn<qint64>("nota");
    QTest::addColumn<qint64>("scelto");
    QTest::addColumn<AttesoRiferimento>("atteso");
    QTest::addColumn<QString>("riferimento"); // the note's number and series of the reference
    // The expected text joins NCFattNumRif and NCFatSerieRif with a space, as scegli builds it.
    QTest::newRow("sales note, a sales invoice") << qint64(20) << qint64(10) << AttesoRiferimento::Salvato << "7 B";
    QTest::newRow("sales note, a purchase invoice") << qint64(20) << qint64(11) << AttesoRiferimento::TipoErrato << "";
    QTest::newRow("sales note, a credit note") << qint64(20) << qint64(21) << AttesoRiferimento::TipoErrato << "";
    // ID 99 has no fattura row, so the result flags a missing document rather than a wrong kind.
    QTest::newRow("sales note, an invoice gone") << qint64(20) << qint64(99) << AttesoRiferimento::Mancante << "";
    QTest::newRow("supplier note, a purchase invoice") << qint64(21) << qint64(11) << AttesoRiferimento::Salvato << "F-12";
    QTest::newRow("supplier note, a sales invoice") << qint64(21) << qint64(10) << AttesoRiferimento::TipoErrato << "";
    QTest::newRow("supplier note, an invoice gone") << qint64(21) << qint64(99) << AttesoRiferimento::Mancante << "";
    // Document 10 is itself an invoice, so no choice can be stored on it.
    QTest::newRow("an invoice is no credit note") << qint64(10) << qint64(11) << AttesoRiferimento::TipoErrato << "";
}

void TestServiziRiferimento::scegli()
{
    QFETCH(qint64, nota);
    QFETCH(qint64, scelto);
    QFETCH(AttesoRiferimento, atteso);
    QFETCH(QString, riferimento);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    archivioRiferimento(c);
    // The header the editor shows goes in the same transaction, or not at all.
    const documenti::EsitoRiferimento e = documenti::scegliRiferimento(c, nota, scelto, [&] {
        // The header's post: it succeeds by returning true, and its Note update is the trace
        // checked below.
        preparaDati(c, QStringLiteral("update fattura set Note = 'modificata' where ID = %1").arg(nota));
        return true;
    });
    // Each row expects exactly one of the three signs: saved, missing document, or an error text.
    const bool salvato = atteso == AttesoRiferimento::Salvato;
    QCOMPARE(e.salvato, salvato);
    QCOMPARE(e.documentoMancante, atteso == AttesoRiferimento::Mancante);
    QCOMPARE(!e.errore.isEmpty(), atteso == AttesoRiferimento::TipoErrato);
    // The message names the kinds and says what to do.
    if (atteso == AttesoRiferimento::TipoErrato)
        QVERIFY2(e.errore.contains(QStringLiteral("nota di credito")) && e.errore.contains(QStringLiteral("fattura")), qPrintable(e.errore));
    // Only the sales note's message is held to the instruction naming "Trova Fattura".
    if (nota == 20 && atteso == AttesoRiferimento::TipoErrato) QVERIFY(e.errore.contains(QStringLiteral("\"Trova Fattura\" e scegli una fattura di vendita")));
    const QString da = QStringLiteral(" from fattura where ID = %1").arg(nota);
    // Note reads 'modificata' only after a saved choice: on any failure the header's post leaves
    // no trace, whether it was never run or was undone.
    QCOMPARE(testoRiferimento(c, "select Note" + da), salvato ? QStringLiteral("modificata") : QString());
    // An unset NCFattIDRif reads as 0 through contaRiferimento.
    QCOMPARE(contaRiferimento(c, "select NCFattIDRif" + da), salvato ? int(scelto) : 0);
    // A sales note keeps the reference's number and series apart; a supplier note keeps the
    // supplier's number as one text.
    const QString numero = nota == 20 ? QStringList{testoRiferimento(c, "select NCFattNumRif" + da), testoRiferimento(c, "select NCFatSerieRif" + da)}.join(u' ')
                                      : testoRiferimento(c, "select NCFattNumRifCarico" + da);
    // An untouched sales note's number reads "0" and its series reads empty, so the join gives "0
    // ". A supplier note's number reads empty.
    QCOMPARE(numero, salvato ? riferimento : (nota == 20 ? QStringLiteral("0 ") : QString()));
    // The reference date is the invoice's Data: 5 February for invoice 10, and 1 March for invoice
    // 11 rather than its DataRegistrazione of 2 March.
    if (salvato) QCOMPARE(c.scalar("select NCFattDataRif" + da).toDateTime().date(), nota == 20 ? QDate(2026, 2, 5) : QDate(2026, 3, 1));
}

void TestServiziRiferimento::importa_data()
{
    QTest::addColumn<qint64>("nota");
    QTest::addColumn<qint64>("riferimento"); // as stored in the note, whoever wrote it
    QTest::addColumn<AttesoRiferimento>("atteso");
    QTest::newRow("sales note, its sales invoice") << qint64(20) << qint64(10) << AttesoRiferimento::Salvato;
    QTest::newRow("sales note naming a purchase invoice") << qint64(20) << qint64(11) << AttesoRiferimento::TipoErrato;
    QTest::newRow("sales note, its invoice gone") << qint64(20) << qint64(99) << AttesoRiferimento::Mancante;
    QTest::newRow("supplier note, its purchase invoice") << qint64(21) << qint64(11) << AttesoRiferimento::Salvato;
    QTest::newRow("supplier note naming a sales invoice") << qint64(21) << qint64(10) << AttesoRiferimento::TipoErrato;
    QTest::newRow("supplier note, its invoice gone") << qint64(21) << qint64(99) << AttesoRiferimento::Mancante;
    // As in scegli_data, document 10 is an invoice and cannot take rows from another.
    QTest::newRow("an invoice is no credit note") << qint64(10) << qint64(11) << AttesoRiferimento::TipoErrato;
}

void TestServiziRiferimento::importa()
{
    QFETCH(qint64, nota);
    QFETCH(qint64, riferimento);
    QFETCH(AttesoRiferimento, atteso);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    archivioRiferimento(c);
    // Stores the reference as if chosen earlier. It fills both the sales number and series and the
    // supplier number, so either kind of note finds its text. NCFattIDRif takes the row's id even
    // when it names the wrong kind or nothing.
    preparaDati(c, QStringLiteral("update fattura set NCFattIDRif = %1, NCFattNumRif = 7, NCFatSerieRif = 'B', NCFattNumRifCarico = 'F-12', "
                             "NCFattDataRif = #2/5/2026# where ID = %2")
                  .arg(riferimento)
                  .arg(nota));
    // Counts the note's rows plus invoice 10's own rows, so the comparison after the call shows
    // the copies added and that nothing was taken from the sales source.
    const int prima = righeRiferimento(c, nota) + contaRiferimento(c, "select count(*) from fattdett where NumFatt = 10");
    const documenti::EsitoImportazione e = documenti::importaRigheRiferimento(c, nota, [&] {
        preparaDati(c, QStringLiteral("update fattura set Note = 'modificata' where ID = %1").arg(nota));
        return true;
    });
    const bool salvato = atteso == AttesoRiferimento::Salvato;
    QCOMPARE(e.documentoMancante, atteso == AttesoRiferimento::Mancante);
    QCOMPARE(!e.errore.isEmpty(), atteso == AttesoRiferimento::TipoErrato);
    // copiate holds one key per copied row: the reference's two rows, or none when nothing is
    // saved.
    QCOMPARE(e.copiate.size(), salvato ? 2 : 0);
    QCOMPARE(testoRiferimento(c, QStringLiteral("select Note from fattura where ID = %1").arg(nota)), salvato ? QStringLiteral("modificata") : QString());
    QCOMPARE(righeRiferimento(c, nota) + contaRiferimento(c, "select count(*) from fattdett where NumFatt = 10"), prima + (salvato ? 2 : 0));
    // The remaining checks read copies, which only a saved import writes.
    if (!salvato) return;
    // The copies follow the row typed by hand, carry the reference and the reference's total.
    const bool vendita = nota == 20;
    const QString tabella = vendita ? QStringLiteral("NotaCreditoRighe") : QStringLiteral("NotaCreditoCaricoRighe");
    const QString copie = QStringLiteral(" from %1 where NotaCredito_ID = %2 and Fattura_ID = %3").arg(tabella).arg(nota).arg(riferimento);
    // The hand-typed row keeps 1, so the copies start at 2.
    QCOMPARE(contaRiferimento(c, "select min(NumeroRiga)" + copie), 2);
    // Sales copies sum the invoice's ValoreTotale, 244 + 61 = 305; supplier copies sum its
    // PrezzoCompleto, 97.6 + 24.4 = 122.
    QCOMPARE(c.scalar("select sum(ValoreTotale)" + copie).toDouble(), vendita ? 305.0 : 122.0);
    // Every copy carries the default account set in archivioRiferimento: 51 for sales notes, 71
    // for supplier notes.
    QCOMPARE(contaRiferimento(c, "select max(ContabilitaConti_ID)" + copie), vendita ? 51 : 71);
    // The date in the text is the note's NCFattDataRif, set to 5 February above, not the invoice's
    // own date. Invoice 11 is dated 1 March, yet its text reads 05/02/2026.
    QCOMPARE(testoRiferimento(c, "select max(Note)" + copie),
             vendita ? QStringLiteral(" Fattura numero: 7 Serie: B Data: 05/02/2026") : QStringLiteral(" Fattura numero: F-12 Data: 05/02/2026"));
    // Copies take the note's date: Data of 10 March for note 20, but for note 21 its
    // DataRegistrazione of 12 March rather than its Data of 11 March.
    QCOMPARE(c.scalar("select max(Data)" + copie).toDateTime().date(), vendita ? QDate(2026, 3, 10) : QDate(2026, 3, 12));
    // The returned totals match the TotFattura stored on the note's header after the import.
    QCOMPARE(e.totali.totale, c.scalar(QStringLiteral("select TotFattura from fattura where ID = %1").arg(nota)).toDouble());
}

void TestServiziRiferimento::testoRigheCopiate_data()
{
    QTest::addColumn<qint64>("nota");
    QTest::addColumn<QVariant>("numero"); // the note's copy of the reference's number
    QTest::addColumn<QDateTime>("data");  // NCFattDataRif
    QTest::addColumn<QString>("note");    // what every copied row carries
    // The same day with and without a time, to see when the time shows in the text.
    const QDateTime conOra(QDate(2025, 3, 5), QTime(10, 30));
    const QDateTime soloData(QDate(2025, 3, 5), QTime(0, 0));
    // A sales note's text keeps a time other than midnight, as HH:mm:ss after the date.
    QTest::newRow("sales note, date with its time") << qint64(20) << QVariant(7) << conOra
                                                    << " Fattura numero: 7 Serie: B Data: 05/03/2025 10:30:00";
    QTest::newRow("sales note, date alone") << qint64(20) << QVariant(7) << soloData << " Fattura numero: 7 Serie: B Data: 05/03/2025";
    // A null reference number prints as 0.
    QTest::newRow("sales note, no number kept") << qint64(20) << QVariant() << soloData
                                                << " Fattura numero: 0 Serie: B Data: 05/03/2025";
    // A supplier note's text shows only the date, even when the stored value has a time.
    QTest::newRow("supplier note, date with its time") << qint64(21) << QVariant("F-12") << conOra << " Fattura numero: F-12 Data: 05/03/2025";
    QTest::newRow("supplier note, date alone") << qint64(21) << QVariant("F-12") << soloData << " Fattura numero: F-12 Data: 05/03/2025";
}

void TestServiziRiferimento::testoRigheCopiate()
{
    QFETCH(qint64, nota);
    QFETCH(QVariant, numero);
    QFETCH(QDateTime, data);
    QFETCH(QString, note);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    archivioRiferimento(c);
    const bool vendita = nota == 20;
    // Writes the reference with bound parameters so the number can be null or text and the date
    // keeps its time. The number's column depends on the note's kind, and rif names the matching
    // invoice so the import succeeds.
    preparaDati(c, QStringLiteral("update fattura set NCFattIDRif = :rif, %1 = :numero, NCFatSerieRif = 'B', NCFattDataRif = :data "
                             "where ID = :id")
                  .arg(vendita ? QStringLiteral("NCFattNumRif") : QStringLiteral("NCFattNumRifCarico")),
              {{":rif", vendita ? 10 : 11}, {":numero", numero}, {":data", data}, {":id", nota}});
    // Called without a header callback.
    const documenti::EsitoImportazione e = documenti::importaRigheRiferimento(c, nota);
    QCOMPARE(e.copiate.size(), 2);
    const QString tabella = vendita ? QStringLiteral("NotaCreditoRighe") : QStringLiteral("NotaCreditoCaricoRighe");
    db::Query q(&c);
    // Copies carry a positive Fattura_ID, so this filter leaves out the hand-typed row.
    q.setSql(QStringLiteral("select Note from %1 where NotaCredito_ID = %2 and Fattura_ID is not null and Fattura_ID > 0").arg(tabella).arg(nota));
    q.open();
    int righeRiferimento = 0;
    // The counter steps in the loop header, so it ends at the number of rows read; each copy must
    // hold the expected text.
    for (q.first(); !q.eof(); q.next(), ++righeRiferimento) QCOMPARE(q.fieldByName("Note").asString(), note);
    QCOMPARE(righeRiferimento, 2);
}

void TestServiziRiferimento::scritturaRifiutata_data()
{
    QTest::addColumn<qint64>("nota");
    QTest::addColumn<qint64>("riferimento");
    QTest::addColumn<QString>("tabella"); // the note's rows
    QTest::newRow("sales credit note") << qint64(20) << qint64(10) << "NotaCreditoRighe";
    QTest::newRow("supplier credit note") << qint64(21) << qint64(11) << "NotaCreditoCaricoRighe";
}

void TestServiziRiferimento::scritturaRifiutata()
{
    QFETCH(qint64, nota);
    QFETCH(qint64, riferimento);
    QFETCH(QString, tabella);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    archivioRiferimento(c);
    // The header's post, leaving 'modificata' in Note if it is kept.
    const auto posta = [&] {
        preparaDati(c, QStringLiteral("update fattura set Note = 'modificata' where ID = %1").arg(nota));
        return true;
    };
    // A first copy stored; a second one whose row's insert is refused removes nothing of it.
    QVERIFY(documenti::scegliRiferimento(c, nota, riferimento).salvato);
    QCOMPARE(documenti::importaRigheRiferimento(c, nota).copiate.size(), 2);
    // The header's total after the first import, compared again once the second import has failed.
    const double totale = c.scalar(QStringLiteral("select TotFattura from fattura where ID = %1").arg(nota)).toDouble();
    // From here on, the note's row table refuses inserts.
    rifiutaScrittura(c, tabella, QStringLiteral("insert"));
    // The second import must throw db::DbError rather than return a result.
    QVERIFY_THROWS_EXCEPTION(db::DbError, documenti::importaRigheRiferimento(c, nota, posta));
    // Still three rows: the failed import added no copy and did not remove the earlier two.
    QCOMPARE(righeRiferimento(c, nota), 3);
    QCOMPARE(c.scalar(QStringLiteral("select TotFattura from fattura where ID = %1").arg(nota)).toDouble(), totale);
    // The callback's Note update is not kept when the import fails.
    QVERIFY(testoRiferimento(c, QStringLiteral("select Note from fattura where ID = %1").arg(nota)).isEmpty());
    // The reference's write refused: the header's post goes with it.
    rifiutaScrittura(c, QStringLiteral("fattura"), QStringLiteral("update"));
    // With updates to fattura refused, choosing the reference again must throw.
    QVERIFY_THROWS_EXCEPTION(db::DbError, documenti::scegliRiferimento(c, nota, riferimento));
    // NCFattIDRif still holds the value stored by the first choice.
    QCOMPARE(contaRiferimento(c, QStringLiteral("select NCFattIDRif from fattura where ID = %1").arg(nota)), int(riferimento));
}

void TestServiziRiferimento::copiaDiMolteRighe_data()
{
    QTest::addColumn<qint64>("nota");
    QTest::newRow("sales credit note") << qint64(20);
    QTest::newRow("supplier credit note") << qint64(21);
}

// The reference's rows replaced by `quante` rows of every sort: empty numbers, texts and dates,
// every row type in both letter cases (sales), the supplier's own columns (purchases).
static void righeDiRiferimento(db::Connection &c, bool vendita, int quante)
{
    // A sales reference's rows live in fattdett, tied to the invoice by NumFatt; a purchase's rows
    // live in Movimenti, tied by Fattura_ID.
    const QString tabella = vendita ? QStringLiteral("fattdett") : QStringLiteral("Movimenti");
    const QString legame = vendita ? QStringLiteral("NumFatt") : QStringLiteral("Fattura_ID");
    preparaDati(c, QStringLiteral("delete from %1 where %2 = %3").arg(tabella, legame).arg(vendita ? 10 : 11));
    // Ten types indexed by i % 10, in upper and lower case, with a null TipoRiga at index 8.
    const QVariant tipi[] = {"N", "D", "C", "S", "t", "d", "T", "s", QVariant(), "c"};
    // Each column goes null on its own modulus, so across 40 rows every column is seen both null
    // and set, in differing combinations. Codice is an empty string rather than null when i % 3 ==
    // 1, so empty texts are covered too.
    for (int i = 0; i < quante; ++i) {
        const QVariant vuoto;
        // NumeroRiga runs down from quante to 1, opposite to insertion order: with 4 rows, i =
        // 0..3 get 4, 3, 2, 1.
        db::Params p{{":doc", vendita ? 10 : 11},
                     {":numero", quante - i}, // the key's order, not the row number's, is the copies' order
                     {":um", i % 5 == 4 ? vuoto : QVariant(i + 1)},
                     {":prezzo", i % 4 == 2 ? vuoto : QVariant(10.25 * i)},
                     {":sconto", i % 3 == 0 ? vuoto : QVariant(double(i % 7))},
                     {":aliquota", i % 6 == 5 ? vuoto : QVariant(22)},
                     {":imponibile", i % 7 == 3 ? vuoto : QVariant(1.5 * i)},
                     {":totale", i % 6 == 2 ? vuoto : QVariant(1.83 * i)},
                     {":descrizione", i % 4 == 1 ? vuoto : QVariant(QStringLiteral("Riga %1 d'esempio").arg(i))},
                     {":codice", i % 3 == 1 ? QVariant(QString()) : QVariant(QStringLiteral("C%1").arg(i))},
                     {":articolo", i % 5 == 0 ? vuoto : QVariant(100 + i)},
                     {":iva", i % 2 ? vuoto : QVariant(3)}};
        if (vendita) {
            p += db::Params{{":tipo", tipi[i % 10]},
                      {":inizio", i % 3 == 0 ? QVariant(QDateTime(QDate(2026, 1, 1 + i % 28), QTime(0, 0))) : vuoto},
                      {":targa", i % 2 ? QVariant(QStringLiteral("AB%1CD").arg(i)) : vuoto},
                      {":ddt", i % 4 == 0 ? QVariant(500 + i) : vuoto}};
            // :inizio fills both period dates, :targa also fills RIFDDT, and :descrizione also
            // fills RiferimentoAmministrazione.
            preparaDati(c, "insert into fattdett (NumFatt, NumeroRiga, TipoRiga, Um, ValoreUnitario, Sconto, AliquotaIva, TotaleImponibile, "
                      "ValoreTotale, Descrizione, Codice, Articolo_ID, Iva_ID, DataInizioPeriodo, DataFinePeriodo, Targa1, DDT_ID, RIFDDT, "
                      "RiferimentoAmministrazione) values (:doc, :numero, :tipo, :um, :prezzo, :sconto, :aliquota, :imponibile, :totale, "
                      ":descrizione, :codice, :articolo, :iva, :inizio, :inizio, :targa, :ddt, :targa, :descrizione)",
                      p);
        } else {
            // Supplier-only columns: :sconto2 fills both Sconto2 and Sconto3, Sconto4 stays null,
            // and IvaInScissione is true when i % 4 == 1.
            p += db::Params{{":sconto2", i % 2 ? QVariant(1.5) : vuoto}, {":rettifica", i % 3 ? QVariant(0.01 * i) : vuoto},
                      {":scissa", i % 4 == 1}};
            preparaDati(c, "insert into Movimenti (Fattura_ID, NumeroRiga, Um, ValoreUnitario, Sconto, AliquotaIva, TotaleImponibile, "
                      "PrezzoCompleto, Descrizione, Codice, Articolo_Id, Iva_ID, Sconto2, Sconto3, Sconto4, RettificaIva, IvaInScissione) "
                      "values (:doc, :numero, :um, :prezzo, :sconto, :aliquota, :imponibile, :totale, :descrizione, :codice, :articolo, "
                      ":iva, :sconto2, :sconto2, null, :rettifica, :scissa)",
                      p);
        }
    }
}

// "Importa Righe" of a reference of 4 and of 40 rows: each copy holds its row's columns (an
// empty number as the note's default 0, an empty text or date empty), the reference's total,
// the numbers after the row typed by hand in the reference's key order, the type ("D" and "C"
// upper-case become "N") and its account, the reference, the note's date and text; the keys
// come back in that order. The statements sent are as many for 40 rows as for 4.
void TestServiziRiferimento::copiaDiMolteRighe()
{
    QFETCH(qint64, nota);
    const bool vendita = nota == 20;
    const qint64 riferimento = vendita ? 10 : 11;
    // The credit note's document type gives its row table and the columns a copy must share with
    // its source; origine describes the invoice's row table.
    const documenti::TipoDocumento &tipo =
        documenti::tipoDocumento(vendita ? documenti::Documento::NotaCreditoVendita : documenti::Documento::NotaCreditoAcquisto);
    const documenti::TabellaRighe &origine =
        documenti::tipoDocumento(vendita ? documenti::Documento::FatturaVendita : documenti::Documento::FatturaAcquisto).righe;
    QList<int> istruzioni;
    // Each size runs on its own fresh database. The number of statements the import sends is kept
    // for the comparison at the end.
    for (const int quante : {4, 40}) {
        CoreSeams seams;
        TestDatabase d(TestDatabase::WithSchema);
        db::Connection &c = d.conn();
        archivioRiferimento(c);
        // Accounts 52 and 53 go to sales copies of S and T rows.
        preparaDati(c, "update opzioni set conto_ID_Predefinito_su_NoteCreditoVendita_SpeseIncasso = 52, "
                  "conto_ID_Predefinito_su_NoteCreditoVendita_SpeseTrasporto = 53");
        righeDiRiferimento(c, vendita, quante);
        preparaDati(c, QStringLiteral("update fattura set NCFattIDRif = %1, NCFattNumRif = 7, NCFatSerieRif = 'B', NCFattNumRifCarico = 'F-12', "
                                 "NCFattDataRif = #2/5/2026# where ID = %2")
                      .arg(riferimento)
                      .arg(nota));
        int n = 0;
        // osservaIstruzioni installs the counter and returns the observer it replaced. That
        // observer is put back right after the import so the checks' own queries are not counted.
        const auto prima = db::osservaIstruzioni([&n](const QString &, const QVariantList &) { ++n; });
        const documenti::EsitoImportazione e = documenti::importaRigheRiferimento(c, nota);
        db::osservaIstruzioni(prima);
        istruzioni << n;
        QCOMPARE(e.copiate.size(), quante);

        db::Query da(&c), a(&c);
        // The source is read in its key order and the copies in NumeroRiga order. Walking both
        // together checks that the copies were numbered in the source's key order, not by its
        // NumeroRiga.
        da.setSql(QStringLiteral("select * from %1 where %2 = %3 order by %4").arg(origine.tabella, origine.legame).arg(riferimento).arg(origine.chiave));
        da.open();
        a.setSql(QStringLiteral("select * from %1 where NotaCredito_ID = %2 and Fattura_ID = %3 order by NumeroRiga")
                     .arg(tipo.righe.tabella)
                     .arg(nota)
                     .arg(riferimento));
        a.open();
        int i = 0;
        const QString testoNota =
            vendita ? QStringLiteral(" Fattura numero: 7 Serie: B Data: 05/02/2026") : QStringLiteral(" Fattura numero: F-12 Data: 05/02/2026");
        for (da.first(), a.first(); !da.eof() && !a.eof(); da.next(), a.next(), ++i) {
            const QString dove = QStringLiteral("row %1 of %2").arg(i).arg(quante);
            // e.copiate lists the new keys in that same order.
            QVERIFY2(a.fieldByName(tipo.righe.chiave).asLargeInt() == e.copiate[i], qPrintable(dove));
            // Row 1 is the hand-typed one, so copy i takes NumeroRiga i + 2.
            QVERIFY2(a.fieldByName("NumeroRiga").asInteger() == i + 2, qPrintable(dove));
            // Every column the reference type lists as shared must match. A null number in the
            // source is expected as 0.0 in the copy, while a null text or date stays null.
            for (const QString &colonna : tipo.riferimento->uguali) {
                const db::Field x = da.fieldByName(colonna), y = a.fieldByName(colonna);
                const bool numero = y.type() == db::FieldType::Integer || y.type() == db::FieldType::Float;
                const QVariant atteso = x.isNull() && numero ? QVariant(0.0) : x.value();
                const QString cosa = QStringLiteral("%1, %2: %3 for %4").arg(dove, colonna, y.value().toString(), atteso.toString());
                QVERIFY2(y.isNull() == atteso.isNull(), qPrintable(cosa));
                // Numbers are compared as doubles, so an integer and a float column holding the
                // same value agree.
                if (numero) QVERIFY2(y.asFloat() == atteso.toDouble(), qPrintable(cosa));
                else QVERIFY2(y.value() == atteso, qPrintable(cosa));
            }
            const db::Field totale = da.fieldByName(origine.totale);
            // The copy's total is the source's total column, or 0 when that is null.
            QCOMPARE(a.fieldByName(tipo.righe.totale).asFloat(), totale.isNull() ? 0.0 : totale.asFloat());
            QCOMPARE(a.fieldByName("Fattura_ID").asLargeInt(), riferimento);
            QCOMPARE(a.fieldByName("Note").asString(), testoNota);
            QCOMPARE(a.fieldByName("Data").asDateTime().date(), vendita ? QDate(2026, 3, 10) : QDate(2026, 3, 12));
            const QVariant tipoDa = vendita ? da.fieldByName("TipoRiga").value() : QVariant();
            const QString t = tipoDa.toString();
            // Only upper-case D and C turn into N. Lower-case d and c, the other types and a null
            // type are copied as they are, and a supplier copy expects a null type.
            const QVariant tipoAtteso = t == QLatin1String("D") || t == QLatin1String("C") ? QVariant(QStringLiteral("N")) : tipoDa;
            QVERIFY2(a.fieldByName("TipoRiga").isNull() == tipoAtteso.isNull(), qPrintable(dove));
            QVERIFY2(a.fieldByName("TipoRiga").asString() == tipoAtteso.toString(), qPrintable(dove + u' ' + t));
            // Supplier copies always take 71. A sales copy takes 52 for S or s, 53 for T or t, and
            // 51 otherwise: for example, i = 4 has type t and expects 53, and i = 8 has a null
            // type and expects 51.
            const int conto = !vendita ? 71 : t.toUpper() == QLatin1String("S") ? 52 : t.toUpper() == QLatin1String("T") ? 53 : 51;
            QVERIFY2(a.fieldByName("ContabilitaConti_ID").asInteger() == conto, qPrintable(dove + u' ' + t));
        }
        // Both sequences must end together: one copy per source row and no extra copy.
        QCOMPARE(i, quante);
        QVERIFY(a.eof());
        // The row typed by hand stays first.
        QCOMPARE(contaRiferimento(c, QStringLiteral("select count(*) from %1 where NotaCredito_ID = %2 and NumeroRiga = 1").arg(tipo.righe.tabella).arg(nota)), 1);
    }
    // The statement count does not grow with the rows: 40 rows cost as many statements as 4.
    QCOMPARE(istruzioni[1], istruzioni[0]);
}

#include "moc_tst_riferimento.cpp"
