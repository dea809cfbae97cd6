#pragma once
// The booking of a supplier's FatturaPA file read by ImportazioneFatturaPA: the supplier found,
// created or refreshed with its town, the check that the file is addressed to this company,
// the document already booked found again, and each body written as a purchase invoice or a
// supplier credit note with its rows, VAT codes, payment method, instalments and totals.
// The whole file is one transaction; the questions (a file addressed to someone else, a supplier
// not in the archive while suppliers are not created by themselves) are asked before it begins.
// The amounts are the purchase documents' own: each row stored so that its quantity, price and
// discounts give the file's net, the totals by documenti::calcolaTotali of the kind (less the
// withholding), the file's instalment amounts kept.
#include "ImportazioneFatturaPA.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Connection;
}

namespace importazione_fatturapa {

// Asks the user a Yes/No question; true for Yes.
using Domanda = std::function<bool(const QString &)>;

// The question about a file not addressed to this company, as the user reads it.
QString domandaDestinatario();

// True when the header names this company (`ditta`) as addressee: its PEC or SdI code as the
// delivery channel, or its tax code or VAT number as CessionarioCommittente. Blanks around the
// values and letter case do not count. Throws DbError.
bool indirizzataAllaDitta(db::Connection &c, const Intestazione &i);

struct FornitoreTrovato {
    qint64 id = 0;
    qint64 pagamentoId = 0; // the supplier's own payment method, 0 when none
    bool creato = false;
};

// The stored supplier with the file's VAT number or, failing that, tax code, compared without
// padding blanks and letter case; an empty identifier is never looked up. The lowest id when
// several match. A key read (the indexes on the two identifiers as the file writes them).
FornitoreTrovato cercaFornitore(db::Connection &c, const Soggetto &s);

// cercaFornitore; then, when `aggiorna` (the options' AggiornaAutomaticamenteInformazioniDaXml),
// the supplier is created or its columns rewritten from the file, its town found (or added for
// a foreign one), and a changed name copied into its documents; with `crea` alone a missing
// supplier is created and a stored one left as it is. Runs in the caller's transaction. Throws
// DbError.
FornitoreTrovato registraFornitore(db::Connection &c, const Soggetto &s, bool aggiorna, bool crea = false);
// The same for the supplier `trovato` that cercaFornitore already gave.
FornitoreTrovato registraFornitore(db::Connection &c, const Soggetto &s, FornitoreTrovato trovato, bool aggiorna, bool crea);

// The question about a supplier not in the archive, asked when suppliers are not created by
// themselves: Yes adds it from the file's data.
QString domandaFornitore(const Soggetto &s);

// The town of a seat: by province and town name, else by postcode in Comuni, else in Indirizzi;
// when none and the nation is not Italy and `aggiungi`, a new town flagged ImportatoXml. 0 when
// none. Throws DbError.
qint64 comuneDellaSede(db::Connection &c, const Soggetto &s, bool aggiungi);

// The document of the same kind, supplier's number and date already booked for the file's
// supplier, 0 when none: a document whose supplier has the file's VAT number or tax code, or one
// booked without a supplier under the file's supplier name. Never matched on an empty supplier
// alone, so two suppliers' invoices of the same number and date are two documents. Throws
// DbError.
qint64 documentoGiaImportato(db::Connection &c, const Soggetto &s, documenti::Documento documento, const QString &numero,
                             const QDate &data);

// What an import came to.
struct Risultato {
    bool riuscito = false;  // the file was read and its transaction committed
    bool rifiutato = false; // the user answered No to the addressee question: nothing written
    QString messaggio;      // the Italian text for the user on a fault
    qint64 idFornitore = 0;
    QList<qint64> documentiCreati;
    QList<qint64> documentiGiaPresenti;
    QStringList giaPresenti;  // each of them as the user reads it: "N° FT/12 del 01/03/2025"
    // Documents found again to which the file adds rows: their totals and instalments follow.
    QList<qint64> documentiAggiornati;
    QStringList aggiornati;
    // Documents found again whose split VAT the file declared and they lacked, recorded with the
    // user's leave: what is owed and the unpaid instalments follow.
    QList<qint64> documentiScissione;
    QStringList scissione; // those whose unpaid instalments were shared again
    // Those whose paid instalments leave nothing to share on the others: the schedule is left as
    // it is and `avvisi` says so.
    QStringList scissioneSenzaRate;
    QList<qint64> documentiSenzaFornitore; // booked with no supplier (not in the archive, not added)
    QStringList senzaFornitore;
    int corpiSaltati = 0;     // bodies that book no document
    QStringList motiviSaltati; // why, one per skipped body
    // What the user should look at, one sentence each: where the file contradicts itself and
    // what was booked instead, a foreign currency, rows not added to a document with payments.
    QStringList avvisi;
};

// The question about documents booked before without the split VAT their file declares, each
// named with that VAT ("N° 67/2026 del 17/03/2026 (IVA in scissione 147,40)"): Yes records it.
// `diverse`: some of them have rows marked split that the file does not split (an earlier
// upgrade marked every rate whose VAT was the split VAT): Yes corrects their marks too.
QString domandaScissione(const QStringList &documenti, bool diverse = false);

// The question about a document in another currency than the euro ("USD").
QString domandaDivisa(const QString &divisa);

// The closing message: "Termine importazione documento", then how many documents were booked,
// which were already present or gained rows, which have no supplier, which bodies were skipped
// and why, and what the user should look at.
QString messaggioChiusura(const Risultato &r);

// Books a read document in one transaction: nothing is written when it fails or when the user
// answers No to the addressee question or to a currency's. `chiedi` is called only before the
// transaction: the split VAT of documents booked before without it, the addressee, each currency
// other than the euro, a supplier not in the archive.
// Throws DbError only for the database's own errors (then nothing is written either).
Risultato registra(db::Connection &c, const Documento &d, const Domanda &chiedi);

// Reads a file's content (plain or signed) and books it; a file that cannot be read writes
// nothing and its Italian message is in `messaggio`.
Risultato importa(db::Connection &c, const QByteArray &contenuto, const Domanda &chiedi);
// The same for a file on disk.
Risultato importaFile(db::Connection &c, const QString &percorso, const Domanda &chiedi);

} // namespace importazione_fatturapa
