#include "tst_unrifiuto.h"

#include "Ambiente.h"
#include "FixtureRighe.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/DetailForm.h"
#include "forms/Registro.h"
#include "sales/EditorFattura.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

using ambiente::conModale;

namespace {

qint64 g_idRifiuto = 0;

forms::DetailForm *dettaglio(const QString &form);

// An editor, the column behind the field and the row it edits, as a query of its value.
struct Editor {
    QString form;
    std::function<void()> apri; // shows it modally on its row
    QString valore;             // select of the stored value
};

Editor editor(const QString &nome)
{
    if (nome == "tariffa")
        return {"Form3", [] {
                    QVERIFY(form_DB->Table1->locate("Codice", "TR1"));
                    qobject_cast<forms::DetailForm *>(forms::Registro::istanza().voce("Form3")->corrente())->mostra();
                },
                "select %1 from prezziar where Codice = 'TR1'"};
    if (nome == "riga fattura")
        return {"frmModificaFatture", [] { Form7->spdAvantiDettClick(); }, "select %1 from fattdett where NumFatt = " + QString::number(g_idRifiuto)};
    if (nome == "rata")
        return {"frmScadenziarioDettaglio", [] {
                    QVERIFY(form_DB->TableFatturaScadenze->recordCount() == 2);
                    form_DB->TableFatturaScadenze->first();
                    qobject_cast<forms::DetailForm *>(forms::Registro::istanza().voce("frmScadenziarioDettaglio")->corrente())->mostra();
                },
                "select %1 from FatturaScadenze where Fattura_ID = " + QString::number(g_idRifiuto) + " order by DataScadenza limit 1"};
    if (nome == "fornitore")
        return {"frmFornitDett", [] {
                    form_DB->Table9->requery();
                    QVERIFY(form_DB->Table9->locate("Id", 1));
                    dettaglio("frmFornitDett")->mostra();
                },
                "select %1 from Fornitor where Id = 1"};
    return {"frmVettureCarburante", [] {
                form_DB->TableVettureCarburante->requery();
                qobject_cast<forms::DetailForm *>(forms::Registro::istanza().voce("frmVettureCarburante")->corrente())->mostra();
            },
            "select %1 from VettureCarburante where ID = 1"};
}

forms::DetailForm *dettaglio(const QString &form)
{
    return qobject_cast<forms::DetailForm *>(forms::Registro::istanza().voce(form)->corrente());
}

// The field emptied and the text typed into it, key by key.
void scriviRifiuto(QLineEdit *e, const QString &testo)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, testo);
}

// The example of a number the message gives, in brackets at its end: "(1.234,56)".
QString esempio(const QString &messaggio)
{
    const QRegularExpressionMatch m = QRegularExpression("\\(([-0-9.,]+)\\)\\.?$").match(messaggio);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The number an example means, read as the messages write it: dots group thousands, the comma
// is the decimal point.
double numeroDi(const QString &esempio) { return QString(esempio).remove('.').replace(',', '.').toDouble(); }

void tabella()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("colonna");
    QTest::addColumn<QString>("scritto");
    QTest::addColumn<QString>("messaggio");
    // Amount fields, where a typed point is the decimal comma.
    QTest::newRow("tariffa, prezzo") << "tariffa" << "DBEdit3" << "Prezzo" << "12a" << "non è un numero valido";
    QTest::newRow("tariffa, costo") << "tariffa" << "DBEdit6" << "PrezzoFornitore" << "abc" << "non è un numero valido";
    QTest::newRow("riga fattura, quantità") << "riga fattura" << "DBEdit4" << "Um" << "due" << "non è un numero valido";
    QTest::newRow("riga fattura, prezzo") << "riga fattura" << "DBEdit6" << "ValoreUnitario" << "1e5" << "non è un numero valido";
    QTest::newRow("rata, importo") << "rata" << "DBEdit4" << "Importo" << "NaN" << "non è un numero valido";
    // A detail with a save of its own.
    QTest::newRow("fornitore, saldo") << "fornitore" << "DBEdit24" << "SaldoInizioAnno" << "1e5" << "non è un numero valido";
    QTest::newRow("rifornimento, litri") << "rifornimento" << "DBEdit2" << "Litri" << "inf" << "non è un numero valido";
    // A number field where the point stays a point.
    QTest::newRow("rifornimento, km arrivo") << "rifornimento" << "DBEdit4" << "KmArrivo" << "12 km" << "non è un numero valido";
    // A whole number.
    QTest::newRow("rata, numero") << "rata" << "DBEdit7" << "Numero" << "1,5" << "non è un numero intero valido";
}

} // namespace

void TestUnRifiuto::init()
{
    g_banco = fixture_righe::crea(
        {"frmScadenziarioDettaglio", "frmVettureCarburante", "frmFornitDett"},
        {"insert into Carburanti (ID, Descrizione, Prezzo) values (1, 'Gasolio', 1.5)",
         "insert into Vetture (ID, Targa, Modello, Carburante_id, Chilometri) values (10, 'AB123CD', 'Iveco', 1, 8200)",
         "insert into VettureCarburante (ID, Vettura_ID, Data, Litri, Importo, KmPartenza, KmArrivo) values "
         "(1, 10, #3/1/2026#, 25, 37.5, 8200, 8000)",
         "delete from TipoTariffe", "insert into TipoTariffe (Id, Descrizione) values (2, 'Urbano')",
         "delete from TipoFatturazione", "insert into TipoFatturazione (Id, Descrizione) values (1, 'A corpo')",
         "update prezziar set TipoFatturazione_Id = 1", "insert into Fornitor (Id, Fornitore) values (1, 'Ricambi Srl')"});
    g_idRifiuto = fixture_righe::idFattura();
    g_banco->esegui(QString("insert into fattdett (NumFatt, Descrizione, NumeroRiga, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_ID, "
                            "Articolo_ID) values (%1, 'Traino', 1, 1, 10, 0, 22, 1, 7)").arg(g_idRifiuto));
    fixture_righe::puntaFattura(g_idRifiuto);
}

void TestUnRifiuto::cleanup()
{
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

namespace {

// The row of the table being run: the editor shown on its row, the field with the refused text
// typed into it, and the stored value before anything was typed.
struct Caso {
    QString messaggio;
    QString scritto;
    QString sql; // the stored value
    QVariant prima;
};

void conCampoRifiutato(const std::function<void(const Caso &, forms::DetailForm *, QLineEdit *)> &azione)
{
    QFETCH(QString, editor);
    QFETCH(QString, campo);
    QFETCH(QString, colonna);
    QFETCH(QString, scritto);
    QFETCH(QString, messaggio);
    Caso c{messaggio, scritto, {}, {}};
    const Editor e = ::editor(editor);
    c.sql = e.valore.arg(colonna);
    c.prima = g_banco->valore(c.sql);
    conModale(e.apri, [&](QWidget *w) {
        forms::DetailForm *d = dettaglio(e.form);
        QCOMPARE(w, static_cast<QWidget *>(d));
        QVERIFY(QTest::qWaitForWindowActive(w, testing_support::limiteAttesa()));
        auto *casella = d->findChild<QLineEdit *>(campo);
        QVERIFY(casella);
        scriviRifiuto(casella, c.scritto);
        azione(c, d, casella);
    });
}

} // namespace

void TestUnRifiuto::invioPoiIndietro_data() { tabella(); }

void TestUnRifiuto::invioPoiIndietro()
{
    QString suggerito;
    QString sql;
    conCampoRifiutato([&](const Caso &c, forms::DetailForm *d, QLineEdit *casella) {
        sql = c.sql;
        // Enter: the one message, the field keeps the focus and the text to correct.
        dialoghi().expectMessage(c.messaggio);
        QTest::keyClick(casella, Qt::Key_Return);
        QCOMPARE(dialoghi().messages().size(), 1);
        QCOMPARE(QApplication::focusWidget(), casella);
        QCOMPARE(casella->text(), c.scritto);
        suggerito = esempio(dialoghi().messages().first().text);
        // Enter again and "Indietro" on the same text: nothing more is said, nothing is stored
        // and the editor stays on the field.
        QTest::keyClick(casella, Qt::Key_Return);
        d->spdIndietro->click();
        QCOMPARE(dialoghi().messages().size(), 1);
        QVERIFY(d->isVisible());
        QCOMPARE(QApplication::focusWidget(), casella);
        QCOMPARE(g_banco->valore(c.sql), c.prima);
        // What the message suggests is taken by this very field.
        QVERIFY2(!suggerito.isEmpty(), qPrintable(dialoghi().messages().first().text));
        scriviRifiuto(casella, suggerito);
        d->spdIndietro->click();
        QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(g_banco->valore(sql).toDouble(), numeroDi(suggerito));
}

void TestUnRifiuto::soloIndietro_data() { tabella(); }

void TestUnRifiuto::soloIndietro()
{
    QString sql;
    conCampoRifiutato([&](const Caso &c, forms::DetailForm *d, QLineEdit *casella) {
        sql = c.sql;
        // "Indietro" takes no focus: the text still typed is refused with one message and the
        // editor stays open on it.
        dialoghi().expectMessage(c.messaggio);
        d->spdIndietro->click();
        QCOMPARE(dialoghi().messages().size(), 1);
        QVERIFY(d->isVisible());
        QCOMPARE(QApplication::focusWidget(), casella);
        QCOMPARE(casella->text(), c.scritto);
        QCOMPARE(g_banco->valore(c.sql), c.prima);
        // Corrected, the editor is left without a word more.
        scriviRifiuto(casella, "7");
        d->spdIndietro->click();
        QCOMPARE(dialoghi().messages().size(), 1);
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(g_banco->valore(sql).toDouble(), 7.0);
}

#include "moc_tst_unrifiuto.cpp"
