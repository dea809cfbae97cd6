#include "EditorVendita.h"

#include "ModificaAllegati.h"
#include "PagineDocumento.h"
#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "sales/services/Fatture.h"
#include "forms/Family.h"
#include "forms/Impaginazione.h"
#include "forms/ListForm.h"
#include "forms/Registro.h"
#include "masterdata/Aspetto.h"
#include "masterdata/Porto.h"
#include "masterdata/services/Clienti.h"
#include "widgets/DBGrid.h"
#include "widgets/EditingHelper.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/ToolButton.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPalette>
#include <QLineEdit>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vendite {

using forms::creata;

void ordina(db::Query *q, const QString &campo)
{
    if (campo.isEmpty()) return;
    q->setSort(campo + (q->sort().endsWith(QLatin1String("ASC")) ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
}

qint64 chiave(db::Query *q, const QString &campo) { return q->isEmpty() ? 0 : q->fieldByName(campo).asLargeInt(); }

void mostraModale(QWidget *w, bool nuovo)
{
    if (auto *d = qobject_cast<forms::DetailForm *>(w)) d->mostra(nuovo);
    else if (auto *dialogo = qobject_cast<QDialog *>(w)) dialogo->exec();
}

EditorVendita::EditorVendita(Tipo tipo, const QString &tipoScadenza, QWidget *parent)
    : forms::EditorDocumento(std::move(tipo), parent), m_tipoScadenza(tipoScadenza)
{
}

// ---------------------------------------------------------------- header fields and keys

void EditorVendita::aggiungiCampiTrasmissione()
{
    DBCheckBox3 = aggiungiCheck(QStringLiteral("DBCheckBox3"), QStringLiteral("Esp. Xml"), QStringLiteral("EsportatoXml"));
    DBCheckBox2 = aggiungiCheck(QStringLiteral("DBCheckBox2"), QStringLiteral("Non Numerare"), QStringLiteral("NonNumerare"));
    DBEdit13 = aggiungiEdit(QStringLiteral("DBEdit13"), QStringLiteral("Tramissione Num. Interno"),
                            QStringLiteral("DatiTrasmissione_NumeroInterno"));
    DBEdit12 = aggiungiEdit(QStringLiteral("DBEdit12"), QStringLiteral("Progressivo Trasmissione"),
                            QStringLiteral("DatiTrasmissione_ProgressivoInvio"));
}

void EditorVendita::senzaNavigazione(std::initializer_list<QWidget *> lookups, bool ogniTasto)
{
    m_ogniTasto = ogniTasto;
    for (QWidget *w : lookups) {
        w->removeEventFilter(m_editing);
        w->installEventFilter(this);
        m_senzaNavigazione << w;
    }
}

void EditorVendita::verificaAllUscita(std::initializer_list<QWidget *> campi, const std::function<void()> &verifica)
{
    m_verifica = verifica;
    for (QWidget *w : campi) {
        w->installEventFilter(this);
        m_verificaAllUscita << w;
    }
}

bool EditorVendita::eventFilter(QObject *watched, QEvent *e)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (w && m_senzaNavigazione.contains(w)) {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            forms::coloreFuoco(w, e->type() == QEvent::FocusIn);
        } else if (e->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(e);
            const bool tasto = m_ogniTasto || !k->text().isEmpty() || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete;
            if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab && tasto) DatiModificati = true;
        }
    }
    if (w && m_verificaAllUscita.contains(w) && e->type() == QEvent::FocusOut && DatiModificati && m_verifica) {
        // Not when a message box or a pop-up takes the focus: only when the user moves on.
        const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) m_verifica();
    }
    return forms::EditorDocumento::eventFilter(watched, e);
}

// ---------------------------------------------------------------- customer and payment method

void EditorVendita::clienteScelto(const std::function<void()> &pagamentoScelto, bool sempre)
{
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    // The picked customer read by its key: one row, whatever the number of customers.
    const auto cliente = clienti::perDocumento(form_DB->Connessione, q->fieldByName(QStringLiteral("Cliente_ID")).value());
    if (!cliente) return;
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("Cliente")).setAsString(cliente->nominativoDocumenti);
    q->fieldByName(QStringLiteral("ScissionePagamenti")).setAsBoolean(cliente->scissionePagamenti);
    q->fieldByName(QStringLiteral("Cliente_ID")).setValue(cliente->id);
    q->fieldByName(QStringLiteral("DatiTrasmissione_FormatoTrasmissione"))
        .setAsString(clienti::formatoTrasmissione(cliente->pubblicaAmministrazione));
    if (cliente->pagamentoId != 0) q->fieldByName(QStringLiteral("ModPagamento_Id")).setAsInteger(cliente->pagamentoId);
    if (cliente->pagamentoId != 0 || sempre) pagamentoScelto();
    if (!q->isEmpty() && !q->isEditing()) q->edit();
    DatiModificati = true;
}

void EditorVendita::cercaCliente(ui::DBLookupComboBox *box)
{
    auto *lista = qobject_cast<forms::ListForm *>(creata("frmClienti"));
    if (!lista || dataset()->isEmpty()) return;
    const std::optional<qint64> cliente = lista->scegli(QStringLiteral("Annullato = 0"), QStringLiteral("Id"));
    // The box takes the key and runs its pick handler, as a pick from its own list does.
    if (cliente) box->scegliChiave(*cliente);
}

void EditorVendita::clienteSvuotato()
{
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    if (!q->isEditing()) q->edit();
    for (const char *campo : {"Cliente", "Cliente_ID", "DatiTrasmissione_FormatoTrasmissione", "ScissionePagamenti"})
        q->fieldByName(QLatin1String(campo)).clear();
    DatiModificati = true;
}

void EditorVendita::stampa(int codice)
{
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    Q_EMIT q->updateRecord();
    if (q->isEditing() && !common::SalvaRecord(*q, QStringLiteral("Id"))) return;
    CodiceStampa = codice;
    form_DB->Button2Click();
}

void EditorVendita::verificaDataPrecedente(QLineEdit *data, QLineEdit *numero, const QString &serie, bool notaCredito)
{
    const QString testoData = data->text().trimmed();
    const QString testoNumero = numero->text().trimmed();
    if (testoData.isEmpty() || testoNumero.isEmpty()) return;
    bool ok = false;
    const qint64 n = testoNumero.toLongLong(&ok);
    QDate giorno = QDate::fromString(testoData.left(10), QStringLiteral("dd/MM/yyyy"));
    if (!giorno.isValid()) giorno = QDate::fromString(testoData, QStringLiteral("d/M/yyyy"));
    // A text that is no number or no date has nothing to compare.
    if (!ok || !giorno.isValid()) return;
    std::optional<qint64> precedente;
    try {
        precedente = precedenteConDataSuccessiva(form_DB->Connessione, n, giorno, serie, notaCredito);
    } catch (const db::DbError &e) {
        forms::avvisa(this, e.message(), QStringLiteral("Messaggio di errore"));
        return;
    }
    if (precedente)
        forms::avvisa(this,
                      QStringLiteral("Attenzione la fattura precedente: la numero %1 presenta una data maggiore di quella che si "
                                     "sta registrando%2")
                          .arg(*precedente)
                          .arg(notaCredito ? QString() : QStringLiteral(" ")),
                      QStringLiteral("Attenzione si sta registrando un documento in modo errato"));
}

// ---------------------------------------------------------------- instalments

void EditorVendita::mostraScadenza(bool nuova)
{
    QWidget *dettaglio = creata("frmScadenziarioDettaglio");
    if (!dettaglio) return;
    // The instalment detail serves suppliers too: here it names the customer.
    if (auto *l = dettaglio->findChild<QLabel *>(QStringLiteral("Label2"))) l->setText(QStringLiteral("Cliente"));
    if (auto *w = dettaglio->findChild<QWidget *>(QStringLiteral("LookFornitori"))) w->setVisible(false);
    if (auto *w = dettaglio->findChild<QWidget *>(QStringLiteral("LookClienti"))) w->setVisible(true);
    mostraModale(dettaglio, nuova);
}

void EditorVendita::spdInserisciPiccoloClick()
{
    // Stored only when its detail can show it, so no instalment is made that nobody fills.
    if (!creata("frmScadenziarioDettaglio")) return;
    if (nuovaScadenza(this, m_tipoScadenza, QStringLiteral("Cliente_id"))) mostraScadenza(true);
}

void EditorVendita::spdModificaPiccoloClick()
{
    if (form_DB->TableFatturaScadenze->recordCount() < 1) return;
    mostraScadenza(false);
}

void EditorVendita::spdEliminaPiccoloClick() { eliminaScadenzaCorrente(this); }

void EditorVendita::DBGrid3TitleClick(const QString &campo) { ordina(form_DB->TableFatturaScadenze, campo); }

// ---------------------------------------------------------------- transport

QToolButton *EditorVendita::creaPaginaAccompagnatoria(db::DataSource *source, const QString &nomeAggiungiPorto)
{
    const DatiTrasporto t = creaDatiTrasporto(this, source, nomeAggiungiPorto);
    GroupBox4 = t.GroupBox4;
    DBLookupComboBox7 = t.porto;
    DBLookupComboBox9 = t.aspetto;
    DBLookupComboBox11 = t.tipoTrasporto;
    DBLookupComboBox10 = t.vettore;
    SpeedButton19 = t.modificaPorto;
    SpeedButton21 = t.aggiungiAspetto;
    SpeedButton22 = t.modificaAspetto;
    SpeedButton23 = t.aggiungiVettore;
    SpeedButton24 = t.modificaVettore;
    DBCheckBox5 = t.includiXml;
    DBEdit11 = t.colli;
    DBEdit10 = t.dataTrasporto;
    aggiungiRiga(QString(), GroupBox4);
    connect(SpeedButton19, &QToolButton::clicked, this, &EditorVendita::SpeedButton19Click);
    connect(SpeedButton21, &QToolButton::clicked, this, &EditorVendita::SpeedButton21Click);
    connect(SpeedButton22, &QToolButton::clicked, this, &EditorVendita::SpeedButton22Click);
    connect(SpeedButton23, &QToolButton::clicked, this, &EditorVendita::SpeedButton23Click);
    connect(SpeedButton24, &QToolButton::clicked, this, &EditorVendita::SpeedButton24Click);
    return t.aggiungiPorto;
}

void EditorVendita::aggiungiPorto()
{
    if (!frmPorto) return;
    frmPorto->Button4Click();
    frmPorto->mostra(false);
    form_DB->TablePorto->requery();
}

void EditorVendita::SpeedButton19Click()
{
    const qint64 porto = chiave(dataset(), QStringLiteral("Porto_ID"));
    if (!frmPorto || porto < 1) return;
    if (form_DB->TablePorto->locate(QStringLiteral("Id"), porto)) frmPorto->mostra(false);
}

void EditorVendita::SpeedButton21Click()
{
    if (!frmAspetto) return;
    // As for the carriage terms: the appearance form opens on a blank row, which its "salva"
    // stores and the lookup then offers.
    frmAspetto->Button4Click();
    frmAspetto->exec();
    form_DB->TableAspetto->requery();
}

void EditorVendita::SpeedButton22Click()
{
    if (!frmAspetto) return;
    const qint64 aspetto = chiave(dataset(), QStringLiteral("Aspetto_ID"));
    if (aspetto > 0) form_DB->TableAspetto->locate(QStringLiteral("Id"), aspetto);
    frmAspetto->exec();
}

void EditorVendita::SpeedButton23Click()
{
    if (QWidget *lista = creata("frmGrigliaPersonale")) QMetaObject::invokeMethod(lista, "spdInserisciClick");
}

void EditorVendita::SpeedButton24Click()
{
    QWidget *dettaglio = creata("frmPersonaleDettaglio");
    const qint64 personale = chiave(dataset(), QStringLiteral("Personale_ID"));
    if (!dettaglio || personale < 1) return;
    if (form_DB->TablePersonale->locate(QStringLiteral("Id"), personale)) mostraModale(dettaglio);
}

// ---------------------------------------------------------------- attachments

void EditorVendita::creaPaginaAllegati(int larghezzaPercorso)
{
    GroupBox8 = new QGroupBox(QStringLiteral("Allegati"), this);
    GroupBox8->setObjectName(QStringLiteral("GroupBox8"));
    auto *v = new QVBoxLayout(GroupBox8);
    ToolBar4 = new QToolBar(GroupBox8);
    ToolBar4->setObjectName(QStringLiteral("ToolBar4"));
    v->addWidget(ToolBar4);
    spdEliminaAllegato = ui::toolButton(GroupBox8, QStringLiteral("spdEliminaAllegato"), QStringLiteral("Elimina"),
                                        QStringLiteral("Elimina il record corrente "), "edit-delete", QStyle::SP_TrashIcon);
    spdInserisciAllegato = ui::toolButton(GroupBox8, QStringLiteral("spdInserisciAllegato"), QStringLiteral("Aggiungi"),
                                          QStringLiteral("Inserisce un nuovo Record"), "list-add", QStyle::SP_FileDialogNewFolder);
    spdModificaAllegato = ui::toolButton(GroupBox8, QStringLiteral("spdModificaAllegato"), QStringLiteral("Modifica"),
                                         QStringLiteral("Sava le modifiche effettuate"), "document-edit",
                                         QStyle::SP_FileDialogDetailedView);
    for (QToolButton *b : {spdEliminaAllegato, spdInserisciAllegato, spdModificaAllegato}) ToolBar4->addWidget(b);
    DBGrid13 = nuovaGriglia(GroupBox8, QStringLiteral("DBGrid13"), form_DB->SourceFatturaAllegati,
                            {{QStringLiteral("NomeAttachment"), QStringLiteral("Nome"), 148},
                             {QStringLiteral("DescrizioneAttachment"), QStringLiteral("Descrizione"), 268},
                             {QStringLiteral("PercorsoCompleto"), QStringLiteral("Percorso"), larghezzaPercorso}});
    v->addWidget(DBGrid13);
    aggiungiRiga(QString(), GroupBox8);
    connect(spdEliminaAllegato, &QToolButton::clicked, this, &EditorVendita::spdEliminaAllegatoClick);
    connect(spdInserisciAllegato, &QToolButton::clicked, this, &EditorVendita::spdInserisciAllegatoClick);
    connect(spdModificaAllegato, &QToolButton::clicked, this, &EditorVendita::spdModificaAllegatoClick);
    connect(DBGrid13, &ui::DBGrid::doubleClicked, this, &EditorVendita::DBGrid13DblClick);
    connect(DBGrid13, &ui::DBGrid::titleClicked, this, &EditorVendita::DBGrid13TitleClick);
}

void EditorVendita::spdInserisciAllegatoClick()
{
    const qint64 id = idDocumento();
    if (id <= 0 || !frmModifica_Fattura_Allegati) return;
    db::Query *a = form_DB->TableFatturaAllegati;
    a->append();
    a->fieldByName(QStringLiteral("Fattura_Id")).setAsInteger(id);
    if (!common::SalvaNuovoRecord(*a, QStringLiteral("Id"))) {
        if (a->isEditing()) a->cancel();
        return;
    }
    // With "Annulla": an attachment begun by mistake, with a name typed but no file to give,
    // would otherwise keep the form open on the missing path for good.
    frmModifica_Fattura_Allegati->mostraNuovo(true);
}

void EditorVendita::spdModificaAllegatoClick()
{
    if (!frmModifica_Fattura_Allegati || form_DB->TableFatturaAllegati->recordCount() < 1) return;
    frmModifica_Fattura_Allegati->mostra(false);
}

void EditorVendita::DBGrid13DblClick() { spdModificaAllegatoClick(); }

void EditorVendita::spdEliminaAllegatoClick()
{
    db::Query *a = form_DB->TableFatturaAllegati;
    if (a->recordCount() < 1) return;
    if (forms::chiedi(this, QStringLiteral("Sei sicuro di voler eliminare il Record dell'Allegato ?")))
        common::EliminaRecord(*a, QStringLiteral("ID"));
}

void EditorVendita::DBGrid13TitleClick(const QString &campo) { ordina(form_DB->TableFatturaAllegati, campo); }

} // namespace vendite
