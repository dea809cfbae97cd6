/*
 * Tests of the form registry and of forms created through it. The declared creation order and grid
 * keys must agree with every registered entry. A bench (banco::Banco) creates only the forms it is
 * asked for, and their global pointers are null again once it goes. The full program creates every
 * registered form under the main window in order and stores the declared grids' layouts in that
 * order. On a vehicle type's detail, the lookup buttons open or add a make only when the makes'
 * list exists.
 */
#include "tst_registro.h"

#include "Ambiente.h"
#include "Banco.h"
#include "app/Forms.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/GriglieAggiunte.h"
#include "forms/Registro.h"
#include "masterdata/Modelli.h"
#include "masterdata/Veicoli.h"
#include "settings/Password.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/EditingHelper.h"
#include "widgets/FieldLink.h"

#include <QApplication>
#include <QSet>
#include <QTest>
#include <QToolButton>

using forms::Registro;

void TestRegistro::dichiarazioni()
{
    const QStringList &ordine = Registro::ordineCreazione();
    // 144 names in the creation order and 144 distinct ones: a set built from the list has the
    // list's size only if no name repeats.
    QCOMPARE(ordine.size(), 144);
    QCOMPARE(QSet<QString>(ordine.begin(), ordine.end()).size(), 144);
    // 57 keys in the grids' order. A grid key declared by a form or by a page built apart must be
    // in this list, or the loops below fail.
    QCOMPARE(Registro::ordineGriglie().size(), 57);
    QVERIFY(Registro::istanza().voce("frmVeicoli"));
    for (const forms::VoceForm &v : Registro::istanza().voci()) {
        // The class is T followed by the pointer's name, and the pointer has its place.
        QCOMPARE(v.classe, "T" + v.nome);
        QVERIFY2(ordine.contains(v.nome), qPrintable(v.nome));
        // A declared detail must itself be a registered form, so creating the list can create its
        // detail with it.
        if (!v.dichiarazione.dettaglio.isEmpty()) QVERIFY2(Registro::istanza().voce(v.dichiarazione.dettaglio), qPrintable(v.nome));
        for (const forms::GrigliaSalvata &g : v.dichiarazione.griglie)
            QVERIFY2(Registro::ordineGriglie().contains(g.chiave), qPrintable(g.chiave));
    }
    // The grids a page built apart declares belong to a registered form and have their place.
    for (const auto &[form, g] : forms::griglieAggiunte()) {
        QVERIFY2(Registro::istanza().voce(form), qPrintable(form));
        QVERIFY2(Registro::ordineGriglie().contains(g.chiave), qPrintable(g.chiave));
    }
}

void TestRegistro::creaSoloLeFormRichieste()
{
    {
        // Only frmVeicoli is asked for. The checks after this scope show that the bench's
        // destruction is what sets the pointers back to null.
        banco::Banco b({"frmVeicoli"});
        QVERIFY(frmVeicoli);
        QVERIFY(frmVeicoliDettaglio); // the list's detail comes with it
        QCOMPARE(frmVeicoli->dettaglio(), frmVeicoliDettaglio);
        QCOMPARE(frmVeicoli->parentWidget(), b.finestra());
        QVERIFY(!frmModelli);
        QVERIFY(!Form1);
        // An unregistered name is refused with std::invalid_argument rather than skipped.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Registro::istanza().crea({"frmNessuno"}, b.finestra()));
    }
    QVERIFY(!frmVeicoli);
    QVERIFY(!frmVeicoliDettaglio);
    // form_DB goes with the bench too, although it was not among the names asked for.
    QVERIFY(!form_DB);
}

void TestRegistro::programmaCompletoInOrdine()
{
    testing_support::Seams seams;
    testing_support::TestDatabase db(testing_support::TestDatabase::WithSchema);
    // CreaForms builds the whole program, so Form1 is the main window whose children the loop
    // below reads.
    CreaForms();
    // Every registered form is there, owned by the main window, in the program's order.
    QStringList creati;
    for (QObject *o : Form1->children())
        if (Registro::istanza().voce(o->objectName())) creati << o->objectName();
    QStringList attesi;
    for (const QString &n : Registro::ordineCreazione())
        if (Registro::istanza().voce(n)) attesi << n;
    QCOMPARE(creati, attesi);
    // Equal sizes show that every registry entry was found among the main window's children, not
    // just some of them in the right order.
    QCOMPARE(creati.size(), Registro::istanza().voci().size());
    // The start-up restores the grids the forms declared, in its order: a grid without a saved
    // layout gets its columns stored under its key.
    QVERIFY(form_DB->Connessione.open(db.path()));
    form_DB->TableGriglie->open();
    Form1->CaricaTutteLeGriglie();
    QStringList chiavi;
    db::Query q(&form_DB->Connessione);
    // Rows are read for the workstation 'POSTAZIONE1' and ordered by Id, so the list follows the
    // order in which CaricaTutteLeGriglie stored them.
    q.setSql("select NomeGriglia from griglie where NomeComputer = 'POSTAZIONE1' order by Id");
    q.open();
    for (q.first(); !q.eof(); q.next()) chiavi << q.field(0).asString();
    // 57 keys, as many as the grids' order declares. The archive is fresh, so every declared grid
    // lacked a layout and got one row.
    QCOMPARE(chiavi, QStringList({"Form2_Griglia", "GrigliaContabilitaConti", "GrigliaContabilitaRaggruppamenti",
                                  "GrigliaContabilitaClassi", "Form7_DBGrid2", "Form7_DBGrid3", "Fornitori_Griglia",
                                  "frmCarico_DBGrid1", "frmCarico_DBGrid3", "frmGrigliaCarico_Griglia",
                                  "frmClienti_Griglia", "frmGrigliaBanche_Griglia", "frmGrigliaComuni_Griglia",
                                  "frmGrigliaFatture_Griglia", "frmGrigliaPersonale_Griglia", "frmModelli_Griglia",
                                  "frmModPagam_Griglia", "frmNotaCreditoDBGrid1", "frmNotaCreditoDBGrid3",
                                  "frmPreventivi_Griglia", "frmReparti_Griglia", "frmScadenziario_Griglia",
                                  "frmGrigliaPreventivi_Griglia", "frmGrigliaNoteCredito_Griglia",
                                  "frmGrigliaTipoDocumenti", "Form5_DBGrid1",
                                  "frmGrigliaCarburanti", "frmTrovaCap", "frmVettureDettaglio_DBGrid1",
                                  "frmVettureDettaglio_DBGrid2", "frmVettureDettaglio_DBGrid3",
                                  "frmVettureDettaglio_DBGrid4", "frmVetture", "frmVeicoli", "frmGrigliaProvince",
                                  // the supplier credit-note list stores its readable default columns
                                  "frmGrigliaNoteCreditoFornitori",
                                  "frmNotaCreditoFornitore_DBGrid1",
                                  "frmNotaCreditoFornitore_DBGrid3", "frmGrigliaIva", "frmPersonaleDettaglio_DBGrid1", "frmPersonaleDettaglio_DBGrid2",
                                  "frmPersonaleDettaglio_DBGrid4", "frmGrigliaRifornimenti", "frmGrigliaCisterne",
                                  "frmCisterneDettaglio_DBGrid1", "frmTrovaFatturaAcquisto", "frmGrigliaCalendario", "frmGrigliaSequestri",
                                  "frmContabilitaChiusuraIva_DBGrid1", "frmContabilitaChiusuraIva_DBGrid2",
                                  "frmGrigliaContabilitaChiusuraIva", "frmContabilitaChiusuraIvaMensile_DBGrid1",
                                  "frmContabilitaChiusuraIvaMensile_DBGrid2", "frmGrigliaContabilitaChiusuraIvaMensile",
                                  "frmTrovaPA", "frmGrigliaErroriFatturazioneElettronica", "frmGrigliaAvvisi"}));
    // After DistruggiForms the forms' global pointers are null again.
    DistruggiForms();
    QVERIFY(!frmVeicoli);
    QVERIFY(!frmPass);
}

void TestRegistro::pulsantiLookup_data()
{
    QTest::addColumn<QString>("marca"); // the make of the vehicle type, as stored
    QTest::addColumn<bool>("apre");      // the edit button opens the make's detail
    // marca is spliced into the insert as SQL text, hence the quotes around names and the bare
    // null.
    QTest::newRow("stored make") << "'Iveco'" << true;
    QTest::newRow("no make") << "null" << false;
    // 'Scania' is stored on the type, but Modelli holds only Fiat and Iveco.
    QTest::newRow("make not among the makes") << "'Scania'" << false;
}

void TestRegistro::pulsantiLookup()
{
    QFETCH(QString, marca);
    QFETCH(bool, apre);
    banco::Banco b({"frmVeicoli", "frmModelli"},
                   {"insert into Modelli (Descrizione) values ('Fiat'), ('Iveco')",
                    "insert into Veicoli (Descrizione, Modello) values ('Furgone', " + marca + ")"});
    // Modelli is moved to Fiat. A button that opened on the current row instead of the type's make
    // would then show Fiat and fail the check on Iveco.
    form_DB->TableModelli->first(); // on Fiat: the button must move to the make of the type
    QVERIFY(frmVeicoliDettaglio->SpeedButton8->toolTip() == "Modifica la Marca");
    QVERIFY(frmVeicoliDettaglio->SpeedButton9->toolTip() == "Aggiungi una Marca");
    if (!apre) {
        // With no matching make, the click opens no modal window and leaves the makes' table on
        // Fiat.
        frmVeicoliDettaglio->SpeedButton8->click();
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(form_DB->TableModelli->fieldByName("Descrizione").asString(), QString("Fiat"));
        return;
    }
    bool aperto = false;
    // conModale runs the click and hands the modal window that opens to the second function, which
    // checks it and leaves it through spdIndietro.
    ambiente::conModale([] { frmVeicoliDettaglio->SpeedButton8->click(); },
                        [&](QWidget *w) {
                            aperto = true;
                            QCOMPARE(w, frmModelliDett);
                            QCOMPARE(frmModelliDett->DBEdit2->text(), QString("Iveco"));
                            frmModelliDett->spdIndietro->click();
                        });
    QVERIFY(aperto);
    // "+" adds a make through the makes' list, which opens its detail on the new row.
    ambiente::conModale([] { frmVeicoliDettaglio->SpeedButton9->click(); },
                        [](QWidget *w) {
                            QCOMPARE(w, frmModelliDett);
                            // A visible spdAnnulla is the check that the detail opened on the new
                            // row.
                            QVERIFY(frmModelliDett->spdAnnulla->isVisible());
                            QTest::keyClicks(frmModelliDett->DBEdit2, "Renault");
                            frmModelliDett->spdIndietro->click();
                        });
    // Exactly one 'Renault' row: leaving through Indietro stored the typed make once.
    QCOMPARE(b.valore("select count(*) from Modelli where Descrizione = 'Renault'").toInt(), 1);
    QCOMPARE(form_DB->TableModelli->fieldByName("Descrizione").asString(), QString("Renault"));
    // The types' lookup combo was read again and now lists the new make.
    QVERIFY(frmVeicoliDettaglio->DBLookupComboBox1->findText("Renault") >= 0);
    QVERIFY(b.dialoghi().clean());
}

void TestRegistro::aggiungiSenzaListaCreata()
{
    // Only the types' forms: the buttons find no makes' list and do nothing.
    banco::Banco b({"frmVeicoli"}, {"insert into Veicoli (Descrizione, Modello) values ('Furgone', 'Iveco')"});
    frmVeicoliDettaglio->SpeedButton9->click();
    frmVeicoliDettaglio->SpeedButton8->click();
    QVERIFY(!QApplication::activeModalWidget());
    // Nothing was added to Modelli. The bench seeded no make, and the type's 'Iveco' did not
    // become one.
    QCOMPARE(b.valore("select count(*) from Modelli").toInt(), 0);
}


void TestRegistro::didascalieDeiCampi()
{
    QStringList nomi;
    for (const forms::VoceForm &v : Registro::istanza().voci())
        if (v.nome != u"Form1" && v.nome != u"form_DB") nomi << v.nome;
    banco::Banco b(nomi);
    QStringList senza;
    int campi = 0;
    for (const forms::VoceForm &v : Registro::istanza().voci()) {
        // corrente gives the form's live instance. An entry without it, or one that was not
        // created, yields null and is skipped.
        QWidget *form = v.nome != u"form_DB" && v.corrente ? v.corrente() : nullptr;
        if (!form) continue;
        for (ui::FieldLink *link : form->findChildren<ui::FieldLink *>()) {
            auto *campo = qobject_cast<QWidget *>(link->parent());
            // Only links bound to both a data source and a field are counted. A link whose parent
            // is not a widget is skipped.
            if (!campo || !link->dataSource() || link->dataField().isEmpty()) continue;
            ++campi;
            if (ui::didascaliaCampo(form, campo).isEmpty())
                senza << QStringLiteral("%1.%2 (%3)").arg(v.nome, campo->objectName(), link->dataField());
        }
    }
    // More than 500 bound fields must be counted, so the check cannot pass by finding almost none.
    QVERIFY(campi > 500);
    QVERIFY2(senza.isEmpty(), qPrintable(QString::number(senza.size()) + " senza didascalia: " + senza.join(", ")));
    // Fields whose row holds buttons or other fields beside them, as their forms' editing helper
    // tells their dataset: what a conflict's message names them by.
    const struct {
        const char *form, *campo, *didascalia;
    } attese[] = {{"Form7", "DBLookupComboBox7", "Porto"},
                  {"Form7", "DBLookupComboBox9", "Aspetto esteriore"},
                  {"Form7", "DBLookupComboBox10", "Vettore"},
                  {"frmClientiDett", "DBEdit27", "Cap"},
                  {"frmOpzioni", "DBEdit3", "Cartella Esp. Documenti"},
                  {"frmOpzioni", "DBEdit5", "Cartella predefinita Sequestri"},
                  {"frmOpzioni", "DBEdit14", "Cartella Esp. Fatture Elett."},
                  {"frmSequestri_Dettaglio", "DBEdit4", "Lettera"},
                  {"frmSequestri_Dettaglio", "DBText1", "Preventivo"},
                  {"frmModificaCaricoRighe", "DBEdit14", "Sconto 2"},
                  {"frmScadenziarioDettaglio", "LookFornitori", "Fornitore"},
                  {"frmNotaCredito", "DBText2", "Serie"}};
    for (const auto &a : attese) {
        QWidget *form = forms::creata(a.form);
        QVERIFY2(form, a.form);
        auto *campo = form->findChild<QWidget *>(a.campo);
        QVERIFY2(campo, a.campo);
        // Only a FieldLink that is the field's direct child is taken, not one belonging to a
        // nested widget.
        auto *link = campo->findChild<ui::FieldLink *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY2(link && link->dataSource() && link->dataSource()->dataset(), a.campo);
        db::Query *q = link->dataSource()->dataset();
        QVERIFY2(q->isActive(), a.campo);
        // An editing helper is created on the form before the caption is read, because it is what
        // gives the dataset its columns' captions.
        new ui::EditingHelper(form);
        QCOMPARE(q->etichetta(q->fieldIndex(link->dataField())), QString(a.didascalia));
    }
}

#include "moc_tst_registro.cpp"
