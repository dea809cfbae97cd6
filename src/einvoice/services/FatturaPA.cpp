#include "FatturaPA.h"

#include "FatturaPANodo.h"
#include "common/Decimale.h"
#include "common/ErroriFile.h"
#include "common/LineArithmetic.h"
#include "common/Rounding.h"
#include "common/TextUtils.h"
#include "core/Clock.h"
#include "db/Cifre.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "documenti/services/Totali.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <exception>
#include <new>
#include <optional>
#include <utility>
#include <vector>
#include <unistd.h>

namespace fatturapa {

namespace {

// The root's namespaces and the schema's place, after its version.
const char kAttributiRadice[] = "\" xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" "
                                "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\" "
                                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                "xsi:schemaLocation=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2 "
                                "fatturaordinaria_v1.2.1.xsd \">";

// The positions of a query's columns, by the name the code gives (a string literal: the
// pointer is the key), found once for every row and document that reads them.
using Colonne = std::unordered_map<const char *, int>;

// The rows read by a private query, or those of one document among the rows the lot read for
// all its documents at once; its columns by name (any case). On the first row when it has one.
class Riga {
public:
    Riga(db::Connection &c, const QString &sql, const db::Params &p = {})
        : m_proprio(std::make_unique<db::Query>(&c)), m_q(m_proprio.get()), m_colonne(std::make_shared<Colonne>())
    {
        m_q->setSql(sql);
        for (const db::Param &par : p) m_q->bind(par.name, par.value);
        m_q->open();
        for (int i = 0; i < m_q->recordCount(); ++i) m_righe.push_back(i);
        primo();
    }
    // Rows `righe` (their positions) of a query the lot keeps, with its columns' positions.
    Riga(db::Query *condivisa, std::vector<int> righe, std::shared_ptr<Colonne> colonne)
        : m_q(condivisa), m_righe(std::move(righe)), m_colonne(std::move(colonne))
    {
        primo();
    }

    bool trovata() const { return !m_righe.empty(); }
    void primo() { m_pos = 0; }
    bool fine() const { return m_pos >= m_righe.size(); }
    void avanti() { ++m_pos; }
    QVariant v(const char *col) { return campo(col).value(); }
    QString t(const char *col) { return v(col).toString(); }
    double n(const char *col) { return campo(col).asFloat(); }
    qint64 i(const char *col) { return campo(col).asLargeInt(); }
    bool b(const char *col) { return campo(col).asBoolean(); }
    bool nullo(const char *col) { return campo(col).isNull(); }
    // The day of a date column, read as the field reads it (canonical, else day first) but
    // without a local-time QDateTime, which consults the system's zone rules at every call.
    QDate giorno(const char *col) { return giorno(v(col)); }
    static QDate giorno(const QVariant &valore)
    {
        if (valore.isNull()) return {};
        const QString testo = valore.toString();
        db::DateTimeValue d = db::readCanonical(testo);
        if (!d.isValid()) d = db::readDayFirst(testo);
        return d.date;
    }
    QString data(const char *col)
    {
        const QDate d = giorno(col);
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }

    // Columns a declaration names, read without the cache, which knows literals by address.
    qint64 i(const QString &col) { return porNome(col).asLargeInt(); }
    QString t(const QString &col) { return porNome(col).value().toString(); }
    QString data(const QString &col)
    {
        const QDate d = giorno(porNome(col).value());
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }

private:
    db::Field porNome(const QString &col)
    {
        if (!fine()) m_q->setCurrentIndex(m_righe[m_pos]);
        return m_q->fieldByName(col);
    }
    db::Field campo(const char *col)
    {
        if (!fine()) m_q->setCurrentIndex(m_righe[m_pos]);
        const auto [it, nuova] = m_colonne->try_emplace(col, -1);
        if (nuova) it->second = m_q->fieldByName(QLatin1String(col)).index();
        return db::Field(m_q, it->second);
    }
    std::unique_ptr<db::Query> m_proprio;
    db::Query *m_q;
    std::vector<int> m_righe;
    std::shared_ptr<Colonne> m_colonne;
    size_t m_pos = 0;
};

db::Params parametroId(qint64 id) { return {{QStringLiteral(":id"), id}}; }

} // namespace

struct Lotto::Dati {
    // The lot's documents, when known: the rows of each table are read for all of them at once.
    QList<qint64> ids;
    struct Precarico {
        std::unique_ptr<db::Query> q;
        std::unordered_map<qint64, std::vector<int>> righe; // document -> its rows' positions
        std::shared_ptr<Colonne> colonne = std::make_shared<Colonne>();
    };
    std::map<QString, Precarico> precarichi; // by query
    std::unique_ptr<Riga> ditta;
    std::map<qint64, std::unique_ptr<Riga>> clienti;
    // The small tables' rows named by the documents (methods, banks, carriers ...), by query and id.
    std::map<std::pair<QString, qint64>, std::unique_ptr<Riga>> voci;
    QByteArray tampone; // where each document is written before it gets its own bytes
};

Lotto::Lotto() : dati(std::make_unique<Dati>()) {}
Lotto::Lotto(const QList<qint64> &ids) : Lotto() { dati->ids = ids; }
Lotto::~Lotto() = default;

namespace {

// The rows `sql` reads for document `id`: `sql` has %1 where the condition on its document
// column `chiave` goes, and orders by that column first. In a lot of known documents one query
// reads them for all the documents, the first time it is asked.
Riga righeDelDocumento(db::Connection &c, Lotto &l, const QString &sql, const char *chiave, qint64 id)
{
    if (l.dati->ids.isEmpty()) return Riga(c, sql.arg(QStringLiteral("= :id")), parametroId(id));
    Lotto::Dati::Precarico &p = l.dati->precarichi[sql];
    if (!p.q) {
        QStringList numeri;
        for (qint64 x : l.dati->ids) numeri << QString::number(x);
        p.q = std::make_unique<db::Query>(&c);
        p.q->setSql(sql.arg(QStringLiteral("in (") + numeri.join(u',') + u')'));
        p.q->open();
        const int quante = p.q->recordCount();
        for (int i = 0; i < quante; ++i) {
            p.q->setCurrentIndex(i);
            p.righe[p.q->fieldByName(QLatin1String(chiave)).asLargeInt()].push_back(i);
        }
    }
    const auto it = p.righe.find(id);
    return Riga(p.q.get(), it == p.righe.end() ? std::vector<int>() : it->second, p.colonne);
}

// The document's own row.
Riga rigaDocumento(db::Connection &c, Lotto &l, qint64 id)
{
    return righeDelDocumento(c, l, QStringLiteral("select * from fattura where ID %1"), "ID", id);
}

Riga &dittaDelLotto(db::Connection &c, Lotto &l)
{
    if (!l.dati->ditta) l.dati->ditta = std::make_unique<Riga>(c, QStringLiteral("select * from ditta"));
    return *l.dati->ditta;
}

// The customer's row: in a lot of known documents the customers of all of them are read at once.
Riga &clienteDelLotto(db::Connection &c, Lotto &l, qint64 id)
{
    std::unique_ptr<Riga> &r = l.dati->clienti[id];
    if (r) return *r;
    if (l.dati->ids.isEmpty())
        r = std::make_unique<Riga>(c, QStringLiteral("select * from Clienti where Id = :id"), parametroId(id));
    else
        r = std::make_unique<Riga>(righeDelDocumento(
            c, l, QStringLiteral("select * from Clienti where Id in (select Cliente_ID from fattura where ID %1) order by Id"), "Id", id));
    return *r;
}

// The row `sql` reads for `id` (its one parameter), read once for the lot.
Riga &voceDelLotto(db::Connection &c, Lotto &l, const QString &sql, qint64 id)
{
    std::unique_ptr<Riga> &r = l.dati->voci[{sql, id}];
    if (!r) r = std::make_unique<Riga>(c, sql, parametroId(id));
    return *r;
}

// The amounts of the file go through this one door, whatever type the totals carry. A value is
// kept to the schema's eight decimals: a unit discount of 84.21 at 10% is 8.421, not the
// 8.42100000000001 of its binary noise, which the schema refuses.
QString importo(double valore, int lunghezza)
{
    return common::ImportoTesto(std::round(valore * 1e8) / 1e8, lunghezza, u'.');
}

// "15", "15/2024", "15/2024/B", "15/B": the number as the company writes it.
QString numeroComposto(qint64 numero, const QString &dataIso, const QString &serie, bool conAnno, bool conSerie)
{
    QString s = QString::number(numero);
    if (conAnno) s += u'/' + dataIso.left(4);
    if (conSerie && !serie.isEmpty()) s += u'/' + serie;
    return s;
}

struct Ditta {
    bool fatturaAnno = false, multipla = false;
};

// Identity of a party as the header writes it: VAT (when the caller decides), tax code, name.
void anagrafica(Nodo &padre, const QString &denominazione, const QString &nome, const QString &cognome,
                const QString &titolo, const QString &eori)
{
    Nodo &a = padre.aggiungi(QStringLiteral("Anagrafica"));
    if (!denominazione.isEmpty()) {
        a.aggiungi(QStringLiteral("Denominazione"), denominazione);
        return;
    }
    a.seNonVuoto(QStringLiteral("Nome"), nome);
    a.seNonVuoto(QStringLiteral("Cognome"), cognome);
    a.seNonVuoto(QStringLiteral("Titolo"), titolo);
    a.seNonVuoto(QStringLiteral("CodEORI"), eori);
}

// The VAT identity of a party: its country and code.
void idFiscaleIva(Nodo &padre, const QString &paese, const QString &codice)
{
    Nodo &iva = padre.aggiungi(QStringLiteral("IdFiscaleIVA"));
    iva.aggiungi(QStringLiteral("IdPaese"), paese);
    iva.aggiungi(QStringLiteral("IdCodice"), codice);
}

void indirizzo(Nodo &padre, const QString &nomeBlocco, const QString &via, const QString &numero, const QString &cap,
               const QString &comune, const QString &provincia, const QString &nazione)
{
    Nodo &s = padre.aggiungi(nomeBlocco);
    s.aggiungi(QStringLiteral("Indirizzo"), via);
    s.seNonVuoto(QStringLiteral("NumeroCivico"), numero);
    s.aggiungi(QStringLiteral("CAP"), cap);
    s.aggiungi(QStringLiteral("Comune"), comune);
    s.seNonVuoto(QStringLiteral("Provincia"), provincia);
    s.aggiungi(QStringLiteral("Nazione"), nazione);
}

// The nature of a summary block, as the totals grouped it; written only on a zero rate.
QString naturaDelBlocco(const documenti::RiepilogoIva &blocco)
{
    return blocco.aliquota != 0 ? QString() : blocco.natura;
}

struct Documento {
    qint64 id = 0;
    documenti::Documento tipo = documenti::Documento::FatturaVendita;
    const documenti::TipoDocumento &dichiarazione() const { return documenti::tipoDocumento(tipo); }
};

[[noreturn]] void documentoMancante(qint64 id)
{
    throw db::DbError(QStringLiteral("Attenzione il documento %1 non è più in archivio").arg(id));
}

Documento leggiTipo(db::Connection &c, qint64 id)
{
    Riga f(c, QStringLiteral("select ID, Carico, FattNota from fattura where ID = :id"), parametroId(id));
    if (!f.trovata()) documentoMancante(id);
    return {id, documenti::documentoDi(f.b("Carico"), f.b("FattNota"))};
}

// The document's description and file name from its row (Carico, FattNota, Num, Data, the
// progressive): the kind named as its declaration names it.
QString descrizioneDi(Riga &f)
{
    const QDate data = f.giorno("Data");
    return QStringLiteral("%1 numero %2 del %3")
        .arg(documenti::tipoDocumento(documenti::documentoDi(f.b("Carico"), f.b("FattNota"))).nome)
        .arg(f.i("Num"))
        .arg(data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

// The progressive as the file name carries it, in the five letters and digits the exchange
// system allows, different for every progressive: 1 to 99999 padded with zeros as ever
// (00007), beyond that a letter and four base-36 digits (100000 is A0000), so no number is cut
// into another's name. A progressive that is not a number keeps its first five characters.
// Empty when the number is beyond what five characters can tell apart.
QString progressivoNelNome(const QString &progressivo)
{
    bool numero = false;
    const qint64 n = progressivo.toLongLong(&numero);
    if (!numero || n < 0) return common::CapCinqueCifre(progressivo.left(5));
    if (n <= 99999) return common::CapCinqueCifre(QString::number(n));
    constexpr qint64 kPerLettera = 36 * 36 * 36 * 36;
    const qint64 oltre = n - 100000;
    if (oltre >= 26 * kPerLettera) return QString();
    return QChar(u'A' + int(oltre / kPerLettera)) + QString::number(oltre % kPerLettera, 36).toUpper().rightJustified(4, u'0');
}

// The document's standard file name, or empty with the Italian refusal in `rifiuto`. The name
// is checked whole against the exchange system's pattern (the country in two capital letters,
// the transmitter's code of up to 28 letters and digits, "_", a progressive of one to five
// letters and digits, ".xml"): it is made of data, and a value holding "/" or ".." (which the
// schema allows in both) would otherwise name a file outside the chosen folder.
QString nomeDi(Riga &ditta, Riga &f, QString *rifiuto)
{
    const QString documento = delDocumento(descrizioneDi(f));
    const QString progressivoInvio = f.t("DatiTrasmissione_ProgressivoInvio");
    const QString progressivo = progressivoNelNome(progressivoInvio);
    const bool codiceFiscale = ditta.b("Trasmissione_CodFisc");
    const QString codice = codiceFiscale ? ditta.t("CodFisc").toUpper() : ditta.t("PIva");
    const QString paese = ditta.t("IdPaese");
    static const QRegularExpression soloLettereECifre(QStringLiteral("^[A-Za-z0-9]+$"));
    static const QRegularExpression dueMaiuscole(QStringLiteral("^[A-Z]{2}$"));
    QString motivo;
    if (progressivo.isEmpty())
        motivo = QStringLiteral("Attenzione il progressivo di trasmissione %1 %2 è oltre quelli che il nome del file può "
                                "distinguere: assegnare al documento un progressivo più piccolo")
                     .arg(progressivoInvio, documento);
    else if (!soloLettereECifre.match(progressivo).hasMatch())
        motivo = QStringLiteral("Attenzione il progressivo di trasmissione \"%1\" %2 contiene caratteri che il nome del file "
                                "non ammette: il Sistema di Interscambio vuole solo lettere e cifre. Correggere il progressivo "
                                "del documento; nessun file è stato scritto")
                     .arg(progressivoInvio, documento);
    else if (!dueMaiuscole.match(paese).hasMatch())
        motivo = QStringLiteral("Attenzione il codice del paese della ditta (\"%1\") non è di due lettere maiuscole come il nome "
                                "del file %2 richiede: correggerlo nella scheda \"Ditta\"; nessun file è stato scritto")
                     .arg(paese, documento);
    else if (codice.size() > 28 || !soloLettereECifre.match(codice).hasMatch())
        motivo = QStringLiteral("Attenzione %1 della ditta (\"%2\") non può stare nel nome del file %3: il Sistema di "
                                "Interscambio vuole da 1 a 28 lettere e cifre. Correggerl%4 nella scheda \"Ditta\"; nessun file "
                                "è stato scritto")
                     .arg(codiceFiscale ? QStringLiteral("il codice fiscale") : QStringLiteral("la partita IVA"), codice, documento,
                          codiceFiscale ? QStringLiteral("o") : QStringLiteral("a"));
    const QString nome = paese + codice + u'_' + progressivo + QStringLiteral(".xml");
    // The whole name once more, as the exchange system reads it: what the pieces' checks let
    // through must be a plain name in the chosen folder.
    static const QRegularExpression standard(QStringLiteral("^[A-Z]{2}[A-Za-z0-9]{1,28}_[A-Za-z0-9]{1,5}\\.xml$"));
    if (motivo.isEmpty() && !standard.match(nome).hasMatch())
        motivo = QStringLiteral("Attenzione il nome del file %1 (\"%2\") non è quello che il Sistema di Interscambio accetta: "
                                "controllare il paese, la partita IVA o il codice fiscale nella scheda \"Ditta\" e il progressivo "
                                "di trasmissione del documento; nessun file è stato scritto")
                     .arg(documento, nome);
    if (rifiuto) *rifiuto = motivo;
    return motivo.isEmpty() ? nome : QString();
}

documenti::TabellaRighe righeDi(const Documento &d)
{
    return d.dichiarazione().righe;
}

void intestazione(db::Connection &c, Riga &f, Riga &ditta, Riga &cli, Nodo &radice)
{
    Nodo &h = radice.aggiungi(QStringLiteral("FatturaElettronicaHeader"));
    // Transmission data.
    Nodo &dt = h.aggiungi(QStringLiteral("DatiTrasmissione"));
    Nodo &idt = dt.aggiungi(QStringLiteral("IdTrasmittente"));
    idt.aggiungi(QStringLiteral("IdPaese"), ditta.t("IdPaese"));
    idt.aggiungi(QStringLiteral("IdCodice"), ditta.b("Trasmissione_CodFisc") ? ditta.t("CodFisc").toUpper() : ditta.t("PIva"));
    dt.aggiungi(QStringLiteral("ProgressivoInvio"), f.t("DatiTrasmissione_ProgressivoInvio"));
    const QString formato = f.t("DatiTrasmissione_FormatoTrasmissione");
    dt.aggiungi(QStringLiteral("FormatoTrasmissione"), formato);
    QString destinatario;
    if (formato == QLatin1String("FPA12")) destinatario = cli.t("CodiceUnivocoUfficio");
    else if (cli.t("Codice").isEmpty()) destinatario = QStringLiteral("0000000");
    else destinatario = cli.t("Codice").left(7);
    dt.aggiungi(QStringLiteral("CodiceDestinatario"), destinatario);
    if (!ditta.t("Tel").isEmpty() || !ditta.t("Email").isEmpty()) {
        Nodo &ct = dt.aggiungi(QStringLiteral("ContattiTrasmittente"));
        ct.seNonVuoto(QStringLiteral("Telefono"), ditta.t("Tel"));
        ct.seNonVuoto(QStringLiteral("Email"), ditta.t("Email"));
    }
    if (destinatario == QLatin1String("0000000")) dt.seNonVuoto(QStringLiteral("PECDestinatario"), cli.t("Pec"));

    // The supplier: the company.
    Nodo &cp = h.aggiungi(QStringLiteral("CedentePrestatore"));
    Nodo &da = cp.aggiungi(QStringLiteral("DatiAnagrafici"));
    idFiscaleIva(da, ditta.t("IdPaese"), ditta.t("PIva"));
    da.seNonVuoto(QStringLiteral("CodiceFiscale"), ditta.t("CodFisc").toUpper());
    anagrafica(da, ditta.t("RagSoc"), ditta.t("Nome"), ditta.t("Cognome"), ditta.t("Titolo"), ditta.t("CodEori"));
    da.seNonVuoto(QStringLiteral("AlboProfessionale"), ditta.t("AlboProfessionale"));
    da.seNonVuoto(QStringLiteral("ProvinciaAlbo"), ditta.t("ProvinciaAlbo"));
    da.seNonVuoto(QStringLiteral("NumeroIscrizioneAlbo"), ditta.t("NumeroIscrizioneAlbo"));
    da.seNonVuoto(QStringLiteral("DataIscrizioneAlbo"), ditta.data("DataIscrizioneAlbo"));
    da.aggiungi(QStringLiteral("RegimeFiscale"), ditta.t("RegimeFiscale"));
    indirizzo(cp, QStringLiteral("Sede"), ditta.t("Via"), ditta.t("Numero"), ditta.t("Cap"), ditta.t("Comune"),
              ditta.t("Provincia"), ditta.t("IdPaese"));
    if (ditta.b("StabileOrganizzazione"))
        indirizzo(cp, QStringLiteral("StabileOrganizzazione"), ditta.t("StabileOrganizzazione_Indirizzo"),
                  ditta.t("StabileOrganizzazione_NumeroCivico"), ditta.t("StabileOrganizzazione_CAP"),
                  ditta.t("StabileOrganizzazione_Comune"), ditta.t("StabileOrganizzazione_Provincia"),
                  ditta.t("StabileOrganizzazione_Nazione"));
    if (ditta.b("Iscrizione_REA")) {
        Nodo &rea = cp.aggiungi(QStringLiteral("IscrizioneREA"));
        rea.aggiungi(QStringLiteral("Ufficio"), ditta.t("Iscrizione_REA_Ufficio"));
        rea.aggiungi(QStringLiteral("NumeroREA"), ditta.t("Iscrizione_REA_NumeroREA"));
        const double capitale = ditta.n("Iscrizione_REA_CapitaleSociale");
        if (qint64(capitale) > 0) rea.aggiungi(QStringLiteral("CapitaleSociale"), importo(capitale, 15));
        rea.seNonVuoto(QStringLiteral("SocioUnico"), ditta.t("Iscrizione_REA_SocioUnico"));
        rea.aggiungi(QStringLiteral("StatoLiquidazione"), ditta.t("Iscrizione_REA_StatoLiquidazione"));
    }
    if (ditta.b("Contatti")) {
        Nodo &ct = cp.aggiungi(QStringLiteral("Contatti"));
        ct.seNonVuoto(QStringLiteral("Telefono"), ditta.t("Tel"));
        ct.seNonVuoto(QStringLiteral("Fax"), ditta.t("Fax"));
        ct.seNonVuoto(QStringLiteral("Email"), ditta.t("Email"));
    }
    cp.seNonVuoto(QStringLiteral("RiferimentoAmministrazione"), ditta.t("RiferimentoAmministrazione"));

    // The company's fiscal representative.
    if (ditta.b("RappresentanteFiscale")) {
        Nodo &rf = h.aggiungi(QStringLiteral("RappresentanteFiscale"));
        Nodo &rda = rf.aggiungi(QStringLiteral("DatiAnagrafici"));
        idFiscaleIva(rda, ditta.t("RappresentanteFiscale_DatiAnagrafici_IdPaese"), ditta.t("RappresentanteFiscale_DatiAnagrafici_IdCodice"));
        rda.seNonVuoto(QStringLiteral("CodiceFiscale"), ditta.t("RappresentanteFiscale_DatiAnagrafici_CodiceFiscale").toUpper());
        anagrafica(rda, ditta.t("RappresentanteFiscale_DatiAnagrafici_Denominazione"),
                   ditta.t("RappresentanteFiscale_DatiAnagrafici_Nome"), ditta.t("RappresentanteFiscale_DatiAnagrafici_Cognome"),
                   ditta.t("RappresentanteFiscale_DatiAnagrafici_Titolo"), ditta.t("RappresentanteFiscale_DatiAnagrafici_CodEORI"));
    }

    // The customer.
    Nodo &cc = h.aggiungi(QStringLiteral("CessionarioCommittente"));
    Nodo &cda = cc.aggiungi(QStringLiteral("DatiAnagrafici"));
    const QString pivaCliente = cli.t("Iva"), cfCliente = cli.t("CodFiscale"), paeseCliente = cli.t("IdPaese");
    if (!pivaCliente.isEmpty() || (paeseCliente != QLatin1String("IT") && !cfCliente.isEmpty())) {
        idFiscaleIva(cda, paeseCliente, !pivaCliente.isEmpty() ? pivaCliente : cfCliente);
    }
    cda.seNonVuoto(QStringLiteral("CodiceFiscale"), cfCliente.toUpper());
    anagrafica(cda, cli.t("Cliente"), cli.t("Nome"), cli.t("Cognome"), cli.t("Titolo"), cli.t("CodEORI"));
    indirizzo(cc, QStringLiteral("Sede"), cli.t("Via"), cli.t("Numero"), cli.t("Cap"), cli.t("Citta"), cli.t("Provincia"),
              paeseCliente);
    if (cli.b("StabileOrganizzazione"))
        indirizzo(cc, QStringLiteral("StabileOrganizzazione"), cli.t("StabileOrganizzazione_Indirizzo"),
                  cli.t("StabileOrganizzazione_NumeroCivico"), cli.t("StabileOrganizzazione_CAP"),
                  cli.t("StabileOrganizzazione_Comune"), cli.t("StabileOrganizzazione_Provincia"),
                  cli.t("StabileOrganizzazione_Nazione"));
    if (cli.b("RappresentanteFiscale")) {
        Nodo &rf = cc.aggiungi(QStringLiteral("RappresentanteFiscale"));
        idFiscaleIva(rf, cli.t("RappresentanteFiscale_Nazione"), cli.t("RappresentanteFiscale_IdCodice"));
        const QString den = cli.t("RappresentanteFiscale_Denominazione");
        if (!den.isEmpty()) {
            rf.aggiungi(QStringLiteral("Denominazione"), den);
        } else {
            rf.seNonVuoto(QStringLiteral("Nome"), cli.t("RappresentanteFiscale_Nome"));
            rf.seNonVuoto(QStringLiteral("Cognome"), cli.t("RappresentanteFiscale_Cognome"));
        }
    }

    // The intermediary and the issuer.
    if (ditta.b("TerzoIntermediarioOSoggettoEmittente")) {
        Nodo &ti = h.aggiungi(QStringLiteral("TerzoIntermediarioOSoggettoEmittente"));
        Nodo &tda = ti.aggiungi(QStringLiteral("DatiAnagrafici"));
        const QString piva = ditta.t("TerzoIntermediarioOSoggettoEmittente_IdCodice");
        if (!piva.isEmpty()) {
            idFiscaleIva(tda, ditta.t("TerzoIntermediarioOSoggettoEmittente_IdPaese"), piva);
        }
        tda.seNonVuoto(QStringLiteral("CodiceFiscale"), ditta.t("TerzoIntermediarioOSoggettoEmittente_CodiceFiscale").toUpper());
        anagrafica(tda, ditta.t("TerzoIntermediarioOSoggettoEmittente_Denominazione"),
                   ditta.t("TerzoIntermediarioOSoggettoEmittente_Nome"), ditta.t("TerzoIntermediarioOSoggettoEmittente_Cognome"),
                   ditta.t("TerzoIntermediarioOSoggettoEmittente_Titolo"), ditta.t("TerzoIntermediarioOSoggettoEmittente_CodEORI"));
    }
    h.seNonVuoto(QStringLiteral("SoggettoEmittente"), ditta.t("SoggettoEmittente"));
    Q_UNUSED(c);
}

void datiGenerali(db::Connection &c, const Documento &d, Riga &f, const Ditta &ditta, Nodo &corpo, Lotto &lotto)
{
    Nodo &dg = corpo.aggiungi(QStringLiteral("DatiGenerali"));
    Nodo &dgd = dg.aggiungi(QStringLiteral("DatiGeneraliDocumento"));
    dgd.aggiungi(QStringLiteral("TipoDocumento"), d.dichiarazione().tipoFatturaPA);
    const QString divisa = f.t("DatiGenerali_Divisa");
    dgd.aggiungi(QStringLiteral("Divisa"), divisa.isEmpty() ? QStringLiteral("EUR") : divisa);
    const QString data = f.data("Data");
    dgd.aggiungi(QStringLiteral("Data"), data);
    dgd.aggiungi(QStringLiteral("Numero"),
                 numeroComposto(f.i("Num"), data, f.t("SerieFatturazione"), ditta.fatturaAnno, ditta.multipla));
    const double bollo = f.n("ImportoMarcaBollo");
    if (bollo > 0) {
        Nodo &db = dgd.aggiungi(QStringLiteral("DatiBollo"));
        db.aggiungi(QStringLiteral("BolloVirtuale"), QStringLiteral("SI"));
        db.aggiungi(QStringLiteral("ImportoBollo"), importo(bollo, 15));
    }
    if (!f.nullo("TotFattura")) dgd.aggiungi(QStringLiteral("ImportoTotaleDocumento"), importo(f.n("TotFattura"), 15));
    // The reason goes in as many elements of 200 characters as it needs: one longer element
    // would make the whole file invalid.
    const QString causale = f.t("Causale");
    for (qsizetype i = 0; i < causale.size(); i += 200) dgd.aggiungi(QStringLiteral("Causale"), causale.mid(i, 200));

    Riga ordini = righeDelDocumento(c, lotto,
                                    QStringLiteral("SELECT Fattura_ID, Data, Numero, CodiceCig, CodiceCup, CodiceCommessaConvenzione "
                                                   "FROM OrdiniClienti where Fattura_ID %1 order by Fattura_ID, ID"),
                                    "Fattura_ID", d.id);
    for (; !ordini.fine(); ordini.avanti()) {
        Nodo &oa = dg.aggiungi(QStringLiteral("DatiOrdineAcquisto"));
        oa.aggiungi(QStringLiteral("IdDocumento"), ordini.t("Numero"));
        oa.seNonVuoto(QStringLiteral("Data"), ordini.data("Data"));
        oa.seNonVuoto(QStringLiteral("CodiceCommessaConvenzione"), ordini.t("CodiceCommessaConvenzione"));
        oa.seNonVuoto(QStringLiteral("CodiceCUP"), ordini.t("CodiceCup"));
        oa.seNonVuoto(QStringLiteral("CodiceCIG"), ordini.t("CodiceCig"));
    }

    // A credit note names the invoice it corrects; without one it names nothing (no number 0
    // of the zero date).
    if (const auto &rif = d.dichiarazione().riferimento) {
        const int numeroRif = f.i(rif->numeroNota);
        const QString dataRif = f.data(rif->dataNota);
        if (numeroRif > 0 && !dataRif.isEmpty()) {
            Nodo &fc = dg.aggiungi(QStringLiteral("DatiFattureCollegate"));
            const QString serieRif = rif->serieNota.isEmpty() ? QString() : f.t(rif->serieNota);
            fc.aggiungi(QStringLiteral("IdDocumento"), numeroComposto(numeroRif, dataRif, serieRif, ditta.fatturaAnno, ditta.multipla));
            fc.aggiungi(QStringLiteral("Data"), dataRif);
        }
    }

    if (!f.b("DatiTrasporto") || f.i("Personale_ID") <= 0) return;
    Riga &vettore = voceDelLotto(c, lotto, QStringLiteral("select * from Personale where Id = :id and Annullato = false"), f.i("Personale_ID"));
    if (!vettore.trovata() || vettore.t("Iva").isEmpty()) return;
    Nodo &tr = dg.aggiungi(QStringLiteral("DatiTrasporto"));
    Nodo &dav = tr.aggiungi(QStringLiteral("DatiAnagraficiVettore"));
    idFiscaleIva(dav, vettore.t("IdPaese"), vettore.t("Iva"));
    dav.seNonVuoto(QStringLiteral("CodiceFiscale"), vettore.t("CodFisc").toUpper());
    anagrafica(dav, vettore.t("Personale"), vettore.t("Nome"), vettore.t("Cognome"), vettore.t("Titolo"), vettore.t("CodEORI"));
    dav.seNonVuoto(QStringLiteral("NumeroLicenzaGuida"), vettore.t("NumeroLicenzaGuida"));
    if (!f.nullo("Colli")) tr.aggiungi(QStringLiteral("NumeroColli"), common::InteroTesto(int(f.i("Colli")), 4));
    Riga &aspetto = voceDelLotto(c, lotto, QStringLiteral("select Descrizione from FatturaAspetto where Id = :id"), f.i("Aspetto_ID"));
    if (aspetto.trovata()) tr.aggiungi(QStringLiteral("Descrizione"), aspetto.t("Descrizione"));
    tr.seNonVuoto(QStringLiteral("DataInizioTrasporto"), f.data("DataTrasporto"));
    if (f.i("Porto_ID") > 0) {
        Riga &porto = voceDelLotto(c, lotto, QStringLiteral("select Codice from FatturaPorto where id = :id"), f.i("Porto_ID"));
        tr.aggiungi(QStringLiteral("TipoResa"), porto.trovata() ? porto.t("Codice") : QString());
    }
}

void beniServizi(db::Connection &c, const Documento &d, Riga &f, Nodo &corpo, Lotto &lotto)
{
    Nodo &bs = corpo.aggiungi(QStringLiteral("DatiBeniServizi"));
    const documenti::TabellaRighe tr = righeDi(d);
    Riga righe = righeDelDocumento(c, lotto,
                                   QStringLiteral("select r.*, Iva.Pa_Natura_Codice as NaturaIva from %1 r left join Iva on r.Iva_ID = "
                                                  "Iva.ID where r.%2 %3 order by r.%2, r.NumeroRiga, r.Idx")
                                       .arg(tr.tabella, tr.legame, QStringLiteral("%1")),
                                   tr.legame.toLatin1().constData(), d.id);
    // The lines are numbered 1..n in the rows' order: the rows' own numbers are the print's,
    // and rows left at the default number 1 would all be line 1.
    int numeroLinea = 0;
    // The summary is the document's one totals rule, fed with the rows read here.
    documenti::Riepilogo riepilogo;
    auto valore = [&righe](const char *col) { return common::Decimale::daVariant(righe.v(col)); };
    for (; !righe.fine(); righe.avanti()) {
        if (!righe.nullo("Um"))
            riepilogo.aggiungi(valore("AliquotaIva"), righe.t("NaturaIva"), righe.i("Iva_ID"),
                               tr.quattroSconti ? common::NettoRiga(valore("Um"), valore("ValoreUnitario"), valore("Sconto"),
                                                                    valore("Sconto2"), valore("Sconto3"), valore("Sconto4"))
                                                : common::NettoRiga(valore("Um"), valore("ValoreUnitario"), valore("Sconto")));
        Nodo &l = bs.aggiungi(QStringLiteral("DettaglioLinee"));
        l.aggiungi(QStringLiteral("NumeroLinea"), common::InteroTesto(++numeroLinea, 4));
        if (!righe.t("Codice").isEmpty()) {
            Nodo &ca = l.aggiungi(QStringLiteral("CodiceArticolo"));
            ca.aggiungi(QStringLiteral("CodiceTipo"), QStringLiteral("CodiceInterno"));
            ca.aggiungi(QStringLiteral("CodiceValore"), righe.t("Codice"));
        }
        l.aggiungi(QStringLiteral("Descrizione"), common::TroncaTesto(righe.t("Descrizione"), 1000));
        if (!righe.nullo("Um")) l.aggiungi(QStringLiteral("Quantita"), importo(righe.n("Um"), 21));
        l.seNonVuoto(QStringLiteral("DataInizioPeriodo"), righe.data("DataInizioPeriodo"));
        l.seNonVuoto(QStringLiteral("DataFinePeriodo"), righe.data("DataFinePeriodo"));
        const double prezzo = righe.n("ValoreUnitario");
        l.aggiungi(QStringLiteral("PrezzoUnitario"), importo(prezzo, 21));
        const double sconto = righe.n("Sconto");
        if (sconto > 0) {
            Nodo &sm = l.aggiungi(QStringLiteral("ScontoMaggiorazione"));
            sm.aggiungi(QStringLiteral("Tipo"), QStringLiteral("SC"));
            sm.aggiungi(QStringLiteral("Percentuale"), importo(sconto, 6));
            sm.aggiungi(QStringLiteral("Importo"), importo(common::ScontoRiga(false, 1, prezzo, sconto, 0, 0, 0), 21));
        }
        l.aggiungi(QStringLiteral("PrezzoTotale"), importo(righe.n("TotaleImponibile"), 21));
        const double aliquota = righe.n("AliquotaIva");
        l.aggiungi(QStringLiteral("AliquotaIVA"), importo(aliquota, 6));
        if (aliquota == 0) l.seNonVuoto(QStringLiteral("Natura"), righe.t("NaturaIva"));
        l.seNonVuoto(QStringLiteral("RiferimentoAmministrazione"), righe.t("RiferimentoAmministrazione"));
    }

    const documenti::Totali totali = riepilogo.totali();
    const QString esigibilita = f.b("ScissionePagamenti") ? QStringLiteral("S") : QStringLiteral("I");
    for (const documenti::RiepilogoIva &blocco : totali.riepilogo) {
        Nodo &r = bs.aggiungi(QStringLiteral("DatiRiepilogo"));
        r.aggiungi(QStringLiteral("AliquotaIVA"), importo(double(blocco.aliquota), 6));
        r.seNonVuoto(QStringLiteral("Natura"), naturaDelBlocco(blocco));
        r.aggiungi(QStringLiteral("ImponibileImporto"), importo(double(blocco.imponibile), 15));
        r.aggiungi(QStringLiteral("Imposta"), importo(double(blocco.imposta), 15));
        r.aggiungi(QStringLiteral("EsigibilitaIVA"), esigibilita);
    }
}

void pagamenti(db::Connection &c, const Documento &d, Riga &f, Nodo &corpo, Lotto &lotto)
{
    Riga &modo = voceDelLotto(c, lotto, QStringLiteral("select NumeroScadenze, PA_ModalitaPagamento_Codice from ModPagamento where Id = :id"),
                              f.i("ModPagamento_Id"));
    const QString condizioni = modo.trovata() && modo.i("NumeroScadenze") == 0 ? QStringLiteral("TP02") : QStringLiteral("TP01");
    const QString codice = modo.trovata() ? modo.t("PA_ModalitaPagamento_Codice") : QStringLiteral("MP01");
    Riga rate = righeDelDocumento(c, lotto,
                                  QStringLiteral("select s.Fattura_ID, s.Importo, s.DataScadenza, s.ModPagamento_Id, s.Banca_ID, "
                                                 "m.PA_ModalitaPagamento_Codice as Codice, m.Id as Metodo from FatturaScadenze s "
                                                 "left join ModPagamento m on s.ModPagamento_Id = m.Id where s.Fattura_ID %1 "
                                                 "order by s.Fattura_ID, s.DataScadenza, s.Numero"),
                                  "Fattura_ID", d.id);
    if (!rate.trovata()) return;
    Nodo &dp = corpo.aggiungi(QStringLiteral("DatiPagamento"));
    dp.aggiungi(QStringLiteral("CondizioniPagamento"), condizioni);
    for (; !rate.fine(); rate.avanti()) {
        Nodo &p = dp.aggiungi(QStringLiteral("DettaglioPagamento"));
        const qint64 idBanca = rate.i("Banca_ID") > 0 ? rate.i("Banca_ID") : f.i("Banca_ID");
        Riga &banca = voceDelLotto(c, lotto, QStringLiteral("select Beneficiario, Banca, Iban from Bank where Id = :id and Annullato = false"), idBanca);
        const bool trovata = banca.trovata();
        if (trovata) p.seNonVuoto(QStringLiteral("Beneficiario"), banca.t("Beneficiario"));
        QString modalita = codice;
        if (rate.i("ModPagamento_Id") > 0) modalita = rate.i("Metodo") > 0 ? rate.t("Codice") : QString();
        p.aggiungi(QStringLiteral("ModalitaPagamento"), modalita);
        p.seNonVuoto(QStringLiteral("DataScadenzaPagamento"), rate.data("DataScadenza"));
        p.aggiungi(QStringLiteral("ImportoPagamento"), importo(rate.n("Importo"), 15));
        if (trovata) {
            p.seNonVuoto(QStringLiteral("IstitutoFinanziario"), banca.t("Banca"));
            p.seNonVuoto(QStringLiteral("IBAN"), banca.t("Iban"));
        }
    }
}

// The attachments, encoded in memory; a missing file stops the export with its message.
bool allegati(db::Connection &c, const Documento &d, Nodo &corpo, Esito *rifiuto, Lotto &lotto)
{
    Riga a = righeDelDocumento(c, lotto,
                               QStringLiteral("select * from Fattura_Allegati where Fattura_Id %1 order by Fattura_Id, NomeAttachment"),
                               "Fattura_Id", d.id);
    for (; !a.fine(); a.avanti()) {
        const QString percorso = a.t("PercorsoCompleto");
        if (percorso.isEmpty()) continue;
        Nodo &al = corpo.aggiungi(QStringLiteral("Allegati"));
        al.aggiungi(QStringLiteral("NomeAttachment"), a.t("NomeAttachment"));
        al.seNonVuoto(QStringLiteral("AlgoritmoCompressione"), a.t("AlgoritmoCompressione"));
        al.seNonVuoto(QStringLiteral("FormatoAttachment"), a.t("FormatoAttachment"));
        al.seNonVuoto(QStringLiteral("DescrizioneAttachment"), a.t("DescrizioneAttachment"));
        QFile file(percorso);
        if (!QFileInfo(percorso).isFile()) {
            if (rifiuto) *rifiuto = {false, QStringLiteral("Attenzione non è più presente il file allegato : ") + percorso, QString(), true};
            return false;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            if (rifiuto)
                *rifiuto = {false, QStringLiteral("Attenzione non è possibile leggere il file allegato : %1 (%2)")
                                 .arg(percorso, file.error() == QFileDevice::PermissionsError
                                                    ? QStringLiteral("permesso negato: chiedere il permesso di leggerlo o copiarlo in un'altra cartella")
                                                    : QStringLiteral("il file non si può leggere: controllare che la sua cartella sia raggiungibile")),
                            QString()};
            return false;
        }
        al.aggiungi(QStringLiteral("Attachment"), QString::fromLatin1(file.readAll().toBase64()));
    }
    return true;
}

// A piece of aggiungiTesto (below), written in room made for its longest escapes.
void aggiungiPezzo(QByteArray &b, QStringView s, bool attributo)
{
    const qsizetype inizio = b.size();
    b.resize(inizio + s.size() * 6); // "&quot;" is the longest a code unit becomes
    char *o = b.data() + inizio;
    auto metti = [&o](const char *t) {
        while (*t) *o++ = *t++;
    };
    const char16_t *p = s.utf16();
    const char16_t *const fine = p + s.size();
    for (; p < fine; ++p) {
        char32_t c = *p;
        if (c < 0x80) {
            switch (c) {
            case u'<': metti("&lt;"); break;
            case u'>': metti("&gt;"); break;
            case u'&': metti("&amp;"); break;
            case u'"': metti("&quot;"); break;
            case u'\t':
                if (attributo) metti("&#9;");
                else *o++ = '\t';
                break;
            case u'\n':
                if (attributo) metti("&#10;");
                else *o++ = '\n';
                break;
            case u'\r':
                if (attributo) metti("&#13;");
                else *o++ = '\r';
                break;
            default:
                if (c >= 0x20) *o++ = char(c);
            }
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && p + 1 < fine && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
                ++p;
            } else {
                c = 0xFFFD;
            }
        }
        if (c == 0xFFFE || c == 0xFFFF) continue;
        if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
        } else {
            *o++ = char(0xF0 | (c >> 18));
            *o++ = char(0x80 | ((c >> 12) & 0x3F));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *o++ = char(0x80 | (c & 0x3F));
    }
    b.truncate(o - b.constData());
}

// Appends `s` in UTF-8, escaped as element text or, when `attributo`, as an attribute's value:
// the markup characters as entities, in an attribute the tab and line ends as character
// references too. The characters XML cannot carry (control characters other than tab and line
// ends, U+FFFE, U+FFFF) are left out, as the files have always been written; half a surrogate
// pair becomes U+FFFD, which the Latin-1 check then refuses.
void aggiungiTesto(QByteArray &b, QStringView s, bool attributo)
{
    // A long text (an attachment) goes in pieces, so that the room made for the escapes stays
    // small; a surrogate pair stays in one piece.
    constexpr qsizetype kPezzo = 4096;
    for (qsizetype i = 0; i < s.size();) {
        qsizetype n = std::min(kPezzo, s.size() - i);
        if (s[i + n - 1].isHighSurrogate() && i + n < s.size()) ++n;
        aggiungiPezzo(b, s.mid(i, n), attributo);
        i += n;
    }
}

// An element and what it holds, on its own line indented by two spaces a level.
void aggiungiElemento(QByteArray &b, const Nodo &n, int livello)
{
    b += '\n';
    b.append(2 * livello, ' ');
    b += '<';
    aggiungiTesto(b, n.nome, false);
    b += '>';
    if (n.figli.empty()) {
        aggiungiTesto(b, n.testo, false);
    } else {
        for (const Nodo &f : n.figli) aggiungiElemento(b, f, livello + 1);
        b += '\n';
        b.append(2 * livello, ' ');
    }
    b += "</";
    aggiungiTesto(b, n.nome, false);
    b += '>';
}

// The file's bytes: the declaration, then the elements one a line, indented. Written in
// `tampone`, the room the documents of a lot reuse, and returned in a buffer of their size: the
// lot keeps every document until all are checked, and fresh memory costs at every page touched.
QByteArray scrivi(const Nodo &radice, const QString &versione, QByteArray &tampone)
{
    QByteArray &xml = tampone;
    xml.resize(0);
    // The root alone carries the prefix its own declaration binds; the elements below it are
    // unqualified, as the schema wants them.
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<p:FatturaElettronica versione=\"";
    aggiungiTesto(xml, versione, true);
    xml += kAttributiRadice;
    for (const Nodo &f : radice.figli) aggiungiElemento(xml, f, 1);
    xml += "\n</p:FatturaElettronica>\n";
    return QByteArray(xml.constData(), xml.size());
}

} // namespace

QString descrizioneDocumento(db::Connection &c, qint64 id)
{
    Riga f(c, QStringLiteral("select Carico, FattNota, Num, Data from fattura where ID = :id"), parametroId(id));
    if (!f.trovata()) return QStringLiteral("il documento %1").arg(id);
    return descrizioneDi(f);
}

namespace {

QString nomeFile(db::Connection &c, qint64 id, Lotto &lotto, QString *rifiuto)
{
    Riga f(c, QStringLiteral("select Carico, FattNota, Num, Data, DatiTrasmissione_ProgressivoInvio from fattura where ID = :id"),
           parametroId(id));
    if (!f.trovata()) documentoMancante(id);
    return nomeDi(dittaDelLotto(c, lotto), f, rifiuto);
}

} // namespace

QString nomeFile(db::Connection &c, qint64 id, QString *rifiuto)
{
    Lotto solo;
    return nomeFile(c, id, solo, rifiuto);
}

QString verificaCoerenza(db::Connection &c, qint64 id)
{
    using common::Decimale;
    const Documento d = leggiTipo(c, id);
    const documenti::TabellaRighe tr = righeDi(d);
    // A row's net with the decimals it has, a total as an amount: as the editor's grids show them.
    auto netto = [](const Decimale &v) { return db::testoPrezzo(v.toDouble()); };
    auto importo = [](const Decimale &v) { return db::testoImporto(v.toDouble()); };
    auto valore = [](Riga &r, const char *col) { return Decimale::daVariant(r.v(col)); };
    QString testo;
    Riga righe(c, QStringLiteral("select NumeroRiga, Um, ValoreUnitario, Sconto, AliquotaIva, TotaleImponibile from %1 "
                                 "where %2 = :id order by NumeroRiga, Idx")
                      .arg(tr.tabella, tr.legame),
               parametroId(id));
    for (; !righe.fine(); righe.avanti()) {
        // A row's net is compared with every decimal it has: 3 × 3.333 is not the 10.00 stored.
        const Decimale n = common::NettoRiga(valore(righe, "Um"), valore(righe, "ValoreUnitario"), valore(righe, "Sconto"));
        const Decimale memorizzato = valore(righe, "TotaleImponibile");
        if (memorizzato != n)
            testo += QStringLiteral("La riga numero:") + QString::number(righe.i("NumeroRiga")) + QStringLiteral(" ha un imponibile di : ")
                     + netto(memorizzato) + QStringLiteral(" diverso da quello calcolato: ") + netto(n) + u'\n';
    }
    // The totals as the one totals rule makes them (each rate and nature's VAT rounded once), so
    // a document stored by that rule is never reported as different; compared to the cent, so a
    // total stored as a binary sum (3563.0200000000004) is not either.
    const documenti::Totali totali = documenti::calcolaTotali(c, d.tipo, id);
    Riga f(c, QStringLiteral("select TotImponibile, TotImposta, TotFattura from fattura where ID = :id"), parametroId(id));
    auto confronta = [&](const char *colonna, double calcolato, const QString &prima, const QString &dopo) {
        const Decimale memorizzato = valore(f, colonna).centesimi();
        const Decimale atteso = Decimale::daDouble(calcolato).centesimi();
        if (memorizzato != atteso)
            testo += prima + dopo + importo(memorizzato) + QStringLiteral(" diverso da quello calcolato: ") + importo(atteso) + u'\n';
    };
    confronta("TotImponibile", totali.imponibile, QStringLiteral("Il totale imponibile della fattura:"), QStringLiteral(" ha un imponibile di : "));
    confronta("TotImposta", totali.imposta, QStringLiteral("Il totale imposta della fattura:"), QStringLiteral(" ha un valore di : "));
    confronta("TotFattura", totali.totale, QStringLiteral("Il totale della fattura:"), QStringLiteral(" ha un valore di : "));
    return testo;
}

QString controllaCliente(db::Connection &c, qint64 id)
{
    Riga f(c, QStringLiteral("select Cliente_ID from fattura where ID = :id"), parametroId(id));
    Riga cli(c, QStringLiteral("select PubblicaAmministrazione, CodiceUnivocoUfficio, Codice, Pec, Iva from Clienti where Id = :id"),
             parametroId(f.i("Cliente_ID")));
    if (!cli.trovata())
        return QStringLiteral("Attenzione ! Il Cliente di %1 non è presente in archivio: la fattura elettronica non può essere esportata !")
            .arg(descrizioneDocumento(c, id));
    if (cli.b("PubblicaAmministrazione")) {
        if (cli.t("CodiceUnivocoUfficio").isEmpty())
            return QStringLiteral("Attenzione ! Nella scheda anagrafica del Cliente della fattura non è impostato il Codice Univoco "
                                  "Ufficio, necessario per le fatture elettroniche ! Prego impostarlo nella scheda anagrafica !");
    } else if (cli.t("Codice").isEmpty() && cli.t("Pec").isEmpty() && !cli.t("Iva").isEmpty()) {
        return QStringLiteral("Attenzione ! Nella scheda anagrafica del Cliente della fattura non è impostato la pec o il codice sdi. "
                              "Necessarii per le fatture elettroniche verso i privati! Prego impostarlo nella scheda anagrafica !");
    }
    return QString();
}

QByteArray costruisci(db::Connection &c, qint64 id, Esito *rifiuto)
{
    Lotto solo;
    return costruisci(c, id, rifiuto, solo);
}

namespace {

// The document from its whole row `f`, found.
QByteArray costruisciDa(db::Connection &c, qint64 id, Riga &f, Esito *rifiuto, Lotto &lotto)
{
    const Documento d{id, documenti::documentoDi(f.b("Carico"), f.b("FattNota"))};
    Riga &ditta = dittaDelLotto(c, lotto);
    Riga &cli = clienteDelLotto(c, lotto, f.i("Cliente_ID"));
    if (!cli.trovata()) {
        if (rifiuto) *rifiuto = {false, controllaCliente(c, id), QString()};
        return {};
    }
    const Ditta flag{ditta.b("FatturaAnno"), ditta.b("FatturazioneMultipla")};
    Nodo radice{QStringLiteral("FatturaElettronica"), QString(), {}};
    intestazione(c, f, ditta, cli, radice);
    Nodo &corpo = radice.aggiungi(QStringLiteral("FatturaElettronicaBody"));
    datiGenerali(c, d, f, flag, corpo, lotto);
    beniServizi(c, d, f, corpo, lotto);
    pagamenti(c, d, f, corpo, lotto);
    // The attachments travel whether or not the document has instalments.
    if (!allegati(c, d, corpo, rifiuto, lotto)) return {};
    return scrivi(radice, f.t("DatiTrasmissione_FormatoTrasmissione"), lotto.dati->tampone);
}

} // namespace

QByteArray costruisci(db::Connection &c, qint64 id, Esito *rifiuto, Lotto &lotto)
{
    Riga f = rigaDocumento(c, lotto, id);
    if (!f.trovata()) documentoMancante(id);
    return costruisciDa(c, id, f, rifiuto, lotto);
}

namespace {

Osservatore g_osservatore = nullptr;

void osserva(Fase fase, int indice)
{
    if (g_osservatore) g_osservatore(fase, indice);
}

// The temporaries of an export are hidden files with this start, beside their final place: the
// next export in the folder recognises and removes those that no running export holds.
const QString kPrefissoTemporaneo = QStringLiteral(".pellavantoria-");

struct Scrittura {
    qint64 id;
    QString percorso;
    QString documento;
    QByteArray xml;
    bool forseEsiste = true; // false when no file was at `percorso` a moment before
};

} // namespace

QString motivoScrittura(int errore)
{
    return common::motivoScrittura(errore);
}

namespace {


Esito nonScritto(const Scrittura &s, const QString &motivo)
{
    return {false,
            QStringLiteral("Attenzione il file %1 %2 non è stato scritto: %3").arg(s.percorso, delDocumento(s.documento), motivo),
            QString()};
}

QByteArray nomeNativo(const QString &percorso) { return QFile::encodeName(percorso); }

// Work handed to threads of a pool of the export's own while this thread goes on: at most
// `fili` of them, and with this one never more than the machine's cores (on one core the work
// runs here, when handed). What a piece of work throws is kept as that piece's error, for the
// export to refuse its document, and never reaches the thread's end, which would end the
// program. The destructor waits for every piece handed; a piece handed is always run.
class Lavori {
public:
    Lavori(size_t pezzi, int fili) : m_errori(pezzi)
    {
        const int accanto = std::min(fili, QThread::idealThreadCount() - 1);
        if (accanto > 0) {
            m_pool = std::make_unique<QThreadPool>();
            m_pool->setMaxThreadCount(accanto);
        }
    }
    Lavori(const Lavori &) = delete;
    Lavori &operator=(const Lavori &) = delete;
    ~Lavori() { attendi(); }

    template <typename Lavoro> void affida(size_t i, Lavoro lavoro)
    {
        auto protetto = [this, i, lavoro = std::move(lavoro)] {
            try {
                lavoro();
            } catch (...) {
                m_errori[i] = std::current_exception();
            }
        };
        if (m_pool) m_pool->start(std::move(protetto));
        else protetto();
    }
    // Waits for every piece handed.
    void attendi()
    {
        if (m_pool) m_pool->waitForDone();
    }
    // After attendi(): what piece i threw, or null.
    std::exception_ptr errore(size_t i) const { return m_errori[i]; }

private:
    std::vector<std::exception_ptr> m_errori;
    std::unique_ptr<QThreadPool> m_pool;
};

// What the user reads when a piece of work failed by a fault of the program, not of the
// document: in Italian, never the library's own words.
QString erroreInterno(const std::exception_ptr &errore)
{
    try {
        std::rethrow_exception(errore);
    } catch (const std::bad_alloc &) {
        return QStringLiteral("memoria insufficiente: chiudere altri programmi e riprovare");
    } catch (...) {
        return QStringLiteral("errore imprevisto del programma: riprovare, e se si ripete chiamare l'assistenza");
    }
}

// fsync of a file or a folder by its path.
int rendiDurevole(const QString &percorso, int flag)
{
    const int fd = ::open(nomeNativo(percorso).constData(), O_RDONLY | O_CLOEXEC | flag);
    if (fd < 0) return errno;
    const int esito = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return esito;
}

// Removes the temporaries of `cartella` left by an export that ended without finishing: those
// whose lock no running export holds.
void togliTemporaneiAbbandonati(const QString &cartella)
{
    const QDir d(cartella);
    for (const QString &nome : d.entryList({kPrefissoTemporaneo + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QByteArray percorso = nomeNativo(d.filePath(nome));
        const int fd = ::open(percorso.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(percorso.constData());
        ::close(fd);
    }
}

// One file being written: its temporary, open and locked while the export runs.
class Temporaneo {
public:
    Temporaneo() = default;
    Temporaneo(const Temporaneo &) = delete;
    Temporaneo &operator=(const Temporaneo &) = delete;
    ~Temporaneo() { chiudi(); }

    // Writes `xml` whole beside `finale`, with the mode a new file gets under the
    // user's umask, or the mode of the file it will replace (looked for when `forseEsiste`).
    // 0 or the error.
    int scrivi(const QString &finale, const QByteArray &xml, bool forseEsiste)
    {
        const QFileInfo info(finale);
        for (int tentativo = 0; m_fd < 0; ++tentativo) {
            m_percorso = info.absolutePath() + u'/' + kPrefissoTemporaneo + info.fileName() + u'.'
                         + QString::number(QRandomGenerator::global()->generate(), 36);
            m_fd = ::open(nomeNativo(m_percorso).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0 && (errno != EEXIST || tentativo > 20)) {
                const int errore = errno;
                m_percorso.clear(); // not ours: never removed
                return errore;
            }
        }
        // Held until the end, so that no other export takes it for abandoned.
        if (::flock(m_fd, LOCK_EX) != 0) return errno;
        struct stat esistente;
        if (forseEsiste && ::stat(nomeNativo(finale).constData(), &esistente) == 0 && ::fchmod(m_fd, esistente.st_mode & 07777) != 0) return errno;
        for (qsizetype scritti = 0; scritti < xml.size();) {
            const ssize_t n = ::write(m_fd, xml.constData() + scritti, size_t(xml.size() - scritti));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno;
            scritti += n;
        }
        return 0;
    }
    // Flushes the written file to the disk. 0 or the error.
    int rendiDurevole() const { return ::fsync(m_fd) == 0 ? 0 : errno; }
    const QString &percorso() const { return m_percorso; }
    void togli()
    {
        if (!m_percorso.isEmpty()) ::unlink(nomeNativo(m_percorso).constData());
        m_percorso.clear();
    }
    // The temporary became the final file.
    void rinominato() { m_percorso.clear(); }
    void chiudi()
    {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    QString m_percorso;
};

QByteArray contenuto(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file's whole content in `dati`: 0, or the error that stopped the reading.
int leggiTutto(const QString &percorso, QByteArray *dati)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return errno != 0 ? errno : EIO;
    *dati = f.readAll();
    return f.error() == QFileDevice::NoError ? 0 : EIO;
}

// What a file says of the document it holds: type, number and date.
QString identita(const QByteArray &xml)
{
    static const QRegularExpression re(QStringLiteral("<TipoDocumento>([^<]*)</TipoDocumento>.*?<Data>([^<]*)</Data>\\s*<Numero>([^<]*)</Numero>"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(xml));
    return m.hasMatch() ? QStringLiteral("%1 numero %2 del %3").arg(m.captured(1), m.captured(3), m.captured(2)) : QString();
}

// Writes checked documents and marks them exported. Each file is written whole and flushed under
// a temporary name beside its place, then renamed into place; the folders are flushed, and only
// then are the documents marked, in one transaction. Marks refused, the folder is left as it was:
// the new files removed, and a file replaced (an earlier export of the same document), kept
// meanwhile under a temporary name, put back. A document whose final file already holds
// the same bytes (an export that ended before its mark) is marked without writing. A document
// that cannot be written gets its own refusal and the others go on. A crash leaves at worst
// temporaries, which the next export removes, or final files of unmarked documents, which their
// next export marks or replaces. The marks are an action as any other (db::inTransaction): a
// document another workstation holds is waited for outside the serializable transaction, and the
// marks run again once it is free; nothing else is repeated, the files are in place already.
std::vector<Esito> scriviESegna(db::Connection &c, const std::vector<Scrittura> &documenti)
{
    std::vector<Esito> esiti(documenti.size(), Esito{true, QString(), QString()});
    QStringList cartelle;
    for (const Scrittura &s : documenti) {
        const QString cartella = QFileInfo(s.percorso).absolutePath();
        if (!cartelle.contains(cartella)) {
            cartelle << cartella;
            togliTemporaneiAbbandonati(cartella);
        }
    }
    std::vector<std::unique_ptr<Temporaneo>> temporanei(documenti.size());
    std::vector<bool> giaPresente(documenti.size(), false);
    for (size_t i = 0; i < documenti.size(); ++i) {
        const Scrittura &s = documenti[i];
        if (s.forseEsiste && QFileInfo(s.percorso).isFile() && contenuto(s.percorso) == s.xml) {
            const int errore = rendiDurevole(s.percorso, 0);
            if (errore != 0) esiti[i] = nonScritto(s, motivoScrittura(errore));
            giaPresente[i] = true;
            continue;
        }
        temporanei[i] = std::make_unique<Temporaneo>();
        const int errore = temporanei[i]->scrivi(s.percorso, s.xml, s.forseEsiste);
        osserva(Fase::Temporaneo, int(i));
        if (errore != 0) {
            temporanei[i]->togli();
            temporanei[i].reset();
            esiti[i] = nonScritto(s, motivoScrittura(errore));
        }
    }
    // Each file written reaches the disk, and nothing else of the file system: the flushes run
    // side by side, so that the file system commits them together rather than one after another.
    std::vector<int> errori(documenti.size(), 0);
    {
        Lavori flush(documenti.size(), 32);
        for (size_t i = 0; i < documenti.size(); ++i)
            if (temporanei[i])
                flush.affida(i, [&, i] {
                    osserva(Fase::FileDurevole, int(i));
                    errori[i] = temporanei[i]->rendiDurevole();
                });
        flush.attendi();
        for (size_t i = 0; i < documenti.size(); ++i) {
            if (!temporanei[i]) continue;
            QString motivo;
            if (const std::exception_ptr e = flush.errore(i)) motivo = erroreInterno(e);
            else if (errori[i] != 0) motivo = motivoScrittura(errori[i]);
            if (motivo.isEmpty()) continue;
            temporanei[i]->togli();
            temporanei[i].reset();
            esiti[i] = nonScritto(documenti[i], motivo);
        }
    }

    std::vector<QString> nuovi; // final files that did not exist before, removed if the lot fails
    // Final files replaced, each with its former content kept beside it: put back if the lot fails.
    std::vector<std::pair<QString, std::unique_ptr<Temporaneo>>> sostituiti;
    QStringList segnati; // the documents whose file is in place
    for (size_t i = 0; i < documenti.size(); ++i) {
        if (!esiti[i].riuscito) continue;
        const Scrittura &s = documenti[i];
        if (!giaPresente[i]) {
            std::unique_ptr<Temporaneo> prima;
            if (QFileInfo(s.percorso).isFile()) {
                QByteArray vecchio;
                prima = std::make_unique<Temporaneo>();
                int errore = leggiTutto(s.percorso, &vecchio);
                if (errore == 0) errore = prima->scrivi(s.percorso, vecchio, true);
                if (errore != 0) {
                    prima->togli();
                    temporanei[i]->togli();
                    esiti[i] = nonScritto(s, motivoScrittura(errore));
                    continue;
                }
            }
            // rename(2) replaces an existing file in one step, as an office exporting again expects.
            if (::rename(nomeNativo(temporanei[i]->percorso()).constData(), nomeNativo(s.percorso).constData()) != 0) {
                esiti[i] = nonScritto(s, motivoScrittura(errno));
                temporanei[i]->togli();
                if (prima) prima->togli();
                continue;
            }
            temporanei[i]->rinominato();
            if (prima) sostituiti.emplace_back(s.percorso, std::move(prima));
            else nuovi.push_back(s.percorso);
            osserva(Fase::Rinominato, int(i));
        }
        segnati << QString::number(s.id);
    }
    auto annulla = [&](const QString &motivo) {
        for (const QString &f : nuovi) QFile::remove(f);
        // Each replaced file back in one step, its former content on the disk first.
        for (auto &[finale, prima] : sostituiti)
            if (prima->rendiDurevole() == 0 && ::rename(nomeNativo(prima->percorso()).constData(), nomeNativo(finale).constData()) == 0)
                prima->rinominato();
        for (const QString &cartella : cartelle) rendiDurevole(cartella, O_DIRECTORY);
        for (size_t i = 0; i < documenti.size(); ++i)
            if (esiti[i].riuscito) esiti[i] = nonScritto(documenti[i], motivo);
    };
    for (const QString &cartella : cartelle)
        if (const int errore = rendiDurevole(cartella, O_DIRECTORY); errore != 0) {
            annulla(motivoScrittura(errore));
            return esiti;
        }
    osserva(Fase::Durevole, -1);
    try {
        // Marked a few hundred at a time rather than one statement a document.
        db::inTransaction(c, db::Letture::PerChiave, [&] {
            for (qsizetype i = 0; i < segnati.size(); i += 500)
                c.execute(QStringLiteral("update fattura set EsportatoXml = true where ID in (%1)").arg(segnati.mid(i, 500).join(u',')));
        });
    } catch (...) {
        annulla(QString());
        throw;
    }
    for (auto &[finale, prima] : sostituiti) prima->togli();
    osserva(Fase::Segnato, -1);
    return esiti;
}

// The refusal of a document whose check failed by a fault of the program.
Esito verificaInterrotta(const QString &documento, const std::exception_ptr &errore)
{
    return {false,
            QStringLiteral("Attenzione la verifica %1 si è interrotta (%2): il file non è stato scritto e il documento non è "
                           "segnato come esportato")
                .arg(delDocumento(documento), erroreInterno(errore)),
            QString()};
}

// The check of built bytes, on whichever thread runs it (`indice`: the document's place in its
// lot, for whoever watches): a fault of the program is the document's refusal.
Esito verificaProtetta(const QByteArray &xml, const QString &documento, const QDate &oggi, int indice)
{
    try {
        osserva(Fase::Verifica, indice);
        return verifica(xml, documento, oggi);
    } catch (...) {
        return verificaInterrotta(documento, std::current_exception());
    }
}

// A built document checked; a refusal in `rifiuto`.
std::optional<Scrittura> verificata(Scrittura s, Esito *rifiuto)
{
    if (s.xml.isEmpty()) return std::nullopt;
    *rifiuto = verificaProtetta(s.xml, s.documento, core::Clock::instance().today(), 0);
    if (!rifiuto->riuscito) return std::nullopt;
    return s;
}

} // namespace

void osservaScrittura(Osservatore o) { g_osservatore = o; }

Esito esporta(db::Connection &c, qint64 id, const QString &percorso)
{
    Esito esito;
    Lotto solo;
    // The data that make the standard name are the file's own (the transmitter, the
    // progressive): a name the exchange system would not take refuses the document, whatever
    // name the user chose.
    QString rifiuto;
    if (nomeFile(c, id, solo, &rifiuto).isEmpty()) return {false, rifiuto, QString()};
    const std::optional<Scrittura> s =
        verificata({id, percorso, descrizioneDocumento(c, id), costruisci(c, id, &esito, solo)}, &esito);
    if (!s) return esito;
    return scriviESegna(c, {*s}).front();
}

QList<Esito> esportaTutti(db::Connection &c, const QList<qint64> &ids, const QString &cartella)
{
    Lotto lotto(ids);
    preparaVerifica();
    const QDate oggi = core::Clock::instance().today();
    // Built one after another on the connection; each checked on another core as soon as it is
    // built, while the next ones are built: the check works on the bytes alone, and libxml2's
    // parsed schema is only read while it validates.
    struct Costruito {
        Scrittura s;
        QString nome;
        Esito esito;
    };
    std::vector<Costruito> costruiti(size_t(ids.size()));
    {
        // A check costs about one and a half builds: three other cores keep up with the
        // building, and more would only take time from a busy machine. Declared after the
        // documents: when the building throws, the checks handed are waited for first.
        Lavori controlli(costruiti.size(), 3);
        for (size_t i = 0; i < costruiti.size(); ++i) {
            const qint64 id = ids[qsizetype(i)];
            Costruito &k = costruiti[i];
            // The document's row read once gives its name, its description and its content.
            Riga f = rigaDocumento(c, lotto, id);
            if (!f.trovata()) documentoMancante(id);
            k.s = {id, QString(), descrizioneDi(f), QByteArray()};
            QString rifiuto;
            k.nome = nomeDi(dittaDelLotto(c, lotto), f, &rifiuto);
            if (k.nome.isEmpty()) {
                k.esito = {false, rifiuto, QString()};
            } else {
                k.s.percorso = QDir(cartella).filePath(k.nome);
                k.s.xml = costruisciDa(c, id, f, &k.esito, lotto);
            }
            if (!k.s.xml.isEmpty())
                controlli.affida(i, [&k, &oggi, i] {
                    k.esito = verificaProtetta(k.s.xml, k.s.documento, oggi, int(i));
                    if (!k.esito.riuscito) k.s.xml.clear();
                });
        }
        controlli.attendi();
        for (size_t i = 0; i < costruiti.size(); ++i)
            if (const std::exception_ptr e = controlli.errore(i)) {
                costruiti[i].esito = verificaInterrotta(costruiti[i].s.documento, e);
                costruiti[i].s.xml.clear();
            }
    }

    QList<Esito> esiti;
    std::vector<Scrittura> pronti;
    std::vector<qsizetype> posizioni;
    // Two documents never go to one name: the first keeps the name, the others are refused.
    QHash<QString, QString> nomi; // file name -> the document that has it
    for (Costruito &k : costruiti) {
        Esito &esito = k.esito;
        bool pronto = !k.s.xml.isEmpty();
        if (pronto && nomi.contains(k.nome)) {
            esito = {false,
                     QStringLiteral("Attenzione %1 avrebbe lo stesso nome di file %2 %3: correggere il progressivo di trasmissione di "
                                    "uno dei due documenti (il Sistema di Interscambio scarterebbe il file con il codice 00002)")
                         .arg(k.s.documento, k.nome, delDocumento(nomi.value(k.nome))),
                     QString()};
            pronto = false;
        } else if (pronto) {
            // A file of that name in the folder that holds another document is not replaced;
            // when there is none, the writing need not look again.
            k.s.forseEsiste = QFileInfo(k.s.percorso).isFile();
            const QString altro = k.s.forseEsiste ? identita(contenuto(k.s.percorso)) : QString();
            if (!altro.isEmpty() && altro != identita(k.s.xml)) {
                esito = {false,
                         QStringLiteral("Attenzione nella cartella il file %1 contiene già un altro documento (%2): %3 non è stata "
                                        "esportata. Spostare quel file o correggere il progressivo di trasmissione")
                             .arg(k.nome, altro, k.s.documento),
                         QString()};
                pronto = false;
            }
        }
        if (pronto) {
            nomi.insert(k.nome, k.s.documento);
            posizioni.push_back(esiti.size());
            pronti.push_back(std::move(k.s));
        }
        esiti << esito;
    }
    if (pronti.empty()) return esiti;
    const std::vector<Esito> scritti = scriviESegna(c, pronti);
    for (size_t i = 0; i < scritti.size(); ++i) esiti[posizioni[i]] = scritti[i];
    return esiti;
}

} // namespace fatturapa
