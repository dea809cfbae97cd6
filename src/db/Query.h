// `Query` (the dataset): reads its rows at `open`, or an armed query at its first use (below),
// straight from the statement, reusing the previous row's string when a column repeats a value:
// every row, or, for a list read by pages, its first page and the others as they are needed (the
// incremental read, below). It keeps the rows read in memory and exposes a filtered and sorted
// view with a current row
// (`first/next/prior/last/eof/bof/recNo/setRecNo/locate`), fields by name (case-insensitive) or
// position (`Field`: `asString` shows dates day first, floats with a decimal comma, yes/no as
// True/False; `asInteger`/`asFloat` of null read 0), a display hook per field name,
// `disableControls/enableControls`, multi-row selection and `selectedIds`. - Filter: `FilterExpr`
// parses the dataset filter language once and evaluates it in memory; it survives `requery` and a
// change of SQL; an invalid filter throws and leaves the old one in force. A chain of `and`/`or` is
// one node with all its terms (any length, one level deep); parentheses and `not` may nest 100
// deep, deeper input is an invalid filter. - Sort: `Col ASC, Col2 DESC`, in memory; nulls first;
// texts case-folded once, their first eight units packed in each item (the rest in one buffer),
// sorted eight units at a time, runs of ties going on to the next eight; values that come in the
// order already only checked; empty sort = SQL order. A list read by pages reads its keys once in the sort's
// order (sorted in memory as the rows held are), then its pages by them (QueryChiavi.cpp). - Editing: `edit/insert/append/post/cancel/deleteRecord`.
// Writes go to the update table (first table after FROM, or `setUpdateTable`) by its primary key,
// found through SQLite's column origin metadata; only changed columns of that table are written;
// after an insert the new id and the table's defaults are read back into the row. `post` returns
// false with the engine's message and leaves the buffer, the state and the database as they were.
// Several workstations: the UPDATE of an edit writes the changed columns `WHERE key = :k AND col IS
// :old COLLATE BINARY ...` for each of them (values as read, so REAL, null and a change of case are
// compared exactly); when no row matches, the post fails with `changedElsewhereMessage()`
// ("...modificato da un'altra postazione...") or, when the key is gone, "Il record non esiste
// più..."; after a post the row is read back from the table, so the next edit compares what the
// table holds. A delete keeps its key-only WHERE. - Dynamic cursors: `setDynamicCursor(true)` marks
// a query whose form calls `rileggiSeDinamica()` when shown again: it reads the rows again and
// keeps the current row by the update table's key (not while a row is being edited). The shared
// queries marked dynamic in `SharedQueries.def` get the flag, and `ListForm` and `TabellaSingola`
// call it when shown. - Opening at first use: `openOnFirstUse()` arms a query (it counts as active,
// its state reads Browse) without reading; the first call that needs rows or columns (navigation,
// fields, `recordCount`, `locate`, editing, grid values) reads them, so what other workstations
// wrote meanwhile is seen. Filter and sort given to an armed (or closed) query take effect when it
// reads; `requery` leaves it armed (and tells `db::Riletture`, so that a lookup's narrow copy is
// read again: a signal apart, so that the query's own controls are not woken); `close` disarms it.
// A `DBGrid` reads its armed query when shown, a `DBLookupComboBox` only the key and list columns
// of it when it is shown or dropped down (below), a bound control (`FieldLink`) when it is shown: a
// hidden control, grid or lookup never reads an armed query (it shows nothing until the rows are
// read, then reloads), so creating or restoring the forms reads nothing and the start-up reads only
// the main window's own queries (`TForm1::queryDellaFinestra`). `Query::lettureEseguite()` counts
// every read of the process (the start-up's benchmark fails when it reads more than those). - A
// filter set to the text already in force does nothing (no re-filtering, no reset of bound
// controls), so a return to the main window, which sets the default filters again, costs nothing
// when they are in force. - One row instead of all: `aggiungiRigaSalvata(key)` reads a row another
// operation stored through the query's own SQL narrowed to the key (`SELECT * FROM (sql) WHERE key
// = :k`; a row the SQL leaves out is not added) into the rows held, filter and sort applied,
// current; `dimenticaRiga(key)` drops a row deleted elsewhere. Both find the row held through an
// index from the update table's key to the row, built as the rows are read and kept through
// inserts, posts and deletes, so their cost does not grow with the list. The document lists' "Aggiungi" and
// delete use them instead of reading the period's documents again. Moving, with a changed row posts it
// first (as a dataset does) and throws if that fails; an untouched edit is simply left. - Signals:
// `layoutReset`, `currentChanged`, `stateChanged`, `fieldChanged(col)`, `afterPost`, `afterOpen`;
// `DataSource` relays them to bound controls and can be switched off.
#pragma once
#include "Cifre.h"
#include "CompactRow.h"
#include "Engine.h"
#include "FieldType.h"
#include "FilterExpr.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {

class Connection;
class Query;
struct OrdinePagine;

// A handle on one column of a query's current row. Cheap to copy; valid while the query
// keeps the same columns.
class Field {
public:
    Field() = default;
    Field(Query *q, int col) : m_q(q), m_col(col) {}

    bool isValid() const { return m_q && m_col >= 0; }
    int index() const { return m_col; }
    QString fieldName() const;
    FieldType type() const;
    Query *dataset() const { return m_q; }

    QVariant value() const;
    bool isNull() const;
    QString asString() const;     // dates day first, floats with the decimal comma, yes/no True/False
    int asInteger() const;        // null reads 0
    qint64 asLargeInt() const;
    double asFloat() const;       // null reads 0
    bool asBoolean() const;       // any non-zero is true
    QDateTime asDateTime() const; // invalid when null
    // As grids and bound controls show it: the query's display hook for this field, else money
    // by its declared decimals (Cifre.h), else asString().
    QString displayText() const;

    // Writing puts the query in edit state when it is browsing.
    void setValue(const QVariant &v) const;
    void setAsString(const QString &s) const;
    void setAsInteger(qint64 v) const { setValue(QVariant(v)); }
    void setAsFloat(double v) const { setValue(QVariant(v)); }
    void setAsBoolean(bool v) const { setValue(QVariant(v)); }
    void setAsDateTime(const QDateTime &v) const { setValue(QVariant(v)); }
    void clear() const { setValue(QVariant()); }

private:
    Query *m_q = nullptr;
    int m_col = -1;
};

// The dataset every form works on: a client-side query whose rows are all read at open,
// filtered and sorted in memory, and written back one row at a time through its update
// table by that table's key.
class Query : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using DisplayHook = std::function<QString(const QVariant &)>;

    explicit Query(Connection *conn = nullptr, QObject *parent = nullptr);
    ~Query() override;

    Connection *connection() const { return m_conn; }
    void setConnection(Connection *c);

    // The Access SQL. Changing it closes an open query (the filter and sort stay) and drops the
    // values bound for the previous SQL.
    QString sql() const { return m_sql; }
    void setSql(const QString &accessSql);
    // Values of the SQL's ":name" parameters (see Param), used at every open and requery:
    //     q.setSql("select * from fattura where Cliente_ID = :cliente and Data >= :dal");
    //     q.bind(":cliente", id).bind(":dal", QDate(2025, 1, 1));
    //     q.open();
    // Binding a name again replaces its value (takes effect at the next open or requery).
    Query &bind(const QString &name, const QVariant &value);
    const Params &params() const { return m_params; }
    // Table that edits are written to; by default the first table after FROM.
    QString updateTable() const;
    void setUpdateTable(const QString &table) { m_updateTable = table; }

    // Opening reads every row; errors throw DbError and leave the query closed.
    void open();
    void close();
    void requery(); // reads again and goes to the first row

    // A dynamic cursor shows what other workstations wrote since it was read: its form calls
    // rileggiSeDinamica() when it is shown again, which reads the rows again and keeps the
    // current row (by the update table's key). Nothing happens for a static query, a closed
    // one, or one with a row being edited. True when the rows were read again.
    void setDynamicCursor(bool dynamic) { m_dynamic = dynamic; }
    bool isDynamicCursor() const { return m_dynamic; }
    bool rileggiSeDinamica();
    // Open, or armed to open at its first use.
    bool isActive() const { return m_state != State::Inactive || m_lazy; }
    // Arms the query to read its rows at their first use (any row, column or navigation call)
    // instead of now: a start-up that binds a hundred queries reads only those it uses. Throws
    // DbError when there is no open connection. An armed query's filter and sort are kept and
    // take effect when it reads; requery() leaves it armed; close() disarms it.
    void openOnFirstUse();
    // True while armed and not yet read.
    bool isArmed() const { return m_lazy; }
    // Lookups on this dataset leave it unread when a row is picked: their pick handlers read the
    // picked row by its key (a list too long to be read whole for one row of it).
    void setSceltaPerChiave(bool perChiave) { m_sceltaPerChiave = perChiave; }
    bool sceltaPerChiave() const { return m_sceltaPerChiave; }
    // Forgets the rows read and arms the query again: they are read at their next use, on the
    // row of the key that was current (when it is still there), with the filter and sort kept.
    // A list whose window closes gives its memory back this way, and a dataset that must be fresh
    // is not read again before anyone uses it. A row being edited is posted or cancelled first,
    // as before a requery (throws DbError when that post fails). An armed query tells the copies
    // of its columns to read again; a closed one stays closed.
    void riarma();
    // How many times any query of the process has read its rows from the database (open,
    // requery, first use): what a start-up or a window costs, counted rather than timed.
    static quint64 lettureEseguite() { return s_letture; }
    // The rows the queries of the process have read from the database, a page's or a whole
    // read's: what a window costs in rows, counted.
    static quint64 righeLetteInTutto() { return s_righeLette; }
    // The keys (with the sort's values) a sort of a list read by pages has read to order it.
    static quint64 chiaviLetteInTutto() { return s_chiaviLette; }

    // The incremental read (QueryPagine.cpp, Pagine.h). A query read by pages whose SQL is a
    // list of one table ("select ... from T [where ...] order by ...") reads, when it opens, only
    // its first rows in that order (the table's key breaking ties), and the next ones as they are
    // needed: a grid scrolled to the end of those read, next() past them, or anything that needs
    // every row (recordCount(), last(), locate() of anything but the update table's key, a filter
    // other than a prefix search, a sort on a column of no table the list reads, the rows handed
    // over) reads the rest first. A prefix search reads its first page again with the search's
    // condition; a sort of the tables' columns reads the list's keys (the search's) with the sort's
    // values once, sorts them in memory as the rows held are sorted (ties in the list's own order,
    // then the key's), and reads each page by its keys. A row added (append(),
    // aggiungiRigaSalvata()) reads nothing: it is shown after the rows read and stays after every row as the next pages come.
    // Each page starts after the last row read, by its values. Any other SQL is read whole.
    void setLetturaAPagine(bool aPagine) { m_aPagine = aPagine; }
    bool letturaAPagine() const { return m_aPagine; }
    // Every row of the SQL read (a query not read by pages always is).
    bool righeComplete() const { return carica(), !m_pagine && !m_testa; }
    // Rows of a query read in part remain unread after the last row held, before the first
    // (leggiUltime); neither reads an armed query (false).
    bool restanoInFondo() const { return m_pagine != nullptr; }
    bool restanoInCima() const { return m_testa != nullptr; }
    // The current row is one added here while rows remained unread (shown after those read).
    bool correnteInCoda() const { return !m_inCoda.isEmpty() && m_inCoda.contains(currentRow()); }
    // The rows of the view read so far, without reading more.
    int righeInVista() const { return carica(), int(m_view.size()); }
    // The next page read; true when it added rows to the view (said by righeAggiunte). A read
    // refused part way (DbError: "Annulla" on the note, the link lost) keeps the rows it read,
    // said as well; reading on reads from there.
    bool leggiAltreRighe();
    // Every row not read yet, read now.
    void leggiTutte();
    // The list's last rows (Ctrl+End): a page read backwards from the end, the last row current.
    // The rows held before are given up and those between left unread: they are read a page at a
    // time backwards as the list is scrolled up to them (leggiRighePrecedenti), and first() reads
    // the first page again. Rows that must stay (a row being edited or added here, rows selected
    // by their place: without a whole key) make it read every row instead; rows selected by their
    // key do not, and are told selected again as they are read. A key looked for beyond the rows held (locate() of the update
    // table's key, a list read again on its row) is read the same way: its row and the page after
    // it, those before unread (the pages up to it when the rows held must stay); a key the list
    // does not have reads nothing more.
    void leggiUltime();
    // The page before the first row held; true when it added rows (said by righeAggiunteInCima).
    bool leggiRighePrecedenti();
    void setActive(bool a) { a ? open() : close(); }

    // Filter in the dataset filter language; survives requery and a change of SQL.
    // An invalid filter throws DbError and leaves the previous filter in force. The filter
    // already in force, given again, changes nothing (the rows are not filtered again).
    QString filter() const { return m_filterText; }
    void setFilter(const QString &filter);
    // "Col ASC, Other DESC"; empty restores the order of the SQL. Throws on unknown columns.
    QString sort() const { return m_sortText; }
    void setSort(const QString &sort);

    // Navigation over the filtered, sorted rows.
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int delta);
    bool eof() const { return carica(), m_eof; }
    bool bof() const { return carica(), m_bof; }
    // A query read by pages reads its first page at most.
    bool isEmpty() const;
    // Every row (a query read by pages reads the rest first).
    int recordCount() const { return completa(), int(m_view.size()); }
    // The rows the SQL gave, before the filter.
    int righeLette() const { return completa(), int(m_rows.size()); }
    // A value of row `riga` of those (in the SQL's order, filtered out or not).
    QVariant valoreLetto(int riga, int col) const;
    // Hands the rows read over, in the SQL's order, packed as they are held, and closes the
    // query: a reader that keeps them all (a report) holds them once, not twice.
    std::vector<CompactRow> prendiRighe();
    int recNo() const { return carica(), m_cur + 1; } // 1-based, 0 when empty
    void setRecNo(int recNo);
    int currentIndex() const { return carica(), m_cur; } // 0-based, -1 when empty
    void setCurrentIndex(int viewRow);

    // A row another operation has just stored, read by its key through this query's own SQL
    // and added to the rows held (filter and sort applied), instead of reading them all again.
    // True, with the row current, when the SQL gives that row and the filter shows it; false
    // otherwise (nothing added, the current row unchanged). Not while a row is being edited.
    bool aggiungiRigaSalvata(const QVariant &key);
    // Forgets the row of this key, which another operation has deleted from the database,
    // without reading the others again. False when no row held has that key.
    bool dimenticaRiga(const QVariant &key);

    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };
    // Finds the first row (from the top) whose field equals the value; the current row
    // stays where it was when none does. A list read by pages finds its update table's key as
    // the incremental read says (leggiUltime), any other value among every row.
    bool locate(const QString &fieldName, const QVariant &value, int options = 0);

    // Columns.
    int fieldCount() const { return carica(), int(m_columns.size()); }
    QStringList fieldNames() const;
    Field field(int index);
    Field fieldByName(const QString &name); // throws DbError when missing
    Field findField(const QString &name);   // invalid when missing
    int fieldIndex(const QString &name) const;
    QString fieldNameAt(int col) const;
    FieldType fieldTypeAt(int col) const;

    // Editing.
    State state() const { return m_lazy ? State::Browse : m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    void edit();
    void insert(); // a new row before the current one
    void append(); // a new row at the end
    // Writes the row. On failure returns false, keeps the edit buffer and state, and the
    // engine's message is in lastError(); the database is unchanged. An edit writes its changed
    // columns only where the row still holds the values read here; when another workstation
    // changed the row meanwhile the post fails with changedElsewhereMessage(), when it deleted
    // it with a message saying that the row no longer exists.
    // Outside a transaction the post runs in one of its own (a statement sent auto-committed
    // could not be recalled once sent); inside one it belongs to it.
    bool post();
    // `campi`: the columns whose value another workstation changed (named in the message, each
    // by its caption: etichetta()).
    static QString changedElsewhereMessage(const QStringList &campi = {});
    // The caption the user sees column `campo` by (the label of the form's field bound to it,
    // learned once by the form's editing helper), for the messages that name a column; without
    // one, the column's name. Kept across a change of SQL.
    void setEtichetta(const QString &campo, const QString &etichetta);
    QString etichetta(int col) const;
    // The row's save whose COMMIT was left unanswered (DbError::esitoIncerto), not yet read
    // again: its row and edit are back as before the post, and the next post() or cancel() first
    // reads the row by its key. When the table holds what this workstation was saving, that save
    // is taken as done (salvataggioRitrovato()) and only what was typed since is written;
    // otherwise the row is posted as any, a change by another workstation refused by name.
    bool esitoIncerto() const { return m_incerto.has_value(); }
    // Reads the row of a save of unknown outcome now, without writing: true when it was found
    // saved (the row then holds it; what was typed since stays to be saved).
    bool rileggiEsitoIncerto();
    // The last post() or cancel() found the save of unknown outcome stored: say so to the user
    // (messaggioModificaSalvata()), not that it failed or conflicted.
    bool salvataggioRitrovato() const { return m_ritrovato; }
    static QString messaggioModificaSalvata();
    // Cancels the edit. After a save of unknown outcome the row is read again first, so that a
    // row stored after all is kept (an insert too) and shown as the table holds it.
    void cancel();
    // Throws DbError; the next row (or the previous at the end) becomes current. Outside a
    // transaction the delete runs in one of its own. A delete whose COMMIT was left unanswered
    // is remembered by the connection (`azioneElimina`): a later post of the row that finds it
    // gone says this workstation's delete was done (messaggioEliminazioneEseguita()), and so does
    // a delete of it again (eliminazioneRitrovata()), not that another workstation deleted it.
    void deleteRecord();
    bool eliminazioneRitrovata() const { return m_eliminazioneRitrovata; }
    static QString messaggioEliminazioneEseguita();
    static QString azioneElimina(const QString &tabella);
    QString lastError() const { return m_lastError; }
    bool isModified(int col) const;

    // Values of the current row (the edit buffer while editing).
    QVariant value(int col) const;
    void setValue(int col, const QVariant &v);

    // Rows of the view for grids (0-based view rows).
    QVariant valueAt(int viewRow, int col) const;
    QString displayTextAt(int viewRow, int col) const;
    // How the column's numbers are shown (Cifre.h): Libere for a column of no table.
    Cifre cifreAt(int col) const;
    QString textOf(int col, const QVariant &v) const;

    void setDisplayHook(const QString &fieldName, DisplayHook hook);
    bool hasDisplayHook(int col) const;

    // While disabled, bound controls are not told of moves and changes; enabling tells them once.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

    // Multi-selection of a grid, by row. A row with a whole key (the update table's) is selected
    // by its key, so that a list read by pages may give it up and read it again selected (Ctrl+End,
    // Ctrl+Home, a key looked for): only rows without one hold the rows read in place.
    // Every row of the view selected at once, those not read yet too (they are selected when
    // read); a row unselected afterwards is left out alone, and a row another workstation stores
    // or changes into the list afterwards is not selected (the keys of the list's rows are taken
    // then: one walk of its keys, no row read whole). selectedIds and selectedCount then take the rows not read by a walk of the list's keys
    // (with the columns the filter names), selectedValues and perValoriSelezionati by reading the
    // list's rows a page at a time in their key's order with the column asked (and the filter's),
    // never a row whole; where the list cannot be walked so, they read the rest of the rows first.
    // Undone by clearSelection, a filter or a reading; a sort keeps it.
    void selezionaTutte();
    bool tutteSelezionate() const { return m_tutteSelezionate; }
    // Shift+Ctrl+End: every row from view row `da` to the list's end selected too, those not read
    // yet included (their keys taken now, as for selezionaTutte), the rows before `da` as they were. False (nothing done) while
    // rows before those held remain unread: the caller reads them first.
    bool selezionaFinoInFondo(int da);
    // Rows are selected, by their place or by their key (kept through a read from the other end).
    bool haSelezione() const;
    void setRowSelected(int viewRow, bool selected);
    bool isRowSelected(int viewRow) const;
    void clearSelection();
    int selectedCount() const;
    QList<qint64> selectedIds(const QString &idField) const;
    // The values of a column in the selected rows, in the view's order (empty: none selected).
    QVariantList selectedValues(const QString &field) const;
    // The same values handed to `ricevi` one at a time: with every row selected and rows unread,
    // the view's keys (a sort's, else one walk of the list's keys in its order) and then the list's
    // rows a page at a time in their key's order with that column and those the filter names alone
    // (never a row whole), the read being a wait of the window's (busy pointer, the note past a
    // couple of seconds, "Annulla": DbError of kind Interrotta, nothing handed). In the view's
    // order. False when the column is not the query's.
    bool perValoriSelezionati(const QString &field, const std::function<void(const QVariant &)> &ricevi) const;

Q_SIGNALS:
    void layoutReset();     // rows replaced, filtered, sorted, added or removed; or opened/closed
    void currentChanged();  // another row became current
    void stateChanged();
    void fieldChanged(int col); // a value of the current row changed (-1: the whole row)
    void afterPost();
    void afterOpen();
    // Before a row is written or left: bound controls hand over what is still being typed.
    void updateRecord();
    // Rows read by a further page, added at the end of the view (view rows primo..ultimo).
    void righeAggiunte(int primo, int ultimo);
    // Rows read backwards, added before the first row of the view (view rows 0..quante-1).
    void righeAggiunteInCima(int quante);

private:
    struct Column {
        QString name;
        QString originTable;
        QString originColumn;
        FieldType type = FieldType::Unknown;
        bool updatable = false;
        Cifre cifre = Cifre::Libere; // how the column's numbers are shown (Cifre.h)
        QString dichiarato;          // the declared type, in lower case (the server's citext)
    };
    // Rows read are held packed; the row being edited is one value per cell.
    using Row = CompactRow;
    using Cells = std::vector<QVariant>;

    // Reads the rows of the SQL (of its first page, when read by pages).
    void readRows();
    // Reads the rows of that engine statement in place of those held.
    void leggiRighe(const QString &sqlMotore, const Params &params);
    // Reads an armed query's rows now (const readers call it too: reading is not a change).
    void carica() const
    {
        if (m_lazy) const_cast<Query *>(this)->caricaOra();
    }
    // Reads an armed query, then the rows not read yet.
    void completa() const
    {
        carica();
        if (m_pagine || m_testa) const_cast<Query *>(this)->leggiTutte();
    }
    // The first page, when the query reads by pages and its SQL allows; false otherwise.
    bool leggiPrimaPagina();
    // Sets the filter of a list read by pages reading its rows again, only those it lets through
    // when it is a prefix search; false (nothing done) when the filter is applied to the rows held.
    bool filtraRileggendo(const QString &filter);
    struct Pagine; // the state of a read by pages (QueryPagine.h)
    // A sort of a list read by pages (QueryChiavi.cpp): the columns of `sort` as the pages' SQL
    // names them (with their table in a join); empty when one of them is no column of a table the
    // list reads (the rows are then read whole and sorted in memory).
    QStringList colonneDelSort(const QString &sort) const;
    // The keys of the list (of the search in `pagine`) read once in the sort's order, then its
    // first page by them; false when they cannot be read so.
    bool leggiPrimaPaginaPerChiavi(std::unique_ptr<Pagine> pagine);
    struct ValoriLetti; // the values of a sort's columns as read (QueryChiavi.cpp)
    struct RanghiUniti; // a joined table's column sorted by its values' ranks (QueryChiavi.cpp)
    // Column `col` of a table the list joins by that table's key, that table spanning no more keys
    // than the list's own: how to rank its values; null otherwise.
    std::unique_ptr<RanghiUniti> ranghiUniti(int col) const;
    // Whether the two sorts are of the same one column, each the other way.
    bool altroVerso(const QString &uno, const QString &altro) const;
    // The span of a table's whole-number keys (the largest less the smallest).
    double ampiezzaDelleChiavi(const QString &tabella, const QString &chiave) const;
    // The ranks of the rows the joined keys `letti` read name, given to its values row by row;
    // false where the joined table's keys are no whole numbers.
    bool rangoDeiLegati(ValoriLetti &letti);
    // The keys of the list `p` (its values `parametri`) in the sort's order, its columns `colonne`
    // as the pages' SQL names them, the archive's state being `stato`; null when they cannot be
    // read so. A sort of one column also gives `corse` (OrdineRicordato::corse).
    std::shared_ptr<const std::vector<qint64>> chiaviInOrdine(const Pagine &p, const QStringList &colonne, const Params &parametri,
                                                              const QByteArray &stato, std::shared_ptr<const std::vector<int>> &corse);
    // The same, the first column's values by `ranghi` where given (null where a row's joined key
    // is no whole number).
    std::shared_ptr<const std::vector<qint64>> chiaviInOrdine(const Pagine &p, const QStringList &colonne, const Params &parametri,
                                                              const QByteArray &stato, const RanghiUniti *ranghi,
                                                              std::shared_ptr<const std::vector<int>> &corse);
    // The keys `sql` (of one column) reads, in its order, after `chiavi`; false when one is no integer.
    bool chiaviDellaLista(const QString &sql, const Params &parametri, std::vector<qint64> &chiavi) const;
    // The rows of `sql` (engine SQL: a key, then the sort's columns) into `letti`, each at its
    // place: the order read where `inOrdineDellaLista`, else its key's among `inLista` (the list's
    // keys in its order). False when a key is no integer or the columns are not those asked.
    bool leggiValoriDelSort(const QString &sql, const Params &parametri, bool inOrdineDellaLista, std::vector<qint64> inLista,
                            ValoriLetti &letti);
    // Every row of a search of a list of one table that few rows pass (a page at most), read by
    // the keys its condition `ricerca` (values `valori`) finds through an index of its column, in
    // the order of `p`; false (nothing read) where the engine would not serve it so or it finds more.
    bool leggiRicercaPerChiavi(const Pagine &p, const QString &ricerca, const Params &valori);
    // The rows of the first `quante` keys of `chiavi` (of `p`'s SQL, with `valori`), held in the
    // keys' order; false where rows cannot be told by their key (held as read).
    bool leggiRighePerChiavi(const Pagine &p, const Params &valori, const std::vector<qint64> &chiavi, qsizetype quante);
    // The engine SQL of `p`'s rows of the keys bound as the keys' parameter.
    QString sqlPerChiavi(const Pagine &p) const;
    // The rows of the sorted keys `da` to `a` (excluded) of `p`, in that order, each one not held
    // already indexed by its key and given to `metti`. The rows read, held or not.
    int leggiPerChiavi(const Pagine &p, qsizetype da, qsizetype a, const std::function<void(std::unique_ptr<Row>)> &metti);
    // Sets the sort of a list read by pages reading its first page again in the sort's order;
    // false (nothing done) when the sort is applied to the rows held.
    bool ordinaRileggendo(const QString &sort, std::vector<std::pair<int, bool>> &keys);
    // The filter's names bound to the columns read and their types.
    void legaFiltro(FilterExpr &filtro) const;
    // The rows read again from the first page, in the order and with the search now in force, the
    // filter bound to them; a failure closes the dataset.
    void rileggiDallaPrimaPagina();
    // The page SQL's condition for a filter that is a search (Pagine.h: condizioneRicerca).
    QString condizioneFiltro(const QString &filter, Params &valori) const;
    // The rows after the last one read: `quante` of them, or all (0). The rows added to the view.
    int leggiPagina(int quante);
    // The next pages until one adds rows to the view, or (`tutte`) every row after those read,
    // the rows added told (righeAggiunte) however the read ends; true when it added some.
    bool leggiPagineDicendo(bool tutte);
    // Makes the row of that key held if the list has it: by itself and the page after it, or
    // reading pages up to it. False when the list has no key to look for it by.
    bool leggiFinoAChiave(const QVariant &chiave);
    // The rows of the pages' SQL under `dove` (its values bound in `valori`) in `ordine`, at most
    // `quante` (0: every one), each one not held already indexed by its key and given to `metti`;
    // `ultima` ends with the order's values of the last read. The rows read, held or not.
    int leggiRigheOrdinate(const Pagine &p, const OrdinePagine &ordine, const QString &dove, const Params &valori, int quante,
                           QVariantList &ultima, const std::function<void(std::unique_ptr<Row>)> &metti);
    // The rows after `da` in `condizione`'s order read in `lettura`'s, at most `quante` (0: every
    // one), as leggiRigheOrdinate reads them: part after part (OrdinePagine::dopoInParti), the last
    // part first when `lettura` is that order read from the list's end (`dallaFine`).
    int leggiDopo(const Pagine &p, const OrdinePagine &condizione, const QVariantList &da, const OrdinePagine &lettura, bool dallaFine,
                  int quante, QVariantList &ultima, const std::function<void(std::unique_ptr<Row>)> &metti);
    // leggiDopo in `p`'s order read backwards, the rows given in the list's order; `lette` the
    // rows read, held or not.
    std::vector<std::unique_ptr<Row>> leggiAllaRovescia(const Pagine &p, const OrdinePagine &condizione, const QVariantList &da, bool dallaFine,
                                                       int quante, QVariantList &ultima, int &lette);
    // The rows before the first held: `quante` of them, or all (0). The rows added to the view.
    int leggiPaginaIndietro(int quante);
    // No row is held by its place (being edited or added here, selected, a save of unknown
    // outcome): the rows held may be given up for others.
    bool puoLasciareRighe() const;
    // Holds those rows alone, indexed, the view made again.
    void tieniSolo(std::vector<std::unique_ptr<Row>> &&righe);
    // The rows held given up for the row of that key and the page after it; true when the list
    // was asked for that row (whether or not it has it), false when it could not be.
    bool finestraSuChiave(const QVariant &chiave);
    // first() on a list whose first rows are unread: its first page read again (or, when the rows
    // held must stay, every row before them).
    void tornaAllaPrimaPagina();
    void caricaOra();
    // Drops the rows, the columns and the edit (no signal).
    void dimenticaRighe();
    void rebuildView(bool keepCurrent);
    void applySort();
    // Sorts `righe` by `chiavi` (a column of the rows, descending) as the view is sorted (nulls
    // first, numbers as numbers, texts by their letters' case folded), `tipi` the columns' types;
    // rows that tie keep the order they had.
    static void ordinaRighe(std::vector<Row *> &righe, const std::vector<std::pair<int, bool>> &chiavi, const std::vector<FieldType> &tipi);
    std::vector<std::pair<int, bool>> sortKeys(const QString &sort) const; // throws on unknown columns
    void setCurrent(int idx);
    void ensureBrowse(const char *what) const;
    void startInsert(bool atEnd);
    Row *currentRow() const;
    // Puts back a row posted inside a transaction that was rolled back, with its edit.
    // False when the row was read again since the post (nothing to put back).
    bool undoPost(Row *target, const Row &before, const Cells &buffer, const std::vector<bool> &modified, State state);
    // The write of post(), inside the transaction: the row stored, an undo registered, the state
    // Browse (no signal). False, with lastError(), when refused.
    bool scrivi();
    // After a save of unknown outcome: the row read by its key (see esitoIncerto()). True when
    // nothing is left to write.
    bool riprendiEsitoIncerto();
    QVariant normalise(int col, const QVariant &v) const;
    bool postEdit();
    bool postInsert();
    void refreshFromTable(Cells &row);
    int keyColumn();
    void notifyReset();
    void notifyCurrent();
    void notifyState();
    void notifyField(int col);
    void removeRow(Row *r);
    // A row taken out of the rows held, with where it stood and how it was selected, so that a
    // delete rolled back with its transaction puts it back (rimettiRiga).
    struct RigaStaccata {
        std::unique_ptr<Row> riga;
        Row *dopo = nullptr;        // the row after it in m_rows (none: it was last)
        Row *dopoInVista = nullptr; // the row after it in the view
        bool inVista = false;
        bool corrente = false;
        bool inCoda = false;
        bool selezionata = false, esclusa = false, selezionataChiave = false, esclusaChiave = false;
    };
    RigaStaccata staccaRiga(Row *r);
    // The rows held and where the user stood, taken out of the query before a requery inside a
    // transaction, so that the transaction rolled back puts them back (what was read inside it
    // may be what it wrote).
    struct RigheTenute;
    std::shared_ptr<RigheTenute> prendiRigheTenute();
    void rimettiRigheTenute(RigheTenute &&t);
    // False (nothing done) when the rows were read again since, or the query closed.
    bool rimettiRiga(RigaStaccata &&s);
    // The key index (m_perChiave): a row enters it once it has its key and is held (a page read
    // into a list of its own enters when that list is taken: a read ended part way leaves no row
    // of it indexed), and leaves it before it goes or its key changes; a key that is no whole
    // number, or one two rows share, gives the index up until the rows are read again.
    void indiceMetti(Row *r);
    void indiceTogli(Row *r);
    void indiceAbbandona();
    // The row held whose column `col` equals `key`: by the index when it serves, else row by row.
    Row *rigaConChiave(int col, const QVariant &key) const;
    void checkBrowseMode();
    const DisplayHook *hookFor(int col) const;

    Connection *m_conn = nullptr;
    QString m_sql;
    Params m_params;
    static inline quint64 s_letture = 0;
    static inline quint64 s_righeLette = 0;
    static inline quint64 s_chiaviLette = 0;
    bool m_aPagine = false;
    // While rows remain unread: how to read them (Pagine.h) and the order's values of the last
    // row read.
    std::unique_ptr<Pagine> m_pagine;
    // While rows before the first one held remain unread (leggiUltime): how to read them
    // backwards, and the order's values of the first row held.
    std::unique_ptr<Pagine> m_testa;
    // Rows added ("Aggiungi") while rows remained unread: they stay after every row, as after a
    // whole read, the pages read later going before them.
    QSet<const Row *> m_inCoda;
    // How many of the last rows of m_rows, of m_view, are such rows.
    int codaRighe() const;
    int codaVista() const;
    // The rows held are only those a prefix search let through (read by pages with it as their
    // condition): another filter, or none, reads them again.
    bool m_righeFiltrate = false;
    // The sort whose order the rows held were read in (by pages); empty: the SQL's order.
    QString m_ordineLetto;
    // The last title-click sort of a list read by pages: its keys in order, and the list, sort,
    // values and archive's state they were read with (QueryChiavi.cpp). Kept through the rows given
    // back and the sort ended (a list hidden and shown again in its sort reads no key while nothing
    // was stored), gone when the query closes or another sort is read.
    struct OrdineRicordato {
        QByteArray stato;
        QString sql;
        QString ordine;
        Params valori;
        std::shared_ptr<const std::vector<qint64>> chiavi;
        // A sort of one column: the places among `chiavi` where each run of values it takes for
        // equal begins (null: not known).
        std::shared_ptr<const std::vector<int>> corse;
        // Whether these keys are still those of `sql` in `ordine` with `valori`: the archive's
        // state known and the same as when they were read.
        bool vale(const QByteArray &statoOra, const QString &sqlOra, const QString &ordineOra, const Params &valoriOra) const;
    };
    std::optional<OrdineRicordato> m_ordineRicordato;
    // The list's own keys in its order as the last sort of it read them (its ORDER BY as `ordine`):
    // another sort of the same list reads only its values while nothing was stored. Gone when the
    // query closes.
    std::optional<OrdineRicordato> m_listaRicordata;
    bool m_dynamic = false;
    bool m_lazy = false; // armed: reads at first use
    bool m_sceltaPerChiave = false;
    QVariant m_chiaveRipresa; // armed again: the key of the row to stand on when read
    QString m_updateTable;
    QString m_filterText;
    FilterExpr m_filter;
    QString m_sortText;
    std::vector<std::pair<int, bool>> m_sortKeys; // column, descending

    std::vector<Column> m_columns;
    QHash<QString, int> m_columnIndex; // lower-case name -> position
    std::vector<std::unique_ptr<Row>> m_rows; // in SQL order
    // The rows held by their update table's key, kept with them (reads, inserts, posts, deletes;
    // filter and sort leave the rows as they are), so that a row stored or deleted by another
    // operation is found without walking a long list. The column indexed, -1 when none is.
    int m_colonnaIndice = -1;
    QHash<qint64, Row *> m_perChiave;
    std::vector<Row *> m_view;
    int m_cur = -1;
    bool m_eof = true;
    bool m_bof = true;

    State m_state = State::Inactive;
    Cells m_buffer;
    std::vector<bool> m_modified;
    Row *m_pending = nullptr; // the row being inserted
    QString m_lastError;
    // A save whose COMMIT went unanswered: the key it wrote, the values it saved, which columns.
    struct Incerto {
        QVariant chiave;
        Cells salvati;
        std::vector<bool> colonne;
    };
    std::optional<Incerto> m_incerto;
    bool m_eliminazioneRitrovata = false;
    QHash<QString, QString> m_etichette; // caption by column name in lower case (setEtichetta)
    bool m_ritrovato = false;
    int m_disabled = 0;
    QHash<QString, DisplayHook> m_hooksByName;
    // The rows selected: those with a whole key by it (in column m_colonnaSelezione), the others
    // by their place.
    QSet<const Row *> m_selected;
    QSet<qint64> m_selezionateChiavi;
    // Every row selected, read or not yet, but those in m_esclusi and m_esclusiChiavi (selezionaTutte).
    bool m_tutteSelezionate = false;
    QSet<const Row *> m_esclusi;
    QSet<qint64> m_esclusiChiavi;
    // Every row selected on a list with rows unread: the keys of the rows the list showed at that
    // moment (fissaScelte: one walk of the list's keys), so that a row another workstation stores
    // or changes into the list afterwards is not taken: what the user selected is what the action
    // takes. The keys not among them the user then selected himself are his too.
    struct ChiaviScelte {
        std::shared_ptr<const std::vector<qint64>> viste; // in increasing order
        std::vector<qint64> aggiunte; // keys outside `viste` selected by the user since
    };
    std::optional<ChiaviScelte> m_chiaviScelte;
    // The selection as it was before "Seleziona tutti" or Shift+Ctrl+End, put back when taking the
    // keys selected fails or the user ends it.
    struct SelezionePrima;
    SelezionePrima selezionePrima() const;
    // The selection put back as selezionePrima() took it (its rows still held).
    void rimettiSelezionePrima(const SelezionePrima &prima);
    void fissaScelte(const SelezionePrima &prima);
    bool sceltaAlMomento(qint64 chiave) const;
    int m_colonnaSelezione = -1;
    // The key a row is selected by (false: none, selected by its place).
    bool chiaveDiSelezione(const Row *r, qint64 &chiave) const;
    bool selezionata(const Row *r) const;
    // The selection by keys, kept while the rows held are given up and others read.
    struct SelezioneTenuta {
        bool tutte;
        QSet<qint64> selezionate;
        QSet<qint64> esclusi;
        int colonna;
        std::optional<ChiaviScelte> scelte;
    };
    SelezioneTenuta tieniSelezione() const
    {
        return {m_tutteSelezionate, m_selezionateChiavi, m_esclusiChiavi, m_colonnaSelezione, m_chiaviScelte};
    }
    void rimettiSelezione(SelezioneTenuta &&s);
    struct SelezionePrima {
        SelezioneTenuta tenuta;
        QSet<const Row *> righe;
        QSet<const Row *> esclusi;
    };
    // The columns a walk of the selection reads (QueryChiavi.cpp): the key, column `col` and those
    // the filter names, as the pages' SQL names them, with the filter bound to them; false where a
    // column is of no table the list reads.
    struct ColonneScelte;
    bool colonneScelte(int col, ColonneScelte &out) const;
    // With every row selected and rows unread: the keys of the rows selected, in the view's order,
    // by one walk of the list's keys in its order reading the key and the columns the filter names
    // (QueryChiavi.cpp); false where the list cannot be walked so.
    bool chiaviSelezionatePerLista(std::vector<qint64> &chiavi) const;
    // With every row selected and rows unread: the value of column `col` in each row selected, in
    // the view's order, handed to `ricevi`: the list's rows read a page at a time in their key's
    // order with that column and those the filter names, a row left out since, stored after the
    // selection or gone skipped. False (nothing handed) where the list cannot be walked so.
    bool valoriSelezionatiPerChiavi(int col, const std::function<void(const QVariant &)> &ricevi) const;
    // The list's columns as its pages' SQL names them (with their table in a join); empty when a
    // column is of no table the list reads.
    QString colonnaSql(int col) const;
};

} // namespace db
