/*
 * List and detail forms for the notice texts stored in form_DB->TableAvvisi, both working through
 * SourceAvvisi. The list shows Descrizione and Testo, sorts on title clicks except for Testo, and
 * sets a display hook on Testo each time it is shown. The detail form adds the description and a
 * memo bound to Testo, and both are required. The list is registered with frmAvvisi as its detail
 * form and its own grid name, and the detail form is registered only if that first call returns
 * true.
 */
#include "TestiAvvisi.h"
#include "forms/Registro.h"

#include "data/DB.h"
#include "db/Query.h"
#include "widgets/DBGrid.h"
#include "widgets/DBMemo.h"

TfrmGrigliaAvvisi::TfrmGrigliaAvvisi(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaAvvisi");
              c.titolo = QStringLiteral("Avvisi");
              c.helpContext = 10000;
              c.dataset = form_DB->TableAvvisi;
              c.source = form_DB->SourceAvvisi;
              // The third value of each column is its width.
              c.colonne = {{QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 503},
                           {QStringLiteral("Testo"), QStringLiteral("Testo"), 356}};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare il tipo di avviso ?");
              c.descrizioneSvuotata = true;
              c.nomeGriglia = QStringLiteral("frmGrigliaAvvisi");
              c.menuGrigliaCompleto = true;
              c.ordinabile = true;
              c.massimizzata = true;
              return c;
          }(),
          parent)
{}

void TfrmGrigliaAvvisi::DBGrid1TitleClick(const QString &campo)
{
    // The grid shows only the beginning of each text, so a sort by it would look random.
    if (campo.compare(QLatin1String("Testo"), Qt::CaseInsensitive) != 0) forms::ListForm::DBGrid1TitleClick(campo);
}

// The grid shows the beginning of each text, not the whole memo.
void TfrmGrigliaAvvisi::showEvent(QShowEvent *e)
{
    // Testo values go through Tform_DB::ConvertiMemo for display. The hook is set before the base
    // class handles the show.
    dataset()->setDisplayHook(QStringLiteral("Testo"), [](const QVariant &v) { return Tform_DB::ConvertiMemo(v); });
    forms::ListForm::showEvent(e);
}

TfrmAvvisi::TfrmAvvisi(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmAvvisi");
              c.titolo = QStringLiteral("Avvisi");
              c.helpContext = 10100;
              c.dataset = form_DB->TableAvvisi;
              c.source = form_DB->SourceAvvisi;
              c.captionErrore = QStringLiteral("Messaggio di Errore");
              c.conAiuto = true;
              return c;
          }(),
          parent)
{
    // The description row is required with its own message, and the memo is registered the same
    // way by richiesto below.
    aggiungiDescrizione(QStringLiteral("Attenzione manca la Descrizione"));
    DBMemo1 = new ui::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(form_DB->SourceAvvisi);
    DBMemo1->setDataField(QStringLiteral("Testo"));
    DBMemo1->setMinimumSize(500, 220);
    aggiungiRiga(QStringLiteral("Testo"), DBMemo1);
    richiesto(DBMemo1, QStringLiteral("Attenzione manca il testo"));
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaAvvisiRegistrato =
    forms::registra(frmGrigliaAvvisi, "frmGrigliaAvvisi", {.dettaglio = QStringLiteral("frmAvvisi"), .griglie = {{QStringLiteral("frmGrigliaAvvisi")}}})
    && forms::registra(frmAvvisi, "frmAvvisi");
} // namespace

#include "moc_TestiAvvisi.cpp"
