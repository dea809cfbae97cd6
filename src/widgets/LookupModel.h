#pragma once
#include "db/Query.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <memory>

class QComboBox;

namespace ui {

// The rows of a lookup's list dataset as a pick list, read on demand (no copy of the rows): the
// list field to show, the key field as Qt::UserRole. Row n is the dataset's view row n.
// A list dataset already read is shown as it is. One armed to read at its first use is not read
// whole for a pick list: leggi() reads only its key and list columns (and those its filter and
// sort need) through a narrow query of the model's own, with the dataset's SQL, parameters,
// filter and sort, so the rows come in the same order; the customers' 57 columns stay unread
// until a pick needs the chosen row. One narrow read serves every model on the same dataset, key
// and list field, shown or not (a form may ask a hidden lookup its text). The narrow rows are
// dropped when the dataset reads its own rows, or, armed, is asked to read again or given
// another filter or sort.
// A narrow list sorted by its SQL alone (a plain "select * from T [where ...] order by ...", no sort
// of the dataset's own) is read a page at a time in that order, the key breaking ties: a first
// page when shown, more as the popup scrolls to its end or a typed search needs rows further on
// (a table with an index in that order gives its first rows without sorting the others). Each
// page starts after the last row read (by its values, not by counting the rows before it). A key
// beyond the pages read is found by itself, one row read by key, and offered after the rows read
// until the pages reach it (a box showing a customer far down the list reads no other name); the
// popup reads the pages up to it, so that it opens on its place in the list. The same for a
// dataset shown itself while read in part (a list's, open): a key beyond its rows is read alone.
// Rows without a key are not offered.
class LookupModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit LookupModel(QObject *parent = nullptr);
    ~LookupModel() override;

    void setQuery(db::Query *query, const QString &keyField, const QString &listField);
    db::Query *query() const { return m_query; }
    // The rows of the dataset's view as they are now (call after the dataset changed).
    void reset();
    // Makes the rows available: nothing for a dataset already read or closed; for an armed one
    // its narrow rows (once), or the dataset itself when its SQL cannot be narrowed. True when
    // something was read. Throws DbError.
    bool leggi();
    // The rows follow every change of the dataset's rows by themselves (for a box that is not
    // told of them through a data source).
    void seguiLista();
    // Whether the rows shown are the narrow copy rather than the dataset's own.
    bool isStretta() const { return m_stretta != nullptr; }
    // The first row holding the key, -1 when none does (or the key is null). Keys compare by
    // value whatever their type: 7, 7.0 and "7" are one key.
    int rowOfKey(const QVariant &key) const;
    // Whether that row holds the key (by value, as rowOfKey compares).
    bool rowHasKey(int row, const QVariant &key) const;
    // Whether the row was found by its key beyond the pages read (see above).
    bool isFuoriPagine(int row) const { return row >= m_rows && row < rowCount(); }
    // Reads the pages up to the row found by its key; its row in them, or -1 when none holds it.
    int leggiFinoA(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // A search reads further pages until it finds what it asks for, or the list ends.
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

Q_SIGNALS:
    // The rows changed by themselves: the narrow rows were dropped because the dataset was asked
    // to read again (a lookup on screen reads them again), or another model's read brought them.
    void rilette();

private:
    // Where row `row` is: the query holding it (the narrow page, else the dataset) and its row
    // there; nullptr when none.
    db::Query *righe(int &row) const;
    // The same among the pages only (row within the rows every page holds).
    db::Query *paginaDi(int &row) const;
    // Rows of the narrow copy not shown yet become rows of this model (reading the next page when
    // none is left). False when nothing was added.
    bool altreRighe();
    // What the narrow rows were read for: SQL, parameters, filter and sort of the dataset.
    QString firma() const;
    void dimenticaStretta();

    QPointer<db::Query> m_query;
    QString m_keyField;
    QString m_listField;
    // Shared by the models on the same dataset, key and list field.
    struct Stretta {
        struct Ordine {
            QString sql;   // as the SQL names it
            QString campo; // the column read
            bool discendente = false;
        };
        std::vector<std::unique_ptr<db::Query>> pagine;
        std::vector<int> inizio; // the first row of each page
        int righe = 0;           // rows of every page, filtered
        int lette = 0;           // rows the SQL gave
        QString sqlPagine;       // empty: one read holds every row; else the rows with a key...
        QString sqlOrdine;       // ... in this order (the SQL's, then the key)
        std::vector<Ordine> ordine;
        QVariantList ultima; // the values of `ordine` of the last row read
        // The order ends on the table's own key: pages start after the last row read (else they
        // count the rows read before). The lookup's key is that key: a key is found by itself.
        bool keyset = false;
        bool perChiave = false;
        bool finita = true;
        QString firma;
        // False when the order names something other than columns: no pages then.
        bool preparaPagine(const QString &sql, const QString &chiave);
        void leggiPagina(db::Connection *conn, const db::Params &params, const QString &filtro);
        // The row of that key as the list offers it (its SQL, parameters and filter), or nothing.
        std::unique_ptr<db::Query> rigaPerChiave(db::Connection *conn, const db::Params &params, const QString &filtro,
                                                 const QString &chiave, const QVariant &valore) const;
    };
    // Rows of the narrow copy read by another model become rows of this one, without reading.
    void prendiRighe();
    // A key not among the rows shown: found by itself and offered after them; -1 when the list
    // does not offer it.
    int trovaPerChiave(const QVariant &key);
    // The dataset itself is shown, read in part, and the lookup's key is its table's: a key
    // beyond its rows read is found by itself too, not by reading the pages up to it.
    bool datasetPerChiave() const;
    bool stessoElenco(const LookupModel &altro) const;
    std::shared_ptr<Stretta> m_stretta;
    bool m_segue = false;
    QMetaObject::Connection m_cambi;
    QMetaObject::Connection m_cambiInCima;
    int m_rows = 0;
    int m_keyCol = -1;
    int m_listCol = -1;
    // Built at the first search after a reset: integer keys by number, others by text.
    mutable int m_indexed = 0; // rows in the hashes
    mutable QHash<qint64, int> m_byNumber;
    mutable QHash<QString, int> m_byText;
    // Rows found by key beyond the pages (one row each), after the paged rows; keys known not
    // to be offered.
    std::vector<std::unique_ptr<db::Query>> m_fuori;
    mutable QSet<QString> m_assenti;
};

// A plain combo box (a search box's choice, bound to no field) offering the rows of a list: the
// list's own rows through a LookupModel (no copy per box), or only their key and text while the
// list is unread. The items follow the list's changes and the choice stays on its key. Throws
// DbError when the list cannot be read.
void offriRighe(QComboBox *box, db::Query *lista, const QString &chiave, const QString &testo);

// The SQL reading only the given columns of a query that reads every column of one source
// ("select * from ..."), empty for any other SQL. Names that are not plain words are bracketed.
QString sqlStretta(const QString &sql, const QStringList &colonne);

// The SQL reading pages of a narrow list ("select ... from T [where W] order by O"): the rows with a
// key, ordered by O then the key, to be followed by " limit n offset m". Empty when the SQL is of
// another shape (a join, a grouping, a limit of its own).
QString sqlPagine(const QString &sql, const QString &chiave);

} // namespace ui
