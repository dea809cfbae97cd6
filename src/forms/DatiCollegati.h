// `DatiCollegati`: a query whose rows follow the current row of another (a document's rows,
// instalments, orders, attachments): on the header's move, filter, sort, open or post, when the
// header's key changed, the rows' SQL is rebuilt for the key (0 without a row) and the query
// re-opened; `rileggi()` forces it. Several editors may follow into one rows query (the four
// kinds with a schedule share one): the editor on screen always shows its own document's rows
// (read again at any event of its header when they hold another's, and when it is shown), and a
// hidden editor's header never takes them from it.
#pragma once
// A query whose rows follow the current row of another: the rows, instalments, orders and
// attachments of the document that is current in its header's query. When the header moves
// to another document (or is read again), the rows are read again for its key.
#include <QObject>
#include <QString>
#include <functional>

namespace db {
class Query;
}

namespace forms {

class DatiCollegati : public QObject {
    Q_OBJECT
public:
    // `sql` gives the rows' SQL for the header's key, read from `campoChiave` (0 when the
    // header has no row, which reads no rows). The parent, when a widget, is the window that
    // shows the rows.
    DatiCollegati(db::Query *testata, const QString &campoChiave, db::Query *righe, std::function<QString(qint64)> sql,
                  QObject *parent = nullptr);
    ~DatiCollegati() override;

    // The key the rows were last read for.
    qint64 chiave() const { return m_chiave; }
    // Reads the rows again for the header's current key.
    void rileggi();

Q_SIGNALS:
    void riletti(qint64 chiave);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    qint64 chiaveTestata() const;
    void segui();
    // The window of these rows is on screen (true without one).
    bool inVista() const;
    // The rows query holds what this follower read for its key.
    bool tieneRighe() const;

    db::Query *m_testata;
    QString m_campoChiave;
    db::Query *m_righe;
    std::function<QString(qint64)> m_sql;
    qint64 m_chiave = -1;
};

} // namespace forms
