/*
 * List and detail forms for document types, both working on form_DB->TableTipoDocumenti through
 * SourceTipoDocumenti and both using help context 2300. The list has a single Descrizione column
 * 300 wide and asks for confirmation before deleting. The detail form holds only the description.
 * At registration the list is tied to frmTipoDocumenti as its detail form and to its own grid
 * name.
 */
#include "TipoDocumenti.h"
#include "forms/Registro.h"

#include "data/DB.h"

TfrmGrigliaTipoDocumenti::TfrmGrigliaTipoDocumenti(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaTipoDocumenti");
              c.titolo = QStringLiteral("Tipo di Documenti");
              c.helpContext = 2300;
              c.dataset = form_DB->TableTipoDocumenti;
              c.source = form_DB->SourceTipoDocumenti;
              c.colonne = {{QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 300}};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare il tipo di documento?");
              c.descrizioneSvuotata = true;
              c.nomeGriglia = QStringLiteral("frmGrigliaTipoDocumenti");
              return c;
          }(),
          parent)
{
}

TfrmTipoDocumenti::TfrmTipoDocumenti(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmTipoDocumenti");
              c.titolo = QStringLiteral("Tipo Documenti");
              c.helpContext = 2300;
              c.dataset = form_DB->TableTipoDocumenti;
              c.source = form_DB->SourceTipoDocumenti;
              return c;
          }(),
          parent)
{
    // Without a message argument, the description uses aggiungiDescrizione's own default.
    aggiungiDescrizione();
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaTipoDocumentiRegistrato =
    forms::registra(frmGrigliaTipoDocumenti, "frmGrigliaTipoDocumenti",
                    {.dettaglio = QStringLiteral("frmTipoDocumenti"), .griglie = {{QStringLiteral("frmGrigliaTipoDocumenti")}}})
    && forms::registra(frmTipoDocumenti, "frmTipoDocumenti");
} // namespace

#include "moc_TipoDocumenti.cpp"
