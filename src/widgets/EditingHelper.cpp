#include "EditingHelper.h"
#include "FieldLink.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <algorithm>

namespace ui {

namespace {

const QColor kFocused(0, 255, 255);
const QColor kUnfocused(255, 255, 255);

void paint(QWidget *field, const QColor &color)
{
    QPalette p = field->palette();
    p.setColor(QPalette::Base, color);
    // A closed lookup is drawn as a button.
    if (qobject_cast<QComboBox *>(field)) p.setColor(QPalette::Button, color);
    field->setPalette(p);
}

// Keys that type a character (Enter and Backspace among them) or delete one.
bool typesOrDeletes(const QKeyEvent *e)
{
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) return false;
    return !e->text().isEmpty() || e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete;
}

// The text before a second decimal comma reads as thousands: one to three digits (a sign
// before them), then groups of exactly three, "1,234" or "1.234,567". "1,2" does not: its comma
// stays, and the refusal quotes "1,2,3" as typed.
bool migliaia(const QString &prima)
{
    static const QRegularExpression gruppi(QStringLiteral("^[-+]?\\d{1,3}([.,]\\d{3})+$"));
    return gruppi.match(prima).hasMatch();
}

// A memo's mouse events arrive at its viewport.
QWidget *fieldOf(QObject *watched)
{
    auto *w = static_cast<QWidget *>(watched);
    auto *memo = qobject_cast<QPlainTextEdit *>(w->parentWidget());
    return memo && memo->viewport() == w ? memo : w;
}

// The caption a form shows its field `control` with, without mnemonic and final colon: its
// accessible name when the form gives one, a check box's own text, or its label (the one whose
// buddy it is, as a form layout's row sets it). A row holding the field with its buttons has the
// label for the whole row, or a group box its title: the caption of the one bound field in it. A
// row of several fields gives each the label just before it in the row, else the row's label,
// numbered from the second field on ("Sconto 2"). `legati` are the form's bound controls.
QString pulita(QString testo)
{
    testo.remove(u'&');
    testo = testo.trimmed();
    while (testo.endsWith(u':')) testo = testo.chopped(1).trimmed();
    return testo;
}

QString captionOf(QWidget *form, QWidget *control, const QList<QWidget *> &legati)
{
    QString testo = control->accessibleName();
    if (auto *box = qobject_cast<QCheckBox *>(control); box && testo.isEmpty()) testo = box->text();
    const QList<QLabel *> etichette = form->findChildren<QLabel *>();
    const auto etichettaDi = [&](const QWidget *w) {
        for (QLabel *l : etichette)
            if (l->buddy() == w) return l->text();
        return QString();
    };
    const auto conLettere = [](const QString &t) { return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isLetter(); }); };
    if (testo.isEmpty()) testo = etichettaDi(control);
    for (QWidget *riga = control->parentWidget(); testo.isEmpty() && riga && riga != form; riga = riga->parentWidget()) {
        QList<QWidget *> dentro;
        for (QWidget *w : legati)
            if (riga->isAncestorOf(w)) dentro.append(w);
        if (dentro.size() == 1) {
            testo = etichettaDi(riga);
            if (auto *gruppo = qobject_cast<QGroupBox *>(riga); gruppo && testo.isEmpty()) testo = gruppo->title();
            continue;
        }
        // The label before it in the row, up to the field before it.
        if (QLayout *l = riga->layout(); l && control->parentWidget() == riga)
            for (int i = l->indexOf(control) - 1; i >= 0 && testo.isEmpty(); --i) {
                QWidget *w = l->itemAt(i)->widget();
                if (dentro.contains(w)) break;
                if (auto *e = qobject_cast<QLabel *>(w); e && !e->buddy() && conLettere(e->text())) testo = e->text();
            }
        if (testo.isEmpty()) {
            testo = pulita(etichettaDi(riga));
            const auto n = dentro.indexOf(control);
            if (!testo.isEmpty() && n > 0) testo += QStringLiteral(" %1").arg(n + 1);
        }
        break;
    }
    return pulita(testo);
}

// The form's bound controls.
QList<QWidget *> controlliLegati(QWidget *form)
{
    QList<QWidget *> legati;
    for (FieldLink *link : form->findChildren<FieldLink *>())
        if (auto *control = qobject_cast<QWidget *>(link->parent())) legati.append(control);
    return legati;
}

} // namespace

QString didascaliaCampo(QWidget *form, QWidget *control) { return captionOf(form, control, controlliLegati(form)); }

bool uscitaUtente(const QEvent *e)
{
    if (e->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason r = static_cast<const QFocusEvent *>(e)->reason();
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

EditingHelper::EditingHelper(QWidget *form) : QObject(form)
{
    for (QWidget *w : form->findChildren<QWidget *>()) {
        // The line edit inside a combo or spin box belongs to it.
        QWidget *owner = w->parentWidget();
        if (qobject_cast<QComboBox *>(owner) || qobject_cast<QAbstractSpinBox *>(owner)) continue;
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w)) {
            w->installEventFilter(this);
            paint(w, kUnfocused);
        }
        if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) memo->viewport()->installEventFilter(this);
        if (auto *lookup = qobject_cast<QComboBox *>(w)) connect(lookup, &QComboBox::activated, this, &EditingHelper::markModified);
        if (auto *box = qobject_cast<QCheckBox *>(w)) connect(box, &QAbstractButton::clicked, this, &EditingHelper::markModified);
    }
    // The captions of the form's fields, learned once here, so that a message about a column
    // (another workstation changed it) names it as the user sees it.
    const QList<QWidget *> legati = controlliLegati(form);
    for (FieldLink *link : form->findChildren<FieldLink *>()) {
        auto *control = qobject_cast<QWidget *>(link->parent());
        db::Query *q = link->dataSource() ? link->dataSource()->dataset() : nullptr;
        if (!control || !q || link->dataField().isEmpty()) continue;
        const QString caption = captionOf(form, control, legati);
        if (!caption.isEmpty()) q->setEtichetta(link->dataField(), caption);
    }
}

EditingHelper *EditingHelper::install(QWidget *form) { return new EditingHelper(form); }

void EditingHelper::notModifying(QWidget *field)
{
    if (auto *lookup = qobject_cast<QComboBox *>(field)) disconnect(lookup, &QComboBox::activated, this, &EditingHelper::markModified);
    if (auto *box = qobject_cast<QCheckBox *>(field)) disconnect(box, &QAbstractButton::clicked, this, &EditingHelper::markModified);
}

void EditingHelper::release(QWidget *field)
{
    notModifying(field);
    field->removeEventFilter(this);
    if (auto *memo = qobject_cast<QPlainTextEdit *>(field)) memo->viewport()->removeEventFilter(this);
    if (m_aqua == field) m_aqua = nullptr;
}

void EditingHelper::markModified()
{
    if (m_modified) m_modified();
}

bool EditingHelper::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *field = fieldOf(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        // A field left while a message box was up got no focus-out of its own.
        if (m_aqua && m_aqua != field) paint(m_aqua, kUnfocused);
        paint(field, kFocused);
        m_aqua = field;
        break;
    case QEvent::FocusOut:
        // Under a message box or an open pop-up the field keeps the focus it had.
        if (uscitaUtente(event)) {
            paint(field, kUnfocused);
            if (m_aqua == field) m_aqua = nullptr;
        }
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton && !qobject_cast<QComboBox *>(field))
            markModified();
        break;
    case QEvent::KeyPress:
        return keyPress(field, static_cast<QKeyEvent *>(event));
    default:
        break;
    }
    return false;
}

bool EditingHelper::keyPress(QWidget *field, QKeyEvent *event)
{
    if (m_navigation && !qobject_cast<QPlainTextEdit *>(field)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        const int key = event->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down || key == Qt::Key_Up) {
            if (typesOrDeletes(event)) markModified();
            // Tab and Backtab take the form's own focus chain, tab stops included.
            QKeyEvent tab(QEvent::KeyPress, key == Qt::Key_Up ? Qt::Key_Backtab : Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(field, &tab);
            return true;
        }
    }
    if (event->text() == QLatin1String(",") && m_amountFields.contains(field)) {
        // A second decimal comma means the first was typed as a thousands dot: "1.234,56" typed
        // key by key stays "1.234,56", the grouping the messages show, not "1,234,56".
        auto *e = qobject_cast<QLineEdit *>(field);
        if (e && !e->hasSelectedText() && e->text().left(e->cursorPosition()).contains(u',')
            && migliaia(e->text().left(e->cursorPosition()))) {
            const int cursore = e->cursorPosition();
            e->setText(e->text().left(cursore).replace(u',', u'.') + e->text().mid(cursore));
            e->setCursorPosition(cursore);
        }
    }
    if (event->text() == QLatin1String(".") && m_amountFields.contains(field)) {
        // The comma goes through this filter as a key of its own, and marks the record then.
        QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, event->modifiers() & ~Qt::KeypadModifier, QStringLiteral(","),
                        event->isAutoRepeat(), event->count());
        QCoreApplication::sendEvent(field, &comma);
        return true;
    }
    if (typesOrDeletes(event)) markModified();
    return false;
}

} // namespace ui

#include "moc_EditingHelper.cpp"
