/*
 * A list and a detail for the towns in `Table8`, through `Source8`. The list shows six columns, is
 * sortable and maximized, and has a six-box search group on a green background. The detail edits
 * the town's fields and three lookups for province, region and country. Picking a province copies
 * that province's region into the town. Both forms are registered at start-up: the list names
 * `frmComuniDett` as its detail and its grid by the same name given in `nomeGriglia`.
 */
#include "Comuni.h"
#include "forms/Registro.h"

#include "data/DB.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"

#include <QColor>
#include <QGridLayout>
#include <QPalette>

TfrmGrigliaComuni::TfrmGrigliaComuni(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaComuni");
              c.titolo = QStringLiteral("Comuni");
              c.helpContext = 3100;
              c.dataset = form_DB->Table8;
              c.source = form_DB->Source8;
              c.colonne = {{QStringLiteral("Comune"), QStringLiteral("Comune"), 250},
                           {QStringLiteral("Provincia"), QStringLiteral("Prov."), 50},
                           {QStringLiteral("Cap"), QStringLiteral("Cap"), 70},
                           {QStringLiteral("COD_ISTAT"), QStringLiteral("Cod. Istat"), 80},
                           {QStringLiteral("CODICE_F"), QStringLiteral("Cod. Fisc."), 80},
                           {QStringLiteral("PrefNaz"), QStringLiteral("Prefisso Tel."), 90}};
              // On screen in this order; the conditions follow the filter order.
              c.ricerca = {{QStringLiteral("Edit2"), QStringLiteral("Descrizione"), QStringLiteral("Comune"), 0},
                           {QStringLiteral("Edit4"), QStringLiteral("Provincia"), QStringLiteral("Provincia"), 3},
                           {QStringLiteral("Edit3"), QStringLiteral("Codice Istat"), QStringLiteral("COD_ISTAT"), 1},
                           {QStringLiteral("Edit1"), QStringLiteral("Codice Belfiore"), QStringLiteral("CODICE_F"), 2},
                           {QStringLiteral("Edit5"), QStringLiteral("Prefisso"), QStringLiteral("PrefNaz"), 4},
                           {QStringLiteral("txtCap"), QStringLiteral("Cap"), QStringLiteral("Cap"), 5}};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare il Comune ?");
              c.descrizioneSpazio = false;
              // This name matches the one listed among the list's grids when the form is
              // registered, so both refer to the same grid.
              c.nomeGriglia = QStringLiteral("frmGrigliaComuni_Griglia");
              c.menuGrigliaCompleto = true;
              c.ordinabile = true;
              c.ricercaNavigazione = true;
              c.massimizzata = true;
              c.titoloRicerca = QStringLiteral("Cerca per");
              return c;
          }(),
          parent)
{
    QWidget *gruppo = gruppoRicerca();
    // The group's palette is copied, changed and set back, so only the Window colour differs from
    // the inherited one.
    QPalette p = gruppo->palette();
    p.setColor(QPalette::Window, QColor(128, 255, 128));
    gruppo->setPalette(p);
    // Without auto-fill, Qt does not paint the widget's Window colour, and the green set above
    // would not show.
    gruppo->setAutoFillBackground(true);
}

// A town added here has a placeholder postcode until the user types its own.
void TfrmGrigliaComuni::impostaNuovo() { dataset()->fieldByName(QStringLiteral("Cap")).setAsString(QStringLiteral("00000")); }

TfrmComuniDett::TfrmComuniDett(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmComuniDett");
              c.titolo = QStringLiteral("Comuni");
              c.helpContext = 1300;
              c.dataset = form_DB->Table8;
              c.source = form_DB->Source8;
              c.conAiuto = true;
              return c;
          }(),
          parent)
{
    // The two check boxes are not kept in members, because no code here reads them again.
    aggiungiCheck(QStringLiteral("DBCheckBox1"), QStringLiteral("Capoluogo"), QStringLiteral("Capoluogo"));
    aggiungiCheck(QStringLiteral("DBCheckBox2"), QStringLiteral("importato da xml"), QStringLiteral("ImportatoXml"));
    DBEdit2 = aggiungiEdit(QStringLiteral("DBEdit2"), QStringLiteral("Descrizione"), QStringLiteral("Comune"));
    // Only the Comune edit is marked as required, so the other fields may be left empty.
    richiesto(DBEdit2, QStringLiteral("Attenzione manca la Descrizione del Comune"));
    aggiungiEdit(QStringLiteral("DBEdit3"), QStringLiteral("Cap"), QStringLiteral("Cap"));
    aggiungiEdit(QStringLiteral("DBEdit4"), QStringLiteral("Codice Istat"), QStringLiteral("COD_ISTAT"));
    aggiungiEdit(QStringLiteral("DBEdit5"), QStringLiteral("Codice Belfiore"), QStringLiteral("CODICE_F"));
    aggiungiEdit(QStringLiteral("DBEdit6"), QStringLiteral("Prefisso Telefonico"), QStringLiteral("PrefNaz"));
    // Each lookup lists rows of its own source, keyed by the named column and showing the second
    // one. For example, provinces are keyed by PROVINCIA and shown by CAPOLUOGO, and the key goes
    // into the town's field named before them.
    DBLookupComboBox1 = aggiungiLookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Provincia"), QStringLiteral("Provincia"),
                                       form_DB->SourceProvince, QStringLiteral("PROVINCIA"), QStringLiteral("CAPOLUOGO"));
    DBLookupComboBox2 = aggiungiLookup(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Regione"), QStringLiteral("Regione_ID"),
                                       form_DB->SourceRegioni, QStringLiteral("IDRegione"), QStringLiteral("Descrizione"));
    DBLookupComboBox3 = aggiungiLookup(QStringLiteral("DBLookupComboBox3"), QStringLiteral("Nazione"), QStringLiteral("Nazione_ID"),
                                       form_DB->SourceNazioni, QStringLiteral("IDNazione"), QStringLiteral("DENOMINAZ"));
    aggiungiEdit(QStringLiteral("DBEdit7"), QStringLiteral("Longitudine"), QStringLiteral("Longitudine"));
    aggiungiEdit(QStringLiteral("DBEdit8"), QStringLiteral("Latitudine"), QStringLiteral("Latitudine"));
    // A town keeps its province, region and country until another one is picked.
    for (ui::DBLookupComboBox *l : {DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3}) l->setClearable(false);
    // Only the province combo reacts to a pick. Picks in the region and country combos change
    // nothing beyond their own field.
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::picked, this, &TfrmComuniDett::DBLookupComboBox1Click);
}

// Reads the current row of `TableProvince`, the province just picked, and copies its Regione_ID
// into the town's row, which `DBLookupComboBox2` shows.
void TfrmComuniDett::DBLookupComboBox1Click()
{
    const db::Field regione = form_DB->TableProvince->fieldByName(QStringLiteral("Regione_ID"));
    // A province with no region leaves the town's region as it was. For example, a province whose
    // Regione_ID is 5 sets the town's Regione_ID to 5, while a null value changes nothing.
    if (!regione.isNull()) form_DB->Table8->fieldByName(QStringLiteral("Regione_ID")).setValue(regione.value());
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaComuniRegistrato =
    forms::registra(frmGrigliaComuni, "frmGrigliaComuni",
                    {.dettaglio = QStringLiteral("frmComuniDett"), .griglie = {{QStringLiteral("frmGrigliaComuni_Griglia")}}})
    && forms::registra(frmComuniDett, "frmComuniDett");
} // namespace

#include "moc_Comuni.cpp"
