// A supplier's FatturaPA file read into memory: envelope, parsing, the document model.
#include "ImportazioneFatturaPA.h"

#include <QFile>
#include <QFileInfo>

#include "common/LineArithmetic.h"
#include "db/Cifre.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <memory>

namespace importazione_fatturapa {

using common::Decimale;

namespace {

struct Rifiuto {
    QString messaggio;
};

const QString kFuoriFormato = QStringLiteral("Il file non rispetta il formato della fattura elettronica: chiedi al fornitore di correggerlo e di inviarlo di nuovo.");

// ---- envelope

// A DER/BER envelope begins with a SEQUENCE tag; Base64 of one begins with "MI".
bool sembraAsn1(const QByteArray &b) { return b.size() > 2 && static_cast<unsigned char>(b[0]) == 0x30; }

QByteArray senzaSpazi(const QByteArray &b)
{
    QByteArray r;
    r.reserve(b.size());
    for (char ch : b)
        if (ch != ' ' && ch != '\r' && ch != '\n' && ch != '\t') r += ch;
    return r;
}

// A new element at the end of `lista`, made where it stays: emplaceBack() builds it apart and
// moves it in whenever the list has to grow, which a list read from a file does at every doubling.
template <typename T>
T &nuovo(QList<T> &lista)
{
    lista.resize(lista.size() + 1);
    return lista.last();
}

// ---- XML

// Names compare by the local name: a prefix ("p:", "ns2:") or a default namespace does not
// change what an element is.
xmlNodePtr figlio(xmlNodePtr padre, const char *nomeFiglio)
{
    if (!padre) return nullptr;
    for (xmlNodePtr n = padre->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar *>(nomeFiglio)) == 0) return n;
    return nullptr;
}

// Every child of one name, in any letter case (the repeated elements), walked in place: a line's
// few codes and discounts need no list of their own.
class Figli {
public:
    Figli(xmlNodePtr padre, const char *nome) : m_primo(padre ? prossimo(padre->children, nome) : nullptr), m_nome(nome) {}
    struct Passo {
        xmlNodePtr nodo;
        const char *nome;
        xmlNodePtr operator*() const { return nodo; }
        Passo &operator++()
        {
            nodo = prossimo(nodo->next, nome);
            return *this;
        }
        bool operator!=(const Passo &altro) const { return nodo != altro.nodo; }
    };
    Passo begin() const { return {m_primo, m_nome}; }
    Passo end() const { return {nullptr, m_nome}; }

private:
    static xmlNodePtr prossimo(xmlNodePtr n, const char *nome)
    {
        for (; n; n = n->next)
            if (n->type == XML_ELEMENT_NODE && xmlStrcasecmp(n->name, reinterpret_cast<const xmlChar *>(nome)) == 0) return n;
        return nullptr;
    }
    xmlNodePtr m_primo;
    const char *m_nome;
};

Figli figli(xmlNodePtr padre, const char *nomeFigli) { return {padre, nomeFigli}; }

// The bytes of a text without the blanks around it, as QString::trimmed() takes them away. The
// ASCII blanks go here; trimmed() is asked only when a byte of a wider character stands at an
// edge (U+0085, U+00A0 and the other Unicode spaces are never ASCII).
QString testoSenzaSpazi(const xmlChar *c)
{
    const char *da = reinterpret_cast<const char *>(c);
    const char *a = da + std::strlen(da);
    // ' ', and '\t' '\n' '\v' '\f' '\r' (9 to 13): one comparison for a byte above the blank.
    const auto spazio = [](char ch) {
        const auto b = static_cast<unsigned char>(ch);
        return b <= ' ' && (b == ' ' || (b >= '\t' && b <= '\r'));
    };
    while (da < a && spazio(*da)) ++da;
    while (a > da && spazio(a[-1])) --a;
    QString t = QString::fromUtf8(QByteArrayView(da, a - da));
    if (da < a && (static_cast<unsigned char>(*da) >= 0x80 || static_cast<unsigned char>(a[-1]) >= 0x80)) t = std::move(t).trimmed();
    return t;
}

QString testoNodo(xmlNodePtr n)
{
    if (!n) return {};
    // An element holding one text, as nearly every element of an invoice does: read in place.
    if (n->children && !n->children->next && n->children->type == XML_TEXT_NODE && n->children->content)
        return testoSenzaSpazi(n->children->content);
    xmlChar *c = xmlNodeGetContent(n);
    const QString t = c ? testoSenzaSpazi(c) : QString();
    xmlFree(c);
    return t;
}

QString testo(xmlNodePtr padre, const char *nomeFiglio) { return testoNodo(figlio(padre, nomeFiglio)); }

std::optional<Decimale> numero(xmlNodePtr padre, const char *nomeFiglio)
{
    const QString t = testo(padre, nomeFiglio);
    if (t.isEmpty()) return std::nullopt;
    // The file's numbers have a point and no comma: "1,5" is no number of the standard.
    auto d = t.contains(u',') ? std::nullopt : Decimale::daTesto(t);
    if (!d) throw Rifiuto{QStringLiteral("Il valore \"%1\" dell'elemento %2 non è un numero. ").arg(t, QLatin1String(nomeFiglio)) + kFuoriFormato};
    return d;
}

Decimale numeroOZero(xmlNodePtr padre, const char *nomeFiglio) { return numero(padre, nomeFiglio).value_or(Decimale()); }

std::optional<int> intero(xmlNodePtr padre, const char *nomeFiglio)
{
    const QString t = testo(padre, nomeFiglio);
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok) throw Rifiuto{QStringLiteral("Il valore \"%1\" dell'elemento %2 non è un numero intero. ").arg(t, QLatin1String(nomeFiglio)) + kFuoriFormato};
    return v;
}

// A date by its first ten characters: "2025-03-01", also "2025-03-01+01:00" or with a time.
QDate data(xmlNodePtr padre, const char *nomeFiglio)
{
    const QString t = testo(padre, nomeFiglio);
    if (t.isEmpty()) return {};
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) throw Rifiuto{QStringLiteral("Il valore \"%1\" dell'elemento %2 non è una data. ").arg(t, QLatin1String(nomeFiglio)) + kFuoriFormato};
    return d;
}

Soggetto leggiCedente(xmlNodePtr cp)
{
    Soggetto s;
    xmlNodePtr anagrafici = figlio(cp, "DatiAnagrafici");
    xmlNodePtr idFiscale = figlio(anagrafici, "IdFiscaleIVA");
    s.idFiscalePresente = idFiscale != nullptr;
    s.idPaese = idFiscale ? testo(idFiscale, "IdPaese") : QStringLiteral("IT");
    s.idCodice = testo(idFiscale, "IdCodice");
    s.codiceFiscale = testo(anagrafici, "CodiceFiscale");
    xmlNodePtr anagrafica = figlio(anagrafici, "Anagrafica");
    s.denominazione = testo(anagrafica, "Denominazione");
    s.nome = testo(anagrafica, "Nome");
    s.cognome = testo(anagrafica, "Cognome");
    s.titolo = testo(anagrafica, "Titolo");
    s.codEori = testo(anagrafica, "CodEORI");
    xmlNodePtr sede = figlio(cp, "Sede");
    s.indirizzo = testo(sede, "Indirizzo");
    s.numeroCivico = testo(sede, "NumeroCivico");
    s.cap = testo(sede, "CAP");
    s.comune = testo(sede, "Comune");
    s.provincia = testo(sede, "Provincia");
    s.nazione = testo(sede, "Nazione");
    xmlNodePtr contatti = figlio(cp, "Contatti");
    s.telefono = testo(contatti, "Telefono");
    s.fax = testo(contatti, "Fax");
    s.email = testo(contatti, "Email");
    return s;
}

void leggiIntestazione(xmlNodePtr h, Intestazione &i)
{
    xmlNodePtr trasmissione = figlio(h, "DatiTrasmissione");
    i.datiTrasmissione = trasmissione != nullptr;
    i.formatoTrasmissione = testo(trasmissione, "FormatoTrasmissione");
    i.codiceDestinatario = testo(trasmissione, "CodiceDestinatario");
    i.pecDestinatario = testo(trasmissione, "PECDestinatario");
    if (xmlNodePtr cp = figlio(h, "CedentePrestatore")) {
        i.cedentePresente = true;
        i.cedente = leggiCedente(cp);
    }
    xmlNodePtr anagrafici = figlio(figlio(h, "CessionarioCommittente"), "DatiAnagrafici");
    i.cessionarioPresente = anagrafici != nullptr;
    i.cessionarioCodiceFiscale = testo(anagrafici, "CodiceFiscale");
    i.cessionarioIdCodice = testo(figlio(anagrafici, "IdFiscaleIVA"), "IdCodice");
    xmlNodePtr anagrafica = figlio(anagrafici, "Anagrafica");
    i.cessionarioDenominazione = testo(anagrafica, "Denominazione");
    if (i.cessionarioDenominazione.isEmpty())
        i.cessionarioDenominazione = QString(testo(anagrafica, "Nome") + u' ' + testo(anagrafica, "Cognome")).trimmed();
}

// The file's own terms of a folded row, as the user reads them: " (2 x 12,5, sconto 10%, sconto 2)".
QString terminiOriginali(const Linea &r)
{
    const auto it = [](const Decimale &d) { return d.testoEsatto().replace(u'.', u','); };
    QStringList t{it(r.quantita.value_or(Decimale(1))) + QStringLiteral(" x ") + it(r.prezzoUnitario.value_or(Decimale()))};
    for (const auto &s : r.scontiMaggiorazioni) {
        QString v;
        if (s.percentuale && !s.percentuale->isZero())
            v = it(*s.percentuale) + u'%';
        else if (s.importo && !s.importo->isZero())
            v = it(*s.importo);
        if (!v.isEmpty()) t << (s.tipo.toUpper() == QLatin1String("MG") ? QStringLiteral("magg. ") : QStringLiteral("sconto ")) + v;
    }
    return QStringLiteral(" (") + t.join(QStringLiteral(", ")) + u')';
}

// True when the engines' number (a double) gives the value back with every decimal.
bool memorizzabile(const Decimale &d) { return d.tornaDalDouble(); }

// The booked row's net by the purchase rows' own arithmetic, exact.
Decimale nettoRiga(const Linea &r)
{
    return common::NettoRiga(r.quantitaRiga, r.prezzoRiga, r.sconti[0], r.sconti[1], r.sconti[2], r.sconti[3]);
}

// The row as the file writes it gives its own PrezzoTotale (to the cent, as the file rounds it)
// and is stored without losing a decimal.
bool esprimeIlTotale(const Linea &r)
{
    for (const Decimale &d : {r.quantitaRiga, r.prezzoRiga, r.sconti[0], r.sconti[1], r.sconti[2], r.sconti[3]})
        if (!memorizzabile(d)) return false;
    const Decimale netto = nettoRiga(r);
    return netto == r.prezzoTotale || netto.centesimi() == r.prezzoTotale;
}

// The row folded so that quantity x unit price is the file's net exactly: the net unit price
// when the division is exact, else quantity 1 and the net; the file's terms in the description.
void ripiega(Linea &r)
{
    Decimale prezzo;
    bool esatto = r.prezzoTotale.isZero();
    if (!esatto && !r.quantitaRiga.isZero()) {
        prezzo = Decimale::dividi(r.prezzoTotale, r.quantitaRiga, 8);
        esatto = prezzo * r.quantitaRiga == r.prezzoTotale && memorizzabile(prezzo) && memorizzabile(r.quantitaRiga);
    }
    if (!esatto) {
        r.quantitaRiga = Decimale(1);
        prezzo = r.prezzoTotale;
    }
    r.prezzoRiga = prezzo;
    for (auto &s : r.sconti) s = Decimale();
    const QString nota = terminiOriginali(r);
    r.descrizioneRiga = QString(r.descrizione.left(std::max<qsizetype>(0, 100 - nota.size())) + nota).trimmed().left(100);
}

// Read into `r`, a new row already in its body's list: the row is never moved or copied.
void leggiLinea(xmlNodePtr l, Linea &r)
{
    r.numeroLinea = intero(l, "NumeroLinea");
    for (xmlNodePtr c : figli(l, "CodiceArticolo")) {
        CodiceArticolo &a = nuovo(r.codici);
        a.tipo = testo(c, "CodiceTipo");
        a.valore = testo(c, "CodiceValore");
        if (figlio(c, "CodiceValore")) {
            if (a.tipo.left(3).toUpper() == QLatin1String("EAN")) r.codiceBarre = a.valore;
            r.codiceValore = a.valore;
        }
    }
    r.descrizione = testo(l, "Descrizione");
    r.quantita = numero(l, "Quantita");
    r.unitaMisura = testo(l, "UnitaMisura");
    r.prezzoUnitario = numero(l, "PrezzoUnitario");
    for (xmlNodePtr s : figli(l, "ScontoMaggiorazione")) {
        ScontoMaggiorazione &x = nuovo(r.scontiMaggiorazioni);
        x.tipo = testo(s, "Tipo");
        x.percentuale = numero(s, "Percentuale");
        x.importo = numero(s, "Importo");
    }
    r.prezzoTotale = numeroOZero(l, "PrezzoTotale");
    r.aliquotaIva = numeroOZero(l, "AliquotaIVA");
    r.ritenuta = testo(l, "Ritenuta").toUpper() == QLatin1String("SI");
    r.natura = testo(l, "Natura");
    r.riferimentoAmministrazione = testo(l, "RiferimentoAmministrazione");
    for (xmlNodePtr a : figli(l, "AltriDatiGestionali")) {
        if (figlio(a, "TipoDato")) r.altriDatiGestionali += "[TipoDato:" + testo(a, "TipoDato") + u'|';
        if (figlio(a, "RiferimentoTesto")) r.altriDatiGestionali += "Testo:|" + testo(a, "RiferimentoTesto") + u']';
        if (figlio(a, "RiferimentoNumero")) r.altriDatiGestionali += "Numero:|" + testo(a, "RiferimentoNumero") + u']';
        if (figlio(a, "RiferimentoData")) r.altriDatiGestionali += "Data:|" + testo(a, "RiferimentoData") + u']';
        r.altriDatiGestionali += u']';
    }

    // The booked row: quantity 1 when absent; surcharges raise the price, discounts take the
    // four percentage columns in order (one given only as an amount still takes its place).
    r.quantitaRiga = r.quantita.value_or(Decimale(1));
    Decimale prezzo = r.prezzoUnitario.value_or(Decimale());
    bool conTipo = false;
    for (const auto &s : r.scontiMaggiorazioni)
        if (s.tipo.toUpper() == QLatin1String("SC") || s.tipo.toUpper() == QLatin1String("MG")) conTipo = true;
    if (conTipo) {
        int posizione = 0;
        for (const auto &s : r.scontiMaggiorazioni) {
            const Decimale perc = s.percentuale.value_or(Decimale());
            const Decimale imp = s.importo.value_or(Decimale());
            if (s.tipo.toUpper() == QLatin1String("MG")) {
                prezzo += imp > Decimale() ? imp : prezzo.percento(perc);
                continue;
            }
            if (perc > Decimale() && posizione < 4) r.sconti[posizione] = perc;
            ++posizione;
        }
    }
    r.prezzoRiga = prezzo;
    r.descrizioneRiga = r.descrizione.left(100);
    // Kept as written (every decimal of the price) unless it cannot give its own total: a
    // discount as an amount, a fifth discount, a total the file computes otherwise.
    if (!esprimeIlTotale(r)) ripiega(r);
}

// A fund contribution (DatiCassaPrevidenziale) booked as a row of its own.
Linea contributo(xmlNodePtr n)
{
    Linea r;
    r.contributoCassa = true;
    r.descrizione = QStringLiteral("Contributo ") + testo(n, "TipoCassa");
    r.prezzoTotale = numeroOZero(n, "ImportoContributoCassa");
    r.prezzoUnitario = r.prezzoTotale;
    r.aliquotaIva = numeroOZero(n, "AliquotaIVA");
    r.ritenuta = testo(n, "Ritenuta").toUpper() == QLatin1String("SI");
    r.natura = testo(n, "Natura");
    r.riferimentoAmministrazione = testo(n, "RiferimentoAmministrazione");
    r.quantitaRiga = Decimale(1);
    r.prezzoRiga = r.prezzoTotale;
    r.descrizioneRiga = r.descrizione.left(100);
    return r;
}

void leggiGenerali(xmlNodePtr generali, Corpo &c, QList<Linea> &contributi)
{
    xmlNodePtr documento = figlio(generali, "DatiGeneraliDocumento");
    c.datiGenerali = documento != nullptr;
    if (documento) {
        c.tipoDocumento = testo(documento, "TipoDocumento");
        c.documento = documenti::documentoRicevuto(c.tipoDocumento);
        c.divisa = testo(documento, "Divisa");
        c.data = data(documento, "Data");
        c.numero = testo(documento, "Numero");
        for (xmlNodePtr r : figli(documento, "DatiRitenuta")) c.totaleRitenute += numeroOZero(r, "ImportoRitenuta");
        for (xmlNodePtr k : figli(documento, "DatiCassaPrevidenziale")) contributi << contributo(k);
        c.importoTotale = numero(documento, "ImportoTotaleDocumento");
    }
    for (xmlNodePtr f : figli(generali, "DatiFattureCollegate"))
        c.fattureCollegate << FatturaCollegata{testo(f, "IdDocumento"), intero(f, "RiferimentoNumeroLinea"), data(f, "Data")};
}

void leggiRiepilogo(xmlNodePtr r, Riepilogo &s)
{
    s.aliquotaIva = numeroOZero(r, "AliquotaIVA");
    s.natura = testo(r, "Natura");
    s.speseAccessorie = numeroOZero(r, "SpeseAccessorie");
    s.arrotondamento = numeroOZero(r, "Arrotondamento");
    s.imponibile = numeroOZero(r, "ImponibileImporto");
    s.imposta = numeroOZero(r, "Imposta");
    s.esigibilita = testo(r, "EsigibilitaIVA");
    s.riferimentoNormativo = testo(r, "RiferimentoNormativo");
}

void leggiPagamento(xmlNodePtr p, DatiPagamento &dp)
{
    dp.condizioni = testo(p, "CondizioniPagamento");
    for (xmlNodePtr d : figli(p, "DettaglioPagamento")) {
        DettaglioPagamento &x = nuovo(dp.dettagli);
        x.beneficiario = testo(d, "Beneficiario");
        x.modalita = testo(d, "ModalitaPagamento");
        x.dataRiferimento = data(d, "DataRiferimentoTerminiPagamento");
        x.giorni = intero(d, "GiorniTerminiPagamento");
        x.scadenza = data(d, "DataScadenzaPagamento");
        x.importo = numero(d, "ImportoPagamento");
        x.istituto = testo(d, "IstitutoFinanziario");
        x.iban = testo(d, "IBAN");
        x.codicePagamento = testo(d, "CodicePagamento");
    }
}

struct Errori {
    int codice = 0;
    int riga = 0;
    int colonna = 0;
};

void raccogli(void *dati, xmlErrorPtr e)
{
    auto *errori = static_cast<Errori *>(dati);
    // Warnings, and the namespace module's complaints (a namespace name that is no valid URI or
    // holds a blank, an undeclared prefix), do not stop a well-formed file: elements are matched
    // by their local name, and invoicing programs write such declarations on the root.
    if (!e || errori->codice || e->level < XML_ERR_ERROR || e->domain == XML_FROM_NAMESPACE) return;
    errori->codice = e->code ? e->code : -1;
    errori->riga = e->line;
    errori->colonna = e->int2;
}

// The parser's fault told in Italian, with where it is and what the user can do.
QString messaggioXml(const Errori &e)
{
    QString cosa;
    switch (e.codice) {
    case XML_ERR_DOCUMENT_EMPTY:
    case XML_ERR_DOCUMENT_END:
    case XML_ERR_TAG_NOT_FINISHED: cosa = QStringLiteral("il file è incompleto (troncato)"); break;
    case XML_ERR_INVALID_CHAR:
    case XML_ERR_INVALID_ENCODING:
    case XML_ERR_UNKNOWN_ENCODING:
    case XML_ERR_UNSUPPORTED_ENCODING:
    case XML_ERR_ENCODING_NAME: cosa = QStringLiteral("contiene caratteri che non corrispondono alla codifica dichiarata"); break;
    default: cosa = QStringLiteral("il contenuto non è scritto in XML corretto"); break;
    }
    QString dove;
    if (e.riga > 0) dove = QStringLiteral(" (riga %1%2)").arg(e.riga).arg(e.colonna > 0 ? QStringLiteral(", colonna %1").arg(e.colonna) : QString());
    return QStringLiteral("Il file non è un documento XML leggibile: %1%2. Chiedi al fornitore una nuova copia della fattura.")
        .arg(cosa, dove);
}

QString messaggioDtd()
{
    return QStringLiteral("Il file contiene una dichiarazione DTD o di entità (<!DOCTYPE, <!ENTITY): per sicurezza non viene letto. "
                          "Chiedi al fornitore il file della fattura come lo ha inviato al Sistema di Interscambio.");
}

// FatturaPA has no long attribute: its longest are the root's namespace declarations and the
// schema's place, and a signature's algorithm names, a few hundred characters. A tag far longer
// (an attribute of megabytes, a name of megabytes, thousands of attributes) is no invoice, and
// libxml2 is opened with XML_PARSE_HUGE for large attachments, which lifts its limit on
// attributes too: past 10 MB its stream reader scans the tag again at every piece it reads, and
// a 15 MB attribute kept the import busy for minutes. Such a tag is refused before parsing.
constexpr qsizetype kMarcaturaMassima = 64 * 1024;
// Comments, processing instructions and CDATA sections meet the same rescanning past libxml2's
// 10,000,000-byte lookup limit (a 9.9 MB CDATA section reads in half a second, 10.1 MB takes
// seconds, 15 MB minutes): past 8 MB they are refused too. Text between tags is read in pieces
// and has no such limit: a large Base64 attachment still reads.
constexpr qsizetype kSezioneMassima = 8 * 1024 * 1024;

QString megabyte(qint64 byte) { return QString::number(double(byte) / (1024 * 1024), 'f', 1).replace(u'.', u','); }

// A name from the file, as a message may show it: short, and only what it is.
QString nomeDalFile(const char *da, const char *a)
{
    QString n = QString::fromUtf8(da, qMin<qsizetype>(a - da, 200));
    if (n.size() > 40) n = n.left(40) + QStringLiteral("…");
    return n;
}

// The bytes that end a tag's name: a blank, '/' or '>' (a table: the scan looks at every byte of
// every name).
constexpr std::array<bool, 256> kFineNome = [] {
    std::array<bool, 256> t{};
    for (const unsigned char c : {' ', '\t', '\r', '\n', '/', '>'}) t[c] = true;
    return t;
}();

// A document type or entity declaration begins at `q` (just after "<!"): read as ASCII, in any
// letter case.
bool dichiarazione(const char *q, const char *fine)
{
    const auto e = [&](const char *parola) {
        const size_t n = std::strlen(parola);
        if (size_t(fine - q) < n) return false;
        for (size_t i = 0; i < n; ++i) {
            const char c = q[i];
            if ((c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c) != parola[i]) return false;
        }
        return true;
    };
    return e("DOCTYPE") || e("ENTITY");
}

// The first byte from `q` that ends a tag or opens a value ('>', '"', '\''), else `fine`: sixteen
// bytes at a time where the processor compares them at once (a tag's bytes are most of an
// invoice's), the rest one by one.
const char *fermataMarcatura(const char *q, const char *fine)
{
#ifdef __SSE2__
    const __m128i chiusa = _mm_set1_epi8('>'), doppie = _mm_set1_epi8('"'), singole = _mm_set1_epi8('\'');
    for (; fine - q >= 16; q += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
        const int trovati = _mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, chiusa), _mm_cmpeq_epi8(b, doppie)), _mm_cmpeq_epi8(b, singole)));
        if (trovati) return q + __builtin_ctz(unsigned(trovati));
    }
#endif
    for (; q < fine; ++q)
        if (*q == '>' || *q == '"' || *q == '\'') return q;
    return fine;
}

// The first '<' from `p`, else nullptr. The text between two tags is mostly a few bytes (a value, a
// line's end and its indentation), looked at here sixteen bytes at a time without a call; a longer
// one (an attachment) is left to memchr.
const char *prossimaApertura(const char *p, const char *fine)
{
#ifdef __SSE2__
    const __m128i apertura = _mm_set1_epi8('<');
    for (int i = 0; i < 4 && fine - p >= 16; ++i, p += 16) {
        const int trovati = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), apertura));
        if (trovati) return p + __builtin_ctz(unsigned(trovati));
    }
#endif
    return static_cast<const char *>(std::memchr(p, '<', size_t(fine - p)));
}

// What a tag too long is, for the refusal: its name, or its longest attribute, or its attributes
// together. `p` is its '<'. Read again only when it is refused.
QString marcaturaLunga(const char *p, const char *fine)
{
    const char *nome = p + 1 + (p + 1 < fine && p[1] == '/' ? 1 : 0);
    const char *q = nome;
    while (q < fine && !kFineNome[static_cast<unsigned char>(*q)]) ++q;
    const char *fineNome = q;
    const char *attributo = nullptr, *fineAttributo = nullptr;
    qsizetype valoreMassimo = 0;
    char virgolette = 0;
    const char *apertura = nullptr, *nomeAttributo = nullptr;
    for (; q < fine; ++q) {
        const char ch = *q;
        if (virgolette) {
            if (ch != virgolette) continue;
            virgolette = 0;
            if (q - apertura - 1 > valoreMassimo) {
                valoreMassimo = q - apertura - 1;
                attributo = nomeAttributo;
                fineAttributo = apertura;
            }
        } else if (ch == '"' || ch == '\'') {
            virgolette = ch;
            apertura = q;
        } else if (ch == '>') {
            break;
        } else if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
            nomeAttributo = q + 1;
        }
    }
    // A value never closed runs to the end of the file.
    if (virgolette && fine - apertura - 1 > valoreMassimo) {
        valoreMassimo = fine - apertura - 1;
        attributo = nomeAttributo;
        fineAttributo = apertura;
    }
    if (fineNome - nome > kMarcaturaMassima) return QStringLiteral("un elemento con un nome di %1 MB").arg(megabyte(fineNome - nome));
    if (valoreMassimo > kMarcaturaMassima) {
        QString quale;
        if (attributo && fineAttributo) {
            const char *a = attributo, *b = fineAttributo;
            while (b > a && (b[-1] == '=' || b[-1] == ' ' || b[-1] == '\t' || b[-1] == '\r' || b[-1] == '\n')) --b;
            if (b > a) quale = QStringLiteral(" \"%1\"").arg(nomeDalFile(a, b));
        }
        return QStringLiteral("l'elemento <%1> con un attributo%2 di %3 MB").arg(nomeDalFile(nome, fineNome), quale, megabyte(valoreMassimo));
    }
    return QStringLiteral("l'elemento <%1> con %2 MB di attributi").arg(nomeDalFile(nome, fineNome), megabyte(q - p));
}

// The scan before parsing, one pass over the bytes that stops at every '<' (the text between
// tags skipped with memchr, so a large attachment costs nothing). It refuses:
// - a document type or entity declaration (<!DOCTYPE, <!ENTITY: the vehicle of "billion laughs"
//   and of external entities), wherever markup begins and inside comments, CDATA sections and
//   processing instructions too; nothing declared inside the file is ever expanded or fetched.
//   The bytes are read as ASCII, which the payload is by then (UTF-16 is turned into UTF-8 first);
// - a tag longer than kMarcaturaMassima, its end found outside quotes, since a value may hold '>';
// - a comment, CDATA section or processing instruction longer than kSezioneMassima.
// The refusal of a part too long; `lunghi` the adjective as it agrees with what is named
// ("lunghi", "lunghe").
Rifiuto troppoLungo(const QString &cosa, const char *lunghi = "lunghi")
{
    return Rifiuto{QStringLiteral("Il file non è una fattura elettronica valida: contiene %1, e una fattura elettronica non ne "
                                  "ha di così %2. Chiedi al fornitore una nuova copia della fattura.")
                       .arg(cosa, QLatin1String(lunghi))};
}

// What begins "<!" or "<?" at `p`: a declaration is refused; a comment, CDATA section or
// processing instruction is checked whole and its end returned; nullptr for anything else (read
// as a tag). Apart from the scan's path: an invoice has a few of them.
[[gnu::noinline]] const char *fineSezione(const char *p, const char *fine)
{
    if (p[1] == '!' && dichiarazione(p + 2, fine)) throw Rifiuto{messaggioDtd()};
    const auto salta = [&](const char *da, const char *chiusura) {
        const char *f = static_cast<const char *>(memmem(da, size_t(fine - da), chiusura, std::strlen(chiusura)));
        return f ? f + std::strlen(chiusura) : fine;
    };
    const auto comincia = [&](const char *testo) {
        const size_t n = std::strlen(testo);
        return size_t(fine - p) >= n && std::memcmp(p, testo, n) == 0;
    };
    const struct {
        const char *apertura;
        const char *chiusura;
        const char *cosa;
        const char *lunghi;
    } sezioni[] = {{"<!--", "-->", "un commento", "lunghi"},
                   {"<![CDATA[", "]]>", "una sezione CDATA", "lunghe"},
                   {"<?", "?>", "un'istruzione di elaborazione (<?...?>)", "lunghe"}};
    for (const auto &z : sezioni) {
        if (!comincia(z.apertura)) continue;
        const char *dopo = salta(p + std::strlen(z.apertura), z.chiusura);
        for (const char *d = p + 1; (d = static_cast<const char *>(memmem(d, size_t(dopo - d), "<!", 2))); d += 2)
            if (dichiarazione(d + 2, fine)) throw Rifiuto{messaggioDtd()};
        if (dopo - p > kSezioneMassima)
            throw troppoLungo(QStringLiteral("%1 di %2 MB").arg(QString::fromUtf8(z.cosa), megabyte(dopo - p)), z.lunghi);
        return dopo;
    }
    return nullptr;
}

// The end of the tag at `p` whose first stop `q` is a quote: a quote opens a value only past the
// tag's name (a blank, '/' or '>' ends the name), and a '>' inside a value ends nothing. Apart
// from the scan's path: few tags of an invoice have attributes.
[[gnu::noinline]] const char *fineConValori(const char *p, const char *q, const char *fine)
{
    const char *fineNome = nullptr;
    while (q != fine && *q != '>') {
        if (!fineNome) {
            fineNome = p + 1 + (p[1] == '/' ? 1 : 0);
            while (fineNome < fine && !kFineNome[static_cast<unsigned char>(*fineNome)]) ++fineNome;
            if (fineNome > q) {
                q = fermataMarcatura(fineNome, fine);
                continue;
            }
        }
        const char *chiusura = static_cast<const char *>(std::memchr(q + 1, *q, size_t(fine - q - 1)));
        q = fermataMarcatura(chiusura ? chiusura + 1 : fine, fine);
    }
    return q;
}

void controllaMarcature(const QByteArray &xml)
{
    const char *p = xml.constData();
    const char *const fine = p + xml.size();
    while ((p = prossimaApertura(p, fine))) {
        // Declarations, comments, CDATA sections and processing instructions begin "<!" or "<?".
        if (p + 1 < fine && (p[1] == '!' || p[1] == '?')) {
            if (const char *dopo = fineSezione(p, fine)) {
                p = dopo;
                continue;
            }
        }
        // A start or end tag: up to the '>' outside quotes.
        const char *q = fermataMarcatura(p + 1, fine);
        if (q != fine && *q != '>') q = fineConValori(p, q, fine);
        if (q - p > kMarcaturaMassima) throw troppoLungo(marcaturaLunga(p, fine));
        p = q;
    }
}

// The file read as a stream: only the element being read is in memory, each header, line,
// summary and payment block expanded on its own and freed as the reader moves past it.
class Lettore {
public:
    explicit Lettore(const QByteArray &xml)
        : m_r(xmlReaderForMemory(xml.constData(), int(xml.size()), nullptr, nullptr,
                                 // No network, no entity substitution; HUGE only lifts the cap on one
                                 // text node (a large attachment), the file's size is capped before.
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE))
    {
        if (!m_r) throw Rifiuto{QStringLiteral("Memoria insufficiente per leggere il file: chiudi altri programmi e riprova.")};
        xmlTextReaderSetStructuredErrorHandler(m_r, raccogli, &m_errori);
    }
    ~Lettore() { xmlFreeTextReader(m_r); }
    Lettore(const Lettore &) = delete;
    Lettore &operator=(const Lettore &) = delete;

    // The next node; false at the end of the file. A fault of the file throws its message.
    bool leggi() { return esito(xmlTextReaderRead(m_r)); }
    // Past the current element and its subtree, to its next sibling (or the parent's end).
    bool salta() { return esito(xmlTextReaderNext(m_r)); }
    xmlNodePtr espandi()
    {
        xmlNodePtr n = xmlTextReaderExpand(m_r);
        if (!n) throw Rifiuto{messaggioXml(m_errori)};
        return n;
    }
    int tipo() const { return xmlTextReaderNodeType(m_r); }
    int profondita() const { return xmlTextReaderDepth(m_r); }
    bool vuoto() const { return xmlTextReaderIsEmptyElement(m_r) == 1; }
    const xmlChar *nome() const { return xmlTextReaderConstLocalName(m_r); }
    bool e(const char *n) const { return nome() && xmlStrcmp(nome(), reinterpret_cast<const xmlChar *>(n)) == 0; }
    bool eComunque(const char *n) const { return nome() && xmlStrcasecmp(nome(), reinterpret_cast<const xmlChar *>(n)) == 0; }
    bool elemento() const { return tipo() == XML_READER_TYPE_ELEMENT; }
    bool fine(int p) const { return tipo() == XML_READER_TYPE_END_ELEMENT && profondita() == p; }
    QString attributo(const char *n) const
    {
        xmlChar *v = xmlTextReaderGetAttribute(m_r, reinterpret_cast<const xmlChar *>(n));
        const QString t = QString::fromUtf8(reinterpret_cast<const char *>(v)).trimmed();
        xmlFree(v);
        return t;
    }

private:
    // At every node: the refusals apart, out of the way of the reading.
    bool esito(int rc)
    {
        if (rc < 0 || m_errori.codice) [[unlikely]]
            rifiutaXml();
        if (rc == 1 && tipo() == XML_READER_TYPE_DOCUMENT_TYPE) [[unlikely]]
            rifiutaDtd();
        return rc == 1;
    }
    [[noreturn, gnu::noinline, gnu::cold]] void rifiutaXml() const { throw Rifiuto{messaggioXml(m_errori)}; }
    [[noreturn, gnu::noinline, gnu::cold]] static void rifiutaDtd() { throw Rifiuto{messaggioDtd()}; }
    xmlTextReaderPtr m_r;
    Errori m_errori;
};

// The children of the element the reader is on, one at a time: `figlio` is called on each child
// element (and must leave the reader past it, with salta()); ends on the element's end.
template <typename F>
void perOgniFiglio(Lettore &l, F &&figlio)
{
    const int p = l.profondita();
    if (l.vuoto()) return;
    bool ok = l.leggi();
    while (ok && !l.fine(p)) {
        if (l.elemento() && l.profondita() == p + 1)
            ok = figlio();
        else
            ok = l.leggi();
    }
}

// DatiBeniServizi: every DettaglioLinee and DatiRiepilogo, in any letter case, each read in its
// place in the body's lists.
void leggiBeni(Lettore &l, Corpo &c)
{
    perOgniFiglio(l, [&] {
        if (l.eComunque("DettaglioLinee"))
            leggiLinea(l.espandi(), nuovo(c.linee));
        else if (l.eComunque("DatiRiepilogo"))
            leggiRiepilogo(l.espandi(), nuovo(c.riepiloghi));
        return l.salta();
    });
}

QString aliquota(const Decimale &d) { return d.testoEsatto().replace(u'.', u',') + u'%'; }

// A row of the document's own, for what its summary holds beyond its lines.
Linea rigaAggiunta(const QString &descrizione, const Decimale &aliquotaIva, const QString &natura, const Decimale &netto, int numero)
{
    Linea r;
    r.numeroLinea = numero;
    r.descrizione = descrizione;
    r.descrizioneRiga = descrizione.left(100);
    r.quantita = r.quantitaRiga = Decimale(1);
    r.prezzoUnitario = r.prezzoRiga = r.prezzoTotale = netto;
    r.aliquotaIva = aliquotaIva;
    r.natura = natura;
    return r;
}

// The booked rows of a body made to give, block by block (rate, and nature at 0%), the taxable
// and VAT of the file's own DatiRiepilogo by the purchase totals rule (the block's exact net
// rounded once, its VAT on that exact net rounded once). Rows stay as written when they give it;
// else they are folded to their PrezzoTotale; a summary beyond its rows (SpeseAccessorie,
// Arrotondamento, or a file that contradicts itself) gets a row of its own, lines of a block the
// summary lacks a row that takes them away, the summary's VAT beyond its taxable at the rate a row
// of net 0 that carries it (`rettificaIva`), and a contribution the summary leaves out is not
// booked. What the file contradicts is named in `differenze`, with both figures.
void componiRighe(Corpo &c)
{
    if (c.riepiloghi.isEmpty()) return;
    struct Blocco {
        Decimale aliquota;
        QString natura;
        bool nelRiepilogo = false;
        Decimale imponibile, imposta, spese, arrotondamento;
        QList<Linea *> righe;
    };
    QList<Blocco> blocchi;
    blocchi.reserve(c.riepiloghi.size()); // a block a summary row, as nearly every file has
    const auto blocco = [&](const Decimale &a, const QString &natura) -> Blocco & {
        const QString n = a.isZero() ? natura.trimmed().toUpper() : QString();
        for (Blocco &b : blocchi)
            if (b.aliquota == a && b.natura == n) return b;
        blocchi << Blocco{a, n, false, {}, {}, {}, {}, {}};
        return blocchi.last();
    };
    for (const Riepilogo &s : c.riepiloghi) {
        Blocco &b = blocco(s.aliquotaIva, s.natura);
        b.nelRiepilogo = true;
        b.imponibile += s.imponibile;
        b.imposta += s.imposta;
        b.spese += s.speseAccessorie;
        b.arrotondamento += s.arrotondamento;
    }
    for (QList<Linea> *lista : {&c.linee, &c.contributi})
        for (Linea &r : *lista) blocco(r.aliquotaIva, r.natura).righe << &r;
    const auto contributo = [](const Linea *r) { return r->contributoCassa; };
    int numero = kPrimaRigaAggiunta + int(c.contributi.size());
    for (Blocco &b : blocchi) {
        const QString dove = b.natura.isEmpty() ? QStringLiteral("al ") + aliquota(b.aliquota) : b.natura;
        Decimale tenute, piegate, contributi;
        for (const Linea *r : b.righe) {
            tenute += nettoRiga(*r);
            piegate += r->prezzoTotale;
            if (contributo(r)) contributi += r->prezzoTotale;
        }
        const auto iva = [&](const Decimale &netto) { return common::ImpostaSu(netto, b.aliquota).centesimi(); };
        const auto piegaTutte = [&] {
            for (Linea *r : b.righe)
                if (nettoRiga(*r) != r->prezzoTotale) ripiega(*r);
        };
        if (!b.nelRiepilogo) {
            for (Linea *r : b.righe)
                if (contributo(r)) r->registrata = false;
            if (!contributi.isZero())
                c.differenze << QStringLiteral("il contributo cassa %1 di %2 non compare nel riepilogo IVA del file e non è registrato")
                                    .arg(dove, importo(contributi));
            // The lines stay, at their nets, and a row takes them away: every booked block is
            // one of the summary's, and the document totals what the file totals.
            if (piegate != contributi) {
                piegaTutte();
                const QString cosa = QStringLiteral("Differenza dal riepilogo IVA del file");
                c.rettifiche << rigaAggiunta(cosa, b.aliquota, b.natura, contributi - piegate, numero++);
                c.differenze << QStringLiteral("le righe %1 (%2) non compaiono nel riepilogo IVA del file: una riga \"%3\" di %4 le "
                                               "annulla, controlla con il fornitore")
                                    .arg(dove, importo(piegate - contributi), cosa, importo(contributi - piegate));
            }
            continue;
        }
        const auto accorda = [&](const Decimale &netto) { return netto.centesimi() == b.imponibile; };
        if (accorda(tenute) && iva(tenute) == b.imposta) continue;
        if (accorda(piegate) && iva(piegate) == b.imposta) {
            piegaTutte();
            continue;
        }
        Decimale netto = tenute;
        if (!accorda(tenute)) {
            piegaTutte();
            netto = piegate;
            const Decimale differenza = b.imponibile - piegate;
            if (!differenza.isZero() && differenza == -contributi) {
                for (Linea *r : b.righe)
                    if (contributo(r)) r->registrata = false;
                c.differenze << QStringLiteral("il contributo cassa %1 di %2 non è compreso nel riepilogo IVA del file e non è registrato")
                                    .arg(dove, importo(contributi));
            } else if (!differenza.isZero()) {
                QString cosa;
                if (differenza == b.spese + b.arrotondamento)
                    cosa = b.spese.isZero() ? QStringLiteral("Arrotondamento")
                                            : b.arrotondamento.isZero() ? QStringLiteral("Spese accessorie")
                                                                        : QStringLiteral("Spese accessorie e arrotondamento");
                if (cosa.isEmpty()) {
                    cosa = QStringLiteral("Differenza dal riepilogo IVA del file");
                    c.differenze << QStringLiteral("le righe %1 danno %2, il riepilogo IVA del file %3: la differenza è una riga \"%4\"")
                                        .arg(dove, importo(piegate), importo(b.imponibile), cosa);
                }
                c.rettifiche << rigaAggiunta(cosa, b.aliquota, b.natura, differenza, numero++);
            }
            netto = b.imponibile;
        }
        // The VAT the supplier declared is the one booked: a row of net 0 carries what it holds
        // beyond the taxable at the rate. Suppliers who sum the VAT of each line are a cent or so
        // off; more than a cent is named.
        const Decimale oltre = b.imposta - iva(netto);
        if (!oltre.isZero()) {
            Linea riga = rigaAggiunta(QStringLiteral("Differenza IVA dal riepilogo del file: ") + importo(oltre), b.aliquota, b.natura,
                                      Decimale(), numero++);
            riga.rettificaIva = oltre;
            c.rettifiche << riga;
        }
        if (oltre.abs() > Decimale::daScala(1, 2))
            c.differenze << QStringLiteral("l'IVA %1 del riepilogo del file è %2, mentre l'imponibile %3 ne dà %4: registrata quella del file")
                                .arg(dove, importo(b.imposta), importo(b.imponibile), importo(iva(netto)));
    }
    // A rate whose blocks are part split and part not: which lines make the split block the file
    // does not say, so its VAT is kept on a split row of net 0 and taken away again on one that
    // is not; the document's VAT stays the file's and the split VAT is the split blocks'. Added
    // last, so the numbers of the rows above stay those of a booking made before.
    for (const Blocco &b : blocchi) {
        if (!b.nelRiepilogo) continue;
        Decimale scissa;
        bool ordinaria = false;
        for (const Riepilogo &s : c.riepiloghi) {
            if (s.aliquotaIva != b.aliquota || (b.aliquota.isZero() && s.natura.trimmed().toUpper() != b.natura)) continue;
            if (s.esigibilita.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
                scissa += s.imposta;
            else
                ordinaria = true;
        }
        if (!ordinaria || scissa.isZero()) continue;
        const QString dove = b.natura.isEmpty() ? QStringLiteral("al ") + aliquota(b.aliquota) : b.natura;
        Linea riga = rigaAggiunta(QStringLiteral("IVA in scissione dei pagamenti %1 dal riepilogo del file: %2").arg(dove, importo(scissa)),
                                  b.aliquota, b.natura, Decimale(), numero++);
        riga.rettificaIva = scissa;
        riga.ivaScissa = true;
        c.rettifiche << riga;
        riga = rigaAggiunta(QStringLiteral("La stessa IVA in scissione, già compresa nelle righe %1").arg(dove), b.aliquota, b.natura,
                            Decimale(), numero++);
        riga.rettificaIva = -scissa;
        riga.ivaScissa = false;
        c.rettifiche << riga;
    }
}

// One body, read into `c`, already in the document's list: the first DatiGenerali and
// DatiBeniServizi, every DatiPagamento.
void leggiCorpo(Lettore &l, Corpo &c)
{
    QList<Linea> contributi;
    bool generali = false, beni = false;
    perOgniFiglio(l, [&] {
        if (!generali && l.e("DatiGenerali")) {
            generali = true;
            leggiGenerali(l.espandi(), c, contributi);
        } else if (!beni && l.e("DatiBeniServizi")) {
            beni = true;
            c.datiBeniServizi = true;
            leggiBeni(l, c);
            return l.leggi();
        } else if (l.eComunque("DatiPagamento")) {
            leggiPagamento(l.espandi(), nuovo(c.pagamenti));
        }
        return l.salta();
    });
    // The contributions follow the lines, numbered beyond any line's number (NumeroLinea has four
    // digits), so a file sent again with one more line never takes a contribution's number.
    int numero = kPrimaRigaAggiunta;
    for (Linea &x : contributi) x.numeroLinea = numero++;
    c.contributi = std::move(contributi);
    componiRighe(c);
}

Documento analizza(const QByteArray &xml)
{
    controllaMarcature(xml);
    Lettore l(xml);
    bool ok = l.leggi();
    while (ok && !l.elemento()) ok = l.leggi();
    if (!ok) throw Rifiuto{QStringLiteral("Il file non contiene alcun elemento XML: non è una fattura elettronica. Controlla di aver scelto il file giusto.")};
    if (l.eComunque("FatturaElettronicaSemplificata"))
        throw Rifiuto{QStringLiteral("Il file è una fattura semplificata: il programma non la registra. Registrala a mano da "
                                     "\"Fatture di acquisto\" con \"Aggiungi\".")};
    if (l.eComunque("MetadatiInvioFile"))
        throw Rifiuto{QStringLiteral("Il file è il file dei metadati del Sistema di Interscambio (_MT_), non una fattura: importa il "
                                     "file della fattura che lo accompagna.")};
    for (const char *notifica : {"RicevutaConsegna", "NotificaMancataConsegna", "NotificaScarto", "NotificaEsito", "NotificaEsitoCommittente",
                                 "NotificaDecorrenzaTermini", "AttestazioneTrasmissioneFattura", "ScartoEsitoCommittente",
                                 "RicevutaImpossibilitaRecapito"})
        if (l.eComunque(notifica))
            throw Rifiuto{QStringLiteral("Il file è una ricevuta del Sistema di Interscambio, non una fattura: controlla di aver scelto il "
                                         "file della fattura (senza _RC_, _NS_, _MC_, _NE_, _DT_, _AT_ o _EC_ nel nome).")};
    if (!l.eComunque("FatturaElettronica"))
        throw Rifiuto{QStringLiteral("Il file non è una fattura elettronica: l'elemento principale è \"%1\" invece di FatturaElettronica. "
                                     "Controlla di aver scelto il file giusto.")
                          .arg(QString::fromUtf8(reinterpret_cast<const char *>(l.nome())))};
    Documento d;
    d.versione = l.attributo("versione");
    // Children by position, names in any letter case: the header and every body in file order.
    perOgniFiglio(l, [&] {
        if (l.eComunque("FatturaElettronicaHeader")) {
            d.intestazionePresente = true;
            leggiIntestazione(l.espandi(), d.intestazione);
        } else if (l.eComunque("FatturaElettronicaBody")) {
            leggiCorpo(l, nuovo(d.corpi));
            return l.leggi();
        }
        return l.salta();
    });
    // What follows the root is read too: a fault anywhere in the file refuses it.
    while (l.leggi()) {
    }
    return d;
}

// The bytes as UTF-8 with its declaration to say so, when the file is UTF-16 (with or without
// its byte-order mark): the DTD scan and the parser then read one encoding.
QByteArray inUtf8(const QByteArray &b)
{
    std::optional<QStringConverter::Encoding> codifica;
    if (b.startsWith("\xFF\xFE") || (b.size() > 1 && b[0] == '<' && b[1] == '\0'))
        codifica = QStringConverter::Utf16LE;
    else if (b.startsWith("\xFE\xFF") || (b.size() > 1 && b[0] == '\0' && b[1] == '<'))
        codifica = QStringConverter::Utf16BE;
    if (!codifica) return b;
    QStringDecoder decodifica(*codifica, QStringConverter::Flag::Stateless);
    QString t = decodifica(b);
    if (decodifica.hasError())
        throw Rifiuto{QStringLiteral("Il file è in UTF-16 ma contiene caratteri non validi: chiedi al fornitore una nuova copia della fattura.")};
    if (t.startsWith(QChar(0xFEFF))) t.remove(0, 1);
    if (t.startsWith(QLatin1String("<?xml"))) {
        const qsizetype fine = t.indexOf(QLatin1String("?>"));
        if (fine > 0) {
            static const QRegularExpression dichiarata(QStringLiteral("encoding\\s*=\\s*([\"'])[^\"']*\\1"));
            QString dichiarazione = t.left(fine);
            dichiarazione.replace(dichiarata, QStringLiteral("encoding=\"UTF-8\""));
            t = dichiarazione + t.mid(fine);
        }
    }
    return t.toUtf8();
}

// True when the content, after a byte-order mark and blanks, begins as XML does.
bool sembraXml(const QByteArray &b)
{
    int i = b.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < b.size() && (b[i] == ' ' || b[i] == '\t' || b[i] == '\r' || b[i] == '\n')) ++i;
    return i < b.size() && b[i] == '<';
}

QString messaggioTroppoGrande(qint64 byte)
{
    return QStringLiteral("Il file è troppo grande (%1 MB): una fattura elettronica non supera i %2 MB. Controlla di aver scelto "
                          "il file giusto; se lo è, chiedi al fornitore di inviare gli allegati a parte.")
        .arg(QString::number(double(byte) / (1024 * 1024), 'f', 1).replace(u'.', u','))
        .arg(kDimensioneMassima / (1024 * 1024));
}

} // namespace

QByteArray apriBusta(const QByteArray &busta, QString *errore)
{
    auto rifiuta = [&](const QString &m) {
        if (errore) *errore = m;
        return QByteArray();
    };
    const QString nuovaCopia = QStringLiteral("Chiedi al fornitore una nuova copia del file firmato, oppure il file XML della fattura.");
    QByteArray der = busta;
    if (!sembraAsn1(der)) {
        // PEM: the Base64 between its armour lines.
        QByteArray testo = busta.trimmed();
        if (testo.startsWith("-----BEGIN")) {
            const qsizetype inizio = testo.indexOf('\n');
            const qsizetype fine = testo.indexOf("-----END");
            testo = inizio > 0 && fine > inizio ? testo.mid(inizio + 1, fine - inizio - 1) : QByteArray();
        }
        // Base64 on one line or wrapped, with or without CR.
        const auto decodifica = QByteArray::fromBase64Encoding(senzaSpazi(testo), QByteArray::AbortOnBase64DecodingErrors);
        if (!decodifica || !sembraAsn1(*decodifica))
            return rifiuta(QStringLiteral("Il file non è né un documento XML né una busta firmata (p7m) leggibile. Controlla di aver "
                                          "scelto il file della fattura (.xml o .xml.p7m)."));
        der = *decodifica;
    }
    ERR_clear_error();
    std::unique_ptr<BIO, int (*)(BIO *)> in(BIO_new_mem_buf(der.constData(), int(der.size())), BIO_free);
    std::unique_ptr<CMS_ContentInfo, void (*)(CMS_ContentInfo *)> cms(d2i_CMS_bio(in.get(), nullptr), CMS_ContentInfo_free);
    ERR_clear_error();
    if (!cms) return rifiuta(QStringLiteral("La busta firmata (p7m) non è leggibile: il file è danneggiato o incompleto. ") + nuovaCopia);
    if (OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed)
        return rifiuta(QStringLiteral("La busta (p7m) non contiene un documento firmato. ") + nuovaCopia);
    ASN1_OCTET_STRING **contenuto = CMS_get0_content(cms.get());
    if (!contenuto || !*contenuto)
        return rifiuta(QStringLiteral("La busta firmata (p7m) contiene solo la firma, senza la fattura (firma separata). Chiedi al "
                                      "fornitore il file .xml.p7m completo, oppure il file XML della fattura."));
    std::unique_ptr<STACK_OF(X509), void (*)(STACK_OF(X509) *)> certificati(CMS_get1_certs(cms.get()),
                                                                            [](STACK_OF(X509) *s) { sk_X509_pop_free(s, X509_free); });
    if (!certificati || sk_X509_num(certificati.get()) == 0)
        return rifiuta(QStringLiteral("La busta firmata (p7m) non contiene il certificato di chi l'ha firmata: la firma non si può "
                                      "verificare. ") + nuovaCopia);
    std::unique_ptr<X509_STORE, void (*)(X509_STORE *)> nessunaFiducia(X509_STORE_new(), X509_STORE_free);
    std::unique_ptr<BIO, int (*)(BIO *)> out(BIO_new(BIO_s_mem()), BIO_free);
    // The content's digest and the signature over it are checked with the signer's own
    // certificate; its chain is not (no trust list offline). CMS_BINARY keeps the bytes as
    // signed (no CR LF translation).
    const int verificata = CMS_verify(cms.get(), nullptr, nessunaFiducia.get(), nullptr, out.get(), CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY);
    ERR_clear_error();
    if (verificata != 1)
        return rifiuta(QStringLiteral("La firma della busta (p7m) non corrisponde al contenuto: il file è stato alterato o è "
                                      "danneggiato. Non registrarlo: ") + nuovaCopia.at(0).toLower() + nuovaCopia.mid(1));
    char *dati = nullptr;
    const long n = BIO_get_mem_data(out.get(), &dati);
    return QByteArray(dati, int(n));
}

Documento leggi(const QByteArray &contenuto, QString *errore)
{
    if (errore) errore->clear();
    try {
        if (contenuto.size() > kDimensioneMassima) throw Rifiuto{messaggioTroppoGrande(contenuto.size())};
        if (std::all_of(contenuto.cbegin(), contenuto.cend(), [](char ch) { return std::isspace(static_cast<unsigned char>(ch)); })) throw Rifiuto{QStringLiteral("Il file è vuoto: controlla di aver scelto il file giusto.")};
        if (contenuto.startsWith("PK\x03\x04") || contenuto.startsWith("PK\x05\x06"))
            throw Rifiuto{QStringLiteral("Il file è un archivio compresso: estrarre i file .xml o .p7m e importarli uno alla volta.")};
        QByteArray xml = inUtf8(contenuto);
        if (!sembraXml(xml)) {
            QString e;
            xml = apriBusta(contenuto, &e);
            if (!e.isEmpty()) throw Rifiuto{e};
            xml = inUtf8(xml);
            if (!sembraXml(xml))
                throw Rifiuto{QStringLiteral("La busta firmata (p7m) non contiene un documento XML: chiedi al fornitore il file della fattura.")};
        }
        return analizza(xml);
    } catch (const Rifiuto &r) {
        if (errore) *errore = r.messaggio;
        return {};
    }
}

Documento leggiFile(const QString &percorso, QString *errore)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        if (errore)
            *errore = QStringLiteral("Impossibile aprire il file %1: controlla che esista e di avere il permesso di leggerlo.")
                          .arg(QFileInfo(percorso).fileName());
        return {};
    }
    // The size first: a file far too large is never read into memory.
    if (f.size() > kDimensioneMassima) {
        if (errore) *errore = messaggioTroppoGrande(f.size());
        return {};
    }
    Documento d = leggi(f.readAll(), errore);
    d.file = QFileInfo(percorso).fileName();
    return d;
}

QString importo(const common::Decimale &d) { return db::testoImporto(d.toDouble()); }

} // namespace importazione_fatturapa
