// `DBEdit` (a field holding a lone blank, the placeholder of a new row, has it selected on focus,
// and text written over it never keeps the blank in front), `MaskedDateEdit` (mask `99/99/0000`,
// empty text "  /  /    "), `DBMemo`, `DBCheckBox`, `DBText`, `DBLookupComboBox` (list source, key
// and list fields; empty for a missing, null or 0 key; Backspace/Delete clear; a pick puts the list
// dataset on the very row picked, not the first with its key (two towns of one name), before the
// key is written and `picked()` fires; its items are `LookupModel`, the list dataset's view read on
// demand, no copy per box, keys found through a hash of integer keys built at the first search
// after a reset; sized by a minimum of characters and a popup of uniform rows, so no row is
// measured; while the list dataset is armed and unread, the lookup shown or dropped down reads only
// the key and list columns, plus those the dataset's filter and sort name, through a narrow query
// of its own (`sqlStretta`: the dataset's `select * from ...` with the columns named, its
// parameters, filter and sort, so the rows and their order are the dataset's); one narrow read
// serves every lookup on the same dataset, key and list field, hidden ones included (a form asks a
// lookup on a page not shown its text: the customer's country); the narrow rows are dropped when
// the dataset reads its own rows, changes SQL, parameters, filter or sort, or is requeried while
// armed (`db::Riletture`: every model on it drops them before the ones on screen read again, so
// none takes another's stale rows); a narrow list whose order is its SQL's alone (`sqlPagine`: a
// plain `select ... from T [where ...] order by ...` and no sort of the dataset's own) is read in
// pages of that order with the key breaking ties and `key is not null` added (`limit` and `offset`:
// a first 100 rows, then each page as large as all before it, at most 10,000): the popup's view
// asks for more as it scrolls to the end (`canFetchMore`/`fetchMore`), a typed search (`match`)
// reads on until it finds the text before wrapping round, and a stored key not among the rows read
// (`rowOfKey`) reads on until found (a key of 0 is not searched); the dataset's filter applies to
// each page; every box sharing the narrow rows shows the pages read by any. The customers' names
// come in that order from the partial index `ix_Clienti_Elenco` (`NominativoVisualizzato, Id,
// Annullato` where `Id is not null`, upgrade 007): only the pages' SQL names its condition, so the
// customers' list (every column, `order by NominativoVisualizzato`) keeps scanning the table and
// sorting, which is faster for every column than walking the index and fetching each row; a pick
// from them reads the list dataset then (the pick handlers read the whole chosen row: the
// customer's payment terms ...) and puts it on the row picked; SQL that is not a plain `select *`
// of one source is read whole as before). `ui::offriRighe(box, list, key, text)` gives a plain
// search box (the customer, bank and payment boxes of the invoice list, the credit-note list and
// the invoice finder) the same model instead of a copy of every row: it follows the list's changes,
// keeps the choice by key, and is sized without measuring rows and `DBGrid` (a `QTableView` over
// `QueryModel`: read-only, declared columns by field name, title clicks reported, not sorted,
// current row kept in step both ways, multi-select mirrored into the query, row colours, pop-up
// menu; `doubleClicked()` for a double click on a row, decided by the row under the mouse so that a
// reset of the rows by the first press does not lose it, and for Enter on the current row).
// `ui::toolButton` makes the flat toolbar buttons, which take no focus. Before a row is posted or
// left, the query emits `updateRecord` and every control hands over the text still being typed, so
// a toolbar button that takes no focus still saves it. `EditingHelper` gives a form the editing
// behaviour (aqua focus, Enter/Down/Up, the modified callback, "." to "," in amount fields).
#pragma once
#include "FieldLink.h"

#include <QLineEdit>

namespace ui {

// A line edit showing one field of the current row. Typing puts the dataset in edit state;
// the text is written to the field when the focus leaves or Enter is pressed (empty: null).
// A field holding a lone blank (the placeholder of a new row) has it selected on focus, and
// text written over it never keeps the blank in front.
class DBEdit : public QLineEdit, public DataBound {
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);
    // The form's own setting; without a row to change the edit is read-only anyway.
    void setReadOnly(bool readOnly) { m_link->setReadOnly(readOnly); }
    // A discount: above 100% it would turn a cost into a credit, so the value is refused with a
    // message instead of being taken as 100%.
    void controllaSconto();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // What the edited text writes into the field, and how the field's value is shown.
    virtual QVariant editedValue() const;
    virtual void showValue();
};

} // namespace ui
