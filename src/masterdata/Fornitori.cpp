/*
 * Builds the suppliers' list on Table9 through ListaAnagrafica and wires the suppliers' side of
 * the vCard exchange. latoFornitori bundles the noun, the export and import functions, Table9 and
 * the supplier categories into a scambio_vcard::Lato, which both exchange functions hand to the
 * shared dialogs. The constructor passes the grid columns and an Anagrafica that describes the
 * search boxes, the category combo, the e-mail actions, the datasets to reload and the vCard
 * callbacks. It then keeps pointers to the boxes the base built. impostaNuovo fills the defaults
 * of a new row, and start-up registration ties the list to the "frmFornitDett" detail and the
 * "Fornitori_Griglia" layout.
 */
#include "Fornitori.h"
#include "FornitoriDett.h"
#include "VCardScambio.h"
#include "forms/Registro.h"
#include "masterdata/services/Fornitori.h"
#include "masterdata/services/VCardFornitori.h"

#include "data/DB.h"
#include "db/Query.h"

#include <QComboBox>

namespace {

scambio_vcard::Lato latoFornitori()
{
    // Built anew on each call, so the Lato holds the form_DB datasets current at the moment of
    // export or import.
    return {QStringLiteral("fornitore"), vcard_fornitori::esporta, vcard_fornitori::importa, form_DB->Table9,
            form_DB->TableCategorieFornitori};
}

} // namespace

void esportaVCardFornitori(QWidget *finestra, const QList<qint64> &idSelezionati)
{
    // The selected suppliers' Ids are passed on unchanged.
    scambio_vcard::esportaVCard(finestra, latoFornitori(), idSelezionati);
}

void importaVCardFornitori(QWidget *finestra) { scambio_vcard::importaVCard(finestra, latoFornitori()); }

TFornitori::TFornitori(QWidget *parent)
    : masterdata::ListaAnagrafica(
          configurazione(QStringLiteral("Fornitori"), QStringLiteral("Fornitori"), 2400, form_DB->Table9, form_DB->Source9,
                         {{QStringLiteral("Fornitore"), QStringLiteral("Fornitore"), 338},
                          {QStringLiteral("Comune"), QStringLiteral("Comune"), 170},
                          {QStringLiteral("Provincia"), QStringLiteral("Provincia"), 54},
                          {QStringLiteral("Telefono"), QStringLiteral("Telefono"), 88},
                          {QStringLiteral("Cellulare"), QStringLiteral("Cellulare"), 99},
                          {QStringLiteral("Email"), QStringLiteral("Email"), 207}},
                         QStringLiteral("Sei sicuro di voler eliminare il Fornitore?"), QStringLiteral("Fornitor"),
                         QStringLiteral("Fornitori_Griglia")),
          [] {
              // Each entry gives the box's object name, label, filtered column and a number; the
              // numbers run 0 to 4 in list order, so Edit4 (Cellulare) comes before Edit3 (Prov.).
              Anagrafica a;
              a.caselle = {{"Edit1", QStringLiteral("Ricerca per Fornitore"), QStringLiteral("Fornitore"), 0},
                           {"Edit2", QStringLiteral("Città"), QStringLiteral("Comune"), 1},
                           {"Edit4", QStringLiteral("Cellulare"), QStringLiteral("Cellulare"), 2},
                           {"Edit3", QStringLiteral("Prov."), QStringLiteral("Provincia"), 3},
                           {"Edit5", QStringLiteral("Per Note"), QStringLiteral("Note"), 4}};
              a.nomeCategorie = QStringLiteral("cboCategorie");
              a.categorie = form_DB->TableCategorieFornitori;
              // Turns the chosen category's description into its id through the suppliers service,
              // on the shared connection.
              a.idCategoria = [](const QString &d) { return fornitori::idCategoria(form_DB->Connessione, d); };
              a.colonnaEmail = QStringLiteral("Email");
              a.copiaEmail = {QStringLiteral("Copia Email"), QString()};
              a.inviaEmail = {QStringLiteral("Invia Email"), QString()};
              // Table9 itself is listed alongside the other datasets.
              a.daRicaricare = {form_DB->Table8, form_DB->Table9, form_DB->TableCategorieFornitori, form_DB->TableModPaga,
                                form_DB->Table5};
              a.ricercaColorata = true;
              // The same free functions the menu can call, so the list's buttons and any other
              // caller go through latoFornitori alike.
              a.importaVCard = importaVCardFornitori;
              a.esportaVCard = esportaVCardFornitori;
              return a;
          }(),
          parent)
{
    // casellaRicerca finds boxes by the object names given in a.caselle above, so the two sets of
    // names must match.
    Edit1 = casellaRicerca("Edit1");
    Edit2 = casellaRicerca("Edit2");
    Edit4 = casellaRicerca("Edit4");
    Edit3 = casellaRicerca("Edit3");
    Edit5 = casellaRicerca("Edit5");
    // cboCategorie refers to the base's Categorie combo under this form's name.
    cboCategorie = Categorie;
}

void TFornitori::impostaNuovo()
{
    // A new supplier starts not cancelled and with the country code IT, the key the Nazione lookup
    // matches on its SIGLA column.
    db::Query *q = dataset();
    q->fieldByName(QStringLiteral("Annullato")).setAsBoolean(false);
    q->fieldByName(QStringLiteral("IdPaese")).setAsString(QStringLiteral("IT"));
}

namespace {
// Created once at start-up, in the program's order.
const bool FornitoriRegistrato = forms::registra(Fornitori, "Fornitori",
                                        {.dettaglio = QStringLiteral("frmFornitDett"),
                                         .griglie = {{QStringLiteral("Fornitori_Griglia")}}});
} // namespace

#include "moc_Fornitori.cpp"
