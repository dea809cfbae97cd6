/*
 * The staff list is a ListForm on TablePersonale with four search boxes and multi-selection, plus
 * buttons placed before "Indietro" to import and export vCards and to copy or mail the selected
 * staff's addresses. Opening, adding and deleting an employee go through the titolari helpers.
 * Each of them then calls btnRequeryClick, which points the deadlines, costs and salaries tables
 * at the current employee's Id. A new employee gets fixed values and then the custom defaults of
 * "Personale" before the helper takes over.
 */
#include "GrigliaPersonale.h"
#include "ListaTitolari.h"
#include "PersonaleDettaglio.h"

#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "mail/Email.h"
#include "masterdata/VCardScambio.h"
#include "operations/services/Personale.h"
#include "widgets/ToolButton.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>

namespace {


// The staff side of the vCard exchange: the subject word, the personale export and import
// functions and TablePersonale. It is built anew at each click.
scambio_vcard::Lato latoPersonale()
{
    scambio_vcard::Lato l;
    l.soggetto = QStringLiteral("dipendente");
    l.esporta = personale::esporta;
    l.importa = personale::importa;
    l.dataset = form_DB->TablePersonale;
    return l;
}

} // namespace

TfrmGrigliaPersonale::TfrmGrigliaPersonale(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaPersonale");
              c.titolo = QStringLiteral("Personale");
              c.helpContext = 2800;
              c.dataset = form_DB->TablePersonale;
              c.source = form_DB->SourcePersonale;
              c.colonne = {{QStringLiteral("Codice"), QStringLiteral("Codice"), 90},
                           {QStringLiteral("Personale"), QStringLiteral("Personale"), 240},
                           {QStringLiteral("Tel"), QStringLiteral("Telefono"), 130},
                           {QStringLiteral("Cell"), QStringLiteral("Cellulare"), 130},
                           {QStringLiteral("Indirizzo"), QStringLiteral("Indirizzo"), 240}};
              // The boxes as laid out; the conditions in the order name, mobile, street, phone.
              c.ricerca = {{QStringLiteral("Edit2"), QStringLiteral("Personale"), QStringLiteral("Personale"), 0},
                           {QStringLiteral("Edit3"), QStringLiteral("Cellulare"), QStringLiteral("Cell"), 1},
                           {QStringLiteral("Edit1"), QStringLiteral("Indirizzo"), QStringLiteral("Indirizzo"), 2},
                           {QStringLiteral("Edit4"), QStringLiteral("Telefono"), QStringLiteral("Tel"), 3}};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare il personale?");
              c.nomeGriglia = QStringLiteral("frmGrigliaPersonale_Griglia");
              c.menuGrigliaCompleto = true;
              c.ordinabile = true;
              c.multiSelezione = true;
              c.descrizioneSpazio = false;
              c.chiavePredefiniti = QStringLiteral("Personale");
              c.eliminaSenzaConferma = true;
              return c;
          }(),
          parent)
{
    resize(900, 560);
    // The boxes the base form made from c.ricerca, fetched by name; Edit1 comes from the list form
    // itself.
    Edit2 = casella(QStringLiteral("Edit2"));
    Edit3 = casella(QStringLiteral("Edit3"));
    Edit4 = casella(QStringLiteral("Edit4"));
    SpeedButton2 = spdHelp;
    SpeedButton3 = spdIndietro;
    SpeedButton4 = spdAvanti;
    // Guarded because the list form may not have this action.
    if (SelezionaTutti1) SelezionaTutti1->setText(QStringLiteral("Seleziona tutti"));

    btImportaVCard = ui::toolButton(this, QStringLiteral("btImportaVCard"), QStringLiteral("Importa Vcard"),
                                    QStringLiteral("Importa in archivio i Dati di una VCard"), "document-import",
                                    QStyle::SP_DialogOpenButton);
    btEsportaVCard = ui::toolButton(this, QStringLiteral("btEsportaVCard"), QStringLiteral("Esporta Vcard"),
                                    QStringLiteral("Esporta i record selezionati in Vcard"), "document-export",
                                    QStyle::SP_DialogSaveButton);
    spdCopyEmail = ui::toolButton(this, QStringLiteral("spdCopyEmail"), QStringLiteral("Copia Email"),
                                  QStringLiteral("Copia gli indirizzi email del personale selezionato"), "edit-copy",
                                  QStyle::SP_FileDialogContentsView);
    spdEmail = ui::toolButton(this, QStringLiteral("spdEmail"), QStringLiteral("Invia Email"),
                              QStringLiteral("Invia una email al personale selezionato"), "mail-send", QStyle::SP_ArrowRight);
    // The four buttons go in order before spdIndietro; the break keeps them from being inserted
    // twice, and without spdIndietro none is placed.
    for (QAction *a : ToolBar2->actions())
        if (ToolBar2->widgetForAction(a) == spdIndietro) {
            for (QToolButton *b : {btImportaVCard, btEsportaVCard, spdCopyEmail, spdEmail}) ToolBar2->insertWidget(a, b);
            break;
        }
    connect(btImportaVCard, &QToolButton::clicked, this, &TfrmGrigliaPersonale::btImportaVCardClick);
    connect(btEsportaVCard, &QToolButton::clicked, this, &TfrmGrigliaPersonale::btEsportaVCardClick);
    connect(spdCopyEmail, &QToolButton::clicked, this, &TfrmGrigliaPersonale::spdCopyEmailClick);
    connect(spdEmail, &QToolButton::clicked, this, &TfrmGrigliaPersonale::spdEmailClick);

    // The extra button only re-points the owned tables, through btnRequeryClick.
    btnRequery = titolari::pulsanteRequery(this, [this] { btnRequeryClick(); });
    // "Ricarica" also re-reads the towns.
}

void TfrmGrigliaPersonale::svuotaRicerca()
{
    // Signals are blocked while each box is cleared, so nothing connected to a box's text reacts
    // to the emptying.
    for (QLineEdit *e : {Edit2, Edit3, Edit1, Edit4}) {
        const QSignalBlocker quiet(e);
        e->clear();
    }
}

qint64 TfrmGrigliaPersonale::idCorrente() const
{
    db::Query *q = form_DB->TablePersonale;
    // 0 when the list is empty, which is also the Id handed to ripunta in that case.
    return q->isEmpty() ? 0 : q->fieldByName(QStringLiteral("Id")).asLargeInt();
}

void TfrmGrigliaPersonale::spdAggiornaClick()
{
    form_DB->TablePersonale->requery();
    form_DB->Table8->requery();
}

void TfrmGrigliaPersonale::btnRequeryClick()
{
    // Each owned table is given with its name and the order its rows come in, for example salaries
    // by year and then month, newest first.
    titolari::ripunta(idCorrente(), "Personale_ID",
                      {{form_DB->TablePersonaleScadenze, "PersonaleScadenze", "DataScadenza desc"},
                       {form_DB->TablePersonaleCosti, "PersonaleCosti", "Data desc"},
                       {form_DB->TablePersonaleStipendi, "PersonaleStipendi", "Anno desc, Mese desc"}});
}

void TfrmGrigliaPersonale::spdAvantiClick()
{
    // The callback re-points the owned tables once the detail editor is done with the employee.
    titolari::apri(form_DB->TablePersonale, frmPersonaleDettaglio, [this] { btnRequeryClick(); });
}

void TfrmGrigliaPersonale::spdInserisciClick()
{
    db::Query *q = form_DB->TablePersonale;
    // Search boxes and filter are cleared first so the appended row is not hidden by a search in
    // force.
    svuotaRicerca();
    q->setFilter(QString());
    q->append();
    q->fieldByName(QStringLiteral("Annullato")).setAsBoolean(false);
    q->fieldByName(QStringLiteral("IdPaese")).setAsString(QStringLiteral("IT"));
    // Custom defaults of "Personale" are applied after the fixed values Annullato and IdPaese.
    common::ImpostaValoriPredefiniti(QStringLiteral("Personale"), *q, *form_DB->TablePersonalizzazioni);
    // Stored at once, without a name yet, so that its deadlines, costs and salaries can name it.
    titolari::apriNuovo(q, frmPersonaleDettaglio, [this] { btnRequeryClick(); });
}

void TfrmGrigliaPersonale::spdEliminaClick()
{
    // The employee and its deadlines, costs and salaries go in one transaction.
    if (titolari::eliminaCorrente(this, form_DB->TablePersonale, EliminaSenzaConferma,
                                  QStringLiteral("Sei sicuro di voler eliminare il personale?"),
                                  [](qint64 id) { personale::elimina(form_DB->Connessione, id); }))
        btnRequeryClick();
}

void TfrmGrigliaPersonale::btImportaVCardClick() { scambio_vcard::importaVCard(this, latoPersonale()); }

void TfrmGrigliaPersonale::btEsportaVCardClick()
{
    // Only the rows the user selected are exported, by their Ids.
    scambio_vcard::esportaVCard(this, latoPersonale(), dataset()->selectedIds(QStringLiteral("Id")));
}

bool TfrmGrigliaPersonale::indirizziSelezionati(QStringList &indirizzi)
{
    const QList<qint64> scelti = dataset()->selectedIds(QStringLiteral("Id"));
    // No selection at all is reported, and false stops both callers.
    if (scelti.isEmpty()) {
        forms::avvisa(this, QStringLiteral("Attenzione devi selezionare i contatti da copiare le email"), forms::kErrore);
        return false;
    }
    db::Query *q = dataset();
    const qint64 prima = idCorrente();
    // Ids that can no longer be located are skipped, and so are empty addresses: 3 selected with
    // one blank and one gone give 1 address. The result is still true, even when the list ends up
    // empty.
    for (qint64 id : scelti) {
        if (!q->locate(QStringLiteral("Id"), id)) continue;
        const QString email = q->fieldByName(QStringLiteral("Email")).asString();
        if (!email.isEmpty()) indirizzi << email;
    }
    // The list goes back to the row that was current before the walk.
    q->locate(QStringLiteral("Id"), prima);
    return true;
}

void TfrmGrigliaPersonale::spdEmailClick()
{
    QStringList indirizzi;
    // The addresses go to a new e-mail here; spdCopyEmailClick shows the same list instead.
    if (indirizziSelezionati(indirizzi)) posta::componiEmail(indirizzi);
}

void TfrmGrigliaPersonale::spdCopyEmailClick()
{
    QStringList indirizzi;
    if (indirizziSelezionati(indirizzi)) posta::mostraIndirizzi(indirizzi);
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaPersonaleRegistrato = forms::registra(frmGrigliaPersonale, "frmGrigliaPersonale",
                                        {.dettaglio = QStringLiteral("frmPersonaleDettaglio"),
                                         .griglie = {{QStringLiteral("frmGrigliaPersonale_Griglia")}}});
} // namespace

#include "moc_GrigliaPersonale.cpp"
