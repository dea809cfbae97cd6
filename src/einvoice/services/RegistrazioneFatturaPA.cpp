// The booking of a supplier's FatturaPA file: supplier, addressee, duplicates, documents.
#include "RegistrazioneFatturaPA.h"

#include "common/Decimale.h"
#include "common/LineArithmetic.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "purchases/services/NoteCredito.h"
#include "purchases/services/Numerazione.h"
#include "documenti/services/Scadenze.h"
#include "documenti/services/Totali.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <algorithm>
#include <vector>

namespace importazione_fatturapa {

using common::Decimale;

namespace {

using Colonne = QList<QPair<QString, QVariant>>;

// One new row with every value bound; its new key.
qint64 inserisci(db::Connection &c, const QString &tabella, const Colonne &colonne)
{
    QStringList nomi, segnaposto;
    db::Params p;
    for (int i = 0; i < colonne.size(); ++i) {
        nomi << colonne[i].first;
        segnaposto << QStringLiteral(":v%1").arg(i);
        p << db::Param{segnaposto.last(), colonne[i].second};
    }
    c.execute(QStringLiteral("insert into %1 (%2) values (%3)").arg(tabella, nomi.join(u','), segnaposto.join(u',')), p);
    return c.lastInsertId();
}

// New rows of one table, every one with the same columns in the same order, a few hundred to a
// statement: the statements do not grow with the rows (the engines bound the values of one).
void inserisciRighe(db::Connection &c, const QString &tabella, const QList<Colonne> &righe)
{
    constexpr int kRighePerIstruzione = 100;
    if (righe.isEmpty()) return;
    QStringList nomi;
    for (const auto &colonna : righe.first()) nomi << colonna.first;
    for (qsizetype da = 0; da < righe.size(); da += kRighePerIstruzione) {
        QStringList valori;
        db::Params p;
        for (qsizetype r = da; r < std::min(righe.size(), da + kRighePerIstruzione); ++r) {
            QStringList segnaposto;
            for (qsizetype i = 0; i < righe[r].size(); ++i) {
                segnaposto << QStringLiteral(":v%1_%2").arg(r - da).arg(i);
                p << db::Param{segnaposto.last(), righe[r][i].second};
            }
            valori << u'(' + segnaposto.join(u',') + u')';
        }
        c.execute(QStringLiteral("insert into %1 (%2) values %3").arg(tabella, nomi.join(u','), valori.join(u',')), p);
    }
}

// Whole numbers written into a statement's text as a list ("3,7,12"): numbers only, never text.
QString elencoNumeri(const QList<int> &numeri)
{
    QStringList t;
    for (const int n : numeri) t << QString::number(n);
    return t.join(u',');
}

QVariant testoONull(const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); }

// The kind a body books (only called for a body that books one).
const documenti::TipoDocumento &tipoDi(const Corpo &b) { return documenti::tipoDocumento(b.documento.value()); }

struct Opzioni {
    bool aggiorna = false;
    qint64 pagamentoPredefinito = 0;
    bool numerazioneUnica = false;
    // The default account of the rows of each kind booked, by the options' column its declaration names.
    QHash<QString, qint64> conti;
};

Opzioni leggiOpzioni(db::Connection &c)
{
    QStringList conti;
    for (const documenti::TipoDocumento *tipo : documenti::tipiDocumento())
        if (!tipo->righe.contoImportate.isEmpty()) conti << tipo->righe.contoImportate;
    db::Query q(&c);
    // Column names from the kinds' declaration, never from a user.
    q.setSql(QStringLiteral("select AggiornaAutomaticamenteInformazioniDaXml, Carico_ModPagamento_Id, NumerazioneUnicaNoteCredito, %1 "
                            "from opzioni order by id")
                 .arg(conti.join(QStringLiteral(", "))));
    q.open();
    Opzioni o;
    if (q.eof()) return o;
    o.aggiorna = q.field(0).asBoolean();
    o.pagamentoPredefinito = q.field(1).asLargeInt();
    o.numerazioneUnica = q.field(2).asBoolean();
    for (const QString &colonna : conti) o.conti.insert(colonna, q.fieldByName(colonna).asLargeInt());
    return o;
}

QString nomeFornitore(const Soggetto &s)
{
    if (!s.denominazione.isEmpty()) return s.denominazione;
    return QString(s.cognome + u' ' + s.nome).trimmed();
}

// ---- The calls a purchase document is written through: numbering, VAT codes, rows, payment
// method, instalments, totals. Each is small and on its own so that the purchases' own
// services can take its place.

// The next registration progressive of the purchases' own numbering, taken under the numbering
// lock, so two workstations never get the same one.
qint64 prossimoProgressivoCarico(db::Connection &c, documenti::Documento documento, const QDate &oggi)
{
    c.lockForNumbering(QStringLiteral("fattura"));
    return acquisti::prossimoProgressivo(c, documento, oggi);
}

const QHash<QString, QString> &descrizioniNature()
{
    static const QHash<QString, QString> d = {
        {"N1", "escluse ex art. 15"},
        {"N2.1", "non soggette ad IVA ai sensi degli artt. da 7 a 7-septies del DPR 633/72"},
        {"N2.2", "non soggette - altri casi"},
        {"N3.1", "non imponibili - esportazioni"},
        {"N3.2", "non imponibili - cessioni intracomunitarie"},
        {"N3.3", "non imponibili - cessioni verso San Marino"},
        {"N3.4", "non imponibili - operazioni assimilate alle cessioni all'esportazione"},
        {"N3.5", "non imponibili - a seguito di dichiarazioni d'intento"},
        {"N3.6", "non imponibili - altre operazioni che non concorrono alla formazione del plafond"},
        {"N4", "esenti"},
        {"N5", "regime del margine / IVA non esposta in fattura"},
        {"N6.1", "inversione contabile - cessione di rottami e altri materiali di recupero"},
        {"N6.2", "inversione contabile - cessione di oro e argento puro"},
        {"N6.3", "inversione contabile - subappalto nel settore edile"},
        {"N6.4", "inversione contabile - cessione di fabbricati"},
        {"N6.5", "inversione contabile - cessione di telefoni cellulari"},
        {"N6.6", "inversione contabile - cessione di prodotti elettronici"},
        {"N6.7", "inversione contabile - prestazioni comparto edile e settori connessi"},
        {"N6.8", "inversione contabile - operazioni settore energetico"},
        {"N6.9", "inversione contabile - altri casi"},
        {"N7", "IVA assolta in altro stato UE (vendite a distanza ex art. 40 c. 3 e 4 e art. 41 c. 1 lett. b,  DL 331/93; "
               "prestazione di servizi di telecomunicazioni, tele-radiodiffusione ed elettronici ex art. 7-sexies lett. f, g, "
               "art. 74-sexies DPR 633/72)"},
    };
    return d;
}

// The key of a VAT code among the rows': its rate, and at 0 its nature.
QString chiaveIva(const Decimale &aliquota, const QString &natura)
{
    return aliquota.testoEsatto() + u'|' + (aliquota.isZero() ? natura.toUpper() : QString());
}

// The VAT codes of the rates of `righe` (and, at 0, of their natures), read in one statement:
// for each, the first by description; created when missing and the options allow it. A rate
// without a code is missing from the answer (its rows take 0).
QHash<QString, qint64> codiciIva(db::Connection &c, const QList<const Linea *> &righe, bool crea)
{
    QHash<QString, qint64> codici;
    QList<const Linea *> servono; // one row per code the rows need, in their order
    QSet<QString> chiavi;
    QList<double> aliquote;
    for (const Linea *l : righe)
        if (const QString k = chiaveIva(l->aliquotaIva, l->natura); !chiavi.contains(k)) {
            chiavi.insert(k);
            servono << l;
            if (!aliquote.contains(l->aliquotaIva.toDouble())) aliquote << l->aliquotaIva.toDouble();
        }
    if (servono.isEmpty()) return codici;
    QStringList segnaposto;
    db::Params p;
    for (const double a : aliquote) {
        segnaposto << QStringLiteral(":a%1").arg(p.size());
        p << db::Param{segnaposto.last(), a};
    }
    db::Query q(&c);
    q.setSql(QStringLiteral("select Id, Iva, Pa_Natura_Codice from Iva where Iva in (%1) order by Descrizione, Id").arg(segnaposto.join(u',')));
    for (const auto &x : p) q.bind(x.name, x.value);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const double aliquota = q.field(1).value().toDouble();
        // At 0 a code names its nature; one without a nature is no code of any.
        if (aliquota == 0 && q.field(2).isNull()) continue;
        const QString k = chiaveIva(Decimale::daDouble(aliquota), aliquota == 0 ? q.field(2).asString() : QString());
        if (chiavi.contains(k) && !codici.contains(k)) codici.insert(k, q.field(0).asLargeInt());
    }
    if (!crea) return codici;
    for (const Linea *l : servono) {
        const QString k = chiaveIva(l->aliquotaIva, l->natura);
        if (codici.contains(k)) continue;
        Colonne col{{"Iva", l->aliquotaIva.toDouble()}, {"NumeroRepartoFiscale", 1}, {"ImportatoXml", true}};
        if (l->aliquotaIva.isZero()) {
            col << qMakePair(QStringLiteral("Pa_Natura_Codice"), QVariant(l->natura));
            const QString d = descrizioniNature().value(l->natura.toUpper(), QStringLiteral("Natura ") + l->natura);
            col << qMakePair(QStringLiteral("Descrizione"), QVariant(d.left(250)));
        } else {
            col << qMakePair(QStringLiteral("Descrizione"), QVariant(l->aliquotaIva.testoEsatto().replace(u'.', u',') + QStringLiteral(" %")));
        }
        codici.insert(k, inserisci(c, QStringLiteral("Iva"), col));
    }
    return codici;
}

// The booked row of a line, in the rows of its kind.
Colonne rigaDi(qint64 idDocumento, const documenti::TipoDocumento &tipo, const Linea &l, qint64 ivaId, qint64 conto, const QDate &oggi,
               bool scissa)
{
    // The row's amounts as a typed row's save writes them: the exact net of its quantity, price
    // and discounts, and net plus VAT to the cent; a later save of the row changes nothing.
    const acquisti::ImportiRiga importi = acquisti::importiRiga({.quantita = l.quantitaRiga.toDouble(),
                                                                 .prezzo = l.prezzoRiga.toDouble(),
                                                                 .sconti = {l.sconti[0].toDouble(), l.sconti[1].toDouble(),
                                                                            l.sconti[2].toDouble(), l.sconti[3].toDouble()},
                                                                 .aliquota = l.aliquotaIva.toDouble(),
                                                                 .rettificaIva = l.rettificaIva.toDouble()});
    Colonne col{{"Articolo_Id", 0},
                {"Um", l.quantitaRiga.toDouble()},
                {"Data", oggi},
                {"Storico", false},
                {"Descrizione", testoONull(l.descrizioneRiga)},
                {"ValoreUnitario", l.prezzoRiga.toDouble()},
                {"Codice", testoONull(l.codiceValore)},
                {"Sconto", l.sconti[0].toDouble()},
                {"Sconto2", l.sconti[1].toDouble()},
                {"Sconto3", l.sconti[2].toDouble()},
                {"Sconto4", l.sconti[3].toDouble()},
                {"AliquotaIva", l.aliquotaIva.toDouble()},
                {"TotaleImponibile", importi.imponibile},
                {tipo.righe.totale, importi.totale},
                {tipo.righe.legame, idDocumento},
                {"Iva_ID", ivaId},
                {"ContabilitaConti_ID", conto},
                {"NumeroRiga", l.numeroLinea.value_or(0)},
                {"ImportatoXml", true},
                {"RettificaIva", l.rettificaIva.toDouble()}};
    if (!tipo.righe.ivaScissa.isEmpty()) col << qMakePair(tipo.righe.ivaScissa, QVariant(scissa));
    return col;
}

// The payment method of the file's first DatiPagamento: for each mode the program knows, the
// method with that code and as many instalments as the file gives (or none, unless the file
// pays in instalments); the last mode matched wins. 0 when none matches.
qint64 modalitaDaFile(db::Connection &c, const DatiPagamento &p, QHash<QString, qint64> *perModalita)
{
    qint64 scelta = 0;
    QStringList modi;
    for (const auto &d : p.dettagli)
        if (!modi.contains(d.modalita)) modi << d.modalita;
    for (const QString &modo : modi) {
        int n = 0;
        for (const auto &d : p.dettagli) n += d.modalita == modo;
        QString sql = QStringLiteral("select id from ModPagamento where (NumeroScadenze = :n");
        if (p.condizioni != QLatin1String("TP01")) sql += QStringLiteral(" or NumeroScadenze = 0");
        sql += QStringLiteral(") and PA_ModalitaPagamento_Codice = :m order by id");
        const QVariant id = c.scalar(sql, {{QStringLiteral(":n"), n}, {QStringLiteral(":m"), modo}});
        if (id.isValid() && !id.isNull() && id.toLongLong() > 0) {
            scelta = id.toLongLong();
            perModalita->insert(modo, scelta);
        }
    }
    return scelta;
}

// The instalments of the file's DatiPagamento, in the file's order, of the kind's instalment code. A detail without its due date falls due on its reference date plus its days, else on
// the document's date. Their amounts add up to `totale`, what the booked document leaves to pay:
// details without an amount share what the others leave; when the file's amounts add up to
// something else, the last instalment takes the difference and `avviso` names it.
void scriviScadenze(db::Connection &c, qint64 idDocumento, const documenti::TipoDocumento &tipo, qint64 idFornitore, const DatiPagamento &p,
                    const QHash<QString, qint64> &perModalita, qint64 modalitaRestanti, const QDate &dataDocumento,
                    const Decimale &totale, QString *avviso)
{
    QList<Decimale> importi;
    Decimale dati;
    int senza = 0;
    for (const auto &d : p.dettagli) {
        importi << d.importo.value_or(Decimale());
        dati += importi.last();
        senza += d.importo ? 0 : 1;
    }
    if (senza > 0) {
        const QList<qint64> parti = scadenze::importiRate((totale - dati).toDouble(), senza);
        int k = 0;
        for (int i = 0; i < importi.size(); ++i)
            if (!p.dettagli[i].importo) importi[i] = Decimale::daScala(parti.value(k++), 2);
    } else if (!importi.isEmpty() && dati != totale) {
        importi.last() += totale - dati;
        *avviso = QStringLiteral("le rate del file sommano %1, il documento registrato lascia da pagare %2: l'ultima rata è di %3")
                      .arg(importo(dati), importo(totale), importo(importi.last()));
    }
    int numero = c.scalar(QStringLiteral("select count(*) from FatturaScadenze where Fattura_ID = :f"), {{QStringLiteral(":f"), idDocumento}})
                     .toInt();
    for (int i = 0; i < p.dettagli.size(); ++i) {
        const DettaglioPagamento &d = p.dettagli[i];
        QDate scadenza = d.scadenza;
        if (!scadenza.isValid() && d.dataRiferimento.isValid()) scadenza = d.dataRiferimento.addDays(d.giorni.value_or(0));
        if (!scadenza.isValid()) scadenza = dataDocumento;
        inserisci(c, QStringLiteral("FatturaScadenze"),
                  {{"Numero", ++numero},
                   {"Fattura_ID", idDocumento},
                   {"Tipo", tipo.tipoRata},
                   {"Pagato", false},
                   {"DataScadenza", scadenza.isValid() ? QVariant(scadenza) : QVariant()},
                   {"ModPagamento_Id", perModalita.value(d.modalita, modalitaRestanti)},
                   {"Importo", importi[i].toDouble()},
                   {"Dettagli", testoONull(d.codicePagamento)},
                   {tipo.colonnaParte, idFornitore}});
    }
}

// A document as the closing message names it.
QString descrizione(const Corpo &b)
{
    QString t = QStringLiteral("N° ") + (b.numero.isEmpty() ? QStringLiteral("(senza numero)") : b.numero);
    if (b.data.isValid()) t += QStringLiteral(" del ") + b.data.toString(QStringLiteral("dd/MM/yyyy"));
    return t;
}

// The numbers of the imported rows document `id` holds, read in one statement.
QSet<int> numeriImportati(db::Connection &c, qint64 id, const documenti::TabellaRighe &righe)
{
    QSet<int> numeri;
    if (id <= 0) return numeri;
    db::Query q(&c);
    q.setSql(QStringLiteral("select NumeroRiga from %1 where %2 = :d and ImportatoXml = true").arg(righe.tabella, righe.legame));
    q.bind(QStringLiteral(":d"), id);
    q.open();
    for (q.first(); !q.eof(); q.next()) numeri.insert(q.field(0).asInteger());
    return numeri;
}

// The rows a body adds to document `id` already booked: a line whose number the document
// already holds among its imported rows is not written again, so a second import adds nothing.
QList<const Linea *> righeNuove(db::Connection &c, qint64 id, const Corpo &b)
{
    const QSet<int> presenti = numeriImportati(c, id, tipoDi(b).righe);
    QList<const Linea *> nuove;
    for (const QList<Linea> *lista : {&b.linee, &b.contributi, &b.rettifiche})
        for (const Linea &l : *lista)
            if (l.registrata && !presenti.contains(l.numeroLinea.value_or(0))) nuove << &l;
    return nuove;
}

// The rows that keep the split VAT of a rate whose blocks are part split, part not (a pair for
// each such rate): a document booked before its rows knew their split VAT lacks them.
bool rigaDellaScissione(const Linea *l) { return l->ivaScissa.has_value(); }

// The split VAT those rows of `righe` carry.
Decimale ivaDelleRigheScisse(const QList<const Linea *> &righe)
{
    Decimale t;
    for (const Linea *l : righe)
        if (rigaDellaScissione(l) && *l->ivaScissa) t += l->rettificaIva;
    return t;
}

// `righe` without the rows that keep the split VAT.
QList<const Linea *> senzaScissione(QList<const Linea *> righe)
{
    righe.removeIf(rigaDellaScissione);
    return righe;
}

// True when the file's VAT of a line is split: its rate and nature have a summary block, and
// every such block says EsigibilitaIVA "S".
bool lineaScissa(const Corpo &b, const Linea &l)
{
    if (l.ivaScissa) return *l.ivaScissa;
    bool trovato = false;
    for (const Riepilogo &s : b.riepiloghi) {
        if (s.aliquotaIva != l.aliquotaIva || s.natura.trimmed().toUpper() != l.natura.trimmed().toUpper()) continue;
        if (s.esigibilita.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) != 0) return false;
        trovato = true;
    }
    return trovato;
}

// The VAT of the file's split-payment blocks.
Decimale ivaScissaDelFile(const Corpo &b)
{
    Decimale t;
    for (const Riepilogo &s : b.riepiloghi)
        if (s.esigibilita.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0) t += s.imposta;
    return t;
}

// The imported rows of document `id` whose split mark is not the file's: those whose line the
// file splits while the row is not marked (split VAT the document lacks), and those marked while
// the file says their line is not split (an earlier upgrade marked every rate whose VAT was the
// split VAT). With `scrivi`, they are marked as the file says. Two statements at most whatever
// the lines. Marks are taken away only with `togli`, and only after a file that splits some of
// its VAT: a row the user marked by hand loses its mark only with the user's leave.
struct SegniDaCorreggere {
    int daScindere = 0;  // marked split now
    int daTogliere = 0;  // no longer marked split
    int quanti() const { return daScindere + daTogliere; }
};
SegniDaCorreggere righeDaScindere(db::Connection &c, qint64 id, const Corpo &b, bool scrivi, bool togli)
{
    SegniDaCorreggere n;
    const documenti::TabellaRighe &righe = tipoDi(b).righe;
    if (id <= 0 || righe.ivaScissa.isEmpty()) return n;
    QList<int> scisse, ordinarie;
    for (const QList<Linea> *lista : {&b.linee, &b.contributi, &b.rettifiche})
        for (const Linea &l : *lista)
            if (l.registrata) (lineaScissa(b, l) ? scisse : ordinarie) << l.numeroLinea.value_or(0);
    // Names from the kind's declaration; the numbers are whole numbers of the file's lines.
    const auto correggi = [&](const QList<int> &numeri, bool scissa) {
        if (numeri.isEmpty()) return 0;
        const QString dove = QStringLiteral("where %1 = :d and ImportatoXml = true and %2 = %3 and NumeroRiga in (%4)")
                                 .arg(righe.legame, righe.ivaScissa, scissa ? QStringLiteral("false") : QStringLiteral("true"),
                                      elencoNumeri(numeri));
        const db::Params p{{QStringLiteral(":d"), id}};
        if (scrivi)
            return c.execute(QStringLiteral("update %1 set %2 = %3 %4")
                                 .arg(righe.tabella, righe.ivaScissa, scissa ? QStringLiteral("true") : QStringLiteral("false"), dove),
                             p);
        return c.scalar(QStringLiteral("select count(*) from %1 %2").arg(righe.tabella, dove), p).toInt();
    };
    n.daScindere = correggi(scisse, true);
    if (togli && !ivaScissaDelFile(b).isZero()) n.daTogliere = correggi(ordinarie, false);
    return n;
}

// The two rows of net 0 that keep the split VAT of a document booked before its rows knew it,
// where the upgrade could not tell which rows it was on (upgrade step 018): once the file puts
// its split VAT on the document's own rows again, they go.
void togliIvaScissaConservata(db::Connection &c, qint64 id, const Corpo &b)
{
    const documenti::TabellaRighe &righe = tipoDi(b).righe;
    if (righe.ivaScissa.isEmpty() || ivaScissaDelFile(b).isZero()) return;
    c.execute(QStringLiteral("delete from %1 where %2 = :d and ImportatoXml = true and NumeroRiga in (%3, %4)")
                  .arg(righe.tabella, righe.legame)
                  .arg(kRigheIvaScissaConservata[0])
                  .arg(kRigheIvaScissaConservata[1]),
              {{QStringLiteral(":d"), id}});
}

// Why a body books no document, empty when it books one.
QString motivoSaltato(const Corpo &b)
{
    if (!b.datiGenerali) return QStringLiteral("mancano i dati generali del documento");
    if (QStringList{"TD07", "TD08", "TD09"}.contains(b.tipoDocumento))
        return QStringLiteral("il documento %1 è una fattura semplificata: il programma non la registra, registrala a mano").arg(b.tipoDocumento);
    if (!b.documento)
        return QStringLiteral("il tipo documento %1 non è una fattura né una nota di credito di acquisto")
            .arg(b.tipoDocumento.isEmpty() ? QStringLiteral("(vuoto)") : b.tipoDocumento);
    if (b.linee.isEmpty()) return QStringLiteral("il documento non ha righe");
    return {};
}

// True when a body booked now writes something: a new document, or rows a document already
// booked lacks while none of its instalments is paid (those that keep the split VAT only with
// the user's leave, `scindi`). Reads only.
bool scrive(db::Connection &c, const Documento &d, const Corpo &b, bool scindi)
{
    if (!motivoSaltato(b).isEmpty()) return false;
    const qint64 id = documentoGiaImportato(c, d.intestazione.cedente, *b.documento, b.numero, b.data);
    if (id == 0) return true;
    const QList<const Linea *> nuove = righeNuove(c, id, b);
    return !(scindi ? nuove : senzaScissione(nuove)).isEmpty() && !scadenze::haScadenzePagate(c, id);
}

// The columns of a credit note that name the invoice it corrects, when the file gives one.
Colonne riferimentoNota(db::Connection &c, const Corpo &b, const documenti::TipoDocumento &tipo, qint64 idFornitore)
{
    Colonne col;
    if (tipo.riferimento && !b.fattureCollegate.isEmpty()) {
        // The invoice this note corrects, when it was booked: same supplier, date and number;
        // the note's reference columns are those its kind declares, as "Trova Fattura" fills.
        const FatturaCollegata &fc = b.fattureCollegate.first();
        const documenti::Riferimento &rif = *tipo.riferimento;
        const documenti::TipoDocumento &corretto = documenti::tipoDocumento(rif.tipo);
        db::Query q(&c);
        q.setSql(QStringLiteral("select ID from %2 where %3 and %4 = :f and %1 = :n and Data = :d order by ID")
                     .arg(corretto.colonnaNumero, corretto.testata, corretto.filtro(), corretto.colonnaParte));
        q.bind(QStringLiteral(":f"), idFornitore).bind(QStringLiteral(":n"), fc.idDocumento).bind(QStringLiteral(":d"), fc.data);
        q.open();
        if (fc.data.isValid()) col << qMakePair(rif.dataNota, QVariant(fc.data));
        if (!q.eof()) col << qMakePair(rif.idNota, QVariant(q.field(0).asLargeInt()));
        col << qMakePair(rif.numeroNota, testoONull(fc.idDocumento));
    }
    return col;
}

// The header of a document created from a body; its new key, named in the result.
qint64 creaDocumento(db::Connection &c, const Corpo &b, const FornitoreTrovato &f, const QString &nome, const QDate &oggi, Risultato &r)
{
    const documenti::TipoDocumento &tipo = tipoDi(b);
    // Split payment: the VAT of a block whose EsigibilitaIVA is "S" the company pays to the tax
    // authority, not to the supplier; it stays in the VAT register. Its rows are marked split and
    // the totals keep how much that is, whatever its other blocks; the document is flagged under
    // split payment when all its VAT is.
    Decimale ivaScissione, ivaOrdinaria;
    for (const Riepilogo &s : b.riepiloghi)
        (s.esigibilita.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 ? ivaScissione : ivaOrdinaria) += s.imposta;
    const bool scissione = !ivaScissione.isZero() && ivaOrdinaria.isZero();
    Colonne col = riferimentoNota(c, b, tipo, f.id);
    col << qMakePair(tipo.colonnaParte, QVariant(f.id)) << qMakePair(tipo.parte, testoONull(nome.left(80)))
        << qMakePair(QStringLiteral("Num"), QVariant(1));
    if (b.totaleRitenute > Decimale()) col << qMakePair(QStringLiteral("RitenutaAcconto"), QVariant(b.totaleRitenute.toDouble()));
    col << qMakePair(QStringLiteral("ProgressivoCarico"), QVariant(prossimoProgressivoCarico(c, tipo.documento, oggi)))
        << qMakePair(QStringLiteral("Storico"), QVariant(false)) << qMakePair(QStringLiteral("ImportatoXml"), QVariant(true))
        << qMakePair(tipo.colonnaNumero, testoONull(b.numero))
        << qMakePair(QStringLiteral("Data"), b.data.isValid() ? QVariant(b.data) : QVariant())
        << qMakePair(QStringLiteral("DataRegistrazione"), QVariant(oggi))
        << qMakePair(QStringLiteral("ScissionePagamenti"), QVariant(scissione));
    // The flags that tell the kind in its table.
    for (const auto &[colonna, valore] : tipo.segni) col << qMakePair(colonna, QVariant(valore));
    const qint64 id = inserisci(c, tipo.testata, col);
    r.documentiCreati << id;
    if (f.id == 0) {
        r.documentiSenzaFornitore << id;
        r.senzaFornitore << descrizione(b);
    }
    return id;
}

// The rows written to document `id`, each with its rate's VAT code.
void scriviRighe(db::Connection &c, qint64 id, const Corpo &b, const Opzioni &o, const QDate &oggi, const QList<const Linea *> &linee)
{
    const documenti::TipoDocumento &tipo = tipoDi(b);
    const QHash<QString, qint64> codici = codiciIva(c, linee, o.aggiorna);
    QList<Colonne> righe;
    for (const Linea *l : linee)
        righe << rigaDi(id, tipo, *l, codici.value(chiaveIva(l->aliquotaIva, l->natura)), o.conti.value(tipo.righe.contoImportate), oggi,
                        lineaScissa(b, *l));
    inserisciRighe(c, tipo.righe.tabella, righe);
}

// A document found again: its split VAT recorded as the user agreed (asked only while no
// instalment is paid when rows are missing): the rows that keep it, when it lacks only those,
// and the marks of its rows as the file says. True when it was, the body then done.
bool registraScissioneConsentita(db::Connection &c, qint64 id, const Corpo &b, const Opzioni &o, const QDate &oggi, bool scindi,
                                 const QList<const Linea *> &tutteNuove, Risultato &r)
{
    const documenti::TipoDocumento &tipo = tipoDi(b);
    const QList<const Linea *> soloScissione = senzaScissione(tutteNuove).isEmpty() ? tutteNuove : QList<const Linea *>{};
    bool scissa = false;
    if (scindi && (tutteNuove.isEmpty() || !soloScissione.isEmpty())) {
        if (!soloScissione.isEmpty()) scriviRighe(c, id, b, o, oggi, soloScissione);
        scissa = righeDaScindere(c, id, b, true, true).quanti() > 0 || !soloScissione.isEmpty();
    }
    if (!scissa) return false;
    togliIvaScissaConservata(c, id, b);
    // The split VAT the document lacked, as the user agreed: what is owed follows, the
    // unpaid instalments share it, the paid ones stay.
    documenti::aggiornaTotali(c, tipo, id);
    const scadenze::Esito rate = scadenze::generaScadenze(c, id, tipo.documento, true);
    r.documentiScissione << id;
    // Paid instalments that leave nothing to share: the schedule stays, the user is told
    // as the editor tells it.
    if (rate.pagateNonRipartibili) {
        r.scissioneSenzaRate << descrizione(b);
        r.avvisi << descrizione(b) + QStringLiteral(": ") + scadenze::avvisoScadenzeNonAggiornate(rate);
    } else {
        r.scissione << descrizione(b);
    }
    return true;
}

// Rows added to a document whose instalments are being paid would leave its total and
// schedule apart from its payments: nothing is added, the user is told what is missing
// (the rows that keep its split VAT named, with that VAT). True when it was so, the body then done.
bool avvisaRatePagate(db::Connection &c, const Documento &d, const Corpo &b, qint64 id, const QList<const Linea *> &tutteNuove,
                      Risultato &r)
{
    if (tutteNuove.isEmpty() || !scadenze::haScadenzePagate(c, id)) return false;
    r.documentiGiaPresenti << id;
    r.giaPresenti << descrizione(b);
    QString mancano = QString::number(tutteNuove.size());
    const int scisse = int(tutteNuove.size() - senzaScissione(tutteNuove).size());
    if (scisse > 0) {
        const QString quali = QStringLiteral("le righe che portano l'IVA in scissione dei pagamenti di %1")
                                  .arg(importo(ivaDelleRigheScisse(tutteNuove)));
        mancano += scisse == tutteNuove.size() ? QStringLiteral(": ") + quali : QStringLiteral(", di cui %1 sono ").arg(scisse) + quali;
    }
    r.avvisi << QStringLiteral("Il file %1 ha righe che il documento %2 già registrato non ha (%3), ma il documento ha rate "
                               "pagate: nessuna riga aggiunta. Confronta il documento con il file e correggilo a mano.")
                    .arg(d.file.isEmpty() ? QStringLiteral("importato") : QStringLiteral("\"%1\"").arg(d.file), descrizione(b), mancano);
    return true;
}

// A document found again gains the rows `nuove` it lacks, named in the result; false when it
// lacks none (the body then done).
bool aggiuntaAlDocumento(db::Connection &c, qint64 id, const Corpo &b, const QList<const Linea *> &tutteNuove,
                         const QList<const Linea *> &nuove, Risultato &r)
{
    if (nuove.isEmpty()) {
        r.documentiGiaPresenti << id;
        r.giaPresenti << descrizione(b);
        return false;
    }
    r.documentiAggiornati << id;
    // With its split VAT too, when the user agreed to it.
    const bool conScissione = nuove.size() != senzaScissione(nuove).size();
    if (conScissione) r.documentiScissione << id;
    r.aggiornati << descrizione(b)
            + (conScissione ? QStringLiteral(" con l'IVA in scissione dei pagamenti di %1").arg(importo(ivaDelleRigheScisse(nuove)))
                            : QString());
    // The split VAT kept apart goes once the file's rows carry it.
    if (nuove.size() == tutteNuove.size()) togliIvaScissaConservata(c, id, b);
    return true;
}

// Payment method (of a document created now) and instalments of the file's first
// DatiPagamento; a document found again keeps its method and gets the file's instalments.
// Then its totals, and what the file and the document booked leave to check, told.
void chiudiDocumento(db::Connection &c, qint64 id, const Corpo &b, const FornitoreTrovato &f, qint64 pagamentoFornitore, const Opzioni &o,
                     bool giaPresente, Risultato &r)
{
    const documenti::TipoDocumento &tipo = tipoDi(b);
    const qint64 ripiego = pagamentoFornitore > 0 ? pagamentoFornitore : o.pagamentoPredefinito;
    qint64 modalita = 0;
    QHash<QString, qint64> perModalita;
    if (!b.pagamenti.isEmpty()) modalita = modalitaDaFile(c, b.pagamenti.first(), &perModalita);
    if (!giaPresente)
        c.execute(QStringLiteral("update fattura set ModPagamento_Id = :m where ID = :id"),
                  {{QStringLiteral(":m"), modalita > 0 ? modalita : ripiego}, {QStringLiteral(":id"), id}});
    // The purchase documents' one totals rule (less the withholding).
    const documenti::Totali totali = documenti::aggiornaTotali(c, tipo, id);
    // What the supplier is owed, by the kind's rule, read back from the document as its schedule
    // reads it.
    const Decimale daPagare = documenti::dovuto(c, tipo, id);
    QStringList avvisi = b.differenze;
    // The file's own total against the document booked from its summary, with or without
    // payment data.
    const Decimale registrato = Decimale::daDouble(totali.imponibile) + Decimale::daDouble(totali.imposta);
    if (b.importoTotale && *b.importoTotale != registrato)
        avvisi << QStringLiteral("l'importo totale del file è %1, il documento registrato dal riepilogo IVA %2")
                      .arg(importo(*b.importoTotale), importo(registrato));
    if (b.pagamenti.isEmpty()) {
        // The instalments of the document's payment method, as a typed document gets them.
        scadenze::generaScadenze(c, id, tipo.documento, false, true);
    } else {
        if (giaPresente) scadenze::eliminaScadenze(c, id, true);
        QString avviso;
        scriviScadenze(c, id, tipo, f.id, b.pagamenti.first(), perModalita, modalita > 0 ? modalita : ripiego, b.data, daPagare, &avviso);
        if (!avviso.isEmpty()) avvisi << avviso;
        // The instalments' texts and the cash-book row a typed document gets; the amounts stay.
        scadenze::descriviScadenze(c, id, tipo.documento);
    }
    const QString divisa = b.divisa.trimmed().toUpper();
    if (!divisa.isEmpty() && divisa != QLatin1String("EUR"))
        avvisi.prepend(QStringLiteral("è in %1: importi registrati come scritti, senza conversione in euro").arg(divisa));
    for (const QString &a : avvisi) r.avvisi << descrizione(b) + QStringLiteral(": ") + a + u'.';
}

// One body booked: found again (only its missing imported rows added) or created whole.
void registraCorpo(db::Connection &c, const Documento &d, const Corpo &b, const FornitoreTrovato &f, const QString &nome,
                   const Opzioni &o, bool scindi, Risultato &r)
{
    const QDate oggi = c.now().date();
    qint64 id = documentoGiaImportato(c, d.intestazione.cedente, *b.documento, b.numero, b.data);
    const bool giaPresente = id > 0;
    qint64 pagamentoFornitore = f.pagamentoId;
    if (!giaPresente) {
        // A document without a supplier takes no supplier's payment method.
        if (f.id == 0) pagamentoFornitore = 0;
        id = creaDocumento(c, b, f, nome, oggi, r);
    }

    const QList<const Linea *> tutteNuove = righeNuove(c, giaPresente ? id : 0, b);
    // The rows that keep the split VAT go to a document booked before only with the user's leave.
    const QList<const Linea *> nuove = giaPresente && !scindi ? senzaScissione(tutteNuove) : tutteNuove;
    if (giaPresente) {
        if (registraScissioneConsentita(c, id, b, o, oggi, scindi, tutteNuove, r)) return;
        if (avvisaRatePagate(c, d, b, id, tutteNuove, r)) return;
        if (!aggiuntaAlDocumento(c, id, b, tutteNuove, nuove, r)) return;
    }
    scriviRighe(c, id, b, o, oggi, nuove);
    // A document found again takes the file's split VAT on the rows it already had, as on the
    // rows it gains.
    if (giaPresente) righeDaScindere(c, id, b, true, false);
    chiudiDocumento(c, id, b, f, pagamentoFornitore, o, giaPresente, r);
}

} // namespace

QString domandaDestinatario()
{
    return QStringLiteral("Attenzione ! Il documento non è indirizzato a questa azienda ! Il codice sdi, la Pec del destinatario, la "
                          "partita iva, il codice fiscale non corrispondono a quelli dell'azienda! Vuoi importare ugualmente il "
                          "documento ?");
}

bool indirizzataAllaDitta(db::Connection &c, const Intestazione &i)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select Pec, CodiceSdi, CodFisc, PIva from ditta order by Id"));
    q.open();
    if (q.eof()) return false;
    auto uguale = [](const QString &ditta, const QString &file) {
        const QString d = ditta.trimmed();
        return !d.isEmpty() && d.compare(file.trimmed(), Qt::CaseInsensitive) == 0;
    };
    if (uguale(q.field(0).asString(), i.pecDestinatario) || uguale(q.field(1).asString(), i.codiceDestinatario)) return true;
    if (!i.cessionarioPresente) return false;
    return uguale(q.field(2).asString(), i.cessionarioCodiceFiscale) || uguale(q.field(3).asString(), i.cessionarioIdCodice);
}

FornitoreTrovato cercaFornitore(db::Connection &c, const Soggetto &s)
{
    FornitoreTrovato f;
    QStringList condizioni;
    db::Params p;
    if (!s.idCodice.isEmpty()) {
        condizioni << QStringLiteral("upper(trim(Iva)) = :iva");
        p << db::Param{QStringLiteral(":iva"), s.idCodice.toUpper()};
    }
    if (!s.codiceFiscale.isEmpty()) {
        condizioni << QStringLiteral("upper(trim(CodFiscale)) = :cf");
        p << db::Param{QStringLiteral(":cf"), s.codiceFiscale.toUpper()};
    }
    if (condizioni.isEmpty()) return f;
    db::Query q(&c);
    // The VAT number first: a match on it wins over one on the tax code.
    q.setSql(QStringLiteral("select Id, Pagamento_ID, Iva from Fornitor where %1 order by Id").arg(condizioni.join(QStringLiteral(" or "))));
    for (const auto &x : p) q.bind(x.name, x.value);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const bool perIva = !s.idCodice.isEmpty() && q.field(2).asString().trimmed().compare(s.idCodice, Qt::CaseInsensitive) == 0;
        if (f.id == 0 || perIva) {
            f.id = q.field(0).asLargeInt();
            f.pagamentoId = q.field(1).asLargeInt();
            if (perIva) break;
        }
    }
    return f;
}

qint64 comuneDellaSede(db::Connection &c, const Soggetto &s, bool aggiungi)
{
    auto id = [](const QVariant &v) { return v.isValid() && !v.isNull() ? v.toLongLong() : 0; };
    qint64 r = 0;
    if (!s.provincia.isEmpty() && !s.comune.isEmpty())
        r = id(c.scalar(QStringLiteral("select ID from Comuni where Provincia = :p and Comune = :c order by ID"),
                        {{QStringLiteral(":p"), s.provincia}, {QStringLiteral(":c"), s.comune}}));
    if (r == 0 && !s.cap.isEmpty())
        r = id(c.scalar(QStringLiteral("select ID from Comuni where CAP = :cap order by ID"), {{QStringLiteral(":cap"), s.cap}}));
    if (r == 0 && !s.cap.isEmpty())
        r = id(c.scalar(QStringLiteral("select Comune_ID from Indirizzi where Cap = :cap and Comune_ID > 0 order by id_cap"),
                        {{QStringLiteral(":cap"), s.cap}}));
    if (r == 0 && aggiungi && s.nazione.compare(QLatin1String("IT"), Qt::CaseInsensitive) != 0 && !s.comune.isEmpty()) {
        Colonne col{{"Comune", s.comune}, {"Provincia", testoONull(s.provincia)}, {"CAP", testoONull(s.cap)}, {"ImportatoXml", true}};
        const qint64 nazione = id(c.scalar(QStringLiteral("select IDNazione from Nazioni where SIGLA = :s order by IDNazione"),
                                           {{QStringLiteral(":s"), s.nazione}}));
        if (nazione > 0) col << qMakePair(QStringLiteral("Nazione_ID"), QVariant(nazione));
        r = inserisci(c, QStringLiteral("Comuni"), col);
    }
    return r;
}

FornitoreTrovato registraFornitore(db::Connection &c, const Soggetto &s, bool aggiorna, bool crea)
{
    return registraFornitore(c, s, cercaFornitore(c, s), aggiorna, crea);
}

FornitoreTrovato registraFornitore(db::Connection &c, const Soggetto &s, FornitoreTrovato f, bool aggiorna, bool crea)
{
    if (!aggiorna && (f.id > 0 || !crea)) return f;
    const QString nome = nomeFornitore(s);
    Colonne col;
    // A file without a name never empties the stored one.
    if (!nome.isEmpty()) col << qMakePair(QStringLiteral("Fornitore"), QVariant(nome));
    col << qMakePair(QStringLiteral("Iva"), testoONull(s.idCodice)) << qMakePair(QStringLiteral("CodFiscale"), testoONull(s.codiceFiscale))
        << qMakePair(QStringLiteral("VIA"), testoONull(s.indirizzo.left(50)))
        << qMakePair(QStringLiteral("Numero"), testoONull(s.numeroCivico.left(5))) << qMakePair(QStringLiteral("Cap"), testoONull(s.cap))
        << qMakePair(QStringLiteral("Comune"), testoONull(s.comune)) << qMakePair(QStringLiteral("Provincia"), testoONull(s.provincia))
        << qMakePair(QStringLiteral("Telefono"), testoONull(s.telefono)) << qMakePair(QStringLiteral("Fax"), testoONull(s.fax))
        << qMakePair(QStringLiteral("Email"), testoONull(s.email.left(50))) << qMakePair(QStringLiteral("ImportatoXml"), QVariant(true))
        << qMakePair(QStringLiteral("Cognome"), testoONull(s.cognome)) << qMakePair(QStringLiteral("Nome"), testoONull(s.nome))
        << qMakePair(QStringLiteral("CodEORI"), testoONull(s.codEori)) << qMakePair(QStringLiteral("IdPaese"), testoONull(s.idPaese))
        << qMakePair(QStringLiteral("Titolo"), testoONull(s.titolo));
    const qint64 comune = comuneDellaSede(c, s, true);
    if (comune > 0) col << qMakePair(QStringLiteral("Comune_id"), QVariant(comune));
    if (f.id == 0) {
        f.id = inserisci(c, QStringLiteral("Fornitor"), col);
        f.creato = true;
        return f;
    }
    const QString prima = c.scalar(QStringLiteral("select Fornitore from Fornitor where Id = :id"), {{QStringLiteral(":id"), f.id}}).toString();
    QStringList assegna;
    db::Params p{{QStringLiteral(":id"), f.id}};
    for (int i = 0; i < col.size(); ++i) {
        assegna << QStringLiteral("%1 = :v%2").arg(col[i].first).arg(i);
        p << db::Param{QStringLiteral(":v%1").arg(i), col[i].second};
    }
    c.execute(QStringLiteral("update Fornitor set %1 where Id = :id").arg(assegna.join(QStringLiteral(", "))), p);
    // The documents keep a copy of the supplier's name: a new name reaches them too.
    if (!nome.isEmpty() && nome != prima)
        c.execute(QStringLiteral("update fattura set Fornitore = :n where Fornitore_ID = :id"), {{QStringLiteral(":n"), nome}, {QStringLiteral(":id"), f.id}});
    return f;
}

qint64 documentoGiaImportato(db::Connection &c, const Soggetto &s, documenti::Documento documento, const QString &numero, const QDate &data)
{
    QStringList chi;
    const documenti::TipoDocumento &tipo = documenti::tipoDocumento(documento);
    db::Params p{{QStringLiteral(":n"), numero}};
    if (!s.idCodice.isEmpty()) {
        chi << QStringLiteral("(f.Fornitore_ID > 0 and upper(trim(s.Iva)) = :iva)");
        p << db::Param{QStringLiteral(":iva"), s.idCodice.toUpper()};
    }
    if (!s.codiceFiscale.isEmpty()) {
        chi << QStringLiteral("(f.Fornitore_ID > 0 and upper(trim(s.CodFiscale)) = :cf)");
        p << db::Param{QStringLiteral(":cf"), s.codiceFiscale.toUpper()};
    }
    const QString nome = nomeFornitore(s).left(80);
    if (!nome.isEmpty()) {
        chi << QStringLiteral("((f.Fornitore_ID = 0 or f.Fornitore_ID is null) and f.Fornitore = :nome)");
        p << db::Param{QStringLiteral(":nome"), nome};
    }
    if (chi.isEmpty()) return 0;
    // Table and column names come from the kind's declaration, never from a file.
    QString sql = QStringLiteral("select f.ID from %2 f left join Fornitor s on s.Id = f.Fornitore_ID where %3 "
                                 "and f.%4 = :n and (%1)")
                      .arg(chi.join(QStringLiteral(" or ")), tipo.testata, tipo.filtro(QStringLiteral("f")), tipo.colonnaNumero);
    if (data.isValid()) {
        sql += QStringLiteral(" and f.Data = :d");
        p << db::Param{QStringLiteral(":d"), data};
    } else {
        sql += QStringLiteral(" and f.Data is null");
    }
    const QVariant id = c.scalar(sql + QStringLiteral(" order by f.ID"), p);
    return id.isValid() && !id.isNull() ? id.toLongLong() : 0;
}

QString domandaFornitore(const Soggetto &s)
{
    QString chi = QStringLiteral("\"") + nomeFornitore(s) + u'"';
    if (!s.idCodice.isEmpty())
        chi += QStringLiteral(" (partita IVA %1)").arg(s.idCodice);
    else if (!s.codiceFiscale.isEmpty())
        chi += QStringLiteral(" (codice fiscale %1)").arg(s.codiceFiscale);
    return QStringLiteral("Il fornitore %1 non è in archivio. Vuoi aggiungerlo ai fornitori con i dati della fattura? Se rispondi No "
                          "il documento viene registrato senza fornitore e non si potrà pagare da \"Paga fatture\" finché non "
                          "gli assegni un fornitore.")
        .arg(chi);
}

namespace {
// At most ten documents named, so the message stays inside the screen whatever the file holds.
QString elenco(const QStringList &voci, const QString &separatore)
{
    QString t = voci.mid(0, 10).join(separatore);
    if (voci.size() > 10) t += QStringLiteral("%1e altri %2").arg(separatore).arg(voci.size() - 10);
    return t;
}
} // namespace

QString domandaScissione(const QStringList &documenti, bool diverse)
{
    const bool uno = documenti.size() == 1;
    if (diverse)
        return QStringLiteral("%1 %2 %3 già %4, ma con un'IVA in scissione dei pagamenti diversa da quella che il file indica: "
                              "quell'IVA la versa la ditta all'Erario e non va pagata al fornitore. Vuoi correggerla come indica il "
                              "file? Le rate non ancora pagate vengono ricalcolate sull'importo dovuto; quelle già pagate restano come "
                              "sono.")
            .arg(uno ? QStringLiteral("Il documento") : QStringLiteral("I documenti"), elenco(documenti, QStringLiteral(", ")),
                 uno ? QStringLiteral("è") : QStringLiteral("sono"), uno ? QStringLiteral("registrato") : QStringLiteral("registrati"));
    return QStringLiteral("%1 %2 %3 già %4, ma senza l'IVA in scissione dei pagamenti che il file indica: quell'IVA la versa la "
                          "ditta all'Erario e non va pagata al fornitore. Vuoi registrarla? Le rate non ancora pagate vengono "
                          "ricalcolate sull'importo dovuto; quelle già pagate restano come sono.")
        .arg(uno ? QStringLiteral("Il documento") : QStringLiteral("I documenti"), elenco(documenti, QStringLiteral(", ")),
             uno ? QStringLiteral("è") : QStringLiteral("sono"), uno ? QStringLiteral("registrato") : QStringLiteral("registrati"));
}

QString domandaDivisa(const QString &divisa)
{
    return QStringLiteral("Il documento è in %1: gli importi saranno registrati così come sono scritti, senza conversione in euro. "
                          "Continuare?")
        .arg(divisa);
}

QString messaggioChiusura(const Risultato &r)
{
    QStringList t{QStringLiteral("Termine importazione documento")};
    t << QStringLiteral("Documenti registrati: %1.").arg(r.documentiCreati.size());
    if (!r.aggiornati.isEmpty())
        t << QStringLiteral("Già presenti, con le righe nuove del file aggiunte e totali e rate aggiornati: %1 (%2).")
                 .arg(r.aggiornati.size())
                 .arg(elenco(r.aggiornati, QStringLiteral(", ")));
    if (!r.scissione.isEmpty())
        t << QStringLiteral("Già presenti, con l'IVA in scissione dei pagamenti registrata e le rate non pagate ricalcolate: %1 (%2).")
                 .arg(r.scissione.size())
                 .arg(elenco(r.scissione, QStringLiteral(", ")));
    if (!r.scissioneSenzaRate.isEmpty())
        t << QStringLiteral("Già presenti, con l'IVA in scissione dei pagamenti registrata e le rate lasciate come sono: %1 (%2).")
                 .arg(r.scissioneSenzaRate.size())
                 .arg(elenco(r.scissioneSenzaRate, QStringLiteral(", ")));
    if (!r.giaPresenti.isEmpty())
        t << QStringLiteral("Già presenti in archivio, non registrati di nuovo: %1 (%2).")
                 .arg(r.giaPresenti.size())
                 .arg(elenco(r.giaPresenti, QStringLiteral(", ")));
    if (!r.senzaFornitore.isEmpty())
        t << QStringLiteral("Registrati senza fornitore: %1. Apri il documento e scegli il fornitore per poterlo pagare.")
                 .arg(elenco(r.senzaFornitore, QStringLiteral(", ")));
    if (r.corpiSaltati > 0)
        t << QStringLiteral("Parti del file non registrate: %1 (%2).").arg(r.corpiSaltati).arg(elenco(r.motiviSaltati, QStringLiteral("; ")));
    if (!r.avvisi.isEmpty()) {
        t << QStringLiteral("Da controllare:");
        t << elenco(r.avvisi, QStringLiteral("\n"));
    }
    return t.join(u'\n');
}

Risultato registra(db::Connection &c, const Documento &d, const Domanda &chiedi)
{
    Risultato esito;
    const Intestazione &h = d.intestazione;
    const bool conFornitore = h.datiTrasmissione && h.cedentePresente;
    // A document the VAT register cannot place (no date) or name (no number) is refused whole.
    for (int n = 0; n < d.corpi.size(); ++n) {
        const Corpo &b = d.corpi[n];
        if (!motivoSaltato(b).isEmpty() || (b.data.isValid() && !b.numero.isEmpty())) continue;
        const QString quale = d.corpi.size() > 1 ? QStringLiteral("Il documento %1 del file").arg(n + 1) : QStringLiteral("Il file");
        esito.messaggio = QStringLiteral("%1 non ha %2 del documento (l'elemento %3 di DatiGeneraliDocumento): senza, il registro IVA "
                                         "non può registrarlo. Chiedi al fornitore il file corretto.")
                              .arg(quale, b.data.isValid() ? QStringLiteral("il numero") : QStringLiteral("la data"),
                                   b.data.isValid() ? QStringLiteral("Numero") : QStringLiteral("Data"));
        return esito;
    }
    // A document booked before without the split VAT its file declares (its rows not marked
    // split, or without the rows that keep the split VAT of a rate whose blocks are part split,
    // part not): the user is offered to record it, one question for the file. Rows missing from
    // a document with paid instalments are not added: the closing message names them.
    QList<int> daScindere;
    QStringList scindere;
    bool diverse = false; // some document has rows marked split that the file does not split
    for (int n = 0; n < d.corpi.size(); ++n) {
        const Corpo &b = d.corpi[n];
        if (!motivoSaltato(b).isEmpty() || ivaScissaDelFile(b).isZero()) continue;
        const qint64 id = documentoGiaImportato(c, h.cedente, *b.documento, b.numero, b.data);
        if (id == 0) continue;
        const QList<const Linea *> nuove = righeNuove(c, id, b);
        const bool righeScisse = nuove.size() != senzaScissione(nuove).size();
        if (!nuove.isEmpty() && (!righeScisse || scadenze::haScadenzePagate(c, id))) continue;
        const SegniDaCorreggere segni = righeDaScindere(c, id, b, false, true);
        if (segni.quanti() == 0 && !righeScisse) continue;
        diverse = diverse || segni.daTogliere > 0;
        daScindere << n;
        scindere << QStringLiteral("%1 (IVA in scissione %2)").arg(descrizione(b), importo(ivaScissaDelFile(b)));
    }
    if (!daScindere.isEmpty() && (!chiedi || !chiedi(domandaScissione(scindere, diverse)))) daScindere.clear();
    // What the file will book is decided first: a file that books nothing (only kinds the
    // program does not book, or documents already booked whole) asks nothing and writes nothing.
    bool scrivera = !daScindere.isEmpty();
    for (int n = 0; n < d.corpi.size(); ++n) scrivera = scrivera || scrive(c, d, d.corpi[n], daScindere.contains(n));
    // The questions come before any write: a No to the addressee leaves the archive untouched.
    if (scrivera && conFornitore && !indirizzataAllaDitta(c, h)) {
        if (!chiedi || !chiedi(domandaDestinatario())) {
            esito.rifiutato = true;
            return esito;
        }
    }
    // Amounts in another currency are booked as written: the user says so first.
    QStringList divise;
    for (const Corpo &b : d.corpi) {
        const QString divisa = b.divisa.trimmed().toUpper();
        if (scrivera && b.documento && !divisa.isEmpty() && divisa != QLatin1String("EUR") && !divise.contains(divisa))
            divise << divisa;
    }
    for (const QString &divisa : divise)
        if (!chiedi || !chiedi(domandaDivisa(divisa))) {
            esito.rifiutato = true;
            return esito;
        }
    // The supplier is looked up once: a supplier found before the question is the file's; one
    // not found is looked up again inside the transaction, where another workstation may have
    // added it meanwhile.
    std::optional<FornitoreTrovato> trovato;
    bool creaFornitore = false;
    if (scrivera && conFornitore && !leggiOpzioni(c).aggiorna) {
        trovato = cercaFornitore(c, h.cedente);
        if (trovato->id == 0) {
            trovato.reset();
            if (chiedi) creaFornitore = chiedi(domandaFornitore(h.cedente));
        }
    }
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        Risultato r;
        const Opzioni o = leggiOpzioni(c);
        FornitoreTrovato f;
        if (conFornitore) {
            const FornitoreTrovato cercato = trovato ? *trovato : cercaFornitore(c, h.cedente);
            // A file that books nothing writes nothing, its supplier included.
            f = scrivera ? registraFornitore(c, h.cedente, cercato, o.aggiorna, creaFornitore) : cercato;
        }
        r.idFornitore = f.id;
        const QString nome = nomeFornitore(h.cedente);
        int n = 0;
        for (const Corpo &b : d.corpi) {
            ++n;
            const QString motivo = motivoSaltato(b);
            if (!motivo.isEmpty()) {
                ++r.corpiSaltati;
                r.motiviSaltati << (d.corpi.size() > 1 ? QStringLiteral("documento %1: ").arg(n) : QString()) + motivo;
                continue;
            }
            registraCorpo(c, d, b, f, nome, o, daScindere.contains(n - 1), r);
        }
        r.riuscito = true;
        return r;
    });
}

namespace {
Risultato registraLetto(db::Connection &c, const Documento &d, const QString &errore, const Domanda &chiedi)
{
    if (errore.isEmpty()) return registra(c, d, chiedi);
    Risultato r;
    r.messaggio = errore;
    return r;
}
} // namespace

Risultato importa(db::Connection &c, const QByteArray &contenuto, const Domanda &chiedi)
{
    QString errore;
    const Documento d = leggi(contenuto, &errore);
    return registraLetto(c, d, errore, chiedi);
}

Risultato importaFile(db::Connection &c, const QString &percorso, const Domanda &chiedi)
{
    QString errore;
    const Documento d = leggiFile(percorso, &errore);
    return registraLetto(c, d, errore, chiedi);
}

} // namespace importazione_fatturapa
