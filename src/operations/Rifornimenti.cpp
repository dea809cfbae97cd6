/*
 * Builds the refuelling points' list and detail editors over TableRifornimenti through
 * SourceRifornimenti, and registers both with the form registry at start-up. The list gives a new
 * row a Comune_ID of 0. The detail form stores the town's name in Comune through a lookup on
 * Source8. A pick copies the ID from Table8's current row into Comune_ID, and clearing the lookup
 * empties both columns. The town's edit button finds the town in Table8 by Comune_ID and then
 * shows the town editor.
 */
#include "Rifornimenti.h"
#include "forms/Registro.h"

#include "data/DB.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"

#include <QToolButton>

// The configuration is built by a lambda that is called at once, so the base constructor gets a
// complete Config before the body runs.
TfrmGrigliaRifornimenti::TfrmGrigliaRifornimenti(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaRifornimenti");
              c.titolo = QStringLiteral("Rifornimenti");
              c.helpContext = 8000;
              c.dataset = form_DB->TableRifornimenti;
              c.source = form_DB->SourceRifornimenti;
              // Each grid column gives a field, its heading and a width. Descrizione is shown
              // under the heading "Rifornimento".
              c.colonne = {{QStringLiteral("Descrizione"), QStringLiteral("Rifornimento"), 250},
                           {QStringLiteral("Comune"), QStringLiteral("Comune"), 200},
                           {QStringLiteral("Indirizzo"), QStringLiteral("Indirizzo"), 250},
                           {QStringLiteral("Note"), QStringLiteral("Note"), 250}};
              // Each search box has an object name, a label and the field it searches. The first
              // box searches Descrizione and the second searches Comune.
              c.ricerca = {{QStringLiteral("Edit1"), QStringLiteral("Ricerca Per Rifornimento"), QStringLiteral("Descrizione")},
                           {QStringLiteral("Edit2"), QStringLiteral("Comune"), QStringLiteral("Comune")}};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare il Rifornimento ?");
              c.descrizioneSpazio = false;
              c.nomeGriglia = QStringLiteral("frmGrigliaRifornimenti");
              c.ordinabile = true;
              c.massimizzata = true;
              return c;
          }(),
          parent)
{
}

// A new point starts with Comune_ID 0, which means no town. SpeedButton1Click ignores ids below 1,
// so the town's edit button does nothing until a town is picked.
void TfrmGrigliaRifornimenti::impostaNuovo() { dataset()->fieldByName(QStringLiteral("Comune_ID")).setAsInteger(0); }

TfrmRifornimentiDettaglio::TfrmRifornimentiDettaglio(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmRifornimentiDettaglio");
              c.titolo = QStringLiteral("Rifornimenti");
              c.helpContext = 8000;
              c.dataset = form_DB->TableRifornimenti;
              c.source = form_DB->SourceRifornimenti;
              c.conAiuto = true;
              c.captionSalva = QStringLiteral("salva");
              return c;
          }(),
          parent)
{
    DBEdit2 = aggiungiEdit(QStringLiteral("DBEdit2"), QStringLiteral("Rifornimento"), QStringLiteral("Descrizione"));
    richiesto(DBEdit2, QStringLiteral("Attenzione la denominazione del rifornimento"));
    // Key and list field are both COMUNE, so the bound Comune column gets the town's name. The
    // numeric id is kept apart in Comune_ID by DBLookupComboBox1Click.
    const auto comune = aggiungiLookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Comune"), QStringLiteral("Comune"),
                                       form_DB->Source8, QStringLiteral("COMUNE"), QStringLiteral("COMUNE"),
                                       {QStringLiteral("frmGrigliaComuni"),
                                        // The town is opened by its id, never by a name two towns may share.
                                        {QStringLiteral("SpeedButton1"), QStringLiteral("Modifica il Comune"), [this] { SpeedButton1Click(); }},
                                        {QStringLiteral("SpeedButton2"), QStringLiteral("Aggiungi un Comune")}});
    DBLookupComboBox1 = comune.lookup;
    SpeedButton1 = comune.modifica;
    SpeedButton2 = comune.aggiungi;
    DBEdit3 = aggiungiEdit(QStringLiteral("DBEdit3"), QStringLiteral("Indirizzo"), QStringLiteral("Indirizzo"));
    DBEdit4 = aggiungiEdit(QStringLiteral("DBEdit4"), QStringLiteral("Note"), QStringLiteral("Note"));
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::picked, this, &TfrmRifornimentiDettaglio::DBLookupComboBox1Click);
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::cleared, this, &TfrmRifornimentiDettaglio::DBLookupComboBox1Cancella);
    completa();
}

// Reads the picked town from Table8's current row. The row is put in editing and marked changed
// even when no ID can be copied, and Comune_ID then keeps its old value.
void TfrmRifornimentiDettaglio::DBLookupComboBox1Click()
{
    db::Query *q = dataset();
    db::Query *comuni = form_DB->Table8;
    q->edit();
    if (!comuni->isEmpty() && !comuni->fieldByName(QStringLiteral("ID")).isNull())
        q->fieldByName(QStringLiteral("Comune_ID")).setAsInteger(comuni->fieldByName(QStringLiteral("ID")).asLargeInt());
    DatiModificati = true;
}

// Both columns are emptied so that a stale Comune_ID never stays behind a blank name.
void TfrmRifornimentiDettaglio::DBLookupComboBox1Cancella()
{
    db::Query *q = dataset();
    q->edit();
    q->fieldByName(QStringLiteral("Comune")).clear();
    q->fieldByName(QStringLiteral("Comune_ID")).clear();
    DatiModificati = true;
}

// Does nothing when the town editor has not been created, there is no current point, Comune_ID is
// below 1 (the 0 set for new rows), or no town in Table8 has that ID. locate moves Table8 onto the
// town, so the editor opens on it.
void TfrmRifornimentiDettaglio::SpeedButton1Click()
{
    const forms::VoceForm *dett = forms::Registro::istanza().voce(QStringLiteral("frmComuniDett"));
    auto *comuneDett = dett ? qobject_cast<forms::DetailForm *>(dett->corrente()) : nullptr;
    if (!comuneDett || dataset()->isEmpty()) return;
    const qint64 id = dataset()->fieldByName(QStringLiteral("Comune_ID")).asLargeInt();
    if (id < 1 || !form_DB->Table8->locate(QStringLiteral("ID"), id)) return;
    comuneDett->mostra();
}

namespace {
// Created once at start-up, in the program's order; the list's grid layout is restored then.
const bool frmGrigliaRifornimentiRegistrato =
    forms::registra(frmGrigliaRifornimenti, "frmGrigliaRifornimenti",
                    {.dettaglio = QStringLiteral("frmRifornimentiDettaglio"), .griglie = {{QStringLiteral("frmGrigliaRifornimenti")}}})
    && forms::registra(frmRifornimentiDettaglio, "frmRifornimentiDettaglio");
} // namespace

#include "moc_Rifornimenti.cpp"
