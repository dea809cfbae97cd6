// `importazione_fatturapa` (`src/einvoice/services/ImportazioneFatturaPA` and
// `RegistrazioneFatturaPA`, `pella_einvoice_services`, links OpenSSL's libcrypto): suppliers'
// files. `leggi(bytes)`/`leggiFile(percorso)` tell plain XML from an envelope by the content (a
// `.xml.p7m` that is plain XML is read as XML; the extension decides nothing). `apriBusta` opens
// DER, BER with indefinite lengths and Base64 (one line, LF or CR LF) with `d2i_CMS_bio` and
// `CMS_verify(CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY)`: the content's digest and the signature are
// checked, the signer's chain is not (no trust list offline; said in the README); the bytes come
// out as signed, so the payload is decoded by its own declaration (UTF-8 with or without BOM,
// windows-1252, ISO-8859-1) by libxml2, not cut out of the envelope by markers. Any
// `<!DOCTYPE`/`<!ENTITY` is refused before parsing, `XML_PARSE_NONET` and no entity substitution,
// and a parsed document with a DTD is refused again. A tag longer than 64 KB (a huge attribute or
// name, thousands of attributes: no invoice has one) is refused by a scan of the bytes before
// parsing, saying what it is: `XML_PARSE_HUGE`, kept for large attachments, lifts libxml2's limit
// on attributes too, and its stream reader spent minutes on such a tag; a comment, CDATA section
// or processing instruction over 8 MB likewise (text between tags, an attachment, has no limit). Elements are matched by local name (any prefix
// or default namespace on the root), repeated ones in any letter case; texts are trimmed, amounts
// `common::Decimale` (a comma or a word is refused with the element's name), dates by their first
// ten characters. The model (`Documento`: header, supplier, addressee, bodies with kind, date,
// number, withholdings, linked invoices, lines with the booked row worked out — quantity 1 when
// absent, surcharges raising the price, four discount percentages —, VAT summary, payments) is in
// memory: the shared `TempXml_*` staging tables are not used, so two workstations importing at once
// never see each other's rows. Rows are kept as the file writes them (quantity, price with every
// decimal a double holds, discounts) and folded only when they cannot give their own PrezzoTotale
// or when their VAT block would then differ from the file's DatiRiepilogo (`componiRighe`); a
// summary beyond its rows gets a row of its own ("Arrotondamento", "Spese accessorie", or the
// difference of a file that contradicts itself), lines of a rate or nature the summary lacks are
// taken away by such a row (every booked block is one of the summary's), the VAT the summary
// declares beyond its taxable at the rate rides on a row of net 0 (`Linea::rettificaIva`, booked
// in the rows' `RettificaIva`, which the totals rule, the VAT settlements and the balance add to
// the block: the register holds the VAT the supplier charged; the row stays when the user edits
// the others, and deleting it drops the difference), a contribution the summary leaves out is not
// booked, and each contradiction is named in `Corpo::differenze` with both figures (a VAT a cent
// off, the supplier's own rounding, is not). Namespace complaints (a
// namespace name that is no URI) are no refusal; a simplified invoice, a ZIP archive and the
// exchange system's notices and metadata are refused saying what they are.
// `registra(conn, documento, chiedi)`: a body to book without Data or Numero refuses the file
// (nothing written, the element named); what the file will write is decided first (`scrive`: a
// kind booked, lines, not already booked whole), and a file that writes nothing asks nothing and
// leaves even its supplier untouched; the addressee check (`indirizzataAllaDitta`: PEC, SdI code,
// tax code, VAT number, trimmed and case-insensitive), the question for each currency other than
// the euro and the one for a new supplier come before the transaction, a No writes nothing; then one `db::inTransaction`
// for the whole file: the supplier (`cercaFornitore`: VAT number or tax code, `upper(trim())`,
// never an empty identifier; with `AggiornaAutomaticamenteInformazioniDaXml` created or rewritten
// with its town, `comuneDellaSede`, and a new name copied into its documents), then each body with lines of
// a kind that declares its TipoDocumento (`documenti::documentoRicevuto`: an invoice TD01, TD17 to
// TD21, TD24, TD25, TD27, TD29, a credit note TD04):
// `documentoGiaImportato` (same supplier, kind, number and date, bound parameters) finds it again,
// and then only the rows whose number its imported rows lack are added, with its totals and the
// file's instalments in place of its unpaid ones (nothing added, and the file and document named,
// when an instalment is paid; a document whose rows lack the split VAT of the file's blocks is
// offered, one question, to record it, the unpaid instalments shared again, or left as they are
// and named when paid ones leave nothing to share); otherwise the header
// (`IvaScissione` the VAT of its rows marked split, `IvaInScissione`, those of a block with
// EsigibilitaIVA "S", whatever its other blocks, and at a rate only part split the two rows of
// net 0 that carry its split VAT: the supplier is owed the total less the
// withholding and that VAT, `documenti::dovuto`, with or without DatiPagamento;
// `ScissionePagamenti` when all its VAT is so), rows (one multi-row insert),
// VAT codes found in one look-up or created once
// (`codiciIva`), payment method by mode and instalment count, instalments and totals. The writing
// of numbering (`prossimoProgressivoCarico`: the purchases' `acquisti::prossimoProgressivo` under
// the numbering lock), VAT codes, rows (amounts by `acquisti::importiRiga`, as a typed row's save),
// payment method, instalments (`scriviScadenze`: the file's, adding up to the booked total; without
// DatiPagamento the method's by `scadenze::generaScadenze`) and totals (`documenti::aggiornaTotali` of the kind)
// are small calls of their own. Departures from the old import, each a fault mended: no staging tables
// (per workstation by being in memory), one transaction instead of a commit per row, the envelope
// verified and its accents kept, DTD and entities refused, the question before any write, a body
// without lines books nothing, the row duplicate check by article code folded into the document
// check (it only ever matched rows of the same supplier, number and date). TD29 and RF20 (1.2.3)
// are read; TD29, the report of an omitted or irregular invoice that took over that use of TD20, is
// booked as TD20 is (a purchase invoice). Tests: tests/servizi/tst_importafatturapa (both engines:
// every reference file against an independent reading, `tests/support/fatturapa_riassunto.py` with
// Python's XML parser and the openssl command; real-world forms; a file signed in the test, DER and
// BER; hostile files as a table, nothing written; booking of every reference file; second import;
// addressee; supplier; discounts and codes; credit note; round trip of a sales invoice exported by
// `fatturapa::costruisci`; two imports on two connections at once). The reference files are copied
// in `tests/fixtures/fatturapa/samples` and `p7m`. The main window's "Importa fattura elettronica
// xml" (`TForm1::spdImportaXmlClick`, `src/app/ImportaXml.cpp`) is its shim: the file through the
// dialog seam ("Fatture elettroniche", `.xml` and `.p7m` in either case; cancel does nothing), the
// service with the question as a Yes/No box without icon ("Messaggio di avviso"), a refused file's
// message with "Nulla è stato registrato." and no closing message, otherwise the shared lists of
// purchases, credit notes, suppliers, towns, price list and payment methods re-read and "Termine
// importazione documento" (also after a No). Test: tests/einvoice/tst_importaxml.
#pragma once
// A supplier's FatturaPA file read into memory, without widgets: the signed envelope (.p7m, DER,
// Base64 or PEM) opened and its signature's integrity checked, the XML read as a stream (memory
// stays bounded whatever the file holds) without DTD, entities or network, and the document's
// header and bodies as plain values (amounts exact, dates, texts trimmed). Files above
// kDimensioneMassima are refused before parsing. Every refusal is an Italian message that says
// what to do. Nothing here touches the database: the booking reads this model.
#include "common/Decimale.h"
#include "documenti/services/Documenti.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace importazione_fatturapa {

// The exchange system takes files of a few MB; anything far above is not an invoice.
constexpr qint64 kDimensioneMassima = 50LL * 1024 * 1024;

// The number of the first booked row that is no line of the file (a fund contribution, then a
// row for what the VAT summary holds beyond the lines): past NumeroLinea's four digits.
constexpr int kPrimaRigaAggiunta = 10001;
// The NumeroRiga of the two rows of net 0 that keep the split VAT of a purchase booked before
// its rows knew it, where the upgrade could not tell which rows it was on (upgrade step 018):
// the split one carrying it, and the one taking it away again from the document's VAT.
constexpr int kRigheIvaScissaConservata[] = {20001, 20002};

// A party of the header: the supplier (CedentePrestatore) with its seat and contacts.
struct Soggetto {
    bool idFiscalePresente = false; // IdFiscaleIVA written in the file
    QString idPaese;
    QString idCodice;
    QString codiceFiscale;
    QString denominazione;
    QString nome;
    QString cognome;
    QString titolo;
    QString codEori;
    QString indirizzo;
    QString numeroCivico;
    QString cap;
    QString comune;
    QString provincia;
    QString nazione;
    QString telefono;
    QString fax;
    QString email;
};

struct Intestazione {
    bool datiTrasmissione = false;
    QString formatoTrasmissione;
    QString codiceDestinatario;
    QString pecDestinatario;
    bool cedentePresente = false;
    Soggetto cedente;
    bool cessionarioPresente = false; // CessionarioCommittente with its DatiAnagrafici
    QString cessionarioIdCodice;
    QString cessionarioCodiceFiscale;
    QString cessionarioDenominazione;
};

struct CodiceArticolo {
    QString tipo;
    QString valore;
};

struct ScontoMaggiorazione {
    QString tipo; // "SC", "MG" or what the file says
    std::optional<common::Decimale> percentuale;
    std::optional<common::Decimale> importo;
};

// One DettaglioLinee, as written, with the row the program books from it.
struct Linea {
    std::optional<int> numeroLinea;
    QList<CodiceArticolo> codici;
    QString descrizione;
    std::optional<common::Decimale> quantita;
    QString unitaMisura;
    std::optional<common::Decimale> prezzoUnitario;
    QList<ScontoMaggiorazione> scontiMaggiorazioni;
    common::Decimale prezzoTotale;
    common::Decimale aliquotaIva;
    bool ritenuta = false;
    QString natura;
    QString riferimentoAmministrazione;
    QString altriDatiGestionali; // the blocks composed as "[TipoDato:...|Testo:|...]...]"

    // The row as booked: the last article code with a value and the last EAN one, the quantity
    // (1 when absent), the unit price raised by the surcharges with all its decimals, up to four
    // discount percentages. When these do not give the file's PrezzoTotale (to the cent) by the
    // purchase rows' own arithmetic (a discount as an amount, a fifth discount, a total the file
    // computes otherwise), when a value would lose decimals in the engines' number, or when its
    // VAT block would then differ from the file's summary, the row is folded: the net unit price
    // (or quantity 1 and the net) with no discount, and the file's terms at the end of the
    // description, so that every later recomputation keeps the file's net.
    QString codiceValore;
    QString codiceBarre;
    common::Decimale quantitaRiga;
    common::Decimale prezzoRiga;
    common::Decimale sconti[4];
    QString descrizioneRiga; // at most 100 characters
    bool contributoCassa = false; // a DatiCassaPrevidenziale, not a DettaglioLinee
    bool registrata = true;       // false: a contribution the file's VAT summary leaves out
    // VAT the row adds to its block beyond the block's net at the rate: on the row of net 0 that
    // carries what the file's summary declares beyond it ("Differenza IVA dal riepilogo del file").
    common::Decimale rettificaIva;
    // Set on the rows that carry the split VAT of a rate whose blocks are part split, part not:
    // the lines cannot be told apart, so the split block's VAT goes on a split row of net 0 and is
    // taken away again on one that is not. Unset: split as its rate's blocks say.
    std::optional<bool> ivaScissa;
};

} // namespace importazione_fatturapa

// Lines are moved as bytes when the list grows: the big files' peak memory stays that of one list.
Q_DECLARE_TYPEINFO(importazione_fatturapa::Linea, Q_RELOCATABLE_TYPE);

namespace importazione_fatturapa {

struct Riepilogo {
    common::Decimale aliquotaIva;
    QString natura;
    common::Decimale speseAccessorie;
    common::Decimale arrotondamento;
    common::Decimale imponibile;
    common::Decimale imposta;
    QString esigibilita;
    QString riferimentoNormativo;
};

struct FatturaCollegata {
    QString idDocumento;
    std::optional<int> numeroLinea;
    QDate data;
};

struct DettaglioPagamento {
    QString beneficiario;
    QString modalita; // "MP01" ...
    QDate dataRiferimento;
    std::optional<int> giorni;
    QDate scadenza;
    std::optional<common::Decimale> importo;
    QString istituto;
    QString iban;
    QString codicePagamento;
};

struct DatiPagamento {
    QString condizioni; // "TP01" instalments, "TP02" complete, "TP03" advance
    QList<DettaglioPagamento> dettagli;
};

struct Corpo {
    QString tipoDocumento;
    // The kind the body is booked as (`documenti::documentoRicevuto`), none when no kind books it.
    std::optional<documenti::Documento> documento;
    bool datiGenerali = false; // DatiGenerali with DatiGeneraliDocumento
    QString divisa;
    QDate data;
    QString numero;
    common::Decimale totaleRitenute;
    std::optional<common::Decimale> importoTotale;
    QList<FatturaCollegata> fattureCollegate;
    bool datiBeniServizi = false;
    QList<Linea> linee;
    // Each DatiCassaPrevidenziale as one more row: "Contributo " + TipoCassa, its amount, rate or
    // nature and withholding, numbered from kPrimaRigaAggiunta.
    QList<Linea> contributi;
    // Rows for what a summary block holds beyond its rows: "Spese accessorie", "Arrotondamento",
    // or the difference of a file that contradicts itself ("Differenza dal riepilogo IVA del
    // file", also the one that takes away the lines of a rate or nature the summary lacks); and
    // the VAT the summary declares beyond its taxable at the rate, on a row of net 0
    // ("Differenza IVA dal riepilogo del file"): the document's VAT is the supplier's; last, for
    // a rate whose blocks are part split and part not, the two rows that keep its split VAT
    // (`Linea::ivaScissa`). Numbered after the contributions.
    QList<Linea> rettifiche;
    // What the file contradicts, each as the closing message names it ("l'IVA al 22% ...").
    QStringList differenze;
    QList<Riepilogo> riepiloghi;
    QList<DatiPagamento> pagamenti;
};

struct Documento {
    QString file;     // the file's name, when read from disk
    QString versione; // the root's "versione" attribute: FPA12, FPR12
    bool intestazionePresente = false;
    Intestazione intestazione;
    QList<Corpo> corpi;
};

// The XML inside a signed envelope: DER or BER (indefinite lengths too), also Base64-encoded on
// one line or wrapped with LF or CR LF, or PEM-armoured ("-----BEGIN PKCS7-----"). The signature's integrity is verified (the content is
// what was signed); the signer's certificate chain is not. On a fault, empty bytes and the
// Italian message in `errore`.
QByteArray apriBusta(const QByteArray &busta, QString *errore);

// Reads a supplier's file: plain XML (any extension) or a signed envelope, told apart by the
// content. The payload is decoded by its own XML declaration (UTF-8 with or without BOM,
// windows-1252, ISO-8859-1) or by its byte-order mark (UTF-16); a DTD or entity declaration is refused, nothing is fetched. Any
// namespace or prefix on the root. On a fault `errore` holds the Italian message and the
// returned document is empty.
Documento leggi(const QByteArray &contenuto, QString *errore);

// The same for a file on disk.
Documento leggiFile(const QString &percorso, QString *errore);

// An amount as the messages write it, the program's one amount text: "9.999,99".
QString importo(const common::Decimale &d);

} // namespace importazione_fatturapa
