/*
 * Builds a test bank for the invoice-row tests and gives those tests a few readers over it. crea
 * runs the base SQL (three VAT rates, the options, a two-instalment payment method, one customer,
 * three price-list entries and invoice n. 1), then the caller's SQL, and opens the invoice forms
 * plus any extra forms. It keeps a raw pointer to the new bank for idFattura and totali, so crea
 * must run before either of them. puntaFattura builds an invoice's instalments and sets form_DB's
 * invoice, row and instalment tables on it. totali and rate read amounts back as whole cents.
 */
#include "FixtureRighe.h"

#include "data/DB.h"
#include "db/Query.h"
#include "documenti/services/Scadenze.h"

namespace fixture_righe {

namespace {
// Not owned: it points into the Banco that crea returns, so it is valid only while the caller
// keeps that unique_ptr.
banco::Banco *g_banco = nullptr;
}

std::unique_ptr<banco::Banco> crea(const QStringList &altreForm, const QStringList &altroSql)
{
    QStringList sql{
        "delete from Iva",
        "insert into Iva (ID, Descrizione, Iva) values (1, 'Iva 22%', 22), (2, 'Iva 10%', 10), (3, 'Iva 5,5%', 5.5)",
        "update opzioni set AliquotaIva = 22, Iva_Id = 1, Spese_di_Trasporto = 61, Spese_di_Incasso = 5, "
        "IncrementaNumeroRigaArticoli = true, conto_ID_Predefinito_su_FattureVendita_Generale = 0",
        "insert into ModPagamento (id, Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza) values (1, 'Due rate', 2, 30, 60)",
        "insert into Clienti (Id, Cognome, NominativoVisualizzato, NominativoDocumenti, Sconto, Km) "
        "values (1, 'Rossi', 'Rossi Mario', 'Rossi Mario', 5, 100)",
        "insert into prezziar (Codice, Descrizione, Prezzo, AliquotaIva, Iva_Id, Sconto, TipoTariffa_Id, Annullato) values "
        "('TR1', 'Traino urbano', 12.5, 22, 1, 10, 2, false), ('CU1', 'Custodia', 30, 10, 2, null, 2, false), "
        "('SU1', 'Supplemento notturno', 20, 22, 1, null, 5, false)",
        "insert into fattura (Num, Data, Carico, FattNota, Storico, ModPagamento_Id, TipoTariffa_Id) "
        "values (1, #3/10/2026#, false, false, false, 1, 2)"};
    // The caller's statements run after the base ones, so they can add rows or change the options
    // the base set.
    sql << altroSql;
    // The invoice forms always open, and the caller's forms are added after them.
    auto b = std::make_unique<banco::Banco>(QStringList{"Form7", "frmModificaFatture", "Form2", "Form3"} + altreForm, sql);
    g_banco = b.get();
    return b;
}

qint64 idFattura(int num)
{
    return g_banco->valore(QStringLiteral("select ID from fattura where Num = %1").arg(num)).toLongLong();
}

void puntaFattura(qint64 id)
{
    // The instalments are generated before the tables are reopened, so TableFatturaScadenze reads
    // the new rows.
    scadenze::generaScadenze(form_DB->Connessione, id, documenti::Documento::FatturaVendita, false);
    // Requery first so an invoice inserted by SQL is among the rows locate searches.
    form_DB->Table3->requery();
    form_DB->Table3->locate(QStringLiteral("ID"), id);
    // The row query is closed before its SQL changes and reopened after, so it shows only this
    // invoice's rows in NumeroRiga order.
    form_DB->Table4->close();
    form_DB->Table4->setSql(QStringLiteral("select * from fattdett where NumFatt = %1 order by NumeroRiga").arg(id));
    form_DB->Table4->open();
    form_DB->TableFatturaScadenze->close();
    form_DB->TableFatturaScadenze->setSql(
        QStringLiteral("select * from FatturaScadenze where Fattura_ID = %1 order by DataScadenza,Numero").arg(id));
    form_DB->TableFatturaScadenze->open();
}

QString totali(qint64 id)
{
    QStringList r;
    for (const char *c : {"TotImponibile", "TotImposta", "TotFattura"})
        r << QString::number(qRound64(g_banco->valore(QStringLiteral("select %1 from fattura where ID = %2").arg(c).arg(id)).toDouble() * 100));
    // Gives the three totals in the form "imponibile/imposta/totale", for example
    // "9000/1980/10980".
    return r.join(u'/');
}

QList<qint64> rate(qint64 id)
{
    db::Query q(&form_DB->Connessione);
    q.setSql(QStringLiteral("select Importo from FatturaScadenze where Fattura_ID = :id order by DataScadenza"));
    q.bind(QStringLiteral(":id"), id);
    q.open();
    QList<qint64> r;
    // Instalment amounts in cents, in date order, one entry per stored instalment; empty when the
    // invoice has none.
    for (q.first(); !q.eof(); q.next()) r << qRound64(q.fieldByName(QStringLiteral("Importo")).asFloat() * 100);
    return r;
}

} // namespace fixture_righe
