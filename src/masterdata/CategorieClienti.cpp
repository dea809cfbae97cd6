/*
 * Builds the customer-category list and detail forms on `TableCategoriaClienti`, where each
 * category has a display colour in `ColoreCategoria`. The list gives a new category a white colour
 * and deletes through `clienti::eliminaCategoria`, then requeries and moves to the row before. The
 * detail is not bound to the colour: `showEvent` copies the stored value into the colour box and
 * `primaDiSalvare` writes the box back.
 */
#include "CategorieClienti.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "masterdata/services/Clienti.h"

#include "data/DB.h"
#include "widgets/ColorBox.h"

#include <QToolButton>

#include <algorithm>

// The list and the detail share one dataset, so the detail always opens on the list's current
// category.
TfrmCategorieClienti_Griglia::TfrmCategorieClienti_Griglia(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmCategorieClienti_Griglia");
              c.titolo = QStringLiteral("Categorie Clienti");
              c.helpContext = 7300;
              c.dataset = form_DB->TableCategoriaClienti;
              c.source = form_DB->SourceCategoriaClienti;
              c.colonne = {{QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 322}};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare la Categoria?");
              c.descrizioneSpazio = false;
              c.pulsanteRicarica = true;
              c.ricercaNavigazione = true;
              return c;
          }(),
          parent)
{
    // Only the minimise and maximise hints are removed; every other flag of the window stays as it
    // was.
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint));
    spdElimina->setToolTip(QStringLiteral("Elimina il record corrente"));
    spdInserisci->setToolTip(QStringLiteral("Aggiunge un nuovo record"));
}

void TfrmCategorieClienti_Griglia::impostaNuovo()
{
    // A new category starts white, the same colour the detail shows when there is no row.
    dataset()->fieldByName(QStringLiteral("ColoreCategoria")).setAsInteger(ui::kBianco);
}

// Does nothing on an empty list or when the user declines. The id and row index are read before
// the delete because `requery()` replaces the rows. Deleting row 5 of 10 leaves 9 rows and makes
// row 4 current. Deleting row 0 gives clamp(-1, 0, n-1) = 0. When no row is left, no row is set.
void TfrmCategorieClienti_Griglia::spdEliminaClick()
{
    db::Query *q = dataset();
    if (q->recordCount() < 1) return;
    if (!forms::chiedi(this, config().domandaElimina)) return;
    const qint64 id = q->fieldByName(QStringLiteral("ID")).asLargeInt();
    // The row before it becomes current, as after any delete of a list.
    const int riga = q->currentIndex();
    clienti::eliminaCategoria(form_DB->Connessione, id);
    q->requery();
    if (!q->isEmpty()) q->setCurrentIndex(std::clamp(riga - 1, 0, q->recordCount() - 1));
}

TfrmCategorieClienti::TfrmCategorieClienti(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmCategorieClienti");
              c.titolo = QStringLiteral("Categorie Clienti");
              c.helpContext = 7300;
              c.dataset = form_DB->TableCategoriaClienti;
              c.source = form_DB->SourceCategoriaClienti;
              c.captionErrore = QStringLiteral("Messaggio di Errore");
              return c;
          }(),
          parent)
{
    aggiungiDescrizione();
    // The colour box is not data-aware; its value is copied in by `showEvent` and written back by
    // `primaDiSalvare`.
    ColorBox1 = new ui::ColorBox(this);
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
    aggiungiRiga(QStringLiteral("Colore visualizzazione"), ColorBox1);
    // A colour chosen is a change of the record, when there is a record.
    connect(ColorBox1, &QComboBox::activated, this, [this] {
        if (!dataset()->isEmpty()) DatiModificati = true;
    });
}

// The colour is set before the base `showEvent`, so the form opens already showing it.
void TfrmCategorieClienti::showEvent(QShowEvent *e)
{
    // Whoever opens it, the box shows the category's own colour (white when it has none).
    if (!dataset()->isEmpty())
        ColorBox1->setColore(dataset()->fieldByName(QStringLiteral("ColoreCategoria")).asLargeInt());
    else
        ColorBox1->setColore(ui::kBianco);
    forms::DetailForm::showEvent(e);
}

void TfrmCategorieClienti::primaDiSalvare()
{
    // `edit()` puts the row in edit mode so the colour is stored together with the description.
    dataset()->edit();
    dataset()->fieldByName(QStringLiteral("ColoreCategoria")).setAsInteger(ColorBox1->colore());
}

namespace {
// Created once at start-up, in the program's order.
const bool frmCategorieClienti_GrigliaRegistrato =
    forms::registra(frmCategorieClienti_Griglia, "frmCategorieClienti_Griglia",
                    {.dettaglio = QStringLiteral("frmCategorieClienti")})
    && forms::registra(frmCategorieClienti, "frmCategorieClienti");
} // namespace

#include "moc_CategorieClienti.cpp"
