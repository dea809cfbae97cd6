#include "DatiCollegati.h"

#include "db/Query.h"

#include <QEvent>
#include <QHash>
#include <QWidget>

namespace forms {

namespace {

// The followers of each rows query: the four kinds with a schedule read one query.
QHash<const db::Query *, QList<DatiCollegati *>> &seguaci()
{
    static QHash<const db::Query *, QList<DatiCollegati *>> s;
    return s;
}

} // namespace

DatiCollegati::DatiCollegati(db::Query *testata, const QString &campoChiave, db::Query *righe,
                             std::function<QString(qint64)> sql, QObject *parent)
    : QObject(parent), m_testata(testata), m_campoChiave(campoChiave), m_righe(righe), m_sql(std::move(sql))
{
    seguaci()[m_righe] << this;
    // Every way the header can come to another row: moving, filtering or sorting, opening, and
    // a new row posted (whose key exists only then).
    for (auto segnale : {&db::Query::currentChanged, &db::Query::layoutReset, &db::Query::afterOpen, &db::Query::afterPost})
        connect(m_testata, segnale, this, &DatiCollegati::segui);
    if (parent && parent->isWidgetType()) parent->installEventFilter(this);
    if (m_testata->isActive()) rileggi();
}

DatiCollegati::~DatiCollegati()
{
    QList<DatiCollegati *> &l = seguaci()[m_righe];
    l.removeAll(this);
    if (l.isEmpty()) seguaci().remove(m_righe);
}

qint64 DatiCollegati::chiaveTestata() const
{
    if (!m_testata->isActive() || m_testata->isEmpty()) return 0;
    return m_testata->fieldByName(m_campoChiave).asLargeInt();
}

bool DatiCollegati::inVista() const
{
    const QObject *p = parent();
    return !p || !p->isWidgetType() || static_cast<const QWidget *>(p)->isVisible();
}

bool DatiCollegati::tieneRighe() const { return m_righe->isActive() && m_righe->sql() == m_sql(m_chiave); }

void DatiCollegati::segui()
{
    // A header armed to be read at its next use is not read for this: the rows follow when it
    // is (its reading says so), so a list closing costs nothing here.
    if (m_testata->isArmed()) return;
    const qint64 chiave = chiaveTestata();
    if (inVista()) {
        // On screen: its own document's rows, even when another follower read the query since.
        if (chiave != m_chiave || !tieneRighe()) rileggi();
        return;
    }
    if (chiave == m_chiave) return;
    // A hidden window leaves the rows to the window on screen that shows them; its own are
    // read when it is shown.
    for (const DatiCollegati *altro : seguaci().value(m_righe))
        if (altro != this && altro->inVista()) return;
    rileggi();
}

bool DatiCollegati::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == parent() && e->type() == QEvent::Show) segui();
    return QObject::eventFilter(watched, e);
}

void DatiCollegati::rileggi()
{
    m_chiave = chiaveTestata();
    m_righe->close();
    m_righe->setSql(m_sql(m_chiave));
    m_righe->open();
    Q_EMIT riletti(m_chiave);
}

} // namespace forms

#include "moc_DatiCollegati.cpp"
