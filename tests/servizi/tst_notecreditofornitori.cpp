/*
 * Tests the supplier credit-note services without a window, each on a fresh schema database.
 * Helpers in the anonymous namespace seed the data: payment methods, a two-row purchase invoice of
 * supplier 5, and note rows saved the way the row editor saves them. The tests cover numbering,
 * the full save path from rows to totals, instalments and cash-book rows, the preset rows, the
 * reference to an invoice, the copy of its rows, the list filter, deletion, and imports running at
 * once on two connections. Every expected amount is a hand figure traced in the comments next to
 * it.
 */
#include "tst_notecreditofornitori.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "documenti/services/Riferimento.h"
#include "purchases/services/NoteCredito.h"
#include "support/DuePostazioni.h"
#include "support/TestCore.h"

#include <QTest>

using namespace testing_support;

namespace {

// Fixed "today" passed to every new note, so the dates and the paid-at-once instalment can be
// compared exactly.
const QDate kOggiNoteFornitori(2026, 3, 15);

// Runs any statement through preparaDati and returns the connection's last insert id, so it only
// makes sense for inserts; the tests use it that way to get the new row's ID.
qint64 inserisciNoteFornitori(db::Connection &c, const QString &sql, const db::Params &p = {})
{
    preparaDati(c, sql, p);
    return c.lastInsertId();
}

// Binds :id only when the SQL mentions it, so the same helper counts a whole table (id ignored) or
// the rows of one document.
int contaNoteFornitori(db::Connection &c, const QString &sql, qint64 id = 0)
{
    return c.scalar(sql, sql.contains(":id") ? db::Params{{":id", id}} : db::Params{}).toInt();
}

// Reads one numeric value of the row bound as :id; totals are compared as doubles, so the hand
// figures below must match to the cent.
double valoreNoteFornitori(db::Connection &c, const QString &sql, qint64 id) { return c.scalar(sql, {{":id", id}}).toDouble(); }

// A payment method of `rate` instalments, 30 days apart.
qint64 metodoNoteFornitori(db::Connection &c, int rate)
{
    // The due days are always 30, 60 and 90, whatever the count; with rate = 0 the method has no
    // instalments, which pagataSubito relies on.
    return inserisciNoteFornitori(c, "insert into ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza, GG3Scadenza) "
                        "values (:d, :n, 30, 60, 90)",
                     {{":d", QString("%1 rate").arg(rate)}, {":n", rate}});
}

// The values typed into a note row: quantity, unit price, the four cascading discounts in percent
// and the VAT rate in percent.
struct RigaNoteFornitori {
    double quantita, prezzo, s1, s2, s3, s4, aliquota;
};

// A row of the note written as the row editor saves it: a new row, the values typed, its amounts,
// the totals and the instalments.
qint64 scriviRigaNoteFornitori(db::Connection &c, qint64 nota, const RigaNoteFornitori &r)
{
    // Filled inside the save callback, so it is still 0 if salvaRigheNotaCredito never runs the
    // callback.
    qint64 id = 0;
    // The new row, the typed values and the recomputed amounts all go through one save, so totals
    // and instalments are rebuilt as after a real edit.
    const documenti::EsitoRighe e = acquisti::salvaRigheNotaCredito(c, nota, [&] {
        id = acquisti::nuovaRigaNotaCredito(c, nota, acquisti::RigaNotaCredito::Articolo);
        // The quantity goes into Um, the field the note rows use for it; the discounts map to
        // Sconto..Sconto4.
        preparaDati(c, "update NotaCreditoCaricoRighe set Um = :q, ValoreUnitario = :p, Sconto = :s1, Sconto2 = :s2, Sconto3 = :s3, "
                  "Sconto4 = :s4, AliquotaIva = :a where IDX = :id",
                  {{":q", r.quantita}, {":p", r.prezzo}, {":s1", r.s1}, {":s2", r.s2}, {":s3", r.s3}, {":s4", r.s4},
                   {":a", r.aliquota}, {":id", id}});
        return acquisti::aggiornaImportiRigaNotaCredito(c, id);
    });
    // A refused save only warns, and the id is returned anyway; the callers' later amount checks
    // catch the failure.
    if (!e.salvato) qWarning("row not saved");
    return id;
}

// A purchase invoice of supplier 5 with two rows (the second with four discounts).
qint64 fatturaAcquisto(db::Connection &c, const QString &numero = "F-12")
{
    // Carico true with FattNota false marks a purchase invoice rather than a credit note; dated 1
    // March 2026 with progressive 3.
    const qint64 f = inserisciNoteFornitori(c, "insert into fattura (Carico, FattNota, NumeroCarico, Data, DataRegistrazione, Fornitore_ID, "
                                  "ProgressivoCarico) values (true, false, :n, :d, :d, 5, 3)",
                               {{":n", numero}, {":d", QDate(2026, 3, 1)}});
    // Row 1: 2 × 50 less 10% = 90 taxable, at 22% gives 109.8; it is the only row with an article
    // (31), which importaRighe checks on the first copied row.
    inserisciNoteFornitori(c, "insert into Movimenti (Fattura_ID, NumeroRiga, Codice, Descrizione, Um, ValoreUnitario, Sconto, TotaleImponibile, "
                 "AliquotaIva, Iva_ID, PrezzoCompleto, ContabilitaConti_ID, Articolo_Id) values (:f, 1, 'FRZ', 'Pastiglie freno', "
                 "2, 50, 10, 90, 22, 4, 109.8, 55, 31)",
              {{":f", f}});
    // Row 2: 100 less 10% four times in cascade = 65.61 taxable, plus 10% VAT 6.561 gives 72.17.
    inserisciNoteFornitori(c, "insert into Movimenti (Fattura_ID, NumeroRiga, Codice, Descrizione, Um, ValoreUnitario, Sconto, Sconto2, "
                 "Sconto3, Sconto4, TotaleImponibile, AliquotaIva, Iva_ID, PrezzoCompleto, ContabilitaConti_ID) values (:f, 2, "
                 "'OLIO', 'Olio motore', 1, 100, 10, 10, 10, 10, 65.61, 10, 6, 72.17, 55)",
              {{":f", f}});
    return f;
}

// A note with default values and the fixed date; only its ID is needed by most tests.
qint64 creaNota(db::Connection &c) { return acquisti::nuovaNotaCredito(c, {.oggi = kOggiNoteFornitori}).id; }

} // namespace

void TestServiziNoteCreditoFornitori::nuovaNota_data()
{
    // Whether notes share the invoices' numbering, whether the note is created while browsing the
    // history, and the progressive the new note must get.
    QTest::addColumn<bool>("numerazioneUnica");
    QTest::addColumn<bool>("storico");
    QTest::addColumn<qint64>("progressivo");
    // The archive holds a purchase invoice with progressive 7 and a supplier credit note with 2.
    QTest::newRow("own series") << false << false << 3ll;
    // With joint numbering the highest progressive of both kinds counts: max(7, 2) + 1 = 8; on its
    // own series only the notes count: 2 + 1 = 3, history or not.
    QTest::newRow("joint with the invoices") << true << false << 8ll;
    QTest::newRow("made while browsing the history") << false << true << 3ll;
}

void TestServiziNoteCreditoFornitori::nuovaNota()
{
    QFETCH(bool, numerazioneUnica);
    QFETCH(bool, storico);
    QFETCH(qint64, progressivo);
    // Each test builds its own seams and database, so no state carries over between rows.
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    // The payment method of three instalments becomes the default for new notes through
    // Carico_ModPagamento_Id, along with bank 4.
    const qint64 tre = metodoNoteFornitori(c, 3);
    preparaDati(c, "update opzioni set NumerazioneUnicaNoteCredito = :u, Carico_ModPagamento_Id = :m, Bank_ID = 4",
              {{":u", numerazioneUnica}, {":m", tre}});
    // A purchase invoice with progressive 7 and one instalment of type 'C', to prove that creating
    // the note leaves the other document's schedule alone.
    const qint64 altra = inserisciNoteFornitori(c, "insert into fattura (Carico, FattNota, ProgressivoCarico, DataRegistrazione) values "
                                      "(true, false, 7, :d)",
                                   {{":d", kOggiNoteFornitori}});
    inserisciNoteFornitori(c, "insert into FatturaScadenze (Fattura_ID, Numero, Importo, Tipo) values (:f, 1, 50, 'C')", {{":f", altra}});
    inserisciNoteFornitori(c, "insert into fattura (Carico, FattNota, ProgressivoCarico, DataRegistrazione) values (true, true, 2, :d)",
              {{":d", kOggiNoteFornitori}});

    // The default-values callback receives the new record's query before it is written, so the
    // "pred" note must show up in the stored row.
    const acquisti::NotaCreditoCreata n = acquisti::nuovaNotaCredito(
        c, {.oggi = kOggiNoteFornitori, .storico = storico, .valoriPredefiniti = [](db::Query &q) { q.fieldByName("Note").setValue("pred"); }});
    // The returned progressive and the stored one must agree.
    QCOMPARE(n.progressivo, progressivo);
    db::Query q(&c);
    q.setSql("select * from fattura where ID = :id");
    q.bind(":id", n.id);
    q.open();
    QCOMPARE(q.fieldByName("ProgressivoCarico").asInteger(), int(progressivo));
    QVERIFY(q.fieldByName("Carico").asBoolean());
    QVERIFY(q.fieldByName("FattNota").asBoolean());
    QCOMPARE(q.fieldByName("Storico").asBoolean(), storico);
    QCOMPARE(q.fieldByName("Data").asDateTime().date(), kOggiNoteFornitori);
    QCOMPARE(q.fieldByName("DataRegistrazione").asDateTime().date(), kOggiNoteFornitori);
    QCOMPARE(q.fieldByName("ModPagamento_Id").asInteger(), int(tre));
    QCOMPARE(q.fieldByName("Banca_ID").asInteger(), 4);
    QCOMPARE(q.fieldByName("Note").asString(), QString("pred"));
    // Its schedule is there from the start, of the credit notes' kind; the other document's stays.
    QCOMPARE(contaNoteFornitori(c, "select count(*) from FatturaScadenze where Fattura_ID = :id and Tipo = 'B'", n.id), 3);
    QCOMPARE(contaNoteFornitori(c, "select count(*) from FatturaScadenze where Fattura_ID = :id and Tipo = 'C'", altra), 1);
}

// A whole note: rows with four discounts and two rates, the withholding tax, the totals against
// hand figures, three instalments and the cash-book row in Uscita, then the delete.
void TestServiziNoteCreditoFornitori::notaIntera()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    // Cash-book duplication is on, and new notes get the three-instalment method; both shape the
    // instalment and finanzia checks below.
    preparaDati(c, "update opzioni set DuplicaFatturazioneInPrimaNota = true, Carico_ModPagamento_Id = :m, AliquotaIva = 22",
              {{":m", metodoNoteFornitori(c, 3)}});
    // The note exists before its header is saved, so the header callback only changes fields of an
    // existing row.
    const qint64 nota = creaNota(c);
    // The callback stands in for posting the edited header; returning true lets the save go ahead
    // with number NC7, supplier 5 and 10 withheld.
    const acquisti::EsitoTestata t = acquisti::salvaTestataNotaCredito(
        c, nota,
        [&] {
            preparaDati(c, "update fattura set NumeroCarico = 'NC7', Fornitore_ID = 5, RitenutaAcconto = 10 where ID = :id", {{":id", nota}});
            return true;
        },
        false);
    QVERIFY(t.salvato);
    // Row 1: 2 × 50 = 100, less 10% = 90, less 5% = 85.5; VAT 22% = 18.81, so 104.31. Row 2
    // repeats the invoice's second row: 65.61 and 72.17.
    const qint64 r1 = scriviRigaNoteFornitori(c, nota, {2, 50, 10, 5, 0, 0, 22});
    const qint64 r2 = scriviRigaNoteFornitori(c, nota, {1, 100, 10, 10, 10, 10, 10});
    QCOMPARE(valoreNoteFornitori(c, "select TotaleImponibile from NotaCreditoCaricoRighe where IDX = :id", r1), 85.5);
    QCOMPARE(valoreNoteFornitori(c, "select ValoreTotale from NotaCreditoCaricoRighe where IDX = :id", r1), 104.31);
    QCOMPARE(valoreNoteFornitori(c, "select TotaleImponibile from NotaCreditoCaricoRighe where IDX = :id", r2), 65.61);
    QCOMPARE(valoreNoteFornitori(c, "select ValoreTotale from NotaCreditoCaricoRighe where IDX = :id", r2), 72.17);
    // 85.5 at 22% (VAT 18.81) and 65.61 at 10% (VAT 6.561 -> 6.56), less 10 withheld.
    QCOMPARE(valoreNoteFornitori(c, "select TotImponibile from fattura where ID = :id", nota), 151.11);
    QCOMPARE(valoreNoteFornitori(c, "select TotImposta from fattura where ID = :id", nota), 25.37);
    QCOMPARE(valoreNoteFornitori(c, "select TotFattura from fattura where ID = :id", nota), 166.48);

    db::Query s(&c);
    s.setSql("select * from FatturaScadenze where Fattura_ID = :id order by Numero");
    s.bind(":id", nota);
    s.open();
    QCOMPARE(s.recordCount(), 3);
    // 166.48 / 3 = 55.4933 rounds to 55.49 for the first two; the last takes the remainder, 166.48
    // − 110.98 = 55.50, so the sum stays exact.
    const double importi[] = {55.49, 55.49, 55.5};
    for (int i = 0; i < 3; ++i, s.next()) {
        QCOMPARE(s.fieldByName("Importo").asFloat(), importi[i]);
        QCOMPARE(s.fieldByName("Tipo").asString(), QString("B"));
        QVERIFY2(s.fieldByName("Operazione").asString().startsWith(QString("%1° Rata Nota di credito Fornitore  N° NC7").arg(i + 1)),
                 qPrintable(s.fieldByName("Operazione").asString()));
    }
    // The note's own cash-book row: the total in Uscita, dated with the registration.
    db::Query p(&c);
    p.setSql("select * from finanzia where Fattura_ID = :id");
    p.bind(":id", nota);
    p.open();
    QCOMPARE(p.recordCount(), 1);
    // Tipo "4" marks the note's own cash-book row; pagataSubito shows that receipts use "B".
    QCOMPARE(p.fieldByName("Tipo").asString(), QString("4"));
    QCOMPARE(p.fieldByName("Uscita").asFloat(), 166.48);
    QCOMPARE(p.fieldByName("Entrata").asFloat(), 0.0);
    QVERIFY(p.fieldByName("Operazione").asString().startsWith("Nota di credito numero NC7"));
    // The note keeps the ID of its cash-book row in Finanzia_id, which is how the delete finds it.
    QCOMPARE(valoreNoteFornitori(c, "select Finanzia_id from fattura where ID = :id", nota), double(p.fieldByName("ID").asLargeInt()));

    // The delete reports how many rows of each dependent table it removed: the one cash-book row,
    // the three instalments and the two note rows.
    const acquisti::EsitoEliminazioneNota e = acquisti::eliminaNotaCredito(c, nota);
    QVERIFY(e.eliminata);
    QCOMPARE(e.primaNota, 1);
    QCOMPARE(e.scadenze, 3);
    QCOMPARE(e.righe, 2);
    for (const char *sql : {"select count(*) from fattura where ID = :id", "select count(*) from finanzia where Fattura_ID = :id",
                            "select count(*) from FatturaScadenze where Fattura_ID = :id",
                            "select count(*) from NotaCreditoCaricoRighe where NotaCredito_ID = :id"})
        QCOMPARE(contaNoteFornitori(c, sql, nota), 0);
}

// A payment method without instalments: one instalment paid at once, its receipt in Entrata
// ("B"), the note's own row in Uscita ("4").
void TestServiziNoteCreditoFornitori::pagataSubito()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    // With a method of 0 instalments, the note gets a single instalment for the whole total, paid
    // on the note's date.
    preparaDati(c, "update opzioni set DuplicaFatturazioneInPrimaNota = true, Carico_ModPagamento_Id = :m", {{":m", metodoNoteFornitori(c, 0)}});
    const qint64 nota = creaNota(c);
    preparaDati(c, "update fattura set NumeroCarico = 'NC8', Fornitore_ID = 5 where ID = :id", {{":id", nota}});
    scriviRigaNoteFornitori(c, nota, {1, 100, 0, 0, 0, 0, 22});
    // Here the row is written first and the header saved last with an empty callback and the flag
    // true; the instalment and cash-book checks below depend on this save.
    QVERIFY(acquisti::salvaTestataNotaCredito(c, nota, {}, true).salvato);
    db::Query s(&c);
    s.setSql("select * from FatturaScadenze where Fattura_ID = :id");
    s.bind(":id", nota);
    s.open();
    QCOMPARE(s.recordCount(), 1);
    // One row of 100 at 22%: the whole total 122 in one instalment.
    QCOMPARE(s.fieldByName("Importo").asFloat(), 122.0);
    QVERIFY(s.fieldByName("Pagato").asBoolean());
    QCOMPARE(s.fieldByName("DataPagamento").asDateTime().date(), kOggiNoteFornitori);
    QVERIFY(s.fieldByName("Operazione").asString().startsWith("Nota di credito da Fornitore  N° NC8"));
    // Two finanzia rows for the same note: the receipt of the paid instalment in Entrata under
    // "B", and the note itself in Uscita under "4".
    QCOMPARE(valoreNoteFornitori(c, "select Entrata from finanzia where Fattura_ID = :id and Tipo = 'B'", nota), 122.0);
    QCOMPARE(valoreNoteFornitori(c, "select Uscita from finanzia where Fattura_ID = :id and Tipo = 'B'", nota), 0.0);
    QCOMPARE(valoreNoteFornitori(c, "select Uscita from finanzia where Fattura_ID = :id and Tipo = '4'", nota), 122.0);
    QCOMPARE(contaNoteFornitori(c, "select count(*) from finanzia where Fattura_ID = :id", nota), 2);
}

void TestServiziNoteCreditoFornitori::righePreimpostate_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("descrizione");
    QTest::addColumn<QString>("tipoRiga");
    QTest::addColumn<double>("prezzo");
    QTest::addColumn<double>("totale");
    QTest::addColumn<int>("conto");
    // The plain article row gets price 1 and total 1; the expense rows start from the options'
    // amounts, taken as gross.
    QTest::newRow("Aggiungi") << int(acquisti::RigaNotaCredito::Articolo) << "Articolo da inserire" << "A" << 1.0 << 1.0 << 71;
    // Transport: 12.2 including 22% VAT gives a net unit price of 12.2 / 1.22 = 10, with account
    // 72; collection works the same way: 6.1 / 1.22 = 5, with account 73.
    QTest::newRow("Spese di Trasporto") << int(acquisti::RigaNotaCredito::SpeseTrasporto) << "Spese di Trasporto" << "T" << 10.0
                                        << 12.2 << 72;
    QTest::newRow("Spese di Incasso") << int(acquisti::RigaNotaCredito::SpeseIncasso) << "Spese di Incasso" << "S" << 5.0 << 6.1
                                      << 73;
}

void TestServiziNoteCreditoFornitori::righePreimpostate()
{
    QFETCH(int, tipo);
    QFETCH(QString, descrizione);
    QFETCH(QString, tipoRiga);
    QFETCH(double, prezzo);
    QFETCH(double, totale);
    QFETCH(int, conto);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    // VAT rate, VAT code, gross expense amounts and the three default accounts come from the
    // options row; each row type picks its own account.
    preparaDati(c, "update opzioni set AliquotaIva = 22, Iva_Id = 4, Spese_di_Trasporto = 12.2, Spese_di_Incasso = 6.1, "
              "conto_ID_Predefinito_su_NoteCreditoAcquisto_Generale = 71, conto_ID_Predefinito_su_NoteCreditoAcquisto_SpeseTrasporto = 72, "
              "conto_ID_Predefinito_su_NoteCreditoAcquisto_SpeseIncasso = 73");
    const qint64 nota = creaNota(c);
    // A note without its date: the row is dated today.
    preparaDati(c, "update fattura set Data = null where ID = :id", {{":id", nota}});
    // A first row makes the row under test the second, so its NumeroRiga must be 2.
    acquisti::nuovaRigaNotaCredito(c, nota, acquisti::RigaNotaCredito::Articolo);
    // The enum value comes from the data row's int, so every type is created through the same
    // call.
    const qint64 r = acquisti::nuovaRigaNotaCredito(c, nota, acquisti::RigaNotaCredito(tipo));
    db::Query q(&c);
    q.setSql("select * from NotaCreditoCaricoRighe where IDX = :id");
    q.bind(":id", r);
    q.open();
    QCOMPARE(q.fieldByName("NotaCredito_ID").asLargeInt(), nota);
    // Row numbers continue from the rows the note already has.
    QCOMPARE(q.fieldByName("NumeroRiga").asInteger(), 2);
    QCOMPARE(q.fieldByName("Descrizione").asString(), descrizione);
    QCOMPARE(q.fieldByName("TipoRiga").asString(), tipoRiga);
    QVERIFY(q.fieldByName("Codice").isNull());
    QCOMPARE(q.fieldByName("Um").asFloat(), 1.0);
    QCOMPARE(q.fieldByName("ValoreUnitario").asFloat(), prezzo);
    QCOMPARE(q.fieldByName("TotaleImponibile").asFloat(), prezzo);
    // The taxable amount equals the unit price because the quantity is 1 and there are no
    // discounts.
    QCOMPARE(q.fieldByName("ValoreTotale").asFloat(), totale);
    QCOMPARE(q.fieldByName("AliquotaIva").asFloat(), 22.0);
    QCOMPARE(q.fieldByName("Iva_Id").asInteger(), 4);
    QCOMPARE(q.fieldByName("ContabilitaConti_ID").asInteger(), conto);
    QCOMPARE(q.fieldByName("Data").asDateTime().date(), kOggiNoteFornitori);
    QVERIFY(!q.fieldByName("Storico").asBoolean());
    // A note deleted meanwhile gets no row.
    QVERIFY_THROWS_EXCEPTION(db::DbError, acquisti::nuovaRigaNotaCredito(c, nota + 100, acquisti::RigaNotaCredito(tipo)));
    // The failed call must not leave a row behind: only the two rows created above remain.
    QCOMPARE(contaNoteFornitori(c, "select count(*) from NotaCreditoCaricoRighe"), 2);
}

// "Trova Fattura": only a purchase invoice becomes the reference; no choice leaves it as it was.
void TestServiziNoteCreditoFornitori::riferimento()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    const qint64 f = fatturaAcquisto(c);
    const qint64 nota = creaNota(c);
    const qint64 altraNota = creaNota(c);
    // Carico false makes this a sales invoice, one of the choices that must be refused.
    const qint64 vendita = inserisciNoteFornitori(c, "insert into fattura (Carico, FattNota, NumeroCarico) values (false, false, 'V1')");
    QVERIFY(documenti::scegliRiferimento(c, nota, f).salvato);
    // Joins number, ID and date of the reference into one string, so one comparison covers all
    // three fields.
    const auto riferimento = [&]() -> QString {
        db::Query q(&c);
        q.setSql("select NCFattNumRifCarico, NCFattIDRif, NCFattDataRif from fattura where ID = :id");
        q.bind(":id", nota);
        q.open();
        return QStringList{q.field(0).asString(), q.field(1).asString(), q.field(2).asDateTime().date().toString("dd/MM/yyyy")}.join(' ');
    };
    const QString atteso = QString("F-12 %1 01/03/2026").arg(f);
    QCOMPARE(riferimento(), atteso);
    // No choice (0), another credit note, a sales invoice and an ID with no row are all refused,
    // and each leaves the first reference untouched.
    for (const qint64 scelta : {0ll, altraNota, vendita, f + 1000}) {
        QVERIFY(!documenti::scegliRiferimento(c, nota, scelta).salvato);
        QCOMPARE(riferimento(), atteso);
    }
}

void TestServiziNoteCreditoFornitori::importaRighe()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    // Two instalments and account 71 for copied rows; the copied row must take 71 instead of the
    // invoice's account 55.
    preparaDati(c, "update opzioni set Carico_ModPagamento_Id = :m, conto_ID_Predefinito_su_NoteCreditoAcquisto_Generale = 71",
              {{":m", metodoNoteFornitori(c, 2)}});
    const qint64 f = fatturaAcquisto(c);
    const qint64 altra = fatturaAcquisto(c, "F-99");
    const qint64 nota = creaNota(c);
    // The copied rows take the note's registration date, so it is set apart from both the invoice
    // date and today.
    preparaDati(c, "update fattura set DataRegistrazione = :r where ID = :id", {{":r", QDate(2026, 3, 20)}, {":id", nota}});
    // Without a reference the import stops before doing anything.
    QCOMPARE(documenti::importaRigheRiferimento(c, nota).senzaRiferimento, true);
    QCOMPARE(contaNoteFornitori(c, "select count(*) from NotaCreditoCaricoRighe"), 0);

    // A row typed by hand and the rows of another invoice stay.
    scriviRigaNoteFornitori(c, nota, {1, 10, 0, 0, 0, 0, 22});
    // The rows of invoice F-99 are copied first; moving the reference to F-12 later must not
    // remove them.
    QVERIFY(documenti::scegliRiferimento(c, nota, altra).salvato);
    // Both rows of F-99 are copied.
    QCOMPARE(documenti::importaRigheRiferimento(c, nota).copiate.size(), 2);
    QVERIFY(documenti::scegliRiferimento(c, nota, f).salvato);

    // The second pass checks that repeating the import replaces the rows copied from this invoice
    // instead of adding them twice.
    for (int volta = 0; volta < 2; ++volta) {
        const documenti::EsitoImportazione e = documenti::importaRigheRiferimento(c, nota);
        QVERIFY(!e.documentoMancante && !e.senzaRiferimento);
        // First pass: nothing from F-12 exists yet; second pass: the two rows copied before are
        // removed and copied again.
        QCOMPARE(e.eliminate, volta == 0 ? 0 : 2);
        QCOMPARE(e.copiate.size(), 2);
        // 1 hand row + 2 from F-99 + 2 from F-12 = 5, on both passes.
        QCOMPARE(contaNoteFornitori(c, "select count(*) from NotaCreditoCaricoRighe where NotaCredito_ID = :id", nota), 5);
        db::Query r(&c);
        r.setSql("select * from NotaCreditoCaricoRighe where IDX = :id");
        r.bind(":id", e.copiate[1]);
        r.open();
        QCOMPARE(r.fieldByName("NumeroRiga").asInteger(), 5); // after the three rows kept
        QCOMPARE(r.fieldByName("Fattura_ID").asLargeInt(), f);
        QCOMPARE(r.fieldByName("Codice").asString(), QString("OLIO"));
        QCOMPARE(r.fieldByName("Descrizione").asString(), QString("Olio motore"));
        QCOMPARE(r.fieldByName("Um").asFloat(), 1.0);
        QCOMPARE(r.fieldByName("ValoreUnitario").asFloat(), 100.0);
        for (const char *s : {"Sconto", "Sconto2", "Sconto3", "Sconto4"}) QCOMPARE(r.fieldByName(s).asFloat(), 10.0);
        QCOMPARE(r.fieldByName("TotaleImponibile").asFloat(), 65.61);
        QCOMPARE(r.fieldByName("ValoreTotale").asFloat(), 72.17);
        QCOMPARE(r.fieldByName("AliquotaIva").asFloat(), 10.0);
        QCOMPARE(r.fieldByName("Iva_Id").asInteger(), 6);
        // The account comes from the options' default for supplier notes, not from the invoice
        // row.
        QCOMPARE(r.fieldByName("ContabilitaConti_ID").asInteger(), 71);
        // The note records which invoice the row came from, with its number and date; the leading
        // space is part of the expected value.
        QCOMPARE(r.fieldByName("Note").asString(), QString(" Fattura numero: F-12 Data: 01/03/2026"));
        // Dated with the note's registration date, 20 March, not the invoice date of 1 March.
        QCOMPARE(r.fieldByName("Data").asDateTime().date(), QDate(2026, 3, 20));
        QVERIFY(r.fieldByName("TipoRiga").isNull());
        QCOMPARE(valoreNoteFornitori(c, "select Articolo_Id from NotaCreditoCaricoRighe where IDX = :id", e.copiate[0]), 31.0);
        // Totals of the five rows: 10 + 90 + 65.61 twice at 22% and 10%.
        // 22%: 10 + 90 + 90 = 190 -> 41.8; 10%: 131.22 -> 13.122 -> 13.12.
        QCOMPARE(valoreNoteFornitori(c, "select TotImponibile from fattura where ID = :id", nota), 321.22);
        QCOMPARE(valoreNoteFornitori(c, "select TotImposta from fattura where ID = :id", nota), 54.92);
        QCOMPARE(valoreNoteFornitori(c, "select TotFattura from fattura where ID = :id", nota), 376.14);
        // The two instalments are rebuilt after the copy and add up to the new total.
        QCOMPARE(valoreNoteFornitori(c, "select sum(Importo) from FatturaScadenze where Fattura_ID = :id", nota), 376.14);
    }
}

// The referenced invoice was deleted meanwhile: refused, and the rows copied before stay.
void TestServiziNoteCreditoFornitori::importaFatturaSparita()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    const qint64 f = fatturaAcquisto(c);
    const qint64 nota = creaNota(c);
    QVERIFY(documenti::scegliRiferimento(c, nota, f).salvato);
    QCOMPARE(documenti::importaRigheRiferimento(c, nota).copiate.size(), 2);
    // The total after the first copy is kept to prove that the refused import changes nothing.
    const double totale = valoreNoteFornitori(c, "select TotFattura from fattura where ID = :id", nota);
    QVERIFY(acquisti::eliminaFattura(c, f).eliminata);
    const documenti::EsitoImportazione e = documenti::importaRigheRiferimento(c, nota);
    // The reference still points to the deleted invoice, so the import is refused as a missing
    // document.
    QVERIFY(e.documentoMancante);
    QCOMPARE(contaNoteFornitori(c, "select count(*) from NotaCreditoCaricoRighe where NotaCredito_ID = :id", nota), 2);
    QCOMPARE(valoreNoteFornitori(c, "select TotFattura from fattura where ID = :id", nota), totale);
    // A header refused by its post: nothing done.
    QVERIFY(documenti::importaRigheRiferimento(c, nota, [] { return false; }).testataRifiutata);
    // An unknown note raises DbError instead of returning an outcome.
    QVERIFY_THROWS_EXCEPTION(db::DbError, documenti::importaRigheRiferimento(c, nota + 100));
}

void TestServiziNoteCreditoFornitori::filtro_data()
{
    // Seven boxes in the order the service takes them; the supplier goes in as a number, with 0
    // meaning no supplier.
    QTest::addColumn<QStringList>("caselle"); // numero, progressivo, da, a, da reg., a reg., fornitore
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("casella"); // the box named by an error
    // A lone "*" in the progressive box and supplier 0 add no condition.
    QTest::newRow("nothing") << QStringList{"", "*", "", "", "", "", "0"} << "" << "";
    QTest::newRow("number and supplier")
        << QStringList{"12", "", "", "", "", "", "4"} << "NumeroCarico like '12*' and Fornitore_ID = 4" << "";
    QTest::newRow("apostrophe doubled") << QStringList{"D'1", "", "", "", "", "", "0"} << "NumeroCarico like 'D''1*'" << "";
    // The progressive is trimmed and must parse as a whole number before it enters the filter.
    QTest::newRow("progressive bound as a number") << QStringList{"", " 7 ", "", "", "", "", "0"} << "ProgressivoCarico = 7" << "";
    // Text that is not a number is refused and names the box Edit2; nothing of it reaches the
    // filter.
    QTest::newRow("progressive not a number") << QStringList{"", "7 or 1=1", "", "", "", "", "0"} << "" << "Edit2";
    // Each upper bound becomes "less than the next day", so the whole end day is included: 28/02
    // gives < 01/03, and 06/03 gives < 07/03.
    QTest::newRow("all four dates, end days whole")
        << QStringList{"", "", "01/02/2026", "28/02/2026", "05/02/2026", "06/03/2026", "0"}
        << "Data >= #01/02/2026# and Data < #01/03/2026# and DataRegistrazione >= #05/02/2026# and DataRegistrazione < #07/03/2026#"
        << "";
    // A date typed only in part is ignored, with no error.
    QTest::newRow("incomplete date adds nothing") << QStringList{"", "", "01/02/20", "", "", "", "0"} << "" << "";
    // A complete date that does not exist is an error on the registration end-date box.
    QTest::newRow("no such day") << QStringList{"", "", "", "", "", "31/02/2026", "0"} << "" << "maskADataRegistrazione";
}

void TestServiziNoteCreditoFornitori::filtro()
{
    QFETCH(QStringList, caselle);
    QFETCH(QString, filtro);
    QFETCH(QString, casella);
    const acquisti::FiltroNoteCreditoFornitori f = acquisti::filtroNoteCreditoFornitori(
        {caselle[0], caselle[1], caselle[2], caselle[3], caselle[4], caselle[5], caselle[6].toLongLong()});
    QCOMPARE(f.filtro, filtro);
    QCOMPARE(f.casella, casella);
    // A filter is valid exactly when no box is named.
    QCOMPARE(f.valido(), casella.isEmpty());
}

void TestServiziNoteCreditoFornitori::eliminaSoloNote()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    const qint64 f = fatturaAcquisto(c);
    // A purchase invoice is not a note: the delete refuses it and leaves the invoice and its two
    // movements in place.
    QVERIFY(!acquisti::eliminaNotaCredito(c, f).eliminata);
    QCOMPARE(contaNoteFornitori(c, "select count(*) from fattura where ID = :id", f), 1);
    QCOMPARE(contaNoteFornitori(c, "select count(*) from Movimenti where Fattura_ID = :id", f), 2);
}

void TestDuePostazioniNoteCreditoFornitori::importaSimultanea()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    // Two instalments, so the last check compares the sum of a rebuilt schedule with the total.
    preparaDati(c, "update opzioni set Carico_ModPagamento_Id = :m", {{":m", metodoNoteFornitori(c, 2)}});
    const qint64 f = fatturaAcquisto(c);
    const qint64 nota = creaNota(c);
    QVERIFY(documenti::scegliRiferimento(c, nota, f).salvato);
    // suDuePostazioni runs the callback with another connection and collects the errors; each run
    // imports five times in a row on the same note.
    const QStringList errori = suDuePostazioni(d, [&](int, db::Connection &altra) {
        for (int i = 0; i < 5; ++i) documenti::importaRigheRiferimento(altra, nota);
    });
    QVERIFY2(errori.isEmpty(), qPrintable(errori.join("\n")));
    // However the imports interleave, the note ends with just the two rows of the invoice.
    QCOMPARE(contaNoteFornitori(c, "select count(*) from NotaCreditoCaricoRighe where NotaCredito_ID = :id", nota), 2);
    // 90 + 65.61 = 155.61; the instalments must still add up to the total.
    QCOMPARE(valoreNoteFornitori(c, "select TotImponibile from fattura where ID = :id", nota), 155.61);
    QCOMPARE(valoreNoteFornitori(c, "select sum(Importo) from FatturaScadenze where Fattura_ID = :id", nota),
             valoreNoteFornitori(c, "select TotFattura from fattura where ID = :id", nota));
}

#include "moc_tst_notecreditofornitori.cpp"
