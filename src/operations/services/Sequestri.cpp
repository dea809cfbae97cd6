/*
 * Turns the register's search boxes into filter text, gives the next seizure number, deletes a
 * seizure, and links seizures to quotes and sales invoices. `sqlPrimo` builds a one-row select
 * from the document type's table and columns, and `primo` runs it and turns that row into a
 * `Documento` with its label. The lookups built on them feed `collegaPreventivo` and
 * `collegaFattura`. `salvaECollega` and `abbinaTarghe` call these inside their own transaction, so
 * a lookup and the link it leads to are stored together or not at all.
 */
#include "Sequestri.h"

#include "common/IntervalliRicerca.h"
#include "common/SqlText.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "documenti/services/Documenti.h"

#include <QDate>
#include <QStringList>

namespace sequestri {

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// An empty box or a lone "*" adds no condition at all.
bool conta(const QString &testo) { return !testo.isEmpty() && testo != QLatin1String("*"); }

QString prefisso(const QString &colonna, const QString &testo)
{
    // Apostrophes are doubled so the typed text stays inside the quoted literal, and the trailing
    // "*" makes it a prefix: "AB" gives Targa like 'AB*'.
    return colonna + QStringLiteral(" like '") + common::RaddoppiaApici(testo) + QStringLiteral("*'");
}

QString dataBreve(const QVariant &v)
{
    const QDateTime d = v.toDateTime();
    // A value that does not convert to a date-time is shown as its own text rather than as an
    // empty date.
    return d.isValid() ? d.date().toString(kFormatoData) : v.toString();
}

} // namespace

QString testoNumero(const QVariant &v)
{
    if (v.isNull()) return QString();
    bool ok = false;
    const double n = v.toDouble(&ok);
    // The number is cut to a whole value, so 7.0 and 7.9 both give "7"; text that is not a number
    // is kept as it is.
    return ok ? QString::number(qint64(n)) : v.toString();
}

namespace {

// The first row of a select as a document: ID, number, date (and series).
std::optional<Documento> primo(db::Connection &c, const QString &sql, const db::Params &p, bool fattura)
{
    db::Query q(&c);
    q.setSql(sql);
    for (const db::Param &v : p) q.bind(v.name, v.value);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    Documento d;
    // Fields are read by position, so this relies on the column order `sqlPrimo` writes: ID,
    // number, Data, then the series.
    d.id = q.field(0).asLargeInt();
    d.numero = q.field(1).value();
    d.data = q.field(2).value();
    // Only invoices ask for field 3, because `sqlPrimo` adds a series column only when the type
    // has one.
    if (fattura) {
        d.serie = q.field(3).asString();
        d.descrizione = descrizioneFattura(d.numero, d.serie, d.data);
    } else {
        d.descrizione = descrizionePreventivo(d.numero, d.data);
    }
    return d;
}

// The first quote, or sales invoice (no credit note, no purchase document), that `condizione`
// gives in `ordine` ("%1" the number column): id, number, date and the invoice's series. By its
// key (`perChiave`) any row of the table is read, whatever its flags.
QString sqlPrimo(documenti::Documento documento, const QString &condizione, const QString &ordine, bool perChiave = false)
{
    const documenti::TipoDocumento &t = documenti::tipoDocumento(documento);
    // A lookup by key drops the type's own filter, so a document already linked by id is read even
    // when its flags would exclude it.
    const QString segni = perChiave ? QString() : t.filtro();
    // The "%1" in `ordine` becomes the type's number column, and the type's filter is appended
    // with AND only when there is one.
    return QStringLiteral("SELECT TOP 1 ID, %1, Data%2 FROM %3 WHERE %4%5 ORDER BY %6")
        .arg(t.colonnaNumero, t.colonnaSerie.isEmpty() ? QString() : QStringLiteral(", ") + t.colonnaSerie, t.testata, condizione,
             segni.isEmpty() ? QString() : QStringLiteral(" AND ") + segni, ordine.arg(t.colonnaNumero));
}

} // namespace

Filtro filtroRegistro(const Ricerca &r)
{
    Filtro f;
    // Only a whole day/month/year counts; anything shorter is not a date yet.
    const common::Intervalli iv =
        common::leggiIntervalli({r.daData, r.aData, r.daNumero, r.aNumero}, common::DataDigitata::SoloIntera);
    // On a bad box, only the message and the box name are returned, and the filter stays empty.
    if (!iv.valido()) {
        f.errore = iv.errore;
        f.casella = iv.casella;
        return f;
    }
    QStringList c = iv.condizioni(QStringLiteral("Data"), QStringLiteral("Numero"));
    if (conta(r.proprietario)) c << prefisso(QStringLiteral("Proprietario"), r.proprietario);
    // Released means a date from `kRilasciatiDal` on. Null or an earlier placeholder counts as
    // still held, which is why the "No" case tests both.
    if (r.dissequestrati == Dissequestrati::Si) c << QStringLiteral("DataDissequestro >= #%1#").arg(kRilasciatiDal);
    if (r.dissequestrati == Dissequestrati::No)
        c << QStringLiteral("(DataDissequestro = null or DataDissequestro < #%1#)").arg(kRilasciatiDal);
    if (conta(r.targa)) c << prefisso(QStringLiteral("AutoTarga"), r.targa);
    if (conta(r.modello)) c << prefisso(QStringLiteral("AutoModello"), r.modello);
    if (conta(r.tipo)) c << prefisso(QStringLiteral("TipoSequestro"), r.tipo);
    if (conta(r.note)) c << prefisso(QStringLiteral("Note"), r.note);
    if (conta(r.matricola)) c << prefisso(QStringLiteral("Matricola"), r.matricola);
    if (conta(r.ente)) c << prefisso(QStringLiteral("EnteSequestratore"), r.ente);
    // With no condition at all the filter is empty and the whole register shows.
    f.filtro = c.join(QStringLiteral(" and "));
    return f;
}

qint64 prossimoNumero(db::Connection &c)
{
    const QVariant massimo = c.scalar(QStringLiteral("SELECT max(numero) as cont from Sequestri"));
    // An empty table gives a null max and so number 1; otherwise the max plus one, so 41 gives 42.
    return massimo.isNull() ? 1 : massimo.toLongLong() + 1;
}

Eliminazione elimina(db::Connection &c, qint64 idSequestro)
{
    const db::Params p{{QStringLiteral(":id"), idSequestro}};
    return db::inTransaction(c, [&] {
        Eliminazione e;
        // The invoices are unlinked before the delete in the same transaction, so a failure leaves
        // them still pointing at the seizure.
        e.fattureLiberate = c.execute(QStringLiteral("UPDATE fattura SET Sequestro_ID = 0 WHERE Sequestro_ID = :id"), p);
        // An id that matches no row gives false here, with no error.
        e.eliminato = c.execute(QStringLiteral("DELETE FROM Sequestri WHERE Id = :id"), p) > 0;
        return e;
    });
}

QString descrizionePreventivo(const QVariant &numero, const QVariant &data)
{
    return testoNumero(numero) + QStringLiteral(" - del ") + dataBreve(data);
}

QString descrizioneFattura(const QVariant &numero, const QString &serie, const QVariant &data)
{
    QString s = testoNumero(numero);
    // The series follows a slash only when present: 7 and "B" give "7/B", while 7 with no series
    // gives "7".
    if (!serie.isEmpty()) s += u'/' + serie;
    return s + QStringLiteral(" - del ") + dataBreve(data);
}

std::optional<Documento> preventivoDellaTarga(db::Connection &c, const QString &targa)
{
    return primo(c, sqlPrimo(documenti::Documento::Preventivo, QStringLiteral("Targa1 = :targa"), QStringLiteral("Data DESC, %1 DESC, ID DESC")),
                 {{QStringLiteral(":targa"), targa}}, false);
}

std::optional<Documento> fatturaDelSequestro(db::Connection &c, qint64 idSequestro)
{
    return primo(c, sqlPrimo(documenti::Documento::FatturaVendita, QStringLiteral("Sequestro_ID = :id"), QStringLiteral("Data, %1, ID")),
                 {{QStringLiteral(":id"), idSequestro}}, true);
}

std::optional<Documento> fatturaDellaTarga(db::Connection &c, qint64 idSequestro, const QString &targa)
{
    // The invoice made from the seizure comes before any invoice that only shares the plate.
    if (auto d = fatturaDelSequestro(c, idSequestro)) return d;
    return primo(c,
                 sqlPrimo(documenti::Documento::FatturaVendita, QStringLiteral("Targa = :targa"), QStringLiteral("Data DESC, %1 DESC, ID DESC")),
                 {{QStringLiteral(":targa"), targa}}, true);
}

std::optional<Documento> preventivo(db::Connection &c, qint64 id)
{
    return primo(c, sqlPrimo(documenti::Documento::Preventivo, QStringLiteral("ID = :id"), QStringLiteral("ID")), {{QStringLiteral(":id"), id}},
                 false);
}

std::optional<Documento> fattura(db::Connection &c, qint64 id)
{
    // This lookup is by key (`perChiave`), so a linked invoice is found whatever its flags.
    return primo(c, sqlPrimo(documenti::Documento::FatturaVendita, QStringLiteral("ID = :id"), QStringLiteral("ID"), true),
                 {{QStringLiteral(":id"), id}}, true);
}

void collegaPreventivo(db::Connection &c, qint64 idSequestro, const Documento &d)
{
    c.execute(QStringLiteral("UPDATE Sequestri SET Preventivo_Id = :doc, Preventivo_Descrizione = :descr WHERE Id = :id"),
              {{QStringLiteral(":doc"), d.id}, {QStringLiteral(":descr"), d.descrizione}, {QStringLiteral(":id"), idSequestro}});
}

void collegaFattura(db::Connection &c, qint64 idSequestro, const Documento &d)
{
    c.execute(QStringLiteral("UPDATE Sequestri SET Fattura_Id = :doc, Fattura_Descrizione = :descr, Fatturato = true WHERE Id = :id"),
              {{QStringLiteral(":doc"), d.id}, {QStringLiteral(":descr"), d.descrizione}, {QStringLiteral(":id"), idSequestro}});
}

EsitoCollegamento salvaECollega(db::Connection &c, Collegamento tipo, qint64 idSequestro, const std::function<bool()> &posta)
{
    const bool preventivo = tipo == Collegamento::Preventivo;
    return db::inTransaction(c, [&] {
        EsitoCollegamento e;
        // A refused post leaves through `Annulla` with `salvato` still false, so the transaction
        // stores nothing.
        if (!posta()) throw db::Annulla<EsitoCollegamento>{e};
        e.salvato = true;
        // The plate as the save stored it: one just typed reaches the row only in the save.
        const auto targa = [&] {
            return c.scalar(QStringLiteral("select AutoTarga from Sequestri where Id = :id"), {{QStringLiteral(":id"), idSequestro}})
                .toString();
        };
        e.esistente = preventivo ? preventivoDellaTarga(c, targa()) : fatturaDelSequestro(c, idSequestro);
        if (!e.esistente) return e;
        // The link as stored, not as a window last read it.
        const QVariant link = c.scalar(preventivo ? QStringLiteral("select Preventivo_Id from Sequestri where Id = :id")
                                                  : QStringLiteral("select Fattura_Id from Sequestri where Id = :id"),
                                       {{QStringLiteral(":id"), idSequestro}});
        // A stored link other than 0 is kept. The document found is still reported in `esistente`,
        // but `collegato` stays false.
        if (!link.isNull() && link.toLongLong() != 0) return e;
        if (preventivo) collegaPreventivo(c, idSequestro, *e.esistente);
        else collegaFattura(c, idSequestro, *e.esistente);
        e.collegato = true;
        return e;
    });
}

Abbinamento abbinaTarghe(db::Connection &c)
{
    return db::inTransaction(c, [&] {
        Abbinamento a;
        db::Query q(&c);
        q.setSql(QStringLiteral("SELECT Id, AutoTarga, Preventivo_Id, Fattura_Id FROM Sequestri "
                                "WHERE AutoTarga IS NOT NULL AND AutoTarga <> '' ORDER BY Id"));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const qint64 id = q.field(0).asLargeInt();
            const QString targa = q.field(1).asString();
            // The SQL drops only null and empty plates, so plates made only of spaces are skipped
            // here.
            if (targa.trimmed().isEmpty()) continue;
            // A link of 0 means none. The lookups and updates run on the same connection while
            // this query is still being stepped through.
            if (q.field(2).asLargeInt() == 0)
                if (const auto d = preventivoDellaTarga(c, targa)) {
                    collegaPreventivo(c, id, *d);
                    ++a.preventivi;
                }
            if (q.field(3).asLargeInt() == 0)
                if (const auto d = fatturaDellaTarga(c, id, targa)) {
                    collegaFattura(c, id, *d);
                    ++a.fatture;
                }
        }
        // The counts cover only links written in this run, never the ones already present.
        return a;
    });
}

} // namespace sequestri
