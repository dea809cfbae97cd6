// The rows page of the credit-note editor with its totals, the instalment grid, the transport
// page and the attachments.
#include "EditorNotaCredito.h"

#include "ModificaAllegati.h"
#include "ModificaNotaCreditoRighe.h"
#include "common/GridLayouts.h"
#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/DatiCollegati.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "masterdata/Aspetto.h"
#include "masterdata/Porto.h"
#include "masterdata/Tariffe.h"
#include "sales/PagineDocumento.h"
#include "sales/services/PreventiFattura.h"
#include "sales/services/RigheFattura.h"
#include "sales/services/Scadenze.h"
#include "sales/services/Totali.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBText.h"
#include "widgets/FieldLink.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using vendite::nuovaGriglia;
using vendite::pulsantePiccolo;

const QString kErrore = QStringLiteral("Messaggio di errore");
const QString kGrigliaRighe = QStringLiteral("frmNotaCreditoDBGrid1");
const QString kGrigliaScadenze = QStringLiteral("frmNotaCreditoDBGrid3");

using forms::creata;
using vendite::ordina;

// The rows grid shows the first 100 characters of a row's description; the hook is set at every
// showing, since the rows' query is shared.
class DescrizioneBreve : public QObject {
public:
    explicit DescrizioneBreve(QWidget *form) : QObject(form) { form->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate)
            form_DB->TableNCRighe->setDisplayHook(QStringLiteral("Descrizione"),
                                                  [](const QVariant &v) { return Tform_DB::ConvertiMemo(v); });
        return false;
    }
};

// The grid's layout menu: "Salva Griglia", "Elimina Colonna", "Reset Griglia".
QMenu *menuGriglia(QWidget *form, ui::DBGrid *griglia, const QString &chiave)
{
    auto *m = new QMenu(form);
    QObject::connect(m->addAction(QStringLiteral("Salva Griglia")), &QAction::triggered, form,
                     [griglia, chiave] { forms::salvaLayoutGriglia(griglia, chiave); });
    QObject::connect(m->addAction(QStringLiteral("Elimina Colonna")), &QAction::triggered, form,
                     [griglia] { forms::eliminaColonnaGriglia(griglia); });
    QObject::connect(m->addAction(QStringLiteral("Reset Griglia")), &QAction::triggered, form,
                     [griglia, chiave] { forms::resetLayoutGriglia(griglia, chiave); });
    griglia->setPopupMenu(m);
    return m;
}

} // namespace

// ---------------------------------------------------------------- rows and totals

void TfrmNotaCredito::creaPaginaRighe()
{
    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *layout = new QVBoxLayout(GroupBox2);
    ToolBar1 = new QToolBar(GroupBox2);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    spdEliminaDett = ui::toolButton(GroupBox2, QStringLiteral("spdEliminaDett"), QStringLiteral("Elimina"),
                                    QStringLiteral("Elimina il record corrente "), "edit-delete", QStyle::SP_TrashIcon);
    spdInserisciDett = ui::toolButton(GroupBox2, QStringLiteral("spdInserisciDett"), QStringLiteral("Aggiungi"),
                                      QStringLiteral("Inserisce un nuovo Record"), "document-new", QStyle::SP_FileIcon);
    SpeedButton11 = ui::toolButton(GroupBox2, QStringLiteral("SpeedButton11"), QStringLiteral("Spese di Trasporto"), QString(),
                                   "go-next", QStyle::SP_ArrowRight);
    SpeedButton25 = ui::toolButton(GroupBox2, QStringLiteral("SpeedButton25"), QStringLiteral("Spese di Incasso"), QString(),
                                   "accessories-calculator", QStyle::SP_DialogApplyButton);
    spdArticoloNonArchivio = ui::toolButton(GroupBox2, QStringLiteral("spdArticoloNonArchivio"),
                                            QStringLiteral("Articolo non in archivio"),
                                            QStringLiteral("Inserisci un articolo non codificato nel tariffario"), "document-edit",
                                            QStyle::SP_FileDialogContentsView);
    spdAvantiDett = ui::toolButton(GroupBox2, QStringLiteral("spdAvantiDett"), QStringLiteral("Modifica"),
                                   QStringLiteral("Sava le modifiche effettuate"), "document-properties",
                                   QStyle::SP_FileDialogDetailedView);
    for (QToolButton *b : {spdEliminaDett, spdInserisciDett, SpeedButton11, SpeedButton25, spdArticoloNonArchivio, spdAvantiDett})
        ToolBar1->addWidget(b);
    layout->addWidget(ToolBar1);
    DBGrid1 = nuovaGriglia(GroupBox2, QStringLiteral("DBGrid1"), form_DB->SourceNCRighe,
                           {{QStringLiteral("Um"), QStringLiteral("Quantita"), 61},
                            {QStringLiteral("Codice"), QStringLiteral("Codice"), 80},
                            {QStringLiteral("Descrizione"), QStringLiteral("Articolo"), 400},
                            {QStringLiteral("ValoreUnitario"), QStringLiteral("Valore Unitario"), 104},
                            {QStringLiteral("AliquotaIva"), QStringLiteral("Iva"), 50},
                            {QStringLiteral("Sconto"), QStringLiteral("Sconto"), 50},
                            {QStringLiteral("ValoreTotale"), QStringLiteral("Totale"), 90},
                            {QStringLiteral("NumeroRiga"), QStringLiteral("N° Riga"), 50}});
    grigliaRighe = DBGrid1;
    layout->addWidget(DBGrid1, 1);
    auto *totale = new QHBoxLayout;
    totale->addStretch(1);
    totale->addWidget(new QLabel(QStringLiteral("Totale nota di Credito"), GroupBox2));
    DBText4 = new ui::DBText(GroupBox2);
    DBText4->setObjectName(QStringLiteral("DBText4"));
    DBText4->setDataSource(form_DB->SourceNotaCredito);
    DBText4->setDataField(QStringLiteral("TotFattura"));
    DBText4->setMinimumWidth(100);
    totale->addWidget(DBText4);
    layout->addLayout(totale);
    PopupMenu1 = menuGriglia(this, DBGrid1, kGrigliaRighe);
    aggiungiRiga(QString(), GroupBox2);
    new DescrizioneBreve(this);

    connect(spdEliminaDett, &QToolButton::clicked, this, &TfrmNotaCredito::spdEliminaDettClick);
    connect(spdInserisciDett, &QToolButton::clicked, this, &TfrmNotaCredito::spdInserisciDettClick);
    connect(SpeedButton11, &QToolButton::clicked, this, &TfrmNotaCredito::SpeedButton11Click);
    connect(SpeedButton25, &QToolButton::clicked, this, &TfrmNotaCredito::SpeedButton25Click);
    connect(spdArticoloNonArchivio, &QToolButton::clicked, this, &TfrmNotaCredito::spdArticoloNonArchivioClick);
    connect(spdAvantiDett, &QToolButton::clicked, this, &TfrmNotaCredito::spdAvantiDettClick);
    connect(DBGrid1, &ui::DBGrid::doubleClicked, this, &TfrmNotaCredito::spdAvantiDettClick);
    connect(DBGrid1, &ui::DBGrid::titleClicked, this, &TfrmNotaCredito::DBGrid1TitleClick);
}

void TfrmNotaCredito::SpeedButton10Click() { aggiornaDocumento({}); }

void TfrmNotaCredito::dopoAggiornamento(bool) { DatiModificati = true; }

void TfrmNotaCredito::spdInserisciDettClick()
{
    const qint64 id = idDocumento();
    if (id <= 0) return;
    QList<qint64> scritte;
    try {
        const QList<qint64> tariffe = vendite::tariffeDalListino(
            dataset(), QStringLiteral("Inserimento_articoli_FiltraTuttiDocumenti_per_cliente"), false, false);
        if (!tariffe.isEmpty())
            aggiornaDocumento([&](QString &) {
                scritte = vendite::righeDaTariffe(form_DB->Connessione, vendite::Righe::NotaCredito, id, tariffe);
                return true;
            });
    } catch (const db::DbError &e) {
        ui::reportDbError(e, this);
    }
    if (scritte.isEmpty()) return;
    posizionaRiga(scritte.last());
    // The last row added is completed in the row editor (or removed with its "Annulla").
    if (!frmModificaNotaCreditoRighe) return;
    frmModificaNotaCreditoRighe->DatiModificati = true;
    frmModificaNotaCreditoRighe->mostra(true);
}

void TfrmNotaCredito::aggiungiRigaSpeciale(int tipo)
{
    const qint64 id = idDocumento();
    if (id <= 0) return;
    aggiungiRigaNuova(
        [&] {
            return vendite::rigaSpeciale(form_DB->Connessione, vendite::Righe::NotaCredito, id, static_cast<vendite::RigaSpeciale>(tipo));
        },
        frmModificaNotaCreditoRighe);
}

void TfrmNotaCredito::SpeedButton11Click() { aggiungiRigaSpeciale(int(vendite::RigaSpeciale::SpeseTrasporto)); }

void TfrmNotaCredito::SpeedButton25Click() { aggiungiRigaSpeciale(int(vendite::RigaSpeciale::SpeseIncasso)); }

void TfrmNotaCredito::spdArticoloNonArchivioClick() { aggiungiRigaSpeciale(int(vendite::RigaSpeciale::Articolo)); }

void TfrmNotaCredito::spdAvantiDettClick()
{
    if (form_DB->TableNCRighe->isEmpty() || !frmModificaNotaCreditoRighe) return;
    frmModificaNotaCreditoRighe->DatiModificati = false;
    frmModificaNotaCreditoRighe->mostra(false);
}

void TfrmNotaCredito::spdEliminaDettClick()
{
    eliminaRigaChiedendo(QStringLiteral("Sei sicuro di voler eliminare il record ?"), EliminaSenzaConferma);
}

void TfrmNotaCredito::DBGrid1TitleClick(const QString &campo) { ordinaRighe(campo); }

// ---------------------------------------------------------------- instalments

QWidget *TfrmNotaCredito::creaGrigliaScadenze()
{
    const vendite::GrigliaScadenze g = vendite::grigliaScadenze(
        this, {450, 101, 123}, QStringLiteral("Modifica e visualizza le date relative alla scadenza dei pagamenti"),
        {QStringLiteral("spdModificaPiccolo"), QStringLiteral("spdInserisciPiccolo"), QStringLiteral("spdEliminaPiccolo")});
    QWidget *contenitore = g.contenitore;
    spdEliminaPiccolo = g.elimina;
    spdInserisciPiccolo = g.inserisci;
    spdModificaPiccolo = g.modifica;
    DBGrid3 = g.griglia;
    grigliaScadenze = DBGrid3;
    PopupMenu2 = menuGriglia(this, DBGrid3, kGrigliaScadenze);
    connect(spdEliminaPiccolo, &QToolButton::clicked, this, &TfrmNotaCredito::spdEliminaPiccoloClick);
    connect(spdInserisciPiccolo, &QToolButton::clicked, this, &TfrmNotaCredito::spdInserisciPiccoloClick);
    connect(spdModificaPiccolo, &QToolButton::clicked, this, &TfrmNotaCredito::spdModificaPiccoloClick);
    connect(DBGrid3, &ui::DBGrid::doubleClicked, this, &TfrmNotaCredito::spdModificaPiccoloClick);
    connect(DBGrid3, &ui::DBGrid::titleClicked, this, &TfrmNotaCredito::DBGrid3TitleClick);
    return contenitore;
}

void TfrmNotaCredito::abilitaPulsantiPagine()
{
    const bool dettaglioScadenze = creata("frmScadenziarioDettaglio") != nullptr;
    spdInserisciPiccolo->setEnabled(dettaglioScadenze);
    spdModificaPiccolo->setEnabled(dettaglioScadenze);
    SpeedButton9->setEnabled(frmPorto != nullptr);
    SpeedButton19->setEnabled(frmPorto != nullptr);
    SpeedButton21->setEnabled(frmAspetto != nullptr);
    SpeedButton22->setEnabled(frmAspetto != nullptr);
    SpeedButton23->setEnabled(creata("frmGrigliaPersonale") != nullptr);
    SpeedButton24->setEnabled(creata("frmPersonaleDettaglio") != nullptr);
    spdInserisciAllegato->setEnabled(frmModifica_Fattura_Allegati != nullptr);
    spdModificaAllegato->setEnabled(frmModifica_Fattura_Allegati != nullptr);
    spdInserisciDett->setEnabled(Form2 != nullptr);
}

// ---------------------------------------------------------------- transport

void TfrmNotaCredito::creaPaginaAccompagnatoria()
{
    SpeedButton9 = EditorVendita::creaPaginaAccompagnatoria(form_DB->SourceNotaCredito, QStringLiteral("SpeedButton9"));

    // Clearing a transport lookup empties its own column (the control does) and marks the note.
    for (ui::DBLookupComboBox *l : {DBLookupComboBox7, DBLookupComboBox9, DBLookupComboBox11, DBLookupComboBox10})
        connect(l, &ui::DBLookupComboBox::cleared, this, [this] { DatiModificati = true; });
    connect(SpeedButton9, &QToolButton::clicked, this, &TfrmNotaCredito::SpeedButton9Click);
}

void TfrmNotaCredito::SpeedButton9Click() { aggiungiPorto(); }

// ---------------------------------------------------------------- attachments

