#include "DBLookupComboBox.h"

#include "db/DataSource.h"
#include "db/DbError.h"

#include <QKeyEvent>
#include <QStyleOptionComboBox>
#include <QtMath>
#include <algorithm>
#include <QListView>
#include <QSignalBlocker>

namespace ui {

DBLookupComboBox::DBLookupComboBox(QWidget *parent) : QComboBox(parent), DataBound(this), m_model(new LookupModel(this))
{
    setEditable(false);
    // Sized by a few characters, never by measuring every row of a list of thousands (`sizeHint`).
    setMinimumContentsLength(12);
    // The drop-down list is made when it first opens (`showPopup`), and the rows are handed to
    // Qt's box only when it first has some or is shown (`aggancia`): a program that makes every
    // window at start-up has a hundred and fifty of these boxes, most never opened.
    connect(m_link, &FieldLink::reload, this, &DBLookupComboBox::showValue);
    connect(this, &QComboBox::activated, this, &DBLookupComboBox::pick);
    connect(m_model, &LookupModel::rilette, this, &DBLookupComboBox::showValue);
    // Rows the box does not hold yet: hand them over as they come (a box without rows answers as
    // Qt's own empty one does).
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_agganciata || m_model->rowCount() == 0) return;
        // Right after a reset the box shows no row until told its key.
        const QSignalBlocker block(this);
        aggancia();
        setCurrentIndex(-1);
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        // Rows into an empty box: Qt shows the first, as it would had it held the rows before.
        if (!m_agganciata) aggancia();
    });
}

void DBLookupComboBox::aggancia()
{
    if (m_agganciata) return;
    m_agganciata = true;
    setModel(m_model);
}

// What Qt gives a box sized by its minimum contents length with room for an icon, without its
// setting, which makes the drop-down list at once (to size it later).
QSize DBLookupComboBox::sizeHint() const
{
    const QFontMetrics &fm = fontMetrics();
    const QSize icona = iconSize();
    const QSize testo(minimumContentsLength() * fm.horizontalAdvance(u'X') + icona.width() + 4,
                      std::max({qCeil(QFontMetricsF(fm).height()), 14, icona.height()}) + 2);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &opt, testo, this);
}

QSize DBLookupComboBox::minimumSizeHint() const { return sizeHint(); }

void DBLookupComboBox::setListSource(db::DataSource *source)
{
    if (m_list) disconnect(m_list, nullptr, this, nullptr);
    m_list = source;
    if (source) {
        connect(source, &db::DataSource::dataChanged, this, &DBLookupComboBox::fillList);
        connect(source, &db::DataSource::datasetChanged, this, &DBLookupComboBox::fillList);
    }
    fillList();
}

void DBLookupComboBox::setKeyField(const QString &name)
{
    m_keyField = name;
    fillList();
}

void DBLookupComboBox::setListField(const QString &name)
{
    m_listField = name;
    fillList();
}

void DBLookupComboBox::fillList()
{
    {
        const QSignalBlocker block(this);
        m_model->setQuery(m_list ? m_list->dataset() : nullptr, m_keyField, m_listField);
    }
    showValue();
}

bool DBLookupComboBox::leggiSeArmata()
{
    try {
        return m_model->leggi();
    } catch (const db::DbError &e) {
        reportDbError(e, this);
    }
    return false;
}

QString DBLookupComboBox::testoMostrato()
{
    aggancia();
    if (leggiSeArmata() || currentIndex() < 0) showValue();
    return currentText();
}

void DBLookupComboBox::showEvent(QShowEvent *event)
{
    aggancia();
    QComboBox::showEvent(event);
    if (leggiSeArmata()) showValue();
}

void DBLookupComboBox::showPopup()
{
    aggancia();
    if (leggiSeArmata()) showValue();
    // A key found by itself beyond the pages read opens the list on its place in it.
    if (m_model->isFuoriPagine(currentIndex())) {
        const QSignalBlocker block(this);
        setCurrentIndex(m_model->leggiFinoA(currentIndex()));
    }
    // Qt's own list, made now: its rows all of one height, never measured one by one.
    if (auto *vista = qobject_cast<QListView *>(view())) vista->setUniformItemSizes(true);
    QComboBox::showPopup();
}

void DBLookupComboBox::showValue()
{
    if (isVisible()) leggiSeArmata();
    const db::Field f = m_link->field();
    const QVariant key = f.isValid() ? f.value() : QVariant();
    const QSignalBlocker block(this);
    // A key of 0 names no row (and is not searched for through every page of a long list). The
    // row picked stays shown when another row holds the same key.
    const bool nessuna = key.toString() == QLatin1String("0");
    // A key may be found by itself beyond the rows read: the box holds the rows it is put on.
    if (!nessuna && !key.isNull()) aggancia();
    const int row = nessuna ? -1 : m_model->rowHasKey(currentIndex(), key) ? currentIndex() : m_model->rowOfKey(key);
    setCurrentIndex(row);
}

bool DBLookupComboBox::pick(int index)
{
    aggancia();
    if (!m_link->canModify()) {
        showValue();
        return false;
    }
    const QVariant key = itemData(index);
    // Pick handlers read the chosen row from the list dataset: put it there, on the row picked
    // (not the first with its key), before the key is written.
    try {
        db::Query *q = m_model->query();
        if (q && index >= 0 && m_model->isStretta() && q->sceltaPerChiave()) {
            // Its handlers read the picked row by key: the list stays unread.
        } else if (q && index >= 0 && m_model->isStretta()) {
            // The narrow rows hold two columns: the handlers need the whole row, so the list
            // dataset reads its rows now, in the same order.
            q->recordCount();
            const QSignalBlocker block(this);
            m_model->reset();
            const int riga = m_model->rowHasKey(index, key) ? index : m_model->rowOfKey(key);
            setCurrentIndex(riga);
            if (riga >= 0) q->setCurrentIndex(riga);
        } else if (q && index >= 0 && index < q->recordCount()) {
            q->setCurrentIndex(index);
        }
    } catch (const db::DbError &e) {
        reportDbError(e, this);
        showValue();
        return false;
    }
    if (!m_link->write(key)) {
        showValue();
        return false;
    }
    Q_EMIT picked();
    return true;
}

bool DBLookupComboBox::scegliChiave(const QVariant &key)
{
    int row = -1;
    aggancia();
    try {
        m_model->leggi();
        row = m_model->rowOfKey(key);
    } catch (const db::DbError &e) {
        reportDbError(e, this);
    }
    if (row < 0 || !m_link->canModify()) return false;
    {
        const QSignalBlocker block(this);
        setCurrentIndex(row);
    }
    return pick(row);
}

void DBLookupComboBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        if (m_clearable && m_link->write(QVariant())) Q_EMIT cleared();
        showValue();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace ui

#include "moc_DBLookupComboBox.cpp"
