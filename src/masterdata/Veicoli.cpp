/*
 * Defines the vehicle-type list and detail and registers them. The list searches by make and by
 * description and allows several selected rows. The detail adds a make lookup over SourceModelli,
 * with edit and add buttons that open frmModelli. A filter on DBEdit2 sets DescrizioneModificata,
 * and salvaRiga passes that flag to anagrafiche::salvaTipoVeicolo, which runs the base save
 * through a callback. Only when the flag is set does dopoSalva clear it and reload TableVetture.
 */
#include "Veicoli.h"
#include "forms/Registro.h"
#include "masterdata/services/Propagazioni.h"

#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "widgets/FieldLink.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

TfrmVeicoli::TfrmVeicoli(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmVeicoli");
              c.titolo = QStringLiteral("Tipologia Veicoli");
              c.helpContext = 1800;
              c.dataset = form_DB->TableVeicoli;
              c.source = form_DB->SourceVeicoli;
              c.colonne = {{QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 300},
                           {QStringLiteral("Modello"), QStringLiteral("Marca"), 200}};
              // The make's box comes first on screen, the description's condition first in the filter.
              c.ricerca = {{QStringLiteral("Edit4"), QStringLiteral("Cerca   per Marca"), QStringLiteral("Modello"), 1},
                           {QStringLiteral("Edit1"), QStringLiteral("per Descriz."), QStringLiteral("Descrizione"), 0}};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare il Veicolo");
              c.chiavePredefiniti = QStringLiteral("Veicoli");
              c.nomeGriglia = QStringLiteral("frmVeicoli");
              c.menuGrigliaCompleto = true;
              c.ordinabile = true;
              c.multiSelezione = true;
              c.ricercaColorata = false;
              c.apostrofoAcuto = true;
              c.massimizzata = true;
              return c;
          }(),
          parent)
{
    // The grid selects several rows, but its menu offers only the layout commands.
    if (SelezionaTutti1) PopupMenu1->removeAction(SelezionaTutti1);
}

TfrmVeicoliDettaglio::TfrmVeicoliDettaglio(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmVeicoliDettaglio");
              c.titolo = QStringLiteral("Tipologia Veicoli");
              c.helpContext = 1800;
              c.dataset = form_DB->TableVeicoli;
              c.source = form_DB->SourceVeicoli;
              return c;
          }(),
          parent)
{
    aggiungiDescrizione();
    // Installed after the base has built the widgets, so DBEdit2 already exists.
    DBEdit2->installEventFilter(this);
    // The make is kept as its description text.
    const auto marca = aggiungiLookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Marca"), QStringLiteral("Modello"),
                                      form_DB->SourceModelli, QStringLiteral("Descrizione"), QStringLiteral("Descrizione"),
                                      {QStringLiteral("frmModelli"),
                                       {QStringLiteral("SpeedButton8"), QStringLiteral("Modifica la Marca")},
                                       {QStringLiteral("SpeedButton9"), QStringLiteral("Aggiungi una Marca")}});
    // The lookup and its two buttons are kept in the members the header declares.
    DBLookupComboBox1 = marca.lookup;
    SpeedButton8 = marca.modifica;
    SpeedButton9 = marca.aggiungi;
}

bool TfrmVeicoliDettaglio::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == DBEdit2) {
        // A key counts only when it produces text or is Backspace, so arrows, Shift or Ctrl alone
        // leave the flag unchanged.
        const bool tasto = e->type() == QEvent::KeyPress
            && (!static_cast<QKeyEvent *>(e)->text().isEmpty() || static_cast<QKeyEvent *>(e)->key() == Qt::Key_Backspace);
        // A right click also counts, since the text can change through the edit's menu without a
        // key.
        const bool destro = e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(e)->button() == Qt::RightButton;
        if (tasto || destro) DescrizioneModificata = true;
    }
    // The event always goes on to the base filter; this code only watches it.
    return forms::DetailForm::eventFilter(watched, e);
}

bool TfrmVeicoliDettaglio::salvaRiga()
{
    // A description changed reaches every vehicle of the type with the save, or neither is stored.
    db::Query *q = dataset();
    try {
        return anagrafiche::salvaTipoVeicolo(
            form_DB->Connessione,
            [this, q]() -> std::optional<qint64> {
                // A failed base save gives no id, and otherwise the Id of the row just stored is
                // returned to the service.
                if (!DetailForm::salvaRiga()) return std::nullopt;
                return q->fieldByName(QStringLiteral("Id")).asLargeInt();
            },
            DescrizioneModificata);
    } catch (const db::DbError &e) {
        // Only database errors are caught: they are reported here and the save counts as failed.
        ui::reportDbError(e, this);
        return false;
    }
}

void TfrmVeicoliDettaglio::dopoSalva()
{
    // Without a typed change, the vehicles are not reloaded.
    if (!DescrizioneModificata) return;
    DescrizioneModificata = false;
    // The vehicles on screen show the new description.
    common::RicaricaDataset(*form_DB->TableVetture, QStringLiteral("ID"));
}

namespace {
// Created once at start-up, in the program's order.
const bool frmVeicoliRegistrato =
    forms::registra(frmVeicoli, "frmVeicoli",
                    {.dettaglio = QStringLiteral("frmVeicoliDettaglio"), .griglie = {{QStringLiteral("frmVeicoli")}}})
    && forms::registra(frmVeicoliDettaglio, "frmVeicoliDettaglio");
} // namespace

#include "moc_Veicoli.cpp"
