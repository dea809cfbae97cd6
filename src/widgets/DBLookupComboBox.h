#pragma once
#include "FieldLink.h"
#include "LookupModel.h"

#include <QComboBox>

namespace ui {

// A pick list bound to a key field of the current row (such as Cliente_ID). The list comes from
// another dataset: each of its rows offers its list field and stands for its key field.
// A key that is null, 0 or not in the list shows nothing. Backspace or Delete clears the key.
// The items are the list dataset's rows themselves (LookupModel), or, while that dataset is armed
// and unread, only its key and list columns, read when the box is shown or dropped down; a pick puts the list dataset on the very row picked, even when another row holds
// the same key (two towns of one name), reading it when it was unread, unless the dataset wants
// its picks read by key (db::Query::sceltaPerChiave): then it stays unread and the handlers read
// the picked row by the key the pick wrote.
class DBLookupComboBox : public QComboBox, public DataBound {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);

    void setListSource(db::DataSource *source);
    db::DataSource *listSource() const { return m_list; }
    void setKeyField(const QString &name);
    QString keyField() const { return m_keyField; }
    void setListField(const QString &name);
    QString listField() const { return m_listField; }
    // Chooses the row of that key as the user's pick does (key written, picked() emitted): a
    // choice made elsewhere, in a list's pick mode, goes the same way. False when the box offers
    // no row of that key or the field cannot be written.
    bool scegliChiave(const QVariant &key);
    // The text the box shows for its key, its list read first when still armed: a box on a page
    // never shown shows nothing until then, and a save's checks must not take a town or a nation
    // the row holds for a missing one.
    QString testoMostrato();
    // Backspace and Delete empty the field, unless a form keeps its lookups always filled.
    void setClearable(bool clearable) { m_clearable = clearable; }

Q_SIGNALS:
    // The user chose a row: the list dataset is on it and its key is in the field.
    void picked();
    // The user emptied the field with Backspace or Delete.
    void cleared();


public:
    void showPopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // A list armed to open at its first use is read when the box is shown or dropped down: only
    // its key and list columns (LookupModel::leggi). True when rows were read.
    bool leggiSeArmata();
    void fillList();
    void showValue();
    bool pick(int index); // true when the key was written
    // Gives Qt's box the rows (once): until then it holds Qt's own empty list, which answers as
    // a box without rows does.
    void aggancia();

    bool m_clearable = true;
    bool m_agganciata = false;
    QPointer<db::DataSource> m_list;
    QString m_keyField;
    QString m_listField;
    LookupModel *m_model;
};

} // namespace ui
