/*
 * Builds the staff-category list and detail forms on `TableCategoriePersonale`, with the
 * description as the only field. The two forms share the dataset, so the detail edits the list's
 * current row. At start-up the list is registered with `frmCategoriePersonaleDettaglio` as its
 * detail, and that form is registered after it.
 */
#include "CategoriePersonale.h"
#include "forms/Registro.h"

#include "data/DB.h"

// No reload button or navigation search is set here, so these take the `Config` defaults.
TfrmGrigliaCategoriePersonale::TfrmGrigliaCategoriePersonale(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaCategoriePersonale");
              c.titolo = QStringLiteral("Categorie Personale");
              c.helpContext = 7300;
              c.dataset = form_DB->TableCategoriePersonale;
              c.source = form_DB->SourceCategoriePersonale;
              c.colonne = {{QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 300}};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare la Categoria?");
              return c;
          }(),
          parent)
{
}

// The detail opens on the row current in the list, since both use `SourceCategoriePersonale`.
TfrmCategoriePersonaleDettaglio::TfrmCategoriePersonaleDettaglio(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmCategoriePersonaleDettaglio");
              c.titolo = QStringLiteral("Categorie Personale");
              c.helpContext = 7300;
              c.dataset = form_DB->TableCategoriePersonale;
              c.source = form_DB->SourceCategoriePersonale;
              c.captionErrore = QStringLiteral("Messaggio di Errore");
              // Navigation is switched off in the detail, so it stays on the row the list chose.
              c.navigazione = false;
              return c;
          }(),
          parent)
{
    // The description is the only field of a staff category.
    aggiungiDescrizione();
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaCategoriePersonaleRegistrato =
    forms::registra(frmGrigliaCategoriePersonale, "frmGrigliaCategoriePersonale",
                    {.dettaglio = QStringLiteral("frmCategoriePersonaleDettaglio")})
    && forms::registra(frmCategoriePersonaleDettaglio, "frmCategoriePersonaleDettaglio");
} // namespace

#include "moc_CategoriePersonale.cpp"
