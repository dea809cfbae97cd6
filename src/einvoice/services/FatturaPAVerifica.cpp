// The checks of a built e-invoice: text range, official schema, the exchange system's rules.
#include "FatturaPA.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QFile>
#include <optional>
#include <QStringList>
#include <QDate>
#include <QRegularExpression>
#include <map>

#include "common/Decimale.h"
#include "common/TextUtils.h"
#include "core/Clock.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <libxml/catalog.h>

#include <cmath>

namespace fatturapa {

namespace {

// The schema's file name, looked up in cartellaSchema(); caricaSchema refuses to go on when no
// regular file of this name is there.
const char *const kSchema = "Schema_del_file_xml_FatturaPA_v1.2.3.xsd";

// The largest file the exchange system takes.
const qsizetype kDimensioneMassima = 5 * 1024 * 1024;

// The natures the exchange system accepts since 2021: the generic N2, N3 and N6 are refused.
const QStringList kNature = {QStringLiteral("N1"),   QStringLiteral("N2.1"), QStringLiteral("N2.2"), QStringLiteral("N3.1"),
                             QStringLiteral("N3.2"), QStringLiteral("N3.3"), QStringLiteral("N3.4"), QStringLiteral("N3.5"),
                             QStringLiteral("N3.6"), QStringLiteral("N4"),   QStringLiteral("N5"),   QStringLiteral("N6.1"),
                             QStringLiteral("N6.2"), QStringLiteral("N6.3"), QStringLiteral("N6.4"), QStringLiteral("N6.5"),
                             QStringLiteral("N6.6"), QStringLiteral("N6.7"), QStringLiteral("N6.8"), QStringLiteral("N6.9"),
                             QStringLiteral("N7")};

// The first error libxml2 reports while parsing the schema or validating a file. `presente` keeps
// later reports from overwriting it. `nodo` is null when the error is tied to no element. `riga`
// is the line in the parsed text.
struct Errore {
    QString testo;
    xmlNodePtr nodo = nullptr;
    int riga = 0;
    bool presente = false;
};

// The structured-error callback given to libxml2. `dati` is the Errore registered with it. A null
// report, and any report after the first, is ignored, so the Italian message explains the first
// fault only.
void raccogli(void *dati, xmlErrorPtr e)
{
    auto *errore = static_cast<Errore *>(dati);
    if (errore->presente || !e) return; // the first one says what to mend
    errore->presente = true;
    errore->testo = QString::fromUtf8(e->message).trimmed();
    errore->nodo = static_cast<xmlNodePtr>(e->node);
    errore->riga = e->line;
}

// What loading the schema came to: a parsed schema, or a null one with the Italian message that
// verifica returns unchanged.
struct Schema {
    xmlSchemaPtr schema = nullptr;
    QString errore;
};

// Parsed once per run from the files beside the program, offline: the signature schema it
// imports comes from the local copy through the shipped catalog, never from the network.
Schema caricaSchema()
{
    // A missing .xsd is reported by its full path so the user knows which file the reinstallation
    // must restore.
    const QString cartella = cartellaSchema();
    const QString xsd = cartella + u'/' + QLatin1String(kSchema);
    if (!QFileInfo(xsd).isFile())
        return {nullptr, QStringLiteral("Attenzione manca lo schema della fattura elettronica %1: reinstallare il programma").arg(xsd)};
    // The catalog maps the imported signature schema to the copy in the same folder; without it
    // the import would point outside the machine.
    xmlInitParser();
    xmlLoadCatalog(QFile::encodeName(cartella + QStringLiteral("/catalog.xml")).constData());
    // The no-network loader is installed only around the parse, and the previous loader is
    // restored afterwards, so other libxml2 users in the process keep their own loader.
    const xmlExternalEntityLoader precedente = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    Errore errore;
    xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(QFile::encodeName(xsd).constData());
    // Errors go to `errore`, so a failed parse can quote libxml2's first complaint in the message
    // below.
    xmlSchemaSetParserStructuredErrors(pc, raccogli, &errore);
    xmlSchemaPtr s = xmlSchemaParse(pc);
    // The parsed schema does not depend on its parser context, so the context is freed before the
    // result is checked.
    xmlSchemaFreeParserCtxt(pc);
    xmlSetExternalEntityLoader(precedente);
    if (!s) return {nullptr, QStringLiteral("Attenzione lo schema della fattura elettronica %1 non è leggibile: %2").arg(xsd, errore.testo)};
    return {s, QString()};
}

// Loaded once, by the first caller on any thread; function-local statics are initialised only once
// under C++. A failed load is kept as well, so every later verifica returns the same message
// without trying again.
const Schema &schema()
{
    static const Schema s = caricaSchema();
    return s;
}

// The element's local name, without its namespace prefix, as it appears in libxml2's messages.
QString nome(xmlNodePtr n) { return QString::fromUtf8(reinterpret_cast<const char *>(n->name)); }

// The element's path below the root, with the position of repeated elements.
QString percorso(xmlNodePtr n)
{
    // A null node gives an empty path. A text or attribute node stands for its parent element.
    if (!n) return QString();
    if (n->type != XML_ELEMENT_NODE) n = n->parent;
    // libxml2 gives the full path from the document's root, with "[n]" on repeated siblings. The
    // root step is cut off. For example,
    // "/…FatturaElettronica/FatturaElettronicaBody/DatiBeniServizi/DettaglioLinee[2]/PrezzoTotale"
    // becomes "FatturaElettronicaBody/DatiBeniServizi/DettaglioLinee[2]/PrezzoTotale". The root
    // alone becomes its own name, without the slash.
    xmlChar *p = xmlGetNodePath(n);
    QString s = QString::fromUtf8(reinterpret_cast<const char *>(p));
    xmlFree(p);
    const qsizetype dopoRadice = s.indexOf(u'/', 1);
    return dopoRadice > 0 ? s.mid(dopoRadice + 1) : s.mid(1);
}

// The first element child of that name, matched without regard to namespace. A null parent gives
// null, so calls can be chained: figlio(figlio(x, "A"), "B") is null when A is missing.
xmlNodePtr figlio(xmlNodePtr n, const char *nomeFiglio)
{
    for (xmlNodePtr f = n ? n->children : nullptr; f; f = f->next)
        if (f->type == XML_ELEMENT_NODE && xmlStrEqual(f->name, BAD_CAST nomeFiglio)) return f;
    return nullptr;
}

// All element children of that name, in document order. The list is empty for a null parent or
// when there are none.
QList<xmlNodePtr> figli(xmlNodePtr n, const char *nomeFiglio)
{
    QList<xmlNodePtr> l;
    for (xmlNodePtr f = n ? n->children : nullptr; f; f = f->next)
        if (f->type == XML_ELEMENT_NODE && xmlStrEqual(f->name, BAD_CAST nomeFiglio)) l << f;
    return l;
}

// The text of the node and all its descendants joined together. A null node gives an empty string,
// so comparisons such as `== "IT"` simply fail on a missing element.
QString testo(xmlNodePtr n)
{
    if (!n) return QString();
    xmlChar *c = xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(c));
    xmlFree(c);
    return s;
}

// A refusal before it becomes an Esito. `perche` is the reason in Italian. `elemento` is a path
// from percorso, used both in the message and in the lookup in kCampi.
struct Rifiuto {
    QString perche;
    QString elemento;
    QString codice; // the exchange system's rejection code, when it has one
};

using common::Decimale;

// A missing element, or text that does not parse, falls back to a default-constructed Decimale.
// The checks below compare that value as zero, so a missing AliquotaIVA counts as a zero rate.
Decimale importoDi(xmlNodePtr n) { return Decimale::daTesto(testo(n)).value_or(Decimale()); }

// Strictly beyond the tolerance. 10.01 against 10.00 within a cent passes; 10.02 is refused.
bool oltre(const Decimale &a, const Decimale &b, const Decimale &tolleranza) { return (a - b).abs() > tolleranza; }

// One unit at two decimals, the cent used for line totals and VAT amounts. kEuro is the wider
// tolerance between the summary and its lines.
const Decimale kCentesimo = Decimale::daScala(1, 2);
const Decimale kEuro = Decimale(1);

// The element's path without the positions of repeated elements.
QString percorsoSemplice(const QString &p)
{
    // Drops "[n]" positions, so "DettaglioLinee[3]/PrezzoTotale" becomes
    // "DettaglioLinee/PrezzoTotale" and a single table entry serves every repetition.
    static const QRegularExpression posizione(QStringLiteral("\\[[0-9]+\\]"));
    return QString(p).remove(posizione);
}

// One row of kCampi. `percorso` is matched against the end part of an element's path; `dove` is
// the Italian text naming where the user mends it.
struct Campo {
    const char *percorso; // the end of the element's path
    const char *dove;     // the field and the window where the user mends it
};

// Where the user mends what an element carries, the most specific path first.
const Campo kCampi[] = {
    {"DatiTrasmissione/IdTrasmittente/IdCodice", "il campo \"P.Iva\" (o \"Cod Fiscale\" quando è spuntato \"Trasmissione con codice fiscale\") nella finestra \"Ditta\""},
    {"DatiTrasmissione/IdTrasmittente/IdPaese", "il campo \"Nazione\" nella finestra \"Ditta\""},
    {"DatiTrasmissione/ProgressivoInvio", "il numero progressivo di trasmissione nel documento"},
    {"DatiTrasmissione/CodiceDestinatario", "il campo \"Codice sdi\" (o \"Codice Univoco Pubblica Amm.\" per una pubblica amministrazione) nella scheda del Cliente (finestra \"Clienti\"), pagina \"Fatturazione Elettronica\""},
    {"DatiTrasmissione/PECDestinatario", "il campo \"Pec\" nella scheda del Cliente (finestra \"Clienti\")"},
    {"DatiTrasmissione/ContattiTrasmittente/Telefono", "il campo \"Telefono\" nella finestra \"Ditta\""},
    {"DatiTrasmissione/ContattiTrasmittente/Email", "il campo \"E-mail\" nella finestra \"Ditta\""},
    {"CedentePrestatore/DatiAnagrafici/IdFiscaleIVA/IdCodice", "il campo \"P.Iva\" nella finestra \"Ditta\""},
    {"CedentePrestatore/DatiAnagrafici/IdFiscaleIVA/IdPaese", "il campo \"Nazione\" nella finestra \"Ditta\""},
    {"CedentePrestatore/DatiAnagrafici/CodiceFiscale", "il campo \"Cod Fiscale\" nella finestra \"Ditta\""},
    {"CedentePrestatore/DatiAnagrafici/Anagrafica/Denominazione", "il campo \"Ragione Sociale\" nella finestra \"Ditta\""},
    {"CedentePrestatore/DatiAnagrafici/Anagrafica/Nome", "il campo \"Nome\" nella finestra \"Ditta\""},
    {"CedentePrestatore/DatiAnagrafici/Anagrafica/Cognome", "il campo \"Cognome\" nella finestra \"Ditta\""},
    {"CedentePrestatore/DatiAnagrafici/Anagrafica/Titolo", "il campo \"Titolo\" nella finestra \"Ditta\""},
    {"CedentePrestatore/DatiAnagrafici/Anagrafica/CodEORI", "il campo \"CodEori\" nella finestra \"Ditta\""},
    {"CedentePrestatore/DatiAnagrafici/Anagrafica", "la ragione sociale o il nome e cognome nella finestra \"Ditta\""},
    {"CedentePrestatore/DatiAnagrafici/AlboProfessionale", "il campo \"Albo Profess.\" nella finestra \"Ditta\""},
    {"CedentePrestatore/DatiAnagrafici/ProvinciaAlbo", "il campo \"Provincia albo\" nella finestra \"Ditta\""},
    {"CedentePrestatore/DatiAnagrafici/NumeroIscrizioneAlbo", "il campo \"N° Iscriz. albo\" nella finestra \"Ditta\""},
    {"CedentePrestatore/DatiAnagrafici/RegimeFiscale", "il campo \"Regime fiscale\" nella finestra \"Ditta\""},
    {"CedentePrestatore/Sede/Indirizzo", "il campo \"Indirizzo\" nella finestra \"Ditta\""},
    {"CedentePrestatore/Sede/NumeroCivico", "il campo \"Numero\" nella finestra \"Ditta\""},
    {"CedentePrestatore/Sede/CAP", "il campo \"Cap\" nella finestra \"Ditta\" (5 cifre)"},
    {"CedentePrestatore/Sede/Comune", "il campo \"comune\" nella finestra \"Ditta\""},
    {"CedentePrestatore/Sede/Provincia", "il campo \"Provincia\" nella finestra \"Ditta\" (la sigla di 2 lettere)"},
    {"CedentePrestatore/Sede/Nazione", "il campo \"Nazione\" nella finestra \"Ditta\""},
    {"CedentePrestatore/StabileOrganizzazione", "i dati della stabile organizzazione nella finestra \"Ditta\""},
    {"CedentePrestatore/IscrizioneREA", "i dati dell'iscrizione al REA nella finestra \"Ditta\""},
    {"CedentePrestatore/Contatti", "i contatti (\"Telefono\", \"Fax\", \"E-mail\") nella finestra \"Ditta\""},
    {"CedentePrestatore/RiferimentoAmministrazione", "il campo \"Rif. Amministraz.\" nella finestra \"Ditta\""},
    {"FatturaElettronicaHeader/RappresentanteFiscale", "la finestra \"Rappresentante Fiscale\" (dalla finestra \"Ditta\")"},
    {"CessionarioCommittente/DatiAnagrafici/IdFiscaleIVA/IdCodice", "il campo \"Partita iva\" nella scheda del Cliente (finestra \"Clienti\")"},
    {"CessionarioCommittente/DatiAnagrafici/IdFiscaleIVA/IdPaese", "il campo \"Nazione\" nella scheda del Cliente (finestra \"Clienti\")"},
    {"CessionarioCommittente/DatiAnagrafici/CodiceFiscale", "il campo \"Codice Fiscale\" nella scheda del Cliente (finestra \"Clienti\")"},
    {"CessionarioCommittente/DatiAnagrafici/Anagrafica/Denominazione", "il campo \"Ragione soci.\" nella scheda del Cliente (finestra \"Clienti\") (al massimo 80 caratteri)"},
    {"CessionarioCommittente/DatiAnagrafici/Anagrafica/Nome", "il campo \"Nome\" nella scheda del Cliente (finestra \"Clienti\")"},
    {"CessionarioCommittente/DatiAnagrafici/Anagrafica/Cognome", "il campo \"Cognome\" nella scheda del Cliente (finestra \"Clienti\")"},
    {"CessionarioCommittente/DatiAnagrafici/Anagrafica/Titolo", "il campo \"Titolo\" nella scheda del Cliente (finestra \"Clienti\")"},
    {"CessionarioCommittente/DatiAnagrafici/Anagrafica", "la ragione sociale o il nome e cognome nella scheda del Cliente (finestra \"Clienti\")"},
    {"CessionarioCommittente/Sede/Indirizzo", "il campo \"Indirizzo\" della sede nella scheda del Cliente (finestra \"Clienti\"), pagina \"Fatturazione Elettronica\""},
    {"CessionarioCommittente/Sede/NumeroCivico", "il campo \"N°\" della sede nella scheda del Cliente (finestra \"Clienti\"), pagina \"Fatturazione Elettronica\""},
    {"CessionarioCommittente/Sede/CAP", "il campo \"Cap\" della sede nella scheda del Cliente (finestra \"Clienti\"), pagina \"Fatturazione Elettronica\" (5 cifre)"},
    {"CessionarioCommittente/Sede/Comune", "il campo \"Comune\" della sede nella scheda del Cliente (finestra \"Clienti\"), pagina \"Fatturazione Elettronica\""},
    {"CessionarioCommittente/Sede/Provincia", "il campo \"Provincia\" della sede nella scheda del Cliente (finestra \"Clienti\"), pagina \"Fatturazione Elettronica\" (la sigla di 2 lettere)"},
    {"CessionarioCommittente/Sede/Nazione", "il campo \"Nazione\" della sede nella scheda del Cliente (finestra \"Clienti\"), pagina \"Fatturazione Elettronica\""},
    {"CessionarioCommittente/StabileOrganizzazione", "i dati della stabile organizzazione nella scheda del Cliente (finestra \"Clienti\"), pagina \"Fatturazione Elettronica\""},
    {"CessionarioCommittente/RappresentanteFiscale", "i dati del rappresentante fiscale nella scheda del Cliente (finestra \"Clienti\"), pagina \"Fatturazione Elettronica\""},
    {"TerzoIntermediarioOSoggettoEmittente", "la finestra \"Terzo Intermediario\" (dalla finestra \"Ditta\")"},
    {"FatturaElettronicaHeader/SoggettoEmittente", "il campo \"Soggetto emittente\" nella finestra \"Ditta\""},
    {"DatiGeneraliDocumento/Numero", "il numero del documento"},
    {"DatiGeneraliDocumento/Data", "la data del documento"},
    {"DatiGeneraliDocumento/Causale", "la causale del documento"},
    {"DatiGeneraliDocumento/DatiBollo", "l'importo della marca da bollo del documento"},
    {"DatiGenerali/DatiOrdineAcquisto", "gli ordini del cliente collegati al documento"},
    {"DatiGenerali/DatiFattureCollegate", "la fattura di riferimento della nota di credito"},
    {"DatiTrasporto/DatiAnagraficiVettore", "la scheda del vettore (Personale) indicato nei dati di trasporto del documento"},
    {"DatiGenerali/DatiTrasporto", "i dati di trasporto del documento"},
    {"DettaglioLinee/Descrizione", "la descrizione della riga nel documento"},
    {"DettaglioLinee/CodiceArticolo", "il codice della riga nel documento"},
    {"DettaglioLinee/Quantita", "la quantità della riga nel documento"},
    {"DettaglioLinee/PrezzoUnitario", "il prezzo della riga nel documento"},
    {"DettaglioLinee/ScontoMaggiorazione", "lo sconto della riga nel documento"},
    {"DettaglioLinee/PrezzoTotale", "quantità, prezzo e sconto della riga nel documento"},
    {"DettaglioLinee/AliquotaIVA", "il codice IVA della riga (finestra \"Iva\")"},
    {"DettaglioLinee/Natura", "la natura del codice IVA della riga (finestra \"Iva\")"},
    {"DettaglioLinee/RiferimentoAmministrazione", "il riferimento amministrazione della riga nel documento"},
    {"DatiBeniServizi/DatiRiepilogo", "i codici IVA delle righe (finestra \"Iva\") e i totali del documento"},
    {"DettaglioPagamento/Beneficiario", "il beneficiario della banca del documento (finestra \"Banche\")"},
    {"DettaglioPagamento/ModalitaPagamento", "il codice della modalità di pagamento (finestra \"Modalità di Pagamento\")"},
    {"DettaglioPagamento/IstitutoFinanziario", "il nome della banca del documento (finestra \"Banche\")"},
    {"DettaglioPagamento/IBAN", "l'Iban della banca del documento (finestra \"Banche\")"},
    {"DatiPagamento", "le scadenze del documento"},
    {"FatturaElettronicaBody/Allegati", "gli allegati del documento"},
};

// The field and window to mend for the element at `percorso`; empty when the table has none.
QString doveCorreggere(const QString &percorso)
{
    // The table is scanned in order and the first entry found wins, which is why specific paths
    // such as ".../Anagrafica/Nome" come before ".../Anagrafica". An entry also covers the
    // elements below it. For example,
    // "FatturaElettronicaBody/DatiPagamento/DettaglioPagamento/ImportoPagamento" falls to the
    // "DatiPagamento" row, because no earlier row names it.
    const QString p = percorsoSemplice(percorso);
    for (const Campo &c : kCampi) {
        const QString fine = QString::fromUtf8(c.percorso);
        const qsizetype i = p.indexOf(fine);
        // The match must begin the path or follow a "/", so an entry matches only from the start
        // of a path step and never from the middle of a longer element name.
        if (i >= 0 && (i == 0 || p.at(i - 1) == u'/')) return QString::fromUtf8(c.dove);
    }
    return QString();
}

// What libxml2's schema errors mean for the user: %1 is the value and its element ("il valore
// \"153\" di CAP"), %2 the element alone.
struct Spiegazione {
    // `segno` is a piece of libxml2's English message. `testo` is the Italian sentence, with %1
    // the value phrase and %2 the element's name.
    const char *segno;
    const char *testo;
};
// Checked in order, and the first piece found decides. "Inclusive']" and "Exclusive']" catch both
// the minimum and the maximum facets.
const Spiegazione kSpiegazioni[] = {
    {"Missing child element", "manca un dato obbligatorio dentro %2"},
    {"is not expected", "il dato %2 non è ammesso in quel punto del file"},
    {"[facet 'maxLength']", "%1 è troppo lungo"},
    {"[facet 'totalDigits']", "%1 è troppo lungo"},
    {"[facet 'length']", "%1 non ha il numero di caratteri richiesto"},
    {"[facet 'enumeration']", "%1 non è tra i valori ammessi"},
    {"Inclusive']", "%1 è fuori dai limiti ammessi"},
    {"Exclusive']", "%1 è fuori dai limiti ammessi"},
};

// Turns one libxml2 validation message into an Italian phrase. `dettaglio` is libxml2's text
// without its closing full stop, and `elemento` is the local name of the faulty element.
QString spiegaSchema(const QString &dettaglio, const QString &elemento)
{
    // The offending value, quoted in one of the two phrasings libxml2 uses. The value is taken
    // from whichever group matched.
    static const QRegularExpression valore(QStringLiteral("[Tt]he value '([^']*)'|'([^']*)' is not a valid value"));
    const QRegularExpressionMatch m = valore.match(dettaglio);
    const QString v = m.hasMatch() ? (m.captured(1).isNull() ? m.captured(2) : m.captured(1)) : QString();
    // No value, together with a minimum-length facet or an empty quoted value, means the element
    // was written empty. The message then names only the element: "CAP è vuoto".
    if (v.isEmpty() && (dettaglio.contains(QLatin1String("[facet 'minLength']")) || dettaglio.contains(QLatin1String("''"))))
        return QStringLiteral("%1 è vuoto").arg(elemento);
    // `di` is the value phrase used as %1. An example is "il valore \"153\" di CAP", or "il valore
    // di CAP" when no value was quoted.
    const QString di = v.isEmpty() ? QStringLiteral("il valore di %1").arg(elemento)
                                   : QStringLiteral("il valore \"%1\" di %2").arg(v, elemento);
    if (dettaglio.contains(QLatin1String("[facet 'minLength']"))) return QStringLiteral("%1 è troppo corto").arg(di);
    // The schema's texts are patterns of a length: "[...]{1,80}".
    static const QRegularExpression lunghezza(QStringLiteral("pattern '.*\\{([0-9]+),([0-9]+)\\}'"));
    // The greedy ".*" takes the last "{m,n}" in the quoted pattern. A value of 85 characters
    // against "{1,80}" gives "… è troppo lungo (85 caratteri, al massimo 80)". A value within the
    // maximum goes on to the table.
    if (const QRegularExpressionMatch l = lunghezza.match(dettaglio); l.hasMatch() && v.size() > l.captured(2).toInt())
        return QStringLiteral("%1 è troppo lungo (%2 caratteri, al massimo %3)").arg(di).arg(v.size()).arg(l.captured(2));
    for (const Spiegazione &s : kSpiegazioni)
        if (dettaglio.contains(QLatin1String(s.segno)))
            return QString::fromUtf8(s.testo).replace(QLatin1String("%2"), elemento).replace(QLatin1String("%1"), di);
    // The fallback for every message that matches nothing above, such as a pattern that the value
    // breaks without being too long.
    return QStringLiteral("%1 non è nel formato richiesto").arg(di);
}

// A character outside what the schema's Latin-1 texts allow, in the first text that has one.
std::optional<Rifiuto> testoFuoriLatin1(xmlNodePtr n)
{
    // Walks the element tree depth first and checks only text nodes. The first offending character
    // in document order decides, and the path is that of the element holding the text. Characters
    // from 0x7F to 0xFF pass. Only values above 0xFF and controls other than tab, line feed and
    // carriage return are refused. A character outside the 16-bit range is seen as surrogate units
    // above 0xFF and so is refused too.
    for (xmlNodePtr f = n->children; f; f = f->next) {
        if (f->type == XML_TEXT_NODE) {
            const QString s = testo(f);
            for (const QChar ch : s) {
                const char16_t u = ch.unicode();
                // A control character is shown only by its code, because it would print as
                // nothing. For example, a form feed gives the text "" and the code 12.
                if (u > 0xFF || (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r'))
                    return Rifiuto{QStringLiteral("il testo contiene il carattere \"%1\" (codice %2) che la fattura elettronica non "
                                                  "ammette (solo lettere e simboli latini)")
                                       .arg(u < 0x20 ? QString() : QString(ch))
                                       .arg(int(u)),
                                   percorso(n), QStringLiteral("00200")};
            }
        } else if (f->type == XML_ELEMENT_NODE) {
            if (auto r = testoFuoriLatin1(f)) return r;
        }
    }
    return std::nullopt;
}

// True when no text of the file can hold a character outside that range: the file is in UTF-8,
// every byte is printable ASCII, a tab, a line end or part of a two-byte character up to U+00FF,
// and no character reference can bring in another. Only otherwise are the texts read one by one.
bool soloLatin1(const QByteArray &xml, xmlDocPtr doc)
{
    // A file that declares an encoding other than UTF-8 always takes the slow path. A file with no
    // declaration is taken as UTF-8.
    if (doc->encoding && xmlStrcasecmp(doc->encoding, BAD_CAST "UTF-8") != 0) return false;
    const auto *p = reinterpret_cast<const unsigned char *>(xml.constData());
    const auto *const fine = p + xml.size();
    for (; p < fine; ++p) {
        const unsigned char c = *p;
        // Printable ASCII passes, but "&#" starts a character reference that could name any
        // character, so its presence sends the whole file to the slow path.
        if (c >= 0x20 && c < 0x80) {
            if (c == '&' && p + 1 < fine && p[1] == '#') return false;
        } else if ((c == 0xC2 || c == 0xC3) && p + 1 < fine && (p[1] & 0xC0) == 0x80) {
            ++p;
        } else if (c != '\t' && c != '\n' && c != '\r') {
            return false;
        }
    }
    return true;
}

// N6 and each of its sub-codes (N6.1 to N6.9) are the reverse-charge natures. The match is on the
// prefix.
bool naturaInversione(const QString &natura) { return natura.startsWith(QLatin1String("N6")); }

// `Natura` exactly on a rate of 0, only in the detailed codes; a rate as a percentage.
// `riepilogo`: the summary's codes, else the line's.
std::optional<Rifiuto> controllaNatura(xmlNodePtr padre, bool riepilogo)
{
    // The checks run in this order, and the first failing one decides: the rate as a fraction, a
    // zero rate without a nature, a nature on a non-zero rate, and a nature outside kNature.
    // `padre` is a DettaglioLinee or a DatiRiepilogo element.
    xmlNodePtr nodoAliquota = figlio(padre, "AliquotaIVA");
    const Decimale aliquota = importoDi(nodoAliquota);
    // A rate strictly between 0 and 1, such as 0.22, is taken as written as a fraction (00424). A
    // rate of 1 or more passes this check.
    if (aliquota > Decimale() && aliquota < Decimale(1))
        return Rifiuto{QStringLiteral("l'aliquota IVA %1 non è espressa in percentuale (per esempio 22.00, non 0.22)").arg(testo(nodoAliquota)),
                       percorso(nodoAliquota), QStringLiteral("00424")};
    xmlNodePtr natura = figlio(padre, "Natura");
    // A missing AliquotaIVA counts as zero here. Because the Natura element does not exist, its
    // path is built from the parent. The code is 00429 on a summary block and 00400 on a line.
    if (aliquota.isZero() && !natura)
        return Rifiuto{QStringLiteral("l'aliquota IVA è 0 ma manca la natura dell'operazione (Natura): impostarla nel codice IVA"),
                       percorso(padre) + QStringLiteral("/Natura"), riepilogo ? QStringLiteral("00429") : QStringLiteral("00400")};
    if (!aliquota.isZero() && natura)
        return Rifiuto{QStringLiteral("la natura %1 è ammessa solo con aliquota IVA 0").arg(testo(natura)), percorso(natura),
                       riepilogo ? QStringLiteral("00430") : QStringLiteral("00401")};
    // The comparison is exact and case-sensitive: "N2" or "n2.1" gives 00445.
    if (natura && !kNature.contains(testo(natura)))
        return Rifiuto{QStringLiteral("la natura %1 non è più accettata dal Sistema di Interscambio: usare un codice di dettaglio "
                                      "(N2.1, N2.2, N3.1 ... N6.9)")
                           .arg(testo(natura)),
                       percorso(natura), QStringLiteral("00445")};
    return std::nullopt;
}

// A discount or surcharge needs its percentage or its amount.
std::optional<Rifiuto> controllaSconti(xmlNodePtr padre, const QString &codice)
{
    // Only the first ScontoMaggiorazione that has neither a Percentuale nor an Importo is
    // reported. The caller chooses the code: 00437 for the document's discounts, 00438 for a
    // line's.
    for (xmlNodePtr sm : figli(padre, "ScontoMaggiorazione"))
        if (!figlio(sm, "Percentuale") && !figlio(sm, "Importo"))
            return Rifiuto{QStringLiteral("lo sconto o la maggiorazione non ha né la percentuale né l'importo"), percorso(sm), codice};
    return std::nullopt;
}

// The exchange system's arithmetic and consistency rules on one body.
std::optional<Rifiuto> controllaCorpo(xmlNodePtr corpo, const QString &tipo, const QDate &oggi)
{
    // Each lookup tolerates a missing parent, so an absent DatiGenerali just makes the date and
    // number checks below pass.
    xmlNodePtr dgd = figlio(figlio(corpo, "DatiGenerali"), "DatiGeneraliDocumento");
    xmlNodePtr nodoData = figlio(dgd, "Data");
    const QDate data = QDate::fromString(testo(nodoData), Qt::ISODate);
    // A date that is missing or not in ISO form skips this check, and so does an invalid `oggi`. A
    // date equal to today passes.
    if (data.isValid() && oggi.isValid() && data > oggi)
        return Rifiuto{QStringLiteral("la data del documento (%1) è successiva a oggi").arg(data.toString(QStringLiteral("dd/MM/yyyy"))),
                       percorso(nodoData), QStringLiteral("00403")};
    xmlNodePtr numeroDoc = figlio(dgd, "Numero");
    static const QRegularExpression cifra(QStringLiteral("[0-9]"));
    // A number with no digit at all, such as "A/B", is refused with 00425. A missing Numero is
    // left to the schema.
    if (numeroDoc && !testo(numeroDoc).contains(cifra))
        return Rifiuto{QStringLiteral("il numero del documento \"%1\" non contiene alcuna cifra").arg(testo(numeroDoc)), percorso(numeroDoc),
                       QStringLiteral("00425")};
    if (auto r = controllaSconti(dgd, QStringLiteral("00437"))) return r;
    // Only a TD04 document is checked against the invoices it refers to. Each one must not be
    // dated after the note; the same day passes.
    if (tipo == QLatin1String("TD04"))
        for (xmlNodePtr fc : figli(figlio(corpo, "DatiGenerali"), "DatiFattureCollegate")) {
            xmlNodePtr dataRif = figlio(fc, "Data");
            const QDate rif = QDate::fromString(testo(dataRif), Qt::ISODate);
            if (data.isValid() && rif.isValid() && data < rif)
                return Rifiuto{QStringLiteral("la nota di credito (%1) è datata prima della fattura che corregge (%2)")
                                   .arg(data.toString(QStringLiteral("dd/MM/yyyy")), rif.toString(QStringLiteral("dd/MM/yyyy"))),
                               percorso(dataRif), QStringLiteral("00418")};
        }

    xmlNodePtr bs = figlio(corpo, "DatiBeniServizi");
    // Per rate and nature: the lines' sum; the rates and the zero-rate natures the lines use.
    std::map<std::pair<QString, QString>, Decimale> righe, blocchi;
    std::map<std::pair<QString, QString>, xmlNodePtr> primaRiga, primoBlocco;
    // The rate is written with two decimals, so "22", "22.0" and "22.00" share the key ("22.00",
    // ""). A zero-rate line keys as ("0.00", "N2.2"), for example.
    auto chiave = [](xmlNodePtr padre) {
        return std::make_pair(importoDi(figlio(padre, "AliquotaIVA")).testo(2), testo(figlio(padre, "Natura")));
    };
    // Lines are checked in document order. A line's discounts, its total, then its rate and nature
    // are checked before it is summed, and the first refusal ends the check.
    for (xmlNodePtr l : figli(bs, "DettaglioLinee")) {
        if (auto r = controllaSconti(l, QStringLiteral("00438"))) return r;
        xmlNodePtr q = figlio(l, "Quantita");
        Decimale unitario = importoDi(figlio(l, "PrezzoUnitario"));
        // Discounts and surcharges in cascade, each on the price the previous one left.
        for (xmlNodePtr sm : figli(l, "ScontoMaggiorazione")) {
            const bool maggiorazione = testo(figlio(sm, "Tipo")) == QLatin1String("MG");
            Decimale variazione;
            if (xmlNodePtr perc = figlio(sm, "Percentuale")) variazione = unitario.percento(importoDi(perc));
            else variazione = importoDi(figlio(sm, "Importo"));
            unitario += maggiorazione ? variazione : -variazione;
        }
        // A line with no Quantita counts as one unit. For example, a unit price of 12.345 with
        // quantity 3 expects 37.035: a PrezzoTotale of 37.04 passes, while 37.05 is refused with
        // 00423.
        const Decimale atteso = unitario * (q ? importoDi(q) : Decimale(1));
        xmlNodePtr totale = figlio(l, "PrezzoTotale");
        if (oltre(importoDi(totale), atteso, kCentesimo))
            return Rifiuto{QStringLiteral("il totale della riga %1 (%2) non è il prezzo per la quantità al netto dello sconto (%3)")
                               .arg(testo(figlio(l, "NumeroLinea")), testo(totale), atteso.testo(2)),
                           percorso(totale), QStringLiteral("00423")};
        if (auto r = controllaNatura(l, false)) return r;
        const auto k = chiave(l);
        // The written PrezzoTotale is summed, not the computed amount, because the summary is
        // compared with what the file states.
        righe[k] += importoDi(totale);
        // emplace keeps the first line of each key, which a missing summary's message points to.
        primaRiga.emplace(k, l);
    }
    // A block's VAT is judged once the blocks are known to match the lines' rates.
    std::optional<Rifiuto> impostaSbagliata;
    for (xmlNodePtr b : figli(bs, "DatiRiepilogo")) {
        if (auto r = controllaNatura(b, true)) return r;
        xmlNodePtr natura = figlio(b, "Natura");
        xmlNodePtr esig = figlio(b, "EsigibilitaIVA");
        // A reverse-charge nature with EsigibilitaIVA "S" is refused with 00420, pointing at
        // EsigibilitaIVA.
        if (natura && naturaInversione(testo(natura)) && testo(esig) == QLatin1String("S"))
            return Rifiuto{QStringLiteral("la natura %1 (inversione contabile) non è ammessa con la scissione dei pagamenti: togliere la "
                                          "scissione dei pagamenti dal documento o usare un altro codice IVA")
                               .arg(testo(natura)),
                           percorso(esig), QStringLiteral("00420")};
        const Decimale aliquota = importoDi(figlio(b, "AliquotaIVA"));
        const Decimale imponibile = importoDi(figlio(b, "ImponibileImporto"));
        xmlNodePtr imposta = figlio(b, "Imposta");
        // For example, taxable 100.00 at 22 expects 22.00: an Imposta of 22.01 passes, while 22.02
        // is kept as the 00421 refusal.
        if (!impostaSbagliata && oltre(importoDi(imposta), imponibile.percento(aliquota), kCentesimo))
            impostaSbagliata = Rifiuto{QStringLiteral("l'imposta %1 non è l'imponibile %2 per l'aliquota %3%")
                                           .arg(testo(imposta), testo(figlio(b, "ImponibileImporto")), testo(figlio(b, "AliquotaIVA"))),
                                       percorso(imposta), QStringLiteral("00421")};
        const auto k = chiave(b);
        // Blocks with the same rate and nature add up, so two 22% blocks are compared together
        // against the 22% lines.
        blocchi[k] += imponibile;
        primoBlocco.emplace(k, b);
    }
    // A key is described by its nature when it has one, otherwise by its rate: "l'aliquota 22.00%"
    // or "la natura N2.2".
    auto descrizione = [](const std::pair<QString, QString> &k) {
        return k.second.isEmpty() ? QStringLiteral("l'aliquota %1%").arg(k.first) : QStringLiteral("la natura %1").arg(k.second);
    };
    // Tells whether any block carries this rate with any nature. It separates a wrong or missing
    // nature (00444, pointing at the line's Natura) from a rate that has no block at all (00419,
    // pointing at AliquotaIVA).
    auto aliquotaNeiBlocchi = [&](const QString &aliquota) {
        for (const auto &b : blocchi)
            if (b.first.first == aliquota) return true;
        return false;
    };
    // The map orders keys by rate text and then by nature text, so among several faulty keys the
    // first in that order is reported.
    for (const auto &[k, somma] : righe) {
        if (!blocchi.count(k)) {
            const bool soloNatura = aliquotaNeiBlocchi(k.first);
            return Rifiuto{QStringLiteral("le righe con %1 non hanno un riepilogo IVA").arg(descrizione(k)),
                           percorso(figlio(primaRiga.at(k), soloNatura ? "Natura" : "AliquotaIVA")),
                           soloNatura ? QStringLiteral("00444") : QStringLiteral("00419")};
        }
        // The exchange system allows a euro of roundings between the lines and their summary.
        if (oltre(blocchi.at(k), somma, kEuro))
            return Rifiuto{QStringLiteral("l'imponibile del riepilogo per %1 (%2) non è la somma delle sue righe (%3)")
                               .arg(descrizione(k), blocchi.at(k).testo(2), somma.testo(2)),
                           percorso(figlio(primoBlocco.at(k), "ImponibileImporto")), QStringLiteral("00422")};
    }
    // A block whose rate and nature no line uses is refused with 00443 only when its taxable is
    // more than a euro away from zero. An empty block passes.
    for (const auto &[k, somma] : blocchi)
        if (!righe.count(k) && oltre(somma, Decimale(), kEuro))
            return Rifiuto{QStringLiteral("il riepilogo IVA per %1 non corrisponde ad alcuna riga del documento").arg(descrizione(k)),
                           percorso(figlio(primoBlocco.at(k), "ImponibileImporto")), QStringLiteral("00443")};
    return impostaSbagliata;
}

// The check character of an Italian tax code of 16 characters (letters in place of digits
// allowed, as the registry gives them to namesakes).
bool codiceFiscaleValido(const QString &cf)
{
    // A code of 11 characters is checked as a VAT number. Any length other than 11 or 16 is
    // invalid.
    if (cf.size() == 11) return common::ControllaPartitaIva(cf);
    if (cf.size() != 16) return false;
    // The values of the odd positions (counting from 1); a digit stands for the letter of its rank.
    static const int dispari[26] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    int somma = 0;
    // The first 15 characters are summed: a digit has rank 0–9, a letter rank 0–25. Characters at
    // the first, third and later odd positions (even `i`) add the value found in `dispari` for
    // their rank; the others add their rank. Any other character makes the code invalid.
    for (int i = 0; i < 15; ++i) {
        const QChar c = cf.at(i).toUpper();
        int rango;
        if (c >= u'0' && c <= u'9') rango = c.unicode() - u'0';
        else if (c >= u'A' && c <= u'Z') rango = c.unicode() - u'A';
        else return false;
        somma += (i % 2 == 0) ? dispari[rango] : rango;
    }
    const QChar controllo = cf.at(15).toUpper();
    // The check character is the letter at the sum's remainder modulo 26, compared after
    // upper-casing. A sum of 27 asks for "B".
    return controllo == QChar(u'A' + somma % 26);
}

// The Italian VAT numbers and tax codes of the parties, by their check digit.
std::optional<Rifiuto> controllaIdentita(xmlNodePtr h)
{
    // Only an IdFiscaleIVA whose IdPaese is "IT" is checked. A missing block, or one from another
    // country, passes. The refusal names the party and takes the code the caller gives.
    auto partitaIva = [](xmlNodePtr idFiscale, const QString &chi, const char *codice) -> std::optional<Rifiuto> {
        if (!idFiscale || testo(figlio(idFiscale, "IdPaese")) != QLatin1String("IT")) return std::nullopt;
        xmlNodePtr id = figlio(idFiscale, "IdCodice");
        if (common::ControllaPartitaIva(testo(id))) return std::nullopt;
        return Rifiuto{QStringLiteral("la partita IVA %1 %2 non è valida (11 cifre con la cifra di controllo esatta)").arg(testo(id), chi),
                       percorso(id), QString::fromLatin1(codice)};
    };
    xmlNodePtr cedente = figlio(figlio(h, "CedentePrestatore"), "DatiAnagrafici");
    if (auto r = partitaIva(figlio(cedente, "IdFiscaleIVA"), QStringLiteral("della ditta"), "00301")) return r;
    // The transmitter after the supplier: when it is the company's VAT number, 00301 says more.
    xmlNodePtr dt = figlio(h, "DatiTrasmissione");
    xmlNodePtr trasmittente = figlio(dt, "IdTrasmittente");
    // An Italian transmitter's IdCodice may be an 11-character VAT number or a 16-character tax
    // code. Anything else is refused with 00300.
    if (testo(figlio(trasmittente, "IdPaese")) == QLatin1String("IT") && !codiceFiscaleValido(testo(figlio(trasmittente, "IdCodice"))))
        return Rifiuto{QStringLiteral("il codice %1 del trasmittente non è una partita IVA né un codice fiscale valido")
                           .arg(testo(figlio(trasmittente, "IdCodice"))),
                       percorso(figlio(trasmittente, "IdCodice")), QStringLiteral("00300")};
    if (auto r = partitaIva(figlio(figlio(figlio(h, "RappresentanteFiscale"), "DatiAnagrafici"), "IdFiscaleIVA"),
                            QStringLiteral("del rappresentante fiscale della ditta"), "00303"))
        return r;
    xmlNodePtr cc = figlio(h, "CessionarioCommittente");
    xmlNodePtr cliente = figlio(cc, "DatiAnagrafici");
    // This applies only when the customer's DatiAnagrafici exists. The path points where
    // CodiceFiscale would go, so kCampi directs the user to the customer's tax code field.
    if (cliente && !figlio(cliente, "IdFiscaleIVA") && !figlio(cliente, "CodiceFiscale"))
        return Rifiuto{QStringLiteral("il cliente non ha né la partita IVA né il codice fiscale: impostarli nella scheda anagrafica"),
                       percorso(cliente) + QStringLiteral("/CodiceFiscale"), QStringLiteral("00417")};
    if (auto r = partitaIva(figlio(cliente, "IdFiscaleIVA"), QStringLiteral("del cliente"), "00305")) return r;
    if (auto r = partitaIva(figlio(figlio(cc, "RappresentanteFiscale"), "IdFiscaleIVA"), QStringLiteral("del rappresentante fiscale del cliente"),
                            "00303"))
        return r;
    xmlNodePtr cf = figlio(cliente, "CodiceFiscale");
    // The customer's tax code is checked only when its Sede/Nazione is "IT", so a foreign
    // customer's code is taken as it stands.
    const bool italiano = testo(figlio(figlio(cc, "Sede"), "Nazione")) == QLatin1String("IT");
    if (cf && italiano && !codiceFiscaleValido(testo(cf)))
        return Rifiuto{QStringLiteral("il codice fiscale %1 del cliente non è valido").arg(testo(cf)), percorso(cf), QStringLiteral("00306")};
    return std::nullopt;
}

// The file-wide rules, in order: format against version, the length of the addressee code, the
// parties' identities, the two parties against each other, then each body. The first refusal ends
// the check.
std::optional<Rifiuto> controllaRegole(xmlNodePtr radice, const QDate &oggi)
{
    xmlNodePtr h = figlio(radice, "FatturaElettronicaHeader");
    xmlNodePtr dt = figlio(h, "DatiTrasmissione");
    xmlNodePtr formato = figlio(dt, "FormatoTrasmissione");
    // A missing `versione` attribute gives an empty string and so differs from any
    // FormatoTrasmissione. The result is 00428.
    xmlChar *versione = xmlGetProp(radice, BAD_CAST "versione");
    const QString v = QString::fromUtf8(reinterpret_cast<const char *>(versione));
    xmlFree(versione);
    if (v != testo(formato))
        return Rifiuto{QStringLiteral("il formato di trasmissione %1 non corrisponde alla versione %2 del file").arg(testo(formato), v),
                       percorso(formato), QStringLiteral("00428")};
    xmlNodePtr destinatario = figlio(dt, "CodiceDestinatario");
    const qsizetype lunghezza = testo(destinatario).size();
    // FPA12 wants an office code of exactly 6 characters and FPR12 one of 7. Any other format gets
    // no length check here.
    if ((testo(formato) == QLatin1String("FPA12") && lunghezza != 6) || (testo(formato) == QLatin1String("FPR12") && lunghezza != 7))
        return Rifiuto{testo(formato) == QLatin1String("FPA12")
                           ? QStringLiteral("il codice univoco ufficio %1 della pubblica amministrazione deve avere 6 caratteri").arg(testo(destinatario))
                           : QStringLiteral("il codice destinatario %1 di un cliente privato deve avere 7 caratteri").arg(testo(destinatario)),
                       percorso(destinatario), QStringLiteral("00427")};
    if (auto r = controllaIdentita(h)) return r;

    // The supplier and the customer: not both foreign, not the same party on an invoice.
    auto paese = [](xmlNodePtr da) { return testo(figlio(figlio(da, "IdFiscaleIVA"), "IdPaese")); };
    auto codice = [](xmlNodePtr da) { return testo(figlio(figlio(da, "IdFiscaleIVA"), "IdCodice")); };
    xmlNodePtr cedente = figlio(figlio(h, "CedentePrestatore"), "DatiAnagrafici");
    xmlNodePtr cliente = figlio(figlio(h, "CessionarioCommittente"), "DatiAnagrafici");
    // Both parties foreign is refused with 00476 only when the customer has an IdFiscaleIVA. A
    // customer identified by tax code alone is not checked.
    if (figlio(cliente, "IdFiscaleIVA") && paese(cedente) != QLatin1String("IT") && paese(cliente) != QLatin1String("IT"))
        return Rifiuto{QStringLiteral("la ditta (%1) e il cliente (%2) non possono essere entrambi esteri").arg(paese(cedente), paese(cliente)),
                       percorso(figlio(figlio(cliente, "IdFiscaleIVA"), "IdPaese")), QStringLiteral("00476")};
    for (xmlNodePtr corpo : figli(radice, "FatturaElettronicaBody")) {
        const QString tipo = testo(figlio(figlio(figlio(corpo, "DatiGenerali"), "DatiGeneraliDocumento"), "TipoDocumento"));
        // The same party means the same country and VAT code, or the same tax code text. This is
        // refused with 00471 only on a TD01 invoice.
        const bool stessaIva = figlio(cliente, "IdFiscaleIVA") && paese(cedente) == paese(cliente) && codice(cedente) == codice(cliente);
        const bool stessoCf = figlio(cliente, "CodiceFiscale") && testo(figlio(cedente, "CodiceFiscale")) == testo(figlio(cliente, "CodiceFiscale"));
        if (tipo == QLatin1String("TD01") && (stessaIva || stessoCf))
            return Rifiuto{QStringLiteral("il cliente della fattura è la ditta stessa"), percorso(figlio(h, "CessionarioCommittente")),
                           QStringLiteral("00471")};
        // Bodies are checked in document order, and the first body with a fault ends the check.
        if (auto r = controllaCorpo(corpo, tipo, oggi)) return r;
    }
    return std::nullopt;
}

// Builds the refusal's lines in order: the sentence naming the document, "Correggere …" when
// kCampi knows the element, the rejection code, then a technical line. For example: "Attenzione la
// fattura numero 7 del … non può essere esportata come fattura elettronica: CAP è vuoto." followed
// by "Correggere il campo \"Cap\" …".
Esito rifiutato(const QString &documento, const Rifiuto &r, const QString &tecnico = QString())
{
    QString m = QStringLiteral("Attenzione %1 non può essere esportata come fattura elettronica: %2.").arg(documento, r.perche);
    const QString dove = doveCorreggere(r.elemento);
    if (!dove.isEmpty()) m += QStringLiteral("\nCorreggere %1.").arg(dove);
    if (!r.codice.isEmpty()) m += QStringLiteral("\nIl Sistema di Interscambio scarterebbe il file con il codice %1.").arg(r.codice);
    // The technical line appears when there is an element path or libxml2 text. Either part may be
    // empty, as for a parse error that has no element.
    if (!r.elemento.isEmpty() || !tecnico.isEmpty()) {
        m += QStringLiteral("\nDettaglio tecnico: elemento ") + r.elemento;
        if (!tecnico.isEmpty()) m += QStringLiteral(" - ") + tecnico;
    }
    return {false, m, r.elemento};
}

} // namespace

// "la fattura numero 7" becomes "della fattura numero 7", and "il …" becomes "del …". Any other
// text is just prefixed with "di ".
QString delDocumento(const QString &documento)
{
    if (documento.startsWith(QLatin1String("la "))) return QStringLiteral("della ") + documento.mid(3);
    if (documento.startsWith(QLatin1String("il "))) return QStringLiteral("del ") + documento.mid(3);
    return QStringLiteral("di ") + documento;
}

// Today is taken from core::Clock rather than from the system clock directly.
Esito verifica(const QByteArray &xml, const QString &documento)
{
    return verifica(xml, documento, core::Clock::instance().today());
}

// Calling schema() is enough: it loads and parses the schema once, on the calling thread.
void preparaVerifica() { schema(); }

// The folder sits next to the executable, so the result does not depend on the working directory.
QString cartellaSchema() { return QCoreApplication::applicationDirPath() + QStringLiteral("/fatturapa"); }

Esito verifica(const QByteArray &xml, const QString &documento, const QDate &oggi)
{
    // A schema that could not be loaded returns its own message as is, without naming the
    // document.
    const Schema &s = schema();
    if (!s.schema) return {false, s.errore, QString()};
    // The size check comes first, so the int cast passed to the parser below cannot overflow.
    // 6291456 bytes show as "6.0 MB".
    if (xml.size() > kDimensioneMassima)
        return rifiutato(documento, {QStringLiteral("il file sarebbe di %1 MB, oltre i 5 MB che il Sistema di Interscambio accetta: "
                                                    "ridurre o togliere gli allegati del documento")
                                         .arg(QString::number(double(xml.size()) / (1024 * 1024), 'f', 1)),
                                     QString(), QStringLiteral("00003")});
    xmlParserCtxtPtr pc = xmlNewParserCtxt();
    // Network access is off while parsing. "fattura.xml" is only the name libxml2 uses in its
    // messages.
    xmlDocPtr doc = xmlCtxtReadMemory(pc, xml.constData(), int(xml.size()), "fattura.xml", nullptr, XML_PARSE_NONET);
    if (!doc) {
        // The parser's error is read before its context is freed, because it belongs to that
        // context.
        xmlErrorPtr e = xmlCtxtGetLastError(pc);
        const QString dettaglio = e && e->message ? QString::fromUtf8(e->message).trimmed() : QString();
        xmlFreeParserCtxt(pc);
        return rifiutato(documento, {QStringLiteral("il file prodotto non è un XML valido"), QString(), QStringLiteral("00200")}, dettaglio);
    }
    xmlFreeParserCtxt(pc);
    std::optional<Rifiuto> r;
    // The byte scan usually settles the Latin-1 question. Only when it cannot are the texts read
    // one by one.
    if (!soloLatin1(xml, doc)) r = testoFuoriLatin1(xmlDocGetRootElement(doc));
    QString tecnico;
    // Schema validation runs only when the text passed. Each call creates its own validation
    // context, so threads checking side by side share only the parsed schema, which is read and
    // never changed.
    if (!r) {
        Errore errore;
        xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(s.schema);
        xmlSchemaSetValidStructuredErrors(vc, raccogli, &errore);
        const int esito = xmlSchemaValidateDoc(vc, doc);
        xmlSchemaFreeValidCtxt(vc);
        if (esito != 0) {
            // libxml2's own words, without their closing full stop, go after the Italian text.
            QString dettaglio = errore.testo;
            while (dettaglio.endsWith(u'.')) dettaglio.chop(1);
            // The technical detail keeps libxml2's line number and words. An example is "riga 42
            // del file: …".
            tecnico = QStringLiteral("riga %1 del file: %2").arg(errore.riga).arg(dettaglio);
            // A report not tied to an element names the element "?" and gives an empty path, so no
            // "Correggere" line appears.
            r = Rifiuto{spiegaSchema(dettaglio, errore.nodo ? nome(errore.nodo) : QStringLiteral("?")), percorso(errore.nodo),
                        QStringLiteral("00200")};
        }
    }
    // The exchange system's rules run only on a file the schema accepted.
    if (!r) r = controllaRegole(xmlDocGetRootElement(doc), oggi);
    // The document is freed before the result is built. This is safe because a Rifiuto holds only
    // strings and never node pointers.
    xmlFreeDoc(doc);
    if (r) return rifiutato(documento, *r, tecnico);
    return {true, QString(), QString()};
}

} // namespace fatturapa
