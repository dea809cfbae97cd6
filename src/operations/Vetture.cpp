/*
 * The vehicle list: a `ListForm` set up on `TableVetture` with its columns, four text search boxes
 * and delete question, plus two masked boxes for a range of registration dates. The text of all
 * six boxes goes to `vetture::filtroElenco` in a fixed order. Opening, inserting and deleting go
 * through the `titolari` helpers, and each passes `btnRequeryClick` as the step to run afterwards.
 * That step points the deadline, card, fuel and cost tables at the current vehicle's `Vettura_ID`.
 * A delete also reloads the tanks table when that table is open.
 */
#include "Vetture.h"
#include "ListaTitolari.h"
#include "VettureDettaglio.h"

#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "operations/services/Rifornimento.h"
#include "operations/services/Vetture.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>

TfrmVetture::TfrmVetture(QWidget *parent)
    : forms::ListForm(
          [] {
              // The config is built in a lambda so the base constructor receives it complete,
              // before any of this constructor's body runs.
              Config c;
              c.nome = QStringLiteral("frmVetture");
              c.titolo = QStringLiteral("Vetture");
              c.helpContext = 1900;
              c.dataset = form_DB->TableVetture;
              c.source = form_DB->SourceVetture;
              c.colonne = {{QStringLiteral("Modello"), QStringLiteral("Marca"), 140},
                           {QStringLiteral("VeicoloDesc"), QStringLiteral("Tipo Veicolo"), 160},
                           {QStringLiteral("Colore"), QStringLiteral("Colore"), 100},
                           {QStringLiteral("Targa"), QStringLiteral("Targa"), 100},
                           {QStringLiteral("NumTelaio"), QStringLiteral("NumTelaio"), 150},
                           {QStringLiteral("DataImmatricolazione"), QStringLiteral("Data Immatr."), 100},
                           {QStringLiteral("Chilometri"), QStringLiteral("Chilometri"), 90}};
              // Each entry gives a box's object name, its label and its column; `casella` below
              // fetches the boxes by these names, so a rename here must be matched there.
              c.ricerca = {{QStringLiteral("Edit2"), QStringLiteral("N° Telaio"), QStringLiteral("NumTelaio")},
                           {QStringLiteral("Edit3"), QStringLiteral("Tipo Veicolo"), QStringLiteral("VeicoloDesc")},
                           {QStringLiteral("Edit4"), QStringLiteral("Targa"), QStringLiteral("Targa")},
                           {QStringLiteral("txtModello"), QStringLiteral("Marca"), QStringLiteral("Modello")}};
              c.titoloRicerca = QStringLiteral("Cerca Per:");
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare la Vettura?");
              c.nomeGriglia = QStringLiteral("frmVetture");
              c.menuGrigliaCompleto = true;
              c.ordinabile = true;
              c.descrizioneSpazio = false;
              c.chiavePredefiniti = QStringLiteral("Vetture");
              c.eliminaSenzaConferma = true;
              return c;
          }(),
          parent)
{
    resize(900, 560);
    Edit2 = casella(QStringLiteral("Edit2"));
    Edit3 = casella(QStringLiteral("Edit3"));
    Edit4 = casella(QStringLiteral("Edit4"));
    txtModello = casella(QStringLiteral("txtModello"));
    // The two dates below the text boxes: each counts once it holds a whole date.
    QGridLayout *g = grigliaRicerca();
    QWidget *gruppo = gruppoRicerca();
    auto data = [&](const char *nome, const char *etichetta, int col) {
        auto *l = new QLabel(QString::fromUtf8(etichetta), gruppo);
        auto *e = new QLineEdit(gruppo);
        e->setObjectName(QString::fromLatin1(nome));
        // In Qt's mask, 9 is an optional digit and 0 a required one, so day and month may be
        // partial but the year needs four digits; blanks show as "_".
        e->setInputMask(QStringLiteral("99/99/0000;_"));
        e->setMaximumWidth(110);
        l->setBuddy(e);
        g->addWidget(l, 2, col);
        g->addWidget(e, 3, col);
        connect(e, &QLineEdit::textChanged, this, &TfrmVetture::Edit1Change);
        return e;
    };
    maskDaData = data("maskDaData", "Da Data immatricolaz", 0);
    maskAData = data("maskAData", "Alla Data di immatricolaz.", 1);

    btnRequery = titolari::pulsanteRequery(this, [this] { btnRequeryClick(); });
    // "Ricarica" also re-reads the vehicle types.
}

QString TfrmVetture::filtroRicerca() const
{
    // The masked boxes show their blanks as "_".
    const auto data = [](const QLineEdit *e) { return e->displayText().replace(u'_', u' '); };
    // The values are positional: chassis number, vehicle type, from date, to date, plate, make;
    // their order must match `vetture::filtroElenco`'s.
    return vetture::filtroElenco({Edit2->text(), Edit3->text(), data(maskDaData), data(maskAData), Edit4->text(),
                                  txtModello->text()});
}

void TfrmVetture::svuotaRicerca()
{
    for (QLineEdit *e : {Edit2, Edit3, maskDaData, maskAData, Edit4, txtModello}) {
        // Blocking signals keeps each clear from firing `textChanged`, so the date boxes do not
        // run `Edit1Change` once per box.
        const QSignalBlocker quiet(e);
        e->clear();
    }
}

void TfrmVetture::spdAggiornaClick()
{
    form_DB->TableVeicoli->requery();
    form_DB->TableVetture->requery();
}

void TfrmVetture::btnRequeryClick()
{
    // On an empty table the id is 0. Example: with vehicle 42 current, each of the four child
    // tables is passed 42 for `Vettura_ID` together with its own table name and sort order, such
    // as deadlines newest first.
    const qint64 id = form_DB->TableVetture->isEmpty() ? 0 : form_DB->TableVetture->fieldByName(QStringLiteral("ID")).asLargeInt();
    titolari::ripunta(id, "Vettura_ID",
                      {{form_DB->TableVettureScadenze, "VettureScadenze", "DataScadenza desc"},
                       {form_DB->TableVettureSchede, "VettureSchede", "Scheda, numero"},
                       {form_DB->TableVettureCarburante, "VettureCarburante", "Data desc"},
                       {form_DB->TableVettureCosti, "VettureCosti", "Data desc"}});
}

void TfrmVetture::spdAvantiClick()
{
    // In choice mode the forward button keeps the `ListForm` behaviour instead of opening the
    // vehicle editor.
    if (ModalitaScelta) {
        forms::ListForm::spdAvantiClick();
        return;
    }
    // The child tables are pointed at the vehicle again after the editor, through the same
    // callback as "Ricarica".
    titolari::apri(form_DB->TableVetture, frmVettureDettaglio, [this] { btnRequeryClick(); });
}

void TfrmVetture::spdInserisciClick()
{
    db::Query *q = form_DB->TableVetture;
    q->setFilter(QString());
    q->append();
    // A new vehicle starts registered today at midnight; the saved defaults for "Vetture" are
    // applied after that date.
    q->fieldByName(QStringLiteral("DataImmatricolazione")).setValue(QDateTime(ui::Clock::instance().today(), QTime(0, 0)));
    common::ImpostaValoriPredefiniti(QStringLiteral("Vetture"), *q, *form_DB->TablePersonalizzazioni);
    titolari::apriNuovo(q, frmVettureDettaglio, [this] { btnRequeryClick(); });
}

void TfrmVetture::spdEliminaClick()
{
    db::Connection &c = form_DB->Connessione;
    // When the delete is refused or not confirmed, nothing below runs. The tanks flag is read from
    // the connection inside the callback, so at the moment of the delete.
    if (!titolari::eliminaCorrente(this, form_DB->TableVetture, EliminaSenzaConferma,
                                   QStringLiteral("Sei sicuro di voler eliminare la Vettura?"),
                                   [&c](qint64 id) { vetture::elimina(c, id, rifornimenti::lavoraCisterne(c)); }))
        return;
    btnRequeryClick();
    // The tanks table is reloaded by its ID only when it is open, so a closed table is not opened
    // just to refresh it.
    if (form_DB->TableCisterne->isActive()) common::RicaricaDataset(*form_DB->TableCisterne, QStringLiteral("ID"));
}

namespace {
// Created once at start-up, in the program's order.
const bool frmVettureRegistrato = forms::registra(frmVetture, "frmVetture",
                                        {.dettaglio = QStringLiteral("frmVettureDettaglio"),
                                         .griglie = {{QStringLiteral("frmVetture")}}});
} // namespace

#include "moc_Vetture.cpp"
