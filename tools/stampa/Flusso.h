#pragma once
// The preview of a long listing without waiting for its rows: the main query is read as the layout
// consumes it (`RigheInArrivo`), and what the layout needs of every row before its first line (the
// widest totals and values, which size the columns) is asked of the archive, in one aggregate
// statement and a few others read beside it (`Anticipo.h`), once the first page is shown, sized by
// the first rows (`Layout.h`, `primaPagina`). The layout checks that guess against the rows as
// they come and lays the report out again, with what it found, if it was wrong, so that the
// pages are always those of a whole read. Only reports that print their rows in the query's
// order, in one document and one table of the main query, are read this way (`aFlusso`); the rows
// of a detail under that table are read by the keys of the parents about to be laid out.
#include "Anticipo.h"
#include "Request.h"
#include "Template.h"

#include "common/Decimale.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

namespace db {
class Connection;
class EngineStatement;
}

namespace stampa {

// The one table of the main query a template read as it comes lays out (`aFlusso`); null when
// it has none, or several.
const Block *tabellaPrincipale(const Template &t);

// A calculation of each row as the archive computes it: its SQL over the main query's fields,
// and those fields.
struct CalcoloSql {
    QString sql;
    QStringList campi;
    int letture = 0; // of fields written in `sql` (an earlier calculation's, each time it is named)
};
// Every calculation of the template (by lower-case name) when each is plain arithmetic of the
// row's fields and numbers (+ - * /, no somma or max, no parameter); else none.
std::optional<QHash<QString, CalcoloSql>> calcoliSql(const Template &t, bool server);

// True when the template's pages can be laid out from the main query's rows as they come: no
// order or documents of its own, one table of the main query (not a summary, not a VAT summary)
// whose grouping is one field, any detail blocks right under it linked by one of its fields, and
// calculations read only by boxes after that table (their sums added up as the rows pass) or,
// plain arithmetic of the row (`calcoliSql`), printed and totalled by the table.
bool aFlusso(const Template &t);

// The sub-reports of such a template that the preview reads by keys (`RigheInArrivo::dettagli`),
// not whole: those read only by its detail blocks, each linked to a field named plainly.
std::vector<Source> sorgentiPerChiave(const Template &t);

// The main query's rows, read from the archive one at a time. `rows()` holds the columns (named
// and typed as a whole read names and types them) and the rows read so far; a row laid out is
// given back (`lascia`), the first kept (the title and the boxes read it). On the server the rows
// come from a cursor, a batch at a time, in a read-only transaction of their own: the server
// plans the query for its first rows (the report's order read from an index where one serves it,
// not every row sorted before the first), and a reader ended early rolls back instead of waiting
// for the rows still on their way.
class RigheInArrivo {
public:
    // Runs the query; throws ReportError (the archive's refusal, in Italian) or Annullata.
    RigheInArrivo(db::Connection &conn, const QString &accessSql);
    ~RigheInArrivo();
    RigheInArrivo(const RigheInArrivo &) = delete;
    RigheInArrivo &operator=(const RigheInArrivo &) = delete;

    DataSet &rows() { return m_set; }
    // The query of a sub-report to read by keys (`sorgentiPerChiave`).
    void leggiPerChiave(Source sorgente, const QString &accessSql);
    bool perChiave(Source sorgente) const;
    // The rows of that sub-report whose `campo` holds one of `chiavi`, in the sub-report's own
    // order, with its own criteria: one statement however many keys (on the server inside the
    // read's transaction, on the same rows). Throws ReportError, Annullata.
    DataSet dettagli(Source sorgente, const QString &campo, const QVariantList &chiavi);
    // Statements run by `dettagli` in the process, counted.
    static quint64 lettureDeiDettagli();
    // Row `row` read (it may be already): false when the query has fewer rows, or the row is
    // past the limit.
    bool leggiFino(int row);
    void lascia(int row);
    // Rows from `righe` on read as if the query ended there (-1: no limit). `finitaAlLimite()`:
    // the last row before the limit was given back while the query has more, so that what a
    // layout did after it is not the report's.
    void limita(int righe);
    bool finitaAlLimite() const { return m_oltre && m_limite >= 0 && m_lasciataFino >= m_limite - 1; }
    // While held, the rows given back are kept: a layout stopped early can start again from the
    // first row without reading them again.
    void tieni(bool tieni) { m_tieni = tieni; }
    // Rows taken from the archive by every reader of the process (and by `righePerChiavi`): what
    // a preview read before its first page, counted.
    static quint64 letteInTutto();

private:
    bool leggiUna();
    // The next row on the statement, a cursor's next batch fetched when one ended full.
    bool passoRiga(bool ascolta);

    db::Connection &m_conn;
    std::unique_ptr<db::EngineStatement> m_st;
    bool m_cursore = false; // on the server: the rows fetched from a cursor in batches
    int m_nelBlocco = 0;    // rows of the cursor's current batch stepped to
    std::vector<QVariant> m_cells;
    DataSet m_set;
    bool m_finite = false;
    int m_limite = -1;
    int m_lasciataFino = -1; // the last row given back
    bool m_oltre = false, m_tieni = false;
    std::vector<std::pair<Source, QString>> m_perChiave;
};

// The rows of a sub-report (`accessSql`) whose `campo` holds one of `chiavi` (none: no row, its
// columns only), named and typed as a whole read names and types them. Throws ReportError, Annullata.
// Its statement, in the archive's dialect.
QString sqlPerChiavi(db::Connection &conn, const QString &accessSql, const QString &campo, const QVariantList &chiavi);
DataSet righePerChiavi(db::Connection &conn, const QString &accessSql, const QString &campo, const QVariantList &chiavi,
                       const QString &cosa);

// What a preview read as it comes needs besides its rows: `fetchData` without the main query's
// rows and without those of the sub-reports read by keys, whose columns alone are read.
ReportData datiAccanto(db::Connection &conn, const Request &request, const Template &t);
// The main query's rows as they come, the sub-reports of `sorgentiPerChiave` read by keys.
std::unique_ptr<RigheInArrivo> righeInArrivo(db::Connection &conn, const Request &request, const Template &t);
// Every row into `d`, the main query's and those of the sub-reports read by keys: the whole read
// that printing or saving lays out.
void leggiIntere(db::Connection &conn, const Request &request, const Template &t, ReportData &d);

} // namespace stampa
