/*
 * Guards deletion of rows in code tables that other tables name by id. A fixed static list maps
 * each code table to the table and column pairs that hold its ids, each with a phrase for the
 * message. trova finds a table's entry case-insensitively, usiDelCodice counts the referring rows
 * column by column and merges them by phrase, and messaggioCodiceInUso turns the result into the
 * refusal text. eliminaCodice repeats the count and deletes only when it comes back empty, both
 * inside one transaction.
 */
#include "CodiciInUso.h"

#include "db/Connection.h"
#include "db/Transaction.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace codici {

namespace {

// One column that holds ids of a code table: tabella and colonna are spliced into SQL text, dove
// only into the message.
struct Riferimento {
    const char *tabella;
    const char *colonna;
    const char *dove; // what the rows are, in the message
};

// A code table by name and every column that refers to it; trova returns the first entry whose
// name matches.
struct TabellaCodici {
    const char *tabella;
    std::vector<Riferimento> riferimenti;
};

// Every code table that rows name by id, with the tables and columns that name it.
const std::vector<TabellaCodici> &tabelle()
{
    // Built on the first call and kept for the program's life. A code table or referring column
    // added here is checked by both the count and the delete.
    static const std::vector<TabellaCodici> t = {
        {"Iva",
         {{"fattdett", "Iva_ID", "righe di fatture di vendita"},
          {"NotaCreditoRighe", "Iva_Id", "righe di note di credito"},
          {"Movimenti", "Iva_ID", "righe di fatture di acquisto"},
          {"NotaCreditoCaricoRighe", "Iva_ID", "righe di note di credito dei fornitori"},
          {"PreventiRighe", "Iva_ID", "righe di preventivi"},
          {"prezziar", "Iva_Id", "tariffe"},
          {"finanzia", "Iva_id", "righe di prima nota"},
          {"opzioni", "Iva_Id", "opzioni (aliquota predefinita)"}}},
        {"ModPagamento",
         {{"Clienti", "Pagamento_ID", "clienti"},
          {"Fornitor", "Pagamento_ID", "fornitori"},
          {"fattura", "ModPagamento_Id", "documenti"},
          {"FatturaScadenze", "ModPagamento_Id", "scadenze"},
          {"finanzia", "ModPagamento_Id", "righe di prima nota"},
          {"opzioni", "ModPagamento_Id", "opzioni (pagamento predefinito)"},
          {"opzioni", "Carico_ModPagamento_Id", "opzioni (pagamento predefinito degli acquisti)"}}},
        {"Bank",
         {{"fattura", "Banca_ID", "documenti"},
          {"FatturaScadenze", "Banca_ID", "scadenze"},
          {"finanzia", "Banca_ID", "righe di prima nota"},
          {"opzioni", "Bank_ID", "opzioni (banca predefinita)"}}},
        {"UnitaMisura",
         {{"prezziar", "Um_Id", "tariffe"},
          {"fattdett", "Um_ID", "righe di fatture di vendita"},
          {"NotaCreditoRighe", "Um_ID", "righe di note di credito"},
          {"PreventiRighe", "Um_ID", "righe di preventivi"}}},
        {"TipoTariffe",
         {{"prezziar", "TipoTariffa_Id", "tariffe"},
          {"fattura", "TipoTariffa_Id", "documenti"},
          {"PreventiTestata", "TipoTariffa_Id", "preventivi"}}},
        {"TipoFatturazione",
         {{"prezziar", "TipoFatturazione_Id", "tariffe"},
          {"fattura", "TipoFatturazione_Id", "documenti"},
          {"PreventiTestata", "TipoFatturazione_Id", "preventivi"}}},
        {"FatturaAspetto", {{"fattura", "Aspetto_ID", "documenti"}}},
        {"FatturaPorto", {{"fattura", "Porto_ID", "documenti"}}},
        {"Vettore", {{"fattura", "Vettore_ID", "documenti"}}},
        {"CategoriePersonale", {{"Personale", "CategoriaPersonale_ID", "dipendenti"}}},
        {"EntiSequestratori", {{"Sequestri", "EnteSequestratore_Id", "sequestri"}}},
        {"TipoSequestri", {{"Sequestri", "TipoSequestro_Id", "sequestri"}}},
        {"TipologiaCostiPersonale", {{"PersonaleCosti", "TipologiaCosto_id", "costi del personale"}}},
        {"TipologiaCostiVetture", {{"VettureCosti", "TipologiaCosto_id", "costi delle vetture"}}},
        {"TipologiaPrimaNota", {{"finanzia", "Tipologia_ID", "righe di prima nota"}}},
        {"Veicoli", {{"Vetture", "Veicolo_ID", "vetture"}}},
        {"ContabilitaConti",
         {{"fattdett", "ContabilitaConti_ID", "righe di fatture di vendita"},
          {"NotaCreditoRighe", "ContabilitaConti_ID", "righe di note di credito"},
          {"Movimenti", "ContabilitaConti_ID", "righe di fatture di acquisto"},
          {"NotaCreditoCaricoRighe", "ContabilitaConti_ID", "righe di note di credito dei fornitori"},
          {"finanzia", "ContabilitaConti_ID", "righe di prima nota"},
          {"opzioni", "conto_ID_Predefinito_su_Corrispettivi", "opzioni (conto dei corrispettivi)"}}},
    };
    return t;
}

// Linear search with a case-insensitive compare, so "iva" and "IVA" both find the Iva entry;
// nullptr for any table not listed.
const TabellaCodici *trova(const QString &tabella)
{
    for (const TabellaCodici &t : tabelle())
        if (tabella.compare(QLatin1String(t.tabella), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

} // namespace

// Entries are keyed by dove: adding {"tariffe", 2} to a list holding {"tariffe", 3} leaves one
// entry {"tariffe", 5}. A new phrase is appended, so entries keep the order they were first seen.
void aggiungiUso(UsiCodice &usi, const UsoCodice &uso)
{
    auto stesso = std::find_if(usi.begin(), usi.end(), [&](const UsoCodice &u) { return u.dove == uso.dove; });
    if (stesso != usi.end()) stesso->righe += uso.righe;
    else usi << uso;
}

bool haRiferimenti(const QString &tabella) { return trova(tabella) != nullptr; }

UsiCodice usiDelCodice(db::Connection &c, const QString &tabella, qint64 id)
{
    UsiCodice usi;
    const TabellaCodici *t = trova(tabella);
    // An unlisted table or an id of zero or less gives an empty list without a query.
    if (!t || id <= 0) return usi;
    for (const Riferimento &r : t->riferimenti) {
        // One count per referring column. Only the id is bound; the table and column come from the
        // fixed list above.
        const qint64 n = c.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = :id").arg(QLatin1String(r.tabella), QLatin1String(r.colonna)),
                                  {{QStringLiteral(":id"), id}})
                             .toLongLong();
        // Columns with no rows are left out, so an empty result means no listed column names the
        // code.
        if (n == 0) continue;
        aggiungiUso(usi, UsoCodice{QString::fromUtf8(r.dove), n});
    }
    return usi;
}

QString messaggioCodiceInUso(const UsiCodice &usi)
{
    QStringList righe;
    // One line per use, e.g. {"tariffe", 3} becomes "- tariffe: 3".
    for (const UsoCodice &u : usi) righe << QStringLiteral("- %1: %2").arg(u.dove).arg(u.righe);
    return QStringLiteral("Attenzione: questo codice non si può eliminare perché è in uso:\n%1\n"
                          "Sostituirlo dove è usato con un altro codice, poi eliminarlo.")
        .arg(righe.join(u'\n'));
}

UsiCodice eliminaCodice(db::Connection &c, const QString &tabella, qint64 id)
{
    // The uses are counted again here rather than taken from an earlier call, and the count and
    // the delete run in the same transaction.
    return db::inTransaction(c, [&] {
        UsiCodice usi = usiDelCodice(c, tabella, id);
        if (!usi.isEmpty()) return usi;
        // Reached whenever no use was found. This includes a table not in the list or an id of
        // zero or less, which are deleted without any check. The key column comes from
        // c.primaryKey, the table name from the caller.
        c.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(tabella, c.primaryKey(tabella)), {{QStringLiteral(":id"), id}});
        return usi;
    });
}

} // namespace codici
