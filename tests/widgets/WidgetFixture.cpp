/*
 * Gives widget tests a database with fixed Clienti and Fatture rows, two open datasets over them
 * and a form with a vertical layout. Helpers show the form active, read a stored invoice value
 * back and click a check box on its indicator.
 */
#include "WidgetFixture.h"

#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

void clickBox(QCheckBox *box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    // The click lands at the indicator's centre as the box's own style places it.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
}

WidgetFixture::WidgetFixture()
{
    // Fatture ids are left to autoincrement, so they become 1 and 2, and stored(column, 1) reads
    // the 'Bianchi' row.
    database.exec("CREATE TABLE Clienti (Id INTEGER PRIMARY KEY AUTOINCREMENT, Descrizione TEXT COLLATE UNOCASE);"
                  "INSERT INTO Clienti (Id, Descrizione) VALUES (0, 'Nessuno'), (1, 'Rossi'), (2, 'Verdi'), (3, 'Bianchi');"
                  "CREATE TABLE Fatture (Id INTEGER PRIMARY KEY AUTOINCREMENT, Nome TEXT COLLATE UNOCASE, Numero INTEGER,"
                  " Importo REAL, Data DATETIME, Pagata BOOLEAN NOT NULL DEFAULT 0, Note TEXT COLLATE UNOCASE,"
                  " Cliente_ID INTEGER);"
                  "INSERT INTO Fatture (Nome, Numero, Importo, Data, Pagata, Note, Cliente_ID) VALUES"
                  " ('Bianchi', 7, 3.25, '2025-01-01 00:00:00', 0, 'prima', 1),"
                  " ('Neri', 8, 10, '2025-02-01 00:00:00', 1, NULL, 2);");
    fatture.setSql("select * from Fatture order by Id");
    fatture.open();
    // Ordered by Descrizione, the dataset holds Bianchi, Nessuno, Rossi and Verdi.
    clienti.setSql("select * from Clienti order by Descrizione");
    clienti.open();
    form.setLayout(new QVBoxLayout);
}

bool WidgetFixture::showActive()
{
    form.show();
    form.activateWindow();
    // The wait is bounded by limiteAttesa() rather than QtTest's default.
    return QTest::qWaitForWindowActive(&form, testing_support::limiteAttesa());
}

QString WidgetFixture::stored(const QString &column, int id)
{
    // A null comes back as "<null>", so a test can tell it apart from an empty text.
    const QVariant v = database.scalar(QStringLiteral("select %1 from Fatture where Id = %2").arg(column).arg(id));
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}
