// `fatturapa` (`src/einvoice/services/FatturaPA`, `pella_einvoice_services`, links libxml2 and
// the documents' and purchases' services): the FatturaPA 1.2 export of a sales invoice or credit note (the kind
// from the stored `Carico` and `FattNota`, named as its declaration names it). `nomeFile(conn,
// id)` (country, upper-cased tax code when the company transmits under it or VAT number, "_",
// the progressive's first five characters zero-padded);
// `verificaCoerenza` (the editor's optional row and totals comparison, its message lines);
// `controllaCliente` (the customer found by `Cliente_ID`, never a current row: a missing one is
// refused; office code of a public administration; SdI code or PEC of a business);
// `costruisci(conn, id)` builds the file from the stored rows into a small element tree
// (`FatturaPANodo.h`) written straight into UTF-8 with the prefixed root and unprefixed children,
// two spaces a level, the markup characters as entities and the characters XML cannot carry left
// out (the bytes the files have always had);
// the VAT summary is `documenti::calcolaTotali`'s `riepilogo` (one block per rate and nature),
// `naturaDelBlocco` writes the block's `natura` on a zero rate, amounts through the one helper
// `importo` (`common::ImportoTesto`); attachments are read and Base64-encoded in memory (no work
// file beside the program) and kept also without instalments; a credit note without reference
// writes no `DatiFattureCollegate`; a reason longer than 200 characters goes in several `Causale`.
// `verifica(bytes, documento)` (`FatturaPAVerifica.cpp`) parses what was written and checks, in
// order: every text within Latin-1 (control characters refused; the texts are read one by one
// only when the bytes could hold another character), the schema in force since April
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
// disk, renamed into place and the folder flushed, then `EsportatoXml` set in a transaction of its
// own (an action as any other): a refusal or a failed write leaves no file and no mark; a refused
// mark removes the file. `nomeFile` checks the whole standard name against the exchange system's
// pattern (a VAT number or progressive holding "../" is refused, naming the field), and both
// exports refuse a document whose name fails it before writing anything.
// `esportaTutti(conn, ids, cartella)` does the same for several documents under
// their standard names: each built one after another on the connection while the ones already
// built are checked on up to three other cores (a refused one reported alone); once all are
// checked, the others written and marked together, all or none: each file flushed by its own
// `fsync`, side by side so that the file system commits them together, one transaction (the
// marks a few hundred a statement) and one flush of the folder; it is what the benchmark
// measures. The checks and flushes run on a QThreadPool of the export's own (`Lavori`), never
// more threads than cores; an exception on one of them is that document's Italian refusal. The documents of one lot share a `fatturapa::Lotto` (`costruisci(conn, id,
// rifiuto, lotto)`): the company's row, the customers' (one statement) and the small tables' rows are read once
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
#include <QDate>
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
    bool avviso = false; // a warning to show as such (a missing attachment), not an error
};

// "la fattura numero 7 del 03/03/2025" or "la nota di credito numero 2 del ...", as the
// messages name a document. Throws DbError.
QString descrizioneDocumento(db::Connection &c, qint64 id);
// The same after "of": "della fattura numero 7 ...", "della nota di credito ...".
QString delDocumento(const QString &documento);

// The file name the standard prescribes: the company's country, its tax code (upper case, when
// it transmits under it) or VAT number, "_", the document's transmission progressive in five
// letters and digits, ".xml". The progressive is unique in the name for ever: 1 to 99999 padded
// with zeros (00007), beyond that a letter and four base-36 digits (100000 is A0000); a
// progressive that is not a number keeps its first five characters. The whole name must match
// the exchange system's pattern (two capital letters, 1 to 28 letters and digits, "_", 1 to 5
// letters and digits, ".xml"): otherwise, as for a progressive beyond what five characters can
// tell apart, it is empty and `rifiuto` holds the Italian message naming the field to correct
// (a VAT number holding "../" never becomes a path). Throws DbError (a document not in the archive).
QString nomeFile(db::Connection &c, qint64 id, QString *rifiuto = nullptr);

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
    // A lot of known documents: each table's rows are read once for all of them.
    explicit Lotto(const QList<qint64> &ids);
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
// Then the exchange system's rules it can decide from the file alone, each refusal naming its
// rejection code: the addressee code's length by format and the format by the version, the
// Italian VAT numbers and tax codes by their check characters, a date after `oggi`, a credit
// note dated before its invoice, a number without digits, a rate not in percent, split payment
// on a reverse charge, discounts without value, the lines' rates and natures in the summary,
// supplier and customer both foreign or the same, a file over 5 MB. The message says in
// Italian what to mend and where, the technical detail after.
Esito verifica(const QByteArray &xml, const QString &documento, const QDate &oggi);
// As above, on the clock's today.
Esito verifica(const QByteArray &xml, const QString &documento);
// Reads the schema now, on this thread, when not read yet (verifica reads it at its first
// call otherwise): libxml2 wants its first use on one thread before several threads check
// documents side by side, as esportaTutti does. verifica only reads the parsed schema.
void preparaVerifica();

// The export: refuses a document whose standard name (nomeFile) the exchange system would not
// take; builds and checks the document; only when it passes writes it under `percorso`
// and then marks the document exported (EsportatoXml). The file is written whole under a
// hidden temporary name beside its place (".pellavantoria-<name>.<random>", locked while the
// export runs), flushed, renamed into place, and the folder flushed before the mark's
// transaction (a document another workstation holds is waited for outside it, as by any action);
// a file new to the folder is removed again when the mark fails. It gets the mode a new file
// gets under the user's umask, or keeps the mode of the
// file it replaces. A final file already holding the same bytes (an export that ended before
// its mark) is marked without writing. Temporaries that no running export holds are removed
// first. On a refusal no file is left and nothing is marked; a write failure says in Italian
// why ("permesso negato", "disco pieno"). Throws DbError only for the database's own errors.
Esito esporta(db::Connection &c, qint64 id, const QString &percorso);

// Several documents into `cartella`, each under its standard name (nomeFile), built, checked,
// written and marked as by esporta in one transaction. One Esito per id, in order: each refused
// or unwritten document has its own message and the others are still exported. Two documents
// of one name are never written: the later is refused, and so is a document whose name is
// taken in the folder by a file of another document.
QList<Esito> esportaTutti(db::Connection &c, const QList<qint64> &ids, const QString &cartella);

// Why a file could not be written, in Italian with what to do ("permesso negato: ...", "disco
// pieno: ..."), never the system's own words.
QString motivoScrittura(int errore);

// The steps of the writing, for whoever must watch them (the tests that stop a lot midway or
// make a step fail): a temporary written (its index in the lot), a file renamed into place (its
// index), the folders flushed, the marks committed (index -1); and on the export's worker
// threads, a document about to be checked (its index; 0 for esporta) and a file about to be
// flushed (its index). What the observer throws on a worker is that document's refusal.
enum class Fase { Temporaneo, Rinominato, Durevole, Segnato, Verifica, FileDurevole };
using Osservatore = void (*)(Fase fase, int indice);
void osservaScrittura(Osservatore o);

// The folder of the official schema files (the .xsd files and catalog.xml), beside the program.
QString cartellaSchema();

} // namespace fatturapa
