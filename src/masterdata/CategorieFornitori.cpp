/*
 * Builds the supplier-category list and detail forms on `TableCategorieFornitori` through
 * `SourceCategoriaFornitori`, with the description as the only field. Both forms share the
 * dataset, so the detail edits the list's current row. At start-up the list is registered with the
 * detail named as its detail form, and the detail is then registered itself.
 */
#include "CategorieFornitori.h"
#include "forms/Registro.h"

#include "data/DB.h"

// The list shows the description column 322 pixels wide and offers the reload button and search by
// navigation. It asks the question given here before a delete.
TfrmCategorieFornitori_Griglia::TfrmCategorieFornitori_Griglia(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmCategorieFornitori_Griglia");
              c.titolo = QStringLiteral("Categorie Fornitori");
              c.helpContext = 7300;
              c.dataset = form_DB->TableCategorieFornitori;
              c.source = form_DB->SourceCategoriaFornitori;
              c.colonne = {{QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 322}};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare la Categoria?");
              c.pulsanteRicarica = true;
              c.ricercaNavigazione = true;
              return c;
          }(),
          parent)
{
}

// The detail has the same dataset as the list, so it opens on the category current there.
TfrmCategorieFornitori::TfrmCategorieFornitori(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmCategorieFornitori");
              c.titolo = QStringLiteral("Categorie");
              c.helpContext = 7300;
              c.dataset = form_DB->TableCategorieFornitori;
              c.source = form_DB->SourceCategoriaFornitori;
              // `captionErrore` is the title used on this form's error messages.
              c.captionErrore = QStringLiteral("Messaggio di Errore");
              return c;
          }(),
          parent)
{
    // The description is the only field of a supplier category.
    aggiungiDescrizione();
}

namespace {
// Created once at start-up, in the program's order.
const bool frmCategorieFornitori_GrigliaRegistrato =
    forms::registra(frmCategorieFornitori_Griglia, "frmCategorieFornitori_Griglia",
                    {.dettaglio = QStringLiteral("frmCategorieFornitori")})
    && forms::registra(frmCategorieFornitori, "frmCategorieFornitori");
} // namespace

#include "moc_CategorieFornitori.cpp"
