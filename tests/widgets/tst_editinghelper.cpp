/*
 * Tests ui::EditingHelper installed on a detail form of six controls bound to the fatture data
 * source. It covers the aqua focus colour, and Return, Enter and the arrows moving focus in tab
 * order. It also covers which user actions fire the modified callback, and how amounts typed with
 * points and commas are shown, posted or refused. Each test builds its own DetailForm on the stack
 * from WidgetFixture, using its form, data sources, showActive, stored and dialog seam.
 * Data-driven slots take their cases from the matching _data slot.
 */
#include "tst_editinghelper.h"
#include "WidgetFixture.h"

#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBMemo.h"
#include "widgets/EditingHelper.h"
#include "widgets/MaskedDateEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

namespace {

// Full green and blue: the Base colour the helper gives the focused field.
const QColor kAqua(0, 255, 255);

// A detail form: its fields in tab order, the helper installed once they exist.
struct DetailForm : WidgetFixture {
    // Controls are added in the order focus moves through them. The object names given to add are
    // the strings the _data tables use.
    DetailForm()
    {
        nome = bind(add(new ui::DBEdit, "nome"), "Nome");
        data = bind(add(new ui::MaskedDateEdit, "data"), "Data");
        cliente = bind(add(new ui::DBLookupComboBox, "cliente"), "Cliente_ID");
        // The lookup lists clientiSource, writes its Id into Cliente_ID and shows Descrizione.
        cliente->setListSource(&clientiSource);
        cliente->setKeyField("Id");
        cliente->setListField("Descrizione");
        note = bind(add(new ui::DBMemo, "note"), "Note");
        pagata = bind(add(new ui::DBCheckBox("Pagata"), "pagata"), "Pagata");
        importo = bind(add(new ui::DBEdit, "importo"), "Importo");
        helper = ui::EditingHelper::install(&form);
        // Only importo gets the amount handling, so nome serves as the plain text case.
        helper->markAmountField(importo);
        // Counts every modified notification. Tests check only whether it rose above zero.
        helper->setModifiedCallback([this] { ++modified; });
    }
    // Binds to the fatture source and returns the control with its own type, so it chains with
    // add.
    template <typename T> T *bind(T *control, const QString &field)
    {
        control->setDataSource(&fattureSource);
        control->setDataField(field);
        return control;
    }
    // Looks the control up by the object name given in add.
    QWidget *field(const QString &name) { return form.findChild<QWidget *>(name); }

    ui::DBEdit *nome;
    ui::MaskedDateEdit *data;
    ui::DBLookupComboBox *cliente;
    ui::DBMemo *note;
    ui::DBCheckBox *pagata;
    ui::DBEdit *importo;
    ui::EditingHelper *helper;
    int modified = 0;
};

// The palette role the helper recolours on focus.
QColor base(QWidget *w) { return w->palette().color(QPalette::Base); }

} // namespace

void TestEditingHelper::focusedFieldIsAqua()
{
    DetailForm f;
    const QList<QWidget *> fields{f.nome, f.data, f.cliente, f.note, f.importo};
    // The check box is left out because the focus colour is checked only on fields with a text
    // base.
    for (QWidget *w : fields) QCOMPARE(base(w), QColor(Qt::white));
    QVERIFY(f.showActive()); // the first field takes the focus
    QCOMPARE(QApplication::focusWidget(), f.nome);
    QCOMPARE(base(f.nome), kAqua);

    for (QWidget *w : fields) {
        w->setFocus();
        QCOMPARE(base(w), kAqua);
    }
    // The loop ended on importo, so note must have gone back to white when it lost focus.
    QCOMPARE(base(f.note), QColor(Qt::white));
    f.nome->setFocus();
    QCOMPARE(base(f.importo), QColor(Qt::white));
    QCOMPARE(base(f.nome), kAqua);
    QCOMPARE(f.modified, 0);
}

void TestEditingHelper::keysMoveFocus_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");

    // Keypad Enter is sent with KeypadModifier, as the test slot does for Key_Enter.
    QTest::newRow("Invio in un campo") << "nome" << int(Qt::Key_Return) << "data";
    QTest::newRow("Invio del tastierino") << "data" << int(Qt::Key_Enter) << "cliente";
    QTest::newRow("Giù in un campo") << "nome" << int(Qt::Key_Down) << "data";
    QTest::newRow("Su in un campo") << "data" << int(Qt::Key_Up) << "nome";
    // In the lookup, arrows also move focus, and the test slot checks they leave its choice
    // unchanged.
    QTest::newRow("Giù in un elenco") << "cliente" << int(Qt::Key_Down) << "note";
    QTest::newRow("Su in un elenco") << "cliente" << int(Qt::Key_Up) << "data";
    QTest::newRow("Su verso la casella") << "importo" << int(Qt::Key_Up) << "pagata";
    // In the memo, Return and Down keep the focus. Return adds a line to the memo.
    QTest::newRow("Invio nel memo") << "note" << int(Qt::Key_Return) << "note";
    QTest::newRow("Giù nel memo") << "note" << int(Qt::Key_Down) << "note";
}

void TestEditingHelper::keysMoveFocus()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);

    DetailForm f;
    QVERIFY(f.showActive());
    QWidget *start = f.field(from);
    start->setFocus();
    const QString lookupText = f.cliente->currentText();
    const int memoLines = f.note->blockCount();

    QTest::keyClick(start, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

    QCOMPARE(QApplication::focusWidget(), f.field(to));
    // The check box is not expected to turn aqua.
    if (f.field(to) != f.pagata) QCOMPARE(base(f.field(to)), kAqua);
    if (from != to) QCOMPARE(base(start), QColor(Qt::white));
    QCOMPARE(f.cliente->currentText(), lookupText); // arrows never change the lookup's choice
    // The block count grows by one only for Return in the memo.
    QCOMPARE(f.note->blockCount(), memoLines + (from == "note" && key == Qt::Key_Return ? 1 : 0));
}

void TestEditingHelper::userActionsMarkModified_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("marks");
    // The form's opt-out for the field: "" none, "notModifying" (its pick or click changes its
    // column alone), "release" (no field of the record).
    QTest::addColumn<QString>("optOut");

    QTest::newRow("lettera in un campo") << "nome" << "key" << true << "";
    QTest::newRow("lettera nel memo") << "note" << "key" << true << "";
    QTest::newRow("cifra nella data") << "data" << "key" << true << "";
    // A right press counts as an edit and a left click in a text field does not, except on the
    // check box, where it toggles the value.
    QTest::newRow("tasto destro in un campo") << "nome" << "right" << true << "";
    QTest::newRow("tasto destro nel memo") << "note" << "right" << true << "";
    QTest::newRow("tasto sinistro in un campo") << "nome" << "left" << false << "";
    QTest::newRow("tasto sinistro nel memo") << "note" << "left" << false << "";
    QTest::newRow("freccia su") << "nome" << "up" << false << "";
    QTest::newRow("scelta nell'elenco") << "cliente" << "pick" << true << "";
    QTest::newRow("Backspace nell'elenco") << "cliente" << "backspace" << true << "";
    QTest::newRow("Canc nell'elenco") << "cliente" << "delete" << true << "";
    QTest::newRow("clic sulla casella") << "pagata" << "left" << true << "";
    QTest::newRow("scelta nell'elenco escluso") << "cliente" << "pick" << false << "notModifying";
    // Excluding the lookup stops its pick from marking, but Backspace still marks.
    QTest::newRow("Backspace nell'elenco escluso") << "cliente" << "backspace" << true << "notModifying";
    QTest::newRow("clic sulla casella esclusa") << "pagata" << "left" << false << "notModifying";
    QTest::newRow("lettera in un campo rilasciato") << "nome" << "key" << false << "release";
    QTest::newRow("scelta nell'elenco rilasciato") << "cliente" << "pick" << false << "release";
}

void TestEditingHelper::userActionsMarkModified()
{
    QFETCH(QString, field);
    QFETCH(QString, action);
    QFETCH(bool, marks);
    QFETCH(QString, optOut);

    DetailForm f;
    QWidget *w = f.field(field);
    // Opt-outs are applied before showing, so they hold from the first focus.
    if (optOut == "notModifying") f.helper->notModifying(w);
    if (optOut == "release") f.helper->release(w);
    QVERIFY(f.showActive());
    w->setFocus();
    // A released field is not painted as focused.
    if (optOut == "release") QCOMPARE(base(w), QColor(Qt::white));
    // A memo's mouse events land on its viewport.
    QWidget *mouseTarget = w == f.note ? f.note->viewport() : w;

    // Each action string maps to one simulated input. The check box is clicked through the
    // fixture's clickBox.
    if (action == "key") QTest::keyClicks(w, "7");
    else if (action == "right") QTest::mousePress(mouseTarget, Qt::RightButton);
    else if (action == "left" && w == f.pagata) clickBox(f.pagata);
    else if (action == "left") QTest::mouseClick(mouseTarget, Qt::LeftButton);
    else if (action == "up") QTest::keyClick(w, Qt::Key_Up);
    else if (action == "backspace") QTest::keyClick(w, Qt::Key_Backspace);
    else if (action == "delete") QTest::keyClick(w, Qt::Key_Delete);
    else if (action == "pick") {
        // Chosen from the open list: the keys go to the list, not to the lookup.
        f.cliente->showPopup();
        QAbstractItemView *list = f.cliente->view();
        // Makes Verdi the list's current item. Return on the open list then picks it.
        list->setCurrentIndex(list->model()->index(f.cliente->findText("Verdi"), 0));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(f.cliente->currentText(), QString("Verdi"));
    }

    // Compares whether the callback ran at least once with whether the action should mark.
    QCOMPARE(f.modified > 0, marks);
}

void TestEditingHelper::pointBecomesCommaInAmounts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");

    // A point typed in the amount is shown as a comma and stored with a point: 12.5 is shown as
    // 12,5.
    QTest::newRow("importo") << "importo" << "12.5" << "12,5" << "12.5";
    QTest::newRow("importo con virgola") << "importo" << "1,75" << "1,75" << "1.75";
    QTest::newRow("campo di testo") << "nome" << "v.le Roma" << "v.le Roma" << "v.le Roma";
    // The grouping the messages suggest is taken as typed.
    QTest::newRow("migliaia col punto") << "importo" << "1.234,56" << "1.234,56" << "1234.56";
    QTest::newRow("milioni col punto") << "importo" << "1.234.567,89" << "1.234.567,89" << "1234567.89";
    // Commas typed where the dots go: the earlier ones stand as thousands and become dots.
    QTest::newRow("migliaia con la virgola") << "importo" << "1,234,56" << "1.234,56" << "1234.56";
}

void TestEditingHelper::refusedNumberQuotedAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Commas that cannot be thousands stay where the user put them, and the refusal quotes
    // them so; a typed point is the decimal comma.
    QTest::newRow("tre virgole") << "1,2,3" << "1,2,3";
    // Each point typed becomes a comma, so the text quoted in the refusal reads 1,2,3.
    QTest::newRow("punti come virgole") << "1.2.3" << "1,2,3";
    QTest::newRow("gruppo di quattro") << "1,2345,6" << "1,2345,6";
    QTest::newRow("gruppo di due") << "12,34,5" << "12,34,5";
}

void TestEditingHelper::refusedNumberQuotedAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    DetailForm f;
    QVERIFY(f.showActive());
    QWidget *w = f.field("importo");
    // The stored value before typing, which must be back after the refused edit is cancelled.
    const QString prima = f.stored("Importo");
    w->setFocus();
    // Ctrl+A selects the current text so the typed string replaces it.
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, typed);
    QCOMPARE(static_cast<QLineEdit *>(w)->text(), shown);
    // Expected before Return, which is what raises the refusal message.
    f.seams.dialogs.expectMessage(QString("\"%1\" non è un numero valido").arg(shown));
    QTest::keyClick(w, Qt::Key_Return);
    // Exactly one message, so the refusal is shown once.
    QCOMPARE(f.seams.dialogs.messages().size(), 1);
    // Discards the refused edit, so the stored value must be the earlier one.
    f.fatture.cancel();
    QCOMPARE(f.stored("Importo"), prima);
    QVERIFY2(f.seams.dialogs.clean(), qPrintable(f.seams.dialogs.report()));
}

void TestEditingHelper::pointBecomesCommaInAmounts()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);

    DetailForm f;
    QVERIFY(f.showActive());
    QWidget *w = f.field(field);
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, typed);
    QCOMPARE(static_cast<QLineEdit *>(w)->text(), shown);

    QTest::keyClick(w, Qt::Key_Return);
    // Posting must succeed. The stored column is read back through the fixture.
    QVERIFY(f.fatture.post());
    QCOMPARE(f.stored(field == "importo" ? "Importo" : "Nome"), stored);
    // Typing into the field fired the modified callback.
    QVERIFY(f.modified > 0);
    QVERIFY2(f.seams.dialogs.clean(), qPrintable(f.seams.dialogs.report()));
}


#include "moc_tst_editinghelper.cpp"
