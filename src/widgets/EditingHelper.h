#pragma once
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>

class QEvent;
class QKeyEvent;
class QWidget;

namespace ui {

// The editing behaviour of a data-entry form, installed once on the form instead of handlers
// on every control. It watches the form's edits, lookups and memos as they exist when it is
// installed:
// - the focused one is painted aqua, and white again when the focus leaves; only one is aqua at
//   a time, even when the focus moved while the form was not the active window (a message box);
// - in edits and lookups (not memos) Enter and Down move to the next control in tab order,
//   Up to the previous one;
// - typing in a field, a right-button press in an edit or memo, a pick in a lookup and a click
//   on a check box report the record modified (a left-button press does not);
// - in amount fields a typed "." becomes the decimal comma; a comma typed after one turns the
//   earlier commas into thousands dots when they stand as thousands ("1.234,56" typed as
//   written); "1,2,3" stays as typed, and so does the refusal that quotes it.
// It also tells each field's dataset the caption the field is shown with (its label), by which
// messages name the column (db::Query::setEtichetta).
// The event is the focus leaving a field because the user moved on (Tab, a click, the program
// moving on), not because a message box, another window or a pop-up took the focus: the one
// test of every "on leaving the field" check.
bool uscitaUtente(const QEvent *e);

// The caption form `form` shows its bound field `control` with (the label of its row, a check
// box's own text), by which the editing helper names the field's column; empty when none.
QString didascaliaCampo(QWidget *form, QWidget *control);

class EditingHelper : public QObject {
    Q_OBJECT
public:
    explicit EditingHelper(QWidget *form);
    static EditingHelper *install(QWidget *form);

    // Called every time the user modifies the record through a control.
    void setModifiedCallback(std::function<void()> callback) { m_modified = std::move(callback); }
    void markAmountField(QWidget *field) { m_amountFields.insert(field); }
    // Some forms keep the keys' ordinary meaning: no Enter/Down/Up navigation.
    void setNavigation(bool on) { m_navigation = on; }
    // A pick in the lookup `field` or a click on the check box `field` no longer reports the
    // record modified (it changes its column alone); its colour and keys stay.
    void notModifying(QWidget *field);
    // `field` is no field of the record: it is neither painted, nor navigated, nor reports the
    // record modified.
    void release(QWidget *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPress(QWidget *field, QKeyEvent *event);
    void markModified();

    std::function<void()> m_modified;
    QSet<const QWidget *> m_amountFields;
    bool m_navigation = true;
    QPointer<QWidget> m_aqua; // the field painted as focused
};

} // namespace ui
