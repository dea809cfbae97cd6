#include "RicercaPrimaNota.h"

#include "common/SqlText.h"
#include "db/Connection.h"
#include "db/Engine.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace primanota {

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

bool haCifre(const QString &testo)
{
    for (const QChar c : testo)
        if (c.isDigit()) return true;
    return false;
}

// The day a box holds, or an invalid date (`vuota` tells an empty box from a wrong text).
QDate leggiData(const QString &testo, bool &vuota)
{
    const QString t = testo.trimmed();
    vuota = !haCifre(t);
    if (vuota) return {};
    return QDate::fromString(t, kFormatoData);
}

QString letterale(const QDate &d) { return u'#' + d.toString(kFormatoData) + u'#'; }

// Access literals are month first.
QString letteraleSql(const QDate &d) { return QStringLiteral("#%1/%2/%3#").arg(d.month()).arg(d.day()).arg(d.year()); }

void prefisso(QStringList &condizioni, const QString &colonna, const QString &testo)
{
    if (testo.isEmpty() || testo == QLatin1String("*")) return;
    condizioni << colonna + QStringLiteral(" like '") + common::RaddoppiaApici(testo) + QStringLiteral("*'");
}

} // namespace

QString sqlElenco()
{
    return QStringLiteral(
        "SELECT finanzia.Data, finanzia.Operazione, Fornitor.Fornitore, Clienti.NominativoVisualizzato as Cliente, "
        "finanzia.Entrata, finanzia.Uscita, finanzia.Note, finanzia.ID, ModPagamento.Descrizione AS ModPagamento, "
        "finanzia.Tipologia_ID, finanzia.Tipo, Bank.Id AS IdeBanca, Bank.Banca, Bank.Iban, "
        "TipologiaPrimaNota.Descrizione AS Tipologia,finanzia.Fattura_ID"
        " FROM ((((finanzia LEFT JOIN Clienti ON finanzia.Cliente_id=Clienti.Id) LEFT JOIN Fornitor ON "
        "finanzia.Fornitore_id=Fornitor.Id) LEFT JOIN ModPagamento ON finanzia.ModPagamento_Id=ModPagamento.id) LEFT JOIN "
        "Bank ON finanzia.Banca_ID=Bank.Id) LEFT JOIN TipologiaPrimaNota ON finanzia.Tipologia_ID=TipologiaPrimaNota.Id");
}

QString sqlElencoAnno(int anno)
{
    return sqlElenco() + QStringLiteral("  where finanzia.storico = false and finanzia.data >=#01/01/%1# order by finanzia.Data desc, finanzia.Operazione").arg(anno);
}

QString sqlElencoPeriodo(const QString &da, const QString &a)
{
    bool vuota = false;
    const QDate inizio = leggiData(da, vuota);
    const QDate fine = leggiData(a, vuota);
    if (!inizio.isValid() || !fine.isValid())
        throw std::invalid_argument("data non valida");
    return sqlElenco() + QStringLiteral(" WHERE finanzia.Data >= ") + letteraleSql(inizio) + QStringLiteral(" AND finanzia.Data < ")
           + letteraleSql(fine.addDays(1)) + QStringLiteral(" order by finanzia.Data desc, finanzia.Operazione");
}

FiltroRicerca filtroRicerca(const CriteriRicerca &c)
{
    FiltroRicerca f;
    QStringList condizioni;
    bool vuota = false;
    const QDate da = leggiData(c.daData, vuota);
    if (!vuota) {
        if (!da.isValid()) {
            f.errore = QStringLiteral("Attenzione data non valida: %1").arg(c.daData.trimmed());
            return f;
        }
        condizioni << QStringLiteral("Data >= ") + letterale(da);
    }
    const QDate a = leggiData(c.aData, vuota);
    if (!vuota) {
        if (!a.isValid()) {
            f.errore = QStringLiteral("Attenzione data non valida: %1").arg(c.aData.trimmed());
            return f;
        }
        // Rows of the end day carry a time too: the bound is the next day's start.
        condizioni << QStringLiteral("Data < ") + letterale(a.addDays(1));
    }
    if (c.tipologia >= 1 && c.tipologia <= 3) condizioni << QStringLiteral("Tipologia_ID = %1").arg(c.tipologia);
    prefisso(condizioni, QStringLiteral("Operazione"), c.operazione);
    prefisso(condizioni, QStringLiteral("Note"), c.note);
    prefisso(condizioni, QStringLiteral("Cliente"), c.cliente);
    prefisso(condizioni, QStringLiteral("Fornitore"), c.fornitore);
    prefisso(condizioni, QStringLiteral("ModPagamento"), c.modPagamento);
    if (c.banca > 0) condizioni << QStringLiteral("IdeBanca = %1").arg(c.banca);
    f.filtro = condizioni.join(QStringLiteral(" and "));
    return f;
}

namespace {

// The condition of a list of the cash book whose rows are finanzia's own, one each: its SQL is
// sqlElenco()'s, each join a left join on the joined table's key (a row of finanzia is one row of
// the list, whatever it points to or fails to), then a condition naming finanzia's columns alone
// and an order. "" for no condition; nothing for any other SQL.
std::optional<QString> condizioneDiFinanzia(const QString &sql)
{
    static const QRegularExpression coda(QStringLiteral("^\\s*(?:where\\s+(.+?))?(?:\\s*\\border\\s+by\\s+[A-Za-z_.,\\s]+)?\\s*;?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Texts, dates, numbers, parameters, names (with their table), any other character alone.
    static const QRegularExpression voce(QStringLiteral("'(?:[^']|'')*'|#[^#]*#|\\d+(?:\\.\\d+)?(?:[eE][-+]?\\d+)?|:[A-Za-z_]\\w*|"
                                                        "([A-Za-z_]\\w*)(?:\\.([A-Za-z_]\\w*))?|\\S"));
    static const QStringList parole = {QStringLiteral("and"),   QStringLiteral("or"),   QStringLiteral("not"),
                                       QStringLiteral("is"),    QStringLiteral("null"), QStringLiteral("like"),
                                       QStringLiteral("true"),  QStringLiteral("false"), QStringLiteral("between"),
                                       QStringLiteral("in")};
    const QString elenco = sqlElenco();
    if (!sql.startsWith(elenco)) return std::nullopt;
    const QRegularExpressionMatch m = coda.match(sql.mid(elenco.size()));
    if (!m.hasMatch()) return std::nullopt;
    const QString condizione = m.captured(1).trimmed();
    for (auto it = voce.globalMatch(condizione); it.hasNext();) {
        const QRegularExpressionMatch v = it.next();
        if (v.captured(1).isEmpty()) {
            if (v.captured(0) == QLatin1String("[") || v.captured(0) == QLatin1String("\"")) return std::nullopt;
            continue;
        }
        const bool diFinanzia = !v.captured(2).isEmpty() && v.captured(1).compare(QLatin1String("finanzia"), Qt::CaseInsensitive) == 0;
        if (!diFinanzia && (!v.captured(2).isEmpty() || !parole.contains(v.captured(1), Qt::CaseInsensitive))) return std::nullopt;
    }
    return condizione;
}

// The totals of every row of the list's SQL added up by the archive, without reading them: each
// amount in whole cents (`Engine::sommaCentesimi`; whatever the engine's rounding of halves, since
// a whole cent has none). Nothing when some amount is not whole cents (its cent is then rounded
// here, from the rows). The cash book's own list is summed over finanzia alone, through the index
// of its condition: neither its joins nor its order change which rows are summed, and the year's
// rows joined and sorted cost ten times the sum. Throws DbError.
std::optional<Totali> sommeDellArchivio(db::Query &elenco)
{
    const std::optional<QString> condizione = condizioneDiFinanzia(elenco.sql());
    const QString tabella = condizione ? QStringLiteral("finanzia") : QStringLiteral("pella_somme");
    const db::Engine &motore = elenco.connection()->engine();
    const QString da = !condizione ? QStringLiteral("(%1) pella_somme").arg(elenco.sql())
                       : condizione->isEmpty() ? QStringLiteral("finanzia")
                                               : QStringLiteral("finanzia where ") + *condizione;
    db::Query somme(elenco.connection());
    somme.setSql(QStringLiteral("select %1, %2 from %3")
                     .arg(motore.sommaCentesimi(tabella + QStringLiteral(".Entrata")),
                          motore.sommaCentesimi(tabella + QStringLiteral(".Uscita")), da));
    for (const db::Param &p : elenco.params()) somme.bind(p.name, p.value);
    somme.open();
    if (somme.eof() || somme.value(0).isNull() || somme.value(1).isNull()) return std::nullopt;
    const qint64 entrate = qint64(somme.value(0).toDouble());
    const qint64 uscite = qint64(somme.value(1).toDouble());
    Totali t;
    t.entrate = double(entrate) / 100.0;
    t.uscite = double(uscite) / 100.0;
    t.saldo = double(entrate - uscite) / 100.0;
    return t;
}

} // namespace

Totali totaliElenco(db::Query &elenco)
{
    Sommatore s;
    if (!elenco.isActive()) return s.totali();
    // A list read in part and not filtered: its rows are the SQL's, added up where they are.
    if (elenco.filter().isEmpty() && !elenco.righeComplete())
        if (const std::optional<Totali> t = sommeDellArchivio(elenco)) return *t;
    const int entrata = elenco.fieldIndex(QStringLiteral("Entrata"));
    const int uscita = elenco.fieldIndex(QStringLiteral("Uscita"));
    const int righe = elenco.recordCount();
    for (int r = 0; r < righe; ++r) s.aggiungi(elenco.valueAt(r, entrata), elenco.valueAt(r, uscita));
    return s.totali();
}

QString messaggioLegataAFattura()
{
    return QStringLiteral("Attenzione questo record è legato ad una fattura. Per eliminarlo si deve modificare o cancellare il "
                          "pagamento della fattura!!");
}

bool legataADocumento(db::Connection &c, const QVariant &fatturaId)
{
    if (fatturaId.isNull() || fatturaId.toLongLong() <= 0) return false;
    db::Query q(&c);
    q.setSql(QStringLiteral("select DuplicaFatturazioneInPrimaNota from opzioni"));
    q.open();
    return !q.eof() && q.fieldByName(QStringLiteral("DuplicaFatturazioneInPrimaNota")).asBoolean();
}

EsitoEliminazione eliminaRiga(db::Connection &c, qint64 id)
{
    return db::inTransaction(c, [&] {
        db::Query q(&c);
        q.setSql(QStringLiteral("select Fattura_ID from finanzia where ID = :id"));
        q.bind(QStringLiteral(":id"), id);
        q.open();
        if (q.eof()) return EsitoEliminazione::Mancante;
        if (legataADocumento(c, q.fieldByName(QStringLiteral("Fattura_ID")).value())) return EsitoEliminazione::LegataADocumento;
        c.execute(QStringLiteral("delete from finanzia where ID = :id"), {{QStringLiteral(":id"), id}});
        return EsitoEliminazione::Eliminata;
    });
}

namespace {
qint64 chiave(const QVariant &v) { return v.isNull() ? 0 : qMax<qint64>(0, v.toLongLong()); }
} // namespace

EsitoSalvataggio salvaRiga(db::Connection &c, qint64 id, bool controparteBloccata, const QVariant &cliente,
                           const QVariant &fornitore, const std::function<bool()> &posta)
{
    return db::inTransaction(c, [&] {
        if (controparteBloccata) {
            db::Query q(&c);
            q.setSql(QStringLiteral("select Fattura_ID, Cliente_id, Fornitore_id from finanzia where ID = :id"));
            q.bind(QStringLiteral(":id"), id);
            q.open();
            if (!q.eof() && legataADocumento(c, q.fieldByName(QStringLiteral("Fattura_ID")).value())
                && (chiave(q.fieldByName(QStringLiteral("Cliente_id")).value()) != chiave(cliente)
                    || chiave(q.fieldByName(QStringLiteral("Fornitore_id")).value()) != chiave(fornitore)))
                throw db::Annulla<EsitoSalvataggio>{EsitoSalvataggio::ControparteBloccata};
        }
        if (!posta()) throw db::Annulla<EsitoSalvataggio>{EsitoSalvataggio::Rifiutato};
        return EsitoSalvataggio::Salvato;
    });
}

QString messaggioControparteBloccata()
{
    return QStringLiteral("Attenzione questo record è legato ad una fattura: il cliente e il fornitore sono quelli della fattura "
                          "e non si possono cambiare qui. Per cambiarli si deve modificare la fattura.");
}

} // namespace primanota
