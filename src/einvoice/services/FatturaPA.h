// `fatturapa` (`src/einvoice/services/FatturaPA`, `pella_einvoice_services`, links libxml2 and
// `pella_sales_services`): the FatturaPA 1.2 export of a sales invoice or credit note (the kind
// from the stored `FattNota`). `nomeFile(conn, id)` (country, upper-cased tax code when the company
// transmits under it or VAT number, "_", the progressive's first five characters zero-padded);
// `verificaCoerenza` (the editor's optional row and totals comparison, its message lines);
// `controllaCliente` (the customer found by `Cliente_ID`, never a current row: a missing one is
// refused; office code of a public administration; SdI code or PEC of a business);
// `costruisci(conn, id)` builds the file from the stored rows into a small element tree
// (`FatturaPANodo.h`) written by `QXmlStreamWriter` with the prefixed root and unprefixed children;
// the VAT summary is `vendite::calcolaTotali`'s `riepilogo` (one block per rate and nature),
// `naturaDelBlocco` writes the block's `natura` on a zero rate, amounts through the one helper
// `importo` (`common::ImportoTesto`); attachments are read and Base64-encoded in memory (no work
// file beside the program) and kept also without instalments; a credit note without reference
// writes no `DatiFattureCollegate`; a reason longer than 200 characters goes in several `Causale`.
// `verifica(bytes, documento)` (`FatturaPAVerifica.cpp`) parses what was written and checks, in
// order: every text within Latin-1 (control characters refused), the schema in force since April
// 2025, 1.2.3 (the official 1.2.2 with the two codes 1.2.3 adds, document type TD29 and regime
// RF20; same namespace), loaded once from `fatturapa/` beside the program (`cartellaSchema`, copied
// there at build time from `src/einvoice/schema` with the signature schema and the catalog; offline
// through the catalog and libxml2's no-network loader), then the exchange system's rules: a line's
// `PrezzoTotale` within a cent of unit price (after its discounts) × quantity, a block's `Imposta`
// within a cent of taxable × rate, per rate and nature the blocks' taxable within a euro of the
// lines' sum (the system's tolerance), `Natura` exactly on rate 0 and only in the detailed codes
// (N2, N3, N6 refused), an Italian customer with VAT number or tax code. A refusal is `Esito{false,
// message, element}`: the Italian message names the document ("la fattura numero 7 del 03/03/2025")
// and the element's path below the root. `esporta(conn, id, percorso)` builds and checks; only then
// writes (`scriviESegna`): the file whole under a temporary name beside its place, flushed to the
// disk, renamed into place inside the transaction that sets `EsportatoXml`, the folder flushed
// before the commit: a refusal or a failed write leaves no file and no mark; a refused commit
// removes the file. `esportaTutti(conn, ids, cartella)` does the same for several documents under
// their standard names: each built and checked (a refused one reported alone), the others written
// and marked together, all or none, with one flush of the file system (`syncfs`) for the lot
// instead of one `fsync` per file, one transaction and one flush of the folder; it is what the
// benchmark measures. The documents of one lot share a `fatturapa::Lotto` (`costruisci(conn, id,
// rifiuto, lotto)`): the company's row, each customer's and the small tables' rows are read once
// for the lot, and each document's row once for its name, description and content. The editors'
// "Esporta xml" (`src/sales/EsportazioneXml.cpp`, `TForm7::spdFatturaXmlClick`,
// `TfrmNotaCredito::spdFatturaElettronicaClick`) run the progressive and rows checks, the save, the
// optional coherence question, the customer checks, the save dialog proposing the name in
// `CartellaEsportazioneFattureElettroniche`, the overwrite question, the service, and re-read the
// header so "Esp. Xml" shows the mark. Tests: tests/servizi/tst_fatturapa (both engines: the
// fixture set through xmllint with the official 1.2.2 schema (a test fixture) and Debian's a38,
// refusals as a table, file names, the official stylesheet's HTML through xsltproc, RF20 and TD29
// accepted, several documents at once) and tests/sales/tst_esportaxml.
#pragma once
// The FatturaPA 1.2 file of a sales invoice or sales credit note, without widgets: the checks
// the editors run before asking for a file, the document built from the stored rows, the
// checks of what was built (the official schema through libxml2 and the exchange system's
// arithmetic and text rules) and the export that writes the file and marks the document.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>

namespace db {
class Connection;
}

namespace fatturapa {

// What an export, a build or a check came to. `messaggio` is the Italian text for the user;
// on a refusal it names the document and, when the fault is in one element, that element
// (`elemento`, its path below the root, "FatturaElettronicaBody/DatiBeniServizi/...").
struct Esito {
    bool riuscito = false;
    QString messaggio;
    QString elemento;
};

// "la fattura numero 7 del 03/03/2025" or "la nota di credito numero 2 del ...", as the
// messages name a document. Throws DbError.
QString descrizioneDocumento(db::Connection &c, qint64 id);

// The file name the standard prescribes: the company's country, its tax code (upper case, when
// it transmits under it) or VAT number, "_", the first five characters of the document's
// transmission progressive left-padded with zeros, ".xml". Throws DbError.
QString nomeFile(db::Connection &c, qint64 id);

// The coherence check: every row's stored net against quantity × price less the discount, and
// the stored totals against the rounded sums; the differences one per line, empty when none.
QString verificaCoerenza(db::Connection &c, qint64 id);

// The customer checks before the file is asked for: the customer found by the document's
// Cliente_ID (a missing one is refused), a public administration's office code, a business's
// SdI code or certified e-mail. Empty when the customer passes.
QString controllaCliente(db::Connection &c, qint64 id);

// The document's file as bytes (UTF-8), built from the stored rows of the document, its
// customer, the company and the options; attachments are read and encoded in memory. Not
// checked. A missing attachment file gives no bytes and the refusal in `rifiuto`.
QByteArray costruisci(db::Connection &c, qint64 id, Esito *rifiuto);

// What the documents of one lot share, read once for the lot: the company's row and each
// customer's. Used on one connection, while nothing of them changes (one export).
class Lotto {
public:
    Lotto();
    ~Lotto();
    struct Dati;
    std::unique_ptr<Dati> dati;
};
// As above, reading the company and the customer through `lotto`.
QByteArray costruisci(db::Connection &c, qint64 id, Esito *rifiuto, Lotto &lotto);

// Checks built bytes: the text within the schema's Latin-1 range, the official schema shipped
// beside the program (offline), then the exchange system's arithmetic: each line's total is
// its price × quantity after its discounts within a cent, each summary block's VAT its taxable
// × rate within a cent and the taxable of a rate and nature the sum of its lines within one
// euro, `Natura` exactly on a rate of 0 and only in the detailed codes, an Italian customer
// identified by VAT number or tax code. `documento` names the document in the message.
Esito verifica(const QByteArray &xml, const QString &documento);

// The export: builds and checks the document; only when it passes writes it under `percorso`
// through a temporary file renamed into place and, in the same transaction, marks the document
// exported (EsportatoXml). On a refusal no file is left and nothing is marked. Throws DbError
// only for the database's own errors (then nothing is marked and no file is left either).
Esito esporta(db::Connection &c, qint64 id, const QString &percorso);

// Several documents into `cartella`, each under its standard name (nomeFile): every document is
// built and checked as by esporta; those that pass are written and marked together, all or
// none, with one flush to the disk for the lot. One Esito per id, in order: a refused document
// has its own refusal, a failed write is every written document's.
QList<Esito> esportaTutti(db::Connection &c, const QList<qint64> &ids, const QString &cartella);

// The folder of the official schema files (the .xsd files and catalog.xml), beside the program.
QString cartellaSchema();

} // namespace fatturapa
