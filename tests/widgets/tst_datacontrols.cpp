/*
 * Tests data-bound widgets against a fixture holding an invoices dataset (fatture) and a clients
 * list (clienti): line edits, memos, check boxes, lookup combos, masked date edits and read-only
 * labels. Each test builds a WidgetFixture, adds its controls, binds them with setDataSource and
 * setDataField, and drives them with simulated keys and focus moves. It then checks the dataset's
 * state and modified flags, what post() leaves in the table through the fixture's stored(), and
 * the message boxes the fixture's dialogs seam recorded. Typed values reach the dataset only when
 * the control is left or Enter is pressed, so the tests keep the order bind, show active, type,
 * commit, post. The data-driven tests pair a _data method with the columns the test fetches.
 */
#include "tst_datacontrols.h"

#include <QComboBox>
#include "WidgetFixture.h"

#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBMemo.h"
#include "widgets/DBText.h"
#include "widgets/MaskedDateEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Ctrl+A selects the whole text, so the typing that follows replaces it instead of inserting into
// it.
void selectAll(QWidget *w) { QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier); }

// Replaces the whole text as a user does: select everything, then type (or erase).
void retype(QWidget *w, const QString &text)
{
    // Focus is given first, so that moving it to another widget afterwards is a real focus-out,
    // which the tests rely on to commit the typed text.
    w->setFocus();
    selectAll(w);
    // Typing an empty string would leave the selection in place, so Backspace is what erases it.
    if (text.isEmpty()) QTest::keyClick(w, Qt::Key_Backspace);
    else QTest::keyClicks(w, text);
}

} // namespace

// Columns: the bound field, the text shown for the fixture's current row before typing, the typed
// text, whether Enter (true) or a focus move commits it, the expected stored value and the text
// shown after the post. For example "decimale con virgola" types "12,5" with a comma, expects
// "12.5" in the table and "12,5" back on screen.
void TestDataControls::editWritesTypedValue_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shownBefore");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shownAfter");

    QTest::newRow("testo") << "Nome" << "Bianchi" << "Rossi" << false << "Rossi" << "Rossi";
    // An emptied field is expected to be stored as a null, not as an empty string; the same holds
    // for integers.
    QTest::newRow("testo vuoto") << "Nome" << "Bianchi" << "" << false << "<null>" << "";
    QTest::newRow("intero con Invio") << "Numero" << "7" << "42" << true << "42" << "42";
    QTest::newRow("intero vuoto") << "Numero" << "7" << "" << false << "<null>" << "";
    QTest::newRow("decimale con virgola") << "Importo" << "3,25" << "12,5" << false << "12.5" << "12,5";
    // A date typed as day/month/year is expected in the table as "2026-03-15 00:00:00".
    QTest::newRow("data") << "Data" << "01/01/2025" << "15/03/2026" << true << "2026-03-15 00:00:00" << "15/03/2026";
}

void TestDataControls::editWritesTypedValue()
{
    QFETCH(QString, field);
    QFETCH(QString, shownBefore);
    QFETCH(QString, typed);
    QFETCH(bool, byEnter);
    QFETCH(QString, stored);
    QFETCH(QString, shownAfter);

    WidgetFixture f;
    auto *edit = f.add(new ui::DBEdit);
    auto *other = f.add(new QLineEdit);
    edit->setDataSource(&f.fattureSource);
    edit->setDataField(field);
    QVERIFY(f.showActive());
    // Before any typing the edit already shows the fixture's current row.
    QCOMPARE(edit->text(), shownBefore);

    retype(edit, typed);
    // Typing alone puts the dataset in Edit while the field stays unmodified; the value is written
    // only at the commit.
    QCOMPARE(f.fatture.state(), db::Query::State::Edit);
    QVERIFY(!f.fatture.isModified(f.fatture.fieldIndex(field))); // nothing is written while typing
    // Either commit route, Enter or the focus moving to the plain line edit, must mark the field
    // modified.
    if (byEnter) QTest::keyClick(edit, Qt::Key_Return);
    else other->setFocus();
    QVERIFY(f.fatture.isModified(f.fatture.fieldIndex(field)));

    // On a failed post the dataset's last error becomes the failure text.
    QVERIFY2(f.fatture.post(), qPrintable(f.fatture.lastError()));
    QCOMPARE(f.stored(field), stored);
    QCOMPARE(edit->text(), shownAfter);
    // No message box appeared that the test had not announced.
    QVERIFY2(f.seams.dialogs.clean(), qPrintable(f.seams.dialogs.report()));
}

void TestDataControls::saveWritesTextStillBeingTyped()
{
    // A toolbar button takes no focus: the edit still holds the text when the row is saved.
    WidgetFixture f;
    auto *edit = f.add(new ui::DBEdit);
    auto *memo = f.add(new ui::DBMemo);
    edit->setDataSource(&f.fattureSource);
    edit->setDataField("Nome");
    memo->setDataSource(&f.fattureSource);
    memo->setDataField("Nome");
    QVERIFY(f.showActive());
    // The edit keeps focus through the post, so the post has to take the text from a control that
    // was never left.
    retype(edit, "Verdi");
    QVERIFY(edit->hasFocus());
    QVERIFY2(f.fatture.post(), qPrintable(f.fatture.lastError()));
    QCOMPARE(f.stored("Nome"), QString("Verdi"));
    // Moving to another row does the same.
    memo->setFocus();
    // The memo is bound to the same field, so it now shows "Verdi"; End followed by " Srl" gives
    // "Verdi Srl", which next() must write into the row being left.
    QTest::keyClick(memo, Qt::Key_End);
    QTest::keyClicks(memo, " Srl");
    f.fatture.next();
    QCOMPARE(f.stored("Nome"), QString("Verdi Srl"));
}

// Columns: the field, the invalid text typed, a fragment of the expected message, and the stored
// value that must survive the refusal.
void TestDataControls::editRefusesInvalidValue_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("storedBefore");

    QTest::newRow("lettere in un intero") << "Numero" << "12a" << "non è un numero intero valido" << "7";
    // Never wrapped into another number.
    QTest::newRow("infinito in un intero") << "Numero" << "inf" << "non è un numero intero valido" << "7";
    QTest::newRow("NaN in un intero") << "Numero" << "NaN" << "non è un numero intero valido" << "7";
    // 1e19 is above the largest signed 64-bit integer (about 9.22e18), so no integer column can
    // hold it.
    QTest::newRow("intero oltre 64 bit") << "Numero" << "1e19" << "non è un numero intero valido" << "7";
    QTest::newRow("decimale illeggibile") << "Importo" << "abc" << "non è un numero valido" << "3.25";
    QTest::newRow("data inesistente") << "Data" << "31/02/2026" << "non è una data valida" << "2025-01-01 00:00:00";
}

void TestDataControls::editRefusesInvalidValue()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, storedBefore);

    WidgetFixture f;
    auto *edit = f.add(new ui::DBEdit);
    auto *other = f.add(new QLineEdit);
    edit->setDataSource(&f.fattureSource);
    edit->setDataField(field);
    QVERIFY(f.showActive());

    // The expected message is announced before typing; clean() later tells whether it came and
    // nothing else did.
    f.seams.dialogs.expectMessage(message);
    retype(edit, typed);
    other->setFocus();

    QVERIFY2(f.seams.dialogs.clean(), qPrintable(f.seams.dialogs.report()));
    QCOMPARE(f.seams.dialogs.messages().size(), 1);
    QCOMPARE(f.seams.dialogs.messages().first().caption, QString("Messaggio di errore"));
    QCOMPARE(f.seams.dialogs.messages().first().icon, QMessageBox::Critical);
    // After the refusal the text stays as typed, focus goes back to the edit, and the field is not
    // modified.
    QCOMPARE(edit->text(), typed);
    QCOMPARE(QApplication::focusWidget(), edit); // the user goes on correcting it
    QVERIFY(!f.fatture.isModified(f.fatture.fieldIndex(field)));

    // Enter on the same text is refused again without a second message; nothing reaches the
    // table and the user stays in the field.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(f.seams.dialogs.messages().size(), 1);
    QCOMPARE(edit->text(), typed);
    QCOMPARE(QApplication::focusWidget(), edit);
    QVERIFY(!f.fatture.isModified(f.fatture.fieldIndex(field)));
    // A changed text is a new try, told again when refused.
    f.seams.dialogs.expectMessage(message);
    // Appending "x" changes the text (for example "12a" becomes "12ax"), so Enter is a new try and
    // a second message is expected.
    QTest::keyClicks(edit, "x");
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY2(f.seams.dialogs.clean(), qPrintable(f.seams.dialogs.report()));
    QCOMPARE(f.seams.dialogs.messages().size(), 2);
    // The post succeeds without the refused value: the field still holds storedBefore, for example
    // "7" for Numero.
    QVERIFY(f.fatture.post());
    QCOMPARE(f.stored(field), storedBefore);
}

void TestDataControls::discountAboveHundredRefused()
{
    WidgetFixture f;
    auto *edit = f.add(new ui::DBEdit);
    auto *other = f.add(new QLineEdit);
    edit->setDataSource(&f.fattureSource);
    edit->setDataField("Importo");
    // controllaSconto adds a percentage limit to this edit, so 120,5 is refused with a "supera il
    // 100%" message.
    edit->controllaSconto();
    QVERIFY(f.showActive());

    // One message, the value kept on screen to correct, nothing stored.
    f.seams.dialogs.expectMessage("supera il 100%");
    retype(edit, "120,5");
    other->setFocus();
    QVERIFY2(f.seams.dialogs.clean(), qPrintable(f.seams.dialogs.report()));
    QCOMPARE(f.seams.dialogs.messages().size(), 1);
    QCOMPARE(edit->text(), QString("120,5"));
    QVERIFY(!f.fatture.isModified(f.fatture.fieldIndex("Importo")));

    // A whole discount is still a discount.
    retype(edit, "100");
    other->setFocus();
    QCOMPARE(f.seams.dialogs.messages().size(), 1);
    QVERIFY(f.fatture.post());
    QCOMPARE(f.stored("Importo"), QString("100"));
}

void TestDataControls::editAndTextFollowRowAndState()
{
    WidgetFixture f;
    auto *edit = f.add(new ui::DBEdit);
    auto *label = f.add(new ui::DBText);
    // Both controls are bound through their common DataBound base and are never shown; they follow
    // the dataset from its notifications alone.
    for (auto *c : {static_cast<ui::DataBound *>(edit), static_cast<ui::DataBound *>(label)}) {
        c->setDataSource(&f.fattureSource);
        c->setDataField("Nome");
    }
    QCOMPARE(edit->text(), QString("Bianchi"));
    QCOMPARE(label->text(), QString("Bianchi"));
    QVERIFY(!edit->isReadOnly());

    f.fatture.next();
    QCOMPARE(edit->text(), QString("Neri"));
    QCOMPARE(label->text(), QString("Neri"));

    // A write made straight on the dataset reaches both controls, and cancel() brings the edit
    // back to the row's stored "Neri".
    f.fatture.fieldByName("Nome").setAsString("Gialli"); // another control or the code writes
    QCOMPARE(edit->text(), QString("Gialli"));
    QCOMPARE(label->text(), QString("Gialli"));
    f.fatture.cancel();
    QCOMPARE(edit->text(), QString("Neri"));

    // A display hook changes only what is shown, here upper case; passing nullptr removes it
    // before the next checks.
    f.fatture.setDisplayHook("Nome", [](const QVariant &v) { return v.toString().toUpper(); });
    QCOMPARE(edit->text(), QString("NERI"));
    f.fatture.setDisplayHook("Nome", nullptr);

    // A filter matching no row empties both controls and makes the edit read-only; clearing the
    // filter makes it editable again, and a closed dataset gives empty and read-only.
    f.fatture.setFilter("Nome = 'Nessuno'");
    QCOMPARE(edit->text(), QString());
    QCOMPARE(label->text(), QString());
    QVERIFY(edit->isReadOnly());
    f.fatture.setFilter("");
    QVERIFY(!edit->isReadOnly());
    f.fatture.close();
    QVERIFY(edit->isReadOnly());
    QCOMPARE(edit->text(), QString());

    f.fatture.open();
    // With autoEdit off the edit stays read-only until the dataset is put in Edit explicitly with
    // edit().
    f.fattureSource.setAutoEdit(false);
    f.fatture.next(); // the source tells its controls of the change with the next move
    QVERIFY(edit->isReadOnly());
    f.fatture.edit();
    QVERIFY(!edit->isReadOnly());
    f.fatture.cancel();

    // The form's own read-only setting survives the dataset's changes of state.
    f.fattureSource.setAutoEdit(true);
    // A read-only flag set by the form wins over the dataset entering Edit, and clearing it gives
    // editing back.
    edit->setReadOnly(true);
    f.fatture.edit();
    QVERIFY(edit->isReadOnly());
    edit->setReadOnly(false);
    QVERIFY(!edit->isReadOnly());
}

void TestDataControls::memoKeepsItsLines()
{
    WidgetFixture f;
    auto *memo = f.add(new ui::DBMemo);
    auto *other = f.add(new QLineEdit);
    memo->setDataSource(&f.fattureSource);
    memo->setDataField("Note");
    QVERIFY(f.showActive());
    QCOMPARE(memo->toPlainText(), QString("prima"));

    // In the memo Return inserts a line break instead of committing: focus stays and the field
    // stays unmodified until focus leaves.
    memo->setFocus();
    selectAll(memo);
    QTest::keyClicks(memo, "riga uno");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "riga due");
    QCOMPARE(QApplication::focusWidget(), memo);
    QVERIFY(!f.fatture.isModified(f.fatture.fieldIndex("Note")));
    other->setFocus();

    QVERIFY(f.fatture.post());
    QCOMPARE(f.stored("Note"), QString("riga uno\nriga due"));

    memo->setFocus();
    selectAll(memo);
    // Delete on the whole selection empties the memo, which is expected to be stored as a null.
    QTest::keyClick(memo, Qt::Key_Delete);
    other->setFocus();
    QVERIFY(f.fatture.post());
    QCOMPARE(f.stored("Note"), QString("<null>"));
}

void TestDataControls::checkBoxWritesAtOnce()
{
    WidgetFixture f;
    auto *box = f.add(new ui::DBCheckBox("Pagata"));
    box->setDataSource(&f.fattureSource);
    box->setDataField("Pagata");
    QVERIFY(f.showActive());
    QVERIFY(!box->isChecked());

    // Unlike the edits, each click writes at once as a qint64 1 or 0; three clicks go 1, 0, 1, so
    // "1" is stored.
    clickBox(box);
    QVERIFY(box->isChecked());
    QCOMPARE(f.fatture.state(), db::Query::State::Edit);
    QCOMPARE(f.fatture.fieldByName("Pagata").value(), QVariant(qint64(1)));
    clickBox(box);
    QCOMPARE(f.fatture.fieldByName("Pagata").value(), QVariant(qint64(0)));
    clickBox(box);
    QVERIFY(f.fatture.post());
    QCOMPARE(f.stored("Pagata"), QString("1"));

    // The next row already holds a set Pagata, so the box shows checked without any click.
    f.fatture.next();
    QVERIFY(box->isChecked());

    // A source that does not let the user start editing undoes the click.
    f.fattureSource.setAutoEdit(false);
    // With autoEdit off the click is undone: the box stays checked, the dataset stays in Browse
    // and row 2 still stores "1".
    clickBox(box);
    QVERIFY(box->isChecked());
    QCOMPARE(f.fatture.state(), db::Query::State::Browse);
    QCOMPARE(f.stored("Pagata", 2), QString("1"));
}

// Key 0 is expected to show nothing even though the list has a row with that key; a missing or
// null key shows nothing either.
void TestDataControls::lookupShowsListText_data()
{
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QString>("shown");

    QTest::newRow("chiave presente") << QVariant(2) << "Verdi";
    QTest::newRow("chiave assente") << QVariant(99) << "";
    QTest::newRow("chiave nulla") << QVariant() << "";
    QTest::newRow("chiave zero, anche se in elenco") << QVariant(0) << "";
}

void TestDataControls::lookupShowsListText()
{
    QFETCH(QVariant, key);
    QFETCH(QString, shown);

    WidgetFixture f;
    auto *lookup = f.add(new ui::DBLookupComboBox);
    lookup->setListSource(&f.clientiSource);
    lookup->setKeyField("Id");
    lookup->setListField("Descrizione");
    lookup->setDataSource(&f.fattureSource);
    lookup->setDataField("Cliente_ID");
    // The four client rows fill the box, the current invoice's client shows as "Rossi", and the
    // box is not editable, so text comes only from the list.
    QCOMPARE(lookup->count(), 4);
    QCOMPARE(lookup->currentText(), QString("Rossi"));
    QVERIFY(!lookup->isEditable());

    f.fatture.fieldByName("Cliente_ID").setValue(key);
    QCOMPARE(lookup->currentText(), shown);
}

void TestDataControls::lookupPickPositionsListBeforeWriting()
{
    WidgetFixture f;
    auto *lookup = f.add(new ui::DBLookupComboBox);
    lookup->setListSource(&f.clientiSource);
    lookup->setKeyField("Id");
    lookup->setListField("Descrizione");
    lookup->setDataSource(&f.fattureSource);
    lookup->setDataField("Cliente_ID");
    QVERIFY(f.showActive());
    // Before the pick the list source sits on Bianchi.
    QCOMPARE(f.clienti.fieldByName("Descrizione").asString(), QString("Bianchi"));

    const int keyCol = f.fatture.fieldIndex("Cliente_ID");
    QStringList listRowAtEachWrite;
    // Each write of Cliente_ID records which client row the list is on at that moment, to prove
    // the list moved before the key was written.
    connect(&f.fatture, &db::Query::fieldChanged, lookup, [&](int col) {
        if (col == keyCol) listRowAtEachWrite << f.clienti.fieldByName("Descrizione").asString();
    });
    QString listRowWhenPicked;
    QVariant keyWhenPicked;
    connect(lookup, &ui::DBLookupComboBox::picked, lookup, [&] {
        listRowWhenPicked = f.clienti.fieldByName("Descrizione").asString();
        keyWhenPicked = f.fatture.fieldByName("Cliente_ID").value();
    });
    QSignalSpy picks(lookup, &ui::DBLookupComboBox::picked);

    lookup->setFocus();
    QTest::keyClicks(lookup, "V"); // the closed list finds its item by the typed letter

    // One typed letter gives one pick and one key write, with the list already on Verdi and the
    // key 2 as a qint64.
    QCOMPARE(picks.count(), 1);
    QCOMPARE(listRowAtEachWrite, QStringList({"Verdi"}));
    QCOMPARE(listRowWhenPicked, QString("Verdi"));
    QCOMPARE(keyWhenPicked, QVariant(qint64(2)));
    QCOMPARE(lookup->currentText(), QString("Verdi"));
    QVERIFY(f.fatture.post());
    QCOMPARE(f.stored("Cliente_ID"), QString("2"));
}

void TestDataControls::lookupClearsWithKey_data()
{
    QTest::addColumn<int>("key");
    // Both keys are expected to clear the lookup in the same way.
    QTest::newRow("Backspace") << int(Qt::Key_Backspace);
    QTest::newRow("Canc") << int(Qt::Key_Delete);
}

void TestDataControls::lookupClearsWithKey()
{
    QFETCH(int, key);

    WidgetFixture f;
    auto *lookup = f.add(new ui::DBLookupComboBox);
    lookup->setListSource(&f.clientiSource);
    lookup->setKeyField("Id");
    lookup->setListField("Descrizione");
    lookup->setDataSource(&f.fattureSource);
    lookup->setDataField("Cliente_ID");
    QVERIFY(f.showActive());
    QSignalSpy cleared(lookup, &ui::DBLookupComboBox::cleared);
    QSignalSpy picked(lookup, &ui::DBLookupComboBox::picked);

    lookup->setFocus();
    QTest::keyClick(lookup, Qt::Key(key));

    // Clearing emits cleared and never picked; it puts the dataset in Edit and stores a null.
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(picked.count(), 0);
    QCOMPARE(lookup->currentText(), QString());
    QCOMPARE(f.fatture.state(), db::Query::State::Edit);
    QVERIFY(f.fatture.post());
    QCOMPARE(f.stored("Cliente_ID"), QString("<null>"));
}

void TestDataControls::lookupFollowsListChanges()
{
    WidgetFixture f;
    auto *lookup = f.add(new ui::DBLookupComboBox);
    lookup->setListSource(&f.clientiSource);
    lookup->setKeyField("Id");
    lookup->setListField("Descrizione");
    lookup->setDataSource(&f.fattureSource);
    lookup->setDataField("Cliente_ID");
    // Key 4 is not yet in the list, so the box shows nothing.
    f.fatture.fieldByName("Cliente_ID").setValue(4);
    QCOMPARE(lookup->currentText(), QString());

    // After the insert and requery the box has five rows and the same key now shows "Gialli".
    f.database.exec("INSERT INTO Clienti (Id, Descrizione) VALUES (4, 'Gialli')");
    f.clienti.requery();
    QCOMPARE(lookup->count(), 5);
    QCOMPARE(lookup->currentText(), QString("Gialli"));

    // The filter uses * as its wildcard and leaves only Rossi; key 4 is filtered out and shows
    // empty until the key becomes 1.
    f.clienti.setFilter("Descrizione like 'R*'");
    QCOMPARE(lookup->count(), 1);
    QCOMPARE(lookup->currentText(), QString());
    f.fatture.fieldByName("Cliente_ID").setValue(1);
    QCOMPARE(lookup->currentText(), QString("Rossi"));
}

// A box never shown, with no key to show, answers as a box of the list's rows once the list has
// some (a form asks its hidden lookups their rows).
void TestDataControls::hiddenLookupWithoutKeyOffersRowsThatCome()
{
    WidgetFixture f;
    // The key is null and the list is filtered to no rows before the box is built, so it starts
    // with no items.
    f.fatture.fieldByName("Cliente_ID").setValue(QVariant());
    f.clienti.setFilter("Descrizione like 'Z*'");
    auto *lookup = f.add(new ui::DBLookupComboBox);
    lookup->setListSource(&f.clientiSource);
    lookup->setKeyField("Id");
    lookup->setListField("Descrizione");
    lookup->setDataSource(&f.fattureSource);
    lookup->setDataField("Cliente_ID");
    // The lookup is asked as a plain QComboBox, as a form asking a hidden lookup for its rows
    // does.
    QComboBox *box = lookup;
    QVERIFY(!box->isVisible());
    QCOMPARE(box->count(), 0);

    f.clienti.setFilter(QString());
    // Once the filter is cleared, the rows arrive in the list source's order: Bianchi first, Rossi
    // at index 2, key 2 at index 3; with no key, no item is current.
    QCOMPARE(box->count(), 4);
    QCOMPARE(box->itemText(0), QString("Bianchi"));
    QCOMPARE(box->itemData(3).toInt(), 2);
    QCOMPARE(box->findText("Rossi"), 2);
    QCOMPARE(box->currentIndex(), -1);
    QCOMPARE(box->currentText(), QString());

    f.fatture.fieldByName("Cliente_ID").setValue(2);
    QCOMPARE(box->currentText(), QString("Verdi"));
}

void TestDataControls::maskedDateText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");

    // The empty mask is spaces around the slashes; displayText shows those spaces as underscores.
    QTest::newRow("vuota") << "" << "  /  /    " << QDate();
    QTest::newRow("completa") << "15032026" << "15/03/2026" << QDate(2026, 3, 15);
    // The mask accepts 31/02/2026 as digits, but the date it gives is invalid.
    QTest::newRow("giorno inesistente") << "31022026" << "31/02/2026" << QDate();
    QTest::newRow("senza anno") << "1503" << "15/03/    " << QDate();
    // Letters are dropped and only the digits fill the mask.
    QTest::newRow("lettere ignorate") << "1a5b03x2026" << "15/03/2026" << QDate(2026, 3, 15);
}

void TestDataControls::maskedDateText()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QDate, date);

    WidgetFixture f;
    auto *edit = f.add(new ui::MaskedDateEdit);
    QVERIFY(f.showActive());
    QCOMPARE(edit->text(), QString("  /  /    "));
    QVERIFY(!edit->date().isValid());

    edit->setFocus();
    // Home puts the cursor at the start of the mask, so the digits fill from the day.
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), text);
    QCOMPARE(edit->displayText(), QString(text).replace(' ', '_'));
    QCOMPARE(edit->date(), date);

    // setDate writes a zero-padded text, and a null QDate gives back the empty mask.
    edit->setDate(QDate(2026, 1, 5));
    QCOMPARE(edit->text(), QString("05/01/2026"));
    QCOMPARE(edit->date(), QDate(2026, 1, 5));
    edit->setDate(QDate());
    QCOMPARE(edit->text(), QString("  /  /    "));
}

void TestDataControls::boundMaskedDateWritesDate()
{
    WidgetFixture f;
    auto *edit = f.add(new ui::MaskedDateEdit);
    auto *other = f.add(new QLineEdit);
    edit->setDataSource(&f.fattureSource);
    edit->setDataField("Data");
    QVERIFY(f.showActive());
    QCOMPARE(edit->text(), QString("01/01/2025"));

    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, "15032026");
    other->setFocus();
    QVERIFY(f.fatture.post());
    QCOMPARE(f.stored("Data"), QString("2026-03-15 00:00:00"));

    // Retyping nothing (Ctrl+A then Backspace) empties the mask, which is expected to be stored as
    // a null.
    retype(edit, "");
    QCOMPARE(edit->text(), QString("  /  /    "));
    other->setFocus();
    QVERIFY(f.fatture.post());
    QCOMPARE(f.stored("Data"), QString("<null>"));

    // Half a date is refused with the dataset's message and stays for the user to finish.
    f.seams.dialogs.expectMessage("non è una data valida");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, "1503");
    other->setFocus();
    QVERIFY2(f.seams.dialogs.clean(), qPrintable(f.seams.dialogs.report()));
    // The half date stays on screen with focus back in the edit, and the earlier null remains
    // stored.
    QCOMPARE(edit->text(), QString("15/03/    "));
    QCOMPARE(QApplication::focusWidget(), edit);
    QVERIFY(f.fatture.post());
    QCOMPARE(f.stored("Data"), QString("<null>"));
}

// A value longer than the label's least width, in a row squeezed to its minimum, is shown whole.
void TestDataControls::textWiderThanItsMinimumIsWhole()
{
    WidgetFixture f;
    auto *label = f.add(new ui::DBText);
    // The least width set here is below the width of the long value written next.
    label->setLarghezzaMinima(20);
    label->setDataSource(&f.fattureSource);
    label->setDataField("Nome");
    f.fatture.fieldByName("Nome").setAsString("FT/2026/0457 riferimento lungo");
    // Shrinking the form to one pixel before showing, then to its minimum size hint width,
    // squeezes the row to its minimum; processEvents lets the layout settle.
    f.form.resize(1, f.form.height());
    QVERIFY(f.showActive());
    f.form.resize(f.form.minimumSizeHint().width(), f.form.height());
    QCoreApplication::processEvents();
    // The label is at least as wide as its text's pixel advance, so no part of the value is cut.
    QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
             qPrintable(QString("%1 in %2").arg(label->fontMetrics().horizontalAdvance(label->text())).arg(label->width())));
    // cancel() drops the value written only for this check.
    f.fatture.cancel();
}

#include "moc_tst_datacontrols.cpp"
