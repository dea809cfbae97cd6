/*
 * Edits one refuelling of a vehicle as a detail form over the refuelling table, with a "Calcola"
 * button placed beside Litri and beside Importo. Saving checks the date, amount and litres and
 * writes the kilometre difference into the row. It then hands the row's save, and for the row at
 * index 0 with a positive starting reading the vehicle's Chilometri too, to rifornimenti::salva in
 * one call. A database error cancels both edits and reloads the row. "Annulla" deletes through
 * rifornimenti::elimina, and the tank table is reloaded only when litres moved. Both calculators
 * take the price from prezzoDellaVettura.
 */
#include "VettureCarburante.h"

#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "operations/services/Rifornimento.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBText.h"
#include "widgets/EditingHelper.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolBar>
#include <QToolButton>

namespace {
}

// The configuration is built by a lambda that is called at once, so it can be passed to the base
// constructor before any member of this form exists.
TfrmVettureCarburante::TfrmVettureCarburante(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmVettureCarburante");
              c.titolo = QStringLiteral("Carburante x Vetture");
              c.helpContext = 2000;
              c.dataset = form_DB->TableVettureCarburante;
              c.source = form_DB->SourceVettureCarburante;
              c.captionSalva = QStringLiteral("salva");
              return c;
          }(),
          parent)
{
    // Each aggiungiEdit call adds a labelled row bound to the named field of the refuelling
    // source, and the rows appear in call order.
    DBEdit1 = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Data"), QStringLiteral("Data"));
    DBEdit2 = aggiungiEdit(QStringLiteral("DBEdit2"), QStringLiteral("Litri"), QStringLiteral("Litri"));
    // calcola has to run after its edit's row exists, because it finds that row in the form layout
    // to put the button beside the edit.
    Button2 = calcola(DBEdit2, QStringLiteral("Button2"));
    DBEdit3 = aggiungiEdit(QStringLiteral("DBEdit3"), QStringLiteral("Importo"), QStringLiteral("Importo"));
    Button1 = calcola(DBEdit3, QStringLiteral("Button1"));
    // The card lookup stores the card's Id in VettureScheda_ID and shows its Scheda text; it has
    // no open or add buttons.
    DBLookupComboBox1 = aggiungiLookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Scheda"), QStringLiteral("VettureScheda_ID"),
                                       form_DB->SourceVettureSchede, QStringLiteral("Id"), QStringLiteral("Scheda"));
    // The last argument names the list form and the edit and add buttons. The returned value
    // carries the lookup together with those two buttons, which the loop further down uses.
    const auto autista = aggiungiLookup(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Autista"), QStringLiteral("Personale_ID"),
                                        form_DB->SourcePersonale, QStringLiteral("Id"), QStringLiteral("Personale"),
                                        {QStringLiteral("frmGrigliaPersonale"),
                                         {QStringLiteral("SpeedButton2"), QStringLiteral("Modifica l'Autista")},
                                         {QStringLiteral("SpeedButton1"), QStringLiteral("Aggiungi un Autista")}});
    DBLookupComboBox2 = autista.lookup;
    DBEdit4 = aggiungiEdit(QStringLiteral("DBEdit4"), QStringLiteral("KM arrivo"), QStringLiteral("KmArrivo"));
    DBEdit5 = aggiungiEdit(QStringLiteral("DBEdit5"), QStringLiteral("KM partenza"), QStringLiteral("KmPartenza"));
    // The kilometre difference is only displayed here; spdSalvaClick computes it and writes it
    // into the row.
    DBText1 = new ui::DBText(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setDataSource(form_DB->SourceVettureCarburante);
    DBText1->setDataField(QStringLiteral("KmDifferenza"));
    aggiungiRiga(QStringLiteral("KM Differenza"), DBText1);
    const auto punto = aggiungiLookup(QStringLiteral("DBLookupComboBox3"), QStringLiteral("Rifornimento"),
                                      QStringLiteral("Rifornimento_ID"), form_DB->SourceRifornimenti, QStringLiteral("Id"),
                                      QStringLiteral("Descrizione"),
                                      {QStringLiteral("frmGrigliaRifornimenti"),
                                       {QStringLiteral("SpeedButton4"), QStringLiteral("Modifica il Rifornimento")},
                                       {QStringLiteral("SpeedButton3"), QStringLiteral("Aggiungi un Rifornimento")}});
    DBLookupComboBox3 = punto.lookup;
    DBEdit6 = aggiungiEdit(QStringLiteral("DBEdit6"), QStringLiteral("Note"), QStringLiteral("Note"));
    // Each of the four lookup buttons is tagged with the name of its list form. showEvent reads
    // that tag back to enable the button only while that form is registered and current.
    for (const auto &[b, lista] : {std::pair{autista.modifica, "frmGrigliaPersonale"}, std::pair{autista.aggiungi, "frmGrigliaPersonale"},
                                   std::pair{punto.modifica, "frmGrigliaRifornimenti"}, std::pair{punto.aggiungi, "frmGrigliaRifornimenti"}}) {
        b->setProperty("listaForm", QString::fromLatin1(lista));
        pulsantiLookup << b;
    }
    // Emptying any of the three lookups counts as a change, so the form treats the row as
    // modified.
    for (ui::DBLookupComboBox *l : {DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3})
        connect(l, &ui::DBLookupComboBox::cleared, this, [this] { DatiModificati = true; });

    connect(Button1, &QToolButton::clicked, this, &TfrmVettureCarburante::Button1Click);
    connect(Button2, &QToolButton::clicked, this, &TfrmVettureCarburante::Button2Click);
}

// Scans every child QFormLayout for campo; if more than one holds it, the last match is used. The
// edit is swapped for a container row, reparented into a horizontal layout with stretch 1, and the
// button is added after it, so the edit takes the spare width.
QToolButton *TfrmVettureCarburante::calcola(ui::DBEdit *campo, const QString &nome)
{
    // The edit and its button share the edit's row of the form.
    QFormLayout *f = nullptr;
    for (QFormLayout *l : findChildren<QFormLayout *>())
        if (l->indexOf(campo) >= 0) f = l;
    auto *riga = new QWidget(this);
    f->replaceWidget(campo, riga);
    auto *h = new QHBoxLayout(riga);
    h->setContentsMargins(0, 0, 0, 0);
    campo->setParent(riga);
    auto *b = ui::toolButton(riga, nome, QStringLiteral("Calcola"), QString(), "accessories-calculator", QStyle::SP_FileIcon);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon); // the row keeps an edit's height
    h->addWidget(campo, 1);
    h->addWidget(b);
    return b;
}

void TfrmVettureCarburante::showEvent(QShowEvent *e)
{
    // m_editing is null until the base showEvent creates it. The two amount marks are therefore
    // applied only on the show where it first appears, not again on later shows.
    const bool prima = m_editing == nullptr;
    forms::DetailForm::showEvent(e);
    if (prima && m_editing) {
        m_editing->markAmountField(DBEdit2);
        m_editing->markAmountField(DBEdit3);
    }
    // Re-evaluated on every show, because the list forms' state can change while this form is
    // hidden.
    for (QToolButton *b : pulsantiLookup) {
        const forms::VoceForm *v = forms::Registro::istanza().voce(b->property("listaForm").toString());
        b->setEnabled(v && v->corrente());
    }
}

// SalvataggioFallito is reset first and set on each failing exit, so a caller can tell a refused
// save apart. An empty dataset returns with it still false.
void TfrmVettureCarburante::spdSalvaClick()
{
    SalvataggioFallito = false;
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    if (!consegnaPerSalvare()) return;
    // The checks run in the order Data, Importo, Litri. Only the first empty field is reported and
    // focused.
    for (const auto &[campo, messaggio] : {std::pair{DBEdit1, "Attenzione manca la Data"}, std::pair{DBEdit3, "Attenzione manca l' Importo"},
                                           std::pair{DBEdit2, "Attenzione mancano i Litri"}}) {
        if (campo->text().isEmpty()) {
            forms::avvisa(this, QString::fromUtf8(messaggio), forms::kErrore);
            campo->setFocus();
            SalvataggioFallito = true;
            return;
        }
    }
    // The difference is computed by the service from the two readings and written before the save,
    // so it is stored with the row.
    q->edit();
    q->fieldByName(QStringLiteral("KmDifferenza"))
        .setAsFloat(rifornimenti::kmDifferenza(q->fieldByName(QStringLiteral("KmPartenza")).value(),
                                               q->fieldByName(QStringLiteral("KmArrivo")).value()));
    // The ID is read before the save and is passed to the service to identify the refuelling.
    const qint64 id = q->fieldByName(QStringLiteral("ID")).asLargeInt();
    db::Connection &c = form_DB->Connessione;
    db::Query *v = form_DB->TableVetture;
    rifornimenti::EsitoSalvataggio esito;
    try {
        // The refuelling, its tank and the odometer it moves are stored together, or nothing.
        esito = rifornimenti::salva(c, id, rifornimenti::lavoraCisterne(c), [q, v] {
            // A false return from the row's save means the service stores nothing.
            if (!common::SalvaRecord(*q, QStringLiteral("Id"))) return false;
            // The latest refuelling moves the vehicle's odometer.
            const double km = q->fieldByName(QStringLiteral("KmPartenza")).asFloat();
            // Only the row at index 0 moves the odometer, and only with a positive reading and a
            // vehicle present. For example, a KmPartenza of 0 returns true after saving just the
            // row. The negated comparison also treats a non-number reading as no reading.
            if (q->currentIndex() != 0 || !(km > 0) || v->isEmpty()) return true;
            v->edit();
            v->fieldByName(QStringLiteral("Chilometri")).setAsFloat(km);
            return common::SalvaRecord(*v, QStringLiteral("Id"));
        });
    } catch (const db::DbError &e) {
        // Nothing was stored: the row shows again what the database holds.
        if (q->isEditing()) q->cancel();
        if (v->isEditing()) v->cancel();
        // The row is re-read by ID, so the form shows what the database holds rather than the
        // cancelled edit.
        common::RicaricaDataset(*q, QStringLiteral("ID"));
        ui::showError(e.message(), forms::kErrore, this);
        SalvataggioFallito = true;
        return;
    }
    if (!esito.salvato) {
        // The odometer waits for the refuelling's save; the refuelling keeps what was typed.
        if (v->isEditing()) v->cancel();
        // vetturaMancante gets its own message; other refusals end silently here with
        // SalvataggioFallito set.
        if (esito.vetturaMancante) ui::showError(rifornimenti::messaggioVetturaMancante(), forms::kErrore, this);
        SalvataggioFallito = true;
        return;
    }
    // The tank list is reloaded only if stock actually moved and the table is open; an inactive
    // table is not touched.
    if (esito.movimentoCisterna != 0 && form_DB->TableCisterne->isActive())
        common::RicaricaDataset(*form_DB->TableCisterne, QStringLiteral("ID"));
    // Cleared only after the whole transaction succeeded.
    DatiModificati = false;
}

// Returns true on both paths, including when there is no row to delete.
bool TfrmVettureCarburante::eliminaInserimento()
{
    db::Query *q = dataset();
    if (!q->isEmpty()) {
        // Through the refuelling's delete: whatever litres it holds go back to its tank.
        const qint64 id = q->fieldByName(QStringLiteral("ID")).asLargeInt();
        // The position is kept so that, after the requery, the cursor lands on the row before the
        // deleted one. For example, deleting row 3 with 3 rows left gives qBound(0, 2, 2) = 2;
        // deleting row 0 gives qBound(0, -1, n-1) = 0.
        const int posizione = q->currentIndex();
        db::Connection &c = form_DB->Connessione;
        // The tank list is reloaded only when the delete gave litres back and the table is open.
        if (rifornimenti::elimina(c, id, rifornimenti::lavoraCisterne(c)).litriRestituiti != 0 && form_DB->TableCisterne->isActive())
            common::RicaricaDataset(*form_DB->TableCisterne, QStringLiteral("ID"));
        q->requery();
        if (!q->isEmpty()) q->setCurrentIndex(qBound(0, posizione - 1, q->recordCount() - 1));
    }
    return true;
}

std::optional<double> TfrmVettureCarburante::prezzoDellaVettura()
{
    // With no vehicle row, 0 is passed as the vehicle ID, and the service decides what price, if
    // any, that gives.
    const qint64 vettura = form_DB->TableVetture->isEmpty() ? 0 : form_DB->TableVetture->fieldByName(QStringLiteral("ID")).asLargeInt();
    const std::optional<double> prezzo = rifornimenti::prezzoCarburante(form_DB->Connessione, vettura);
    if (!prezzo)
        forms::avvisa(this, QStringLiteral("Attenzione non è possibile calcolare il prezzo del carburante per il veicolo!!! "), forms::kErrore);
    return prezzo;
}

void TfrmVettureCarburante::Button1Click()
{
    // Litri must be typed first; otherwise the edit is focused and nothing is computed.
    if (DBEdit2->text().isEmpty()) {
        forms::avvisa(this, QStringLiteral("Attenzione Inserire i Litri prima di poter calcolare il prezzo!!! "), forms::kErrore);
        DBEdit2->setFocus();
        return;
    }
    const std::optional<double> prezzo = prezzoDellaVettura();
    if (!prezzo) return;
    db::Query *q = dataset();
    // Emitting updateRecord before reading Litri lets the bound editors post what is still typed
    // in them.
    Q_EMIT q->updateRecord();
    q->edit();
    // The amount comes from the service's importoDaLitri, using the fuel price and the row's
    // litres.
    q->fieldByName(QStringLiteral("Importo"))
        .setAsFloat(rifornimenti::importoDaLitri(*prezzo, q->fieldByName(QStringLiteral("Litri")).asFloat()));
    DatiModificati = true;
}

void TfrmVettureCarburante::Button2Click()
{
    // Mirror of Button1Click: the amount is required before the litres can be derived from it.
    if (DBEdit3->text().isEmpty()) {
        forms::avvisa(this, QStringLiteral("Attenzione Inserire l'importo prima di poter calcolare la quantità di litri!!! "), forms::kErrore);
        DBEdit3->setFocus();
        return;
    }
    const std::optional<double> prezzo = prezzoDellaVettura();
    if (!prezzo) return;
    db::Query *q = dataset();
    Q_EMIT q->updateRecord();
    // The service gives no value when the price makes the quantity undefined, which leaves the row
    // unedited.
    const std::optional<double> litri = rifornimenti::litriDaImporto(*prezzo, q->fieldByName(QStringLiteral("Importo")).asFloat());
    if (!litri) {
        // A price of 0 buys no definite quantity: nothing is written.
        forms::avvisa(this, QStringLiteral("Attenzione il prezzo del carburante del veicolo è zero: non è possibile calcolare i litri!!! "),
                      forms::kErrore);
        return;
    }
    // The row is put into edit only after a value exists, so a failed calculation leaves the
    // record as it was.
    q->edit();
    q->fieldByName(QStringLiteral("Litri")).setAsFloat(*litri);
    DatiModificati = true;
}

namespace {
// Created once at start-up, in the program's order.
const bool frmVettureCarburanteRegistrato = forms::registra(frmVettureCarburante, "frmVettureCarburante");
} // namespace

#include "moc_VettureCarburante.cpp"
