/*
 * Detail form for one tariff row of form_DB->Table1, edited through Source1 on two pages built
 * with the forms::DetailForm helpers. Lookups fill the tariff type, billing type, customer, VAT,
 * unit and department columns. Some pick handlers also copy extra columns from the picked table's
 * current row. The unit price (Prezzo), the VAT rate and the final price (PrezzoCompleto) are kept
 * in step. Leaving the unit price box or picking a VAT rate recomputes the final price through
 * tariffe::prezzoIvato. The "=" button derives the unit price back from the final price.
 * controllaSalvataggio names the required widgets, and primaDiSalvare turns an empty cost into
 * zero.
 */
#include "TariffeDett.h"
#include "widgets/EditingHelper.h"

#include "common/LineArithmetic.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "masterdata/services/Tariffe.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "masterdata/services/Clienti.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {


// The unit price box tells its form when the user leaves it, after its text went into the row.
class CasellaValoreUnitario : public ui::DBEdit {
public:
    // m_form is not owned. The constructor passes the form as both target and parent, so the box
    // never outlives it.
    CasellaValoreUnitario(TForm3 *form, QWidget *parent) : ui::DBEdit(parent), m_form(form) {}

protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        // The base handler runs first, so the edited text is handled before the form recomputes.
        // Only exits that ui::uscitaUtente accepts trigger DBEdit3Exit.
        ui::DBEdit::focusOutEvent(event);
        if (ui::uscitaUtente(event)) m_form->DBEdit3Exit();
    }

private:
    TForm3 *m_form;
};

} // namespace

// The base class needs its Config in the member initialiser, so the Config is built by a lambda
// that is called on the spot.
TForm3::TForm3(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("Form3");
              c.titolo = QStringLiteral("Tariffe");
              c.helpContext = 600;
              c.dataset = form_DB->Table1;
              c.source = form_DB->Source1;
              c.conAiuto = true;
              return c;
          }(),
          parent)
{
    // The minimise, maximise, close and context-help buttons are removed. The form is left through
    // its own toolbar buttons.
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint));
    spdAnnulla->setToolTip(QStringLiteral("Torna indietro senza salvare"));
    spdIndietro->setToolTip(QStringLiteral("Torna indietro"));

    // The rows added after this call, up to the next aggiungiPagina, go on the "Generale" page.
    aggiungiPagina(QStringLiteral("TabSheet1"), QStringLiteral("Generale"));
    DBCheckBox1 = aggiungiCheck(QStringLiteral("DBCheckBox1"), QStringLiteral("Annullato"), QStringLiteral("Annullato"));
    DBEdit1 = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Codice"), QStringLiteral("Codice"));
    DBEdit5 = aggiungiEdit(QStringLiteral("DBEdit5"), QStringLiteral("Data di inserimento"), QStringLiteral("DataInserimento"));
    DBEdit2 = aggiungiEdit(QStringLiteral("DBEdit2"), QStringLiteral("Descrizione"), QStringLiteral("Descrizione"));
    // Only the combo box is kept. The edit and add buttons created for frmGrigliaTipoTariffe stay
    // managed by the form.
    DBLookupComboBox9 = aggiungiLookup(QStringLiteral("DBLookupComboBox9"), QStringLiteral("Tipo Tariffa"),
                                       QStringLiteral("TipoTariffa_Id"), form_DB->SourceTipoTariffe, QStringLiteral("Id"),
                                       QStringLiteral("Descrizione"),
                                       {QStringLiteral("frmGrigliaTipoTariffe"), {QStringLiteral("SpeedButton14"), QStringLiteral("Modifica il tipo di tariffa")},
                                        {QStringLiteral("SpeedButton15"), QStringLiteral("Aggiungi un tipo di tariffa")}})
                            .lookup;
    DBLookupComboBox10 = aggiungiLookup(QStringLiteral("DBLookupComboBox10"), QStringLiteral("Fatturazione"),
                                        QStringLiteral("TipoFatturazione_Id"), form_DB->SourceTipoFatturazione,
                                        QStringLiteral("Id"), QStringLiteral("Descrizione"));
    // The customer is reached by its id: two customers may share a name.
    const LookupConPulsanti cliente = aggiungiLookup(
        QStringLiteral("DBLookupComboBox1"), QStringLiteral("Cliente"), QStringLiteral("Cliente_ID"), form_DB->Source7,
        QStringLiteral("Id"), QStringLiteral("NominativoVisualizzato"),
        {QStringLiteral("frmClienti"), {QStringLiteral("SpeedButton1"), QStringLiteral("Apri il cliente")},
         {QStringLiteral("SpeedButton2"), QStringLiteral("Aggiungi un cliente")}});
    DBLookupComboBox1 = cliente.lookup;
    SpeedButton1 = cliente.modifica;
    SpeedButton2 = cliente.aggiungi;
    DBEdit6 = aggiungiEdit(QStringLiteral("DBEdit6"), QStringLiteral("Costo"), QStringLiteral("PrezzoFornitore"));
    // The unit price box is built by hand instead of with aggiungiEdit so that leaving it can call
    // DBEdit3Exit. It is bound to Prezzo on Source1 like the other edits.
    DBEdit3 = new CasellaValoreUnitario(this, this);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    DBEdit3->setDataSource(form_DB->Source1);
    DBEdit3->setDataField(QStringLiteral("Prezzo"));
    aggiungiRiga(QStringLiteral("Valore Unitario"), DBEdit3);
    DBLookupComboBox2 = aggiungiLookup(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Aliquota Iva"),
                                       QStringLiteral("Iva_Id"), form_DB->SourceIva, QStringLiteral("Id"),
                                       QStringLiteral("Descrizione"));
    // "Prezzo Finale" is one row holding DBEdit4, which is stretched, and the "=" button.
    auto *finale = new QWidget(this);
    auto *riga = new QHBoxLayout(finale);
    riga->setContentsMargins(0, 0, 0, 0);
    DBEdit4 = new ui::DBEdit(finale);
    DBEdit4->setObjectName(QStringLiteral("DBEdit4"));
    DBEdit4->setDataSource(form_DB->Source1);
    DBEdit4->setDataField(QStringLiteral("PrezzoCompleto"));
    BitBtn1 = new QPushButton(QStringLiteral("="), finale);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Calcola il Valore Unitario"));
    // With NoFocus, clicking "=" does not take focus away from the price boxes, so it does not
    // itself fire the unit price box's focus-out recalculation.
    BitBtn1->setFocusPolicy(Qt::NoFocus);
    riga->addWidget(DBEdit4, 1);
    riga->addWidget(BitBtn1);
    aggiungiRiga(QStringLiteral("Prezzo Finale"), finale);
    DBCheckBox2 = aggiungiCheck(QStringLiteral("DBCheckBox2"), QStringLiteral("Prezzo Imposto"), QStringLiteral("PrezzoImposto"));

    aggiungiPagina(QStringLiteral("TabSheet2"), QStringLiteral("Altro"));
    DBEdit7 = aggiungiEdit(QStringLiteral("DBEdit7"), QStringLiteral("Note"), QStringLiteral("Note"));
    DBLookupComboBox8 = aggiungiLookup(QStringLiteral("DBLookupComboBox8"), QStringLiteral("Unità di misura"),
                                       QStringLiteral("Um_Id"), form_DB->SourceUnitaMisura, QStringLiteral("Id"),
                                       QStringLiteral("Descrizione"),
                                       {QStringLiteral("frmGrigliaUnitaMisura"), {QStringLiteral("SpeedButton13"), QStringLiteral("Apri l'unità di misura")},
                                        {QStringLiteral("SpeedButton12"), QStringLiteral("Aggiungi un'unità di misura")}})
                            .lookup;
    // The department lookup is keyed on Descrizione, not Id, so the Reparto column stores the
    // department's description text.
    const LookupConPulsanti reparto = aggiungiLookup(
        QStringLiteral("DBLookupComboBox5"), QStringLiteral("Reparto"), QStringLiteral("Reparto"), form_DB->SourceReparti,
        QStringLiteral("Descrizione"), QStringLiteral("Descrizione"),
        {QStringLiteral("frmReparti"), {QStringLiteral("SpeedButton17"), QStringLiteral("Apri il reparto")},
         {QStringLiteral("SpeedButton16"), QStringLiteral("Aggiungi un reparto")}});
    DBLookupComboBox5 = reparto.lookup;
    // A department renamed in its detail shows with its new name.
    connect(reparto.modifica, &QToolButton::clicked, this, [] { form_DB->TableReparti->requery(); });

    // All six lookups can be cleared, and either a pick or a clear sets DatiModificati.
    for (ui::DBLookupComboBox *l : {DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox9, DBLookupComboBox10,
                                    DBLookupComboBox8, DBLookupComboBox5}) {
        l->setClearable(true);
        connect(l, &ui::DBLookupComboBox::picked, this, [this] { DatiModificati = true; });
        connect(l, &ui::DBLookupComboBox::cleared, this, [this] { DatiModificati = true; });
    }
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::picked, this, &TForm3::DBLookupComboBox1Click);
    // Clearing the customer also empties the Cliente text column, putting the row into edit first
    // if needed.
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::cleared, this, [this] {
        db::Query *q = dataset();
        if (!q->isEditing()) q->edit();
        q->fieldByName(QStringLiteral("Cliente")).clear();
    });
    connect(DBLookupComboBox2, &ui::DBLookupComboBox::picked, this, &TForm3::DBLookupComboBox2Click);
    connect(DBLookupComboBox9, &ui::DBLookupComboBox::picked, this, &TForm3::DBLookupComboBox9Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm3::BitBtn1Click);
    completa();
}

void TForm3::DBLookupComboBox1Click()
{
    db::Query *q = dataset();
    // The customer is read through Cliente_ID before the guard below checks it. An empty combo or
    // no matching customer leaves the row untouched.
    const auto cliente = clienti::perDocumento(form_DB->Connessione, q->fieldByName(QStringLiteral("Cliente_ID")).value());
    if (DBLookupComboBox1->currentText().isEmpty() || !cliente) return;
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("Cliente_ID")).setValue(cliente->id);
    // The row stores both the customer id and the customer's document name (nominativoDocumenti).
    q->fieldByName(QStringLiteral("Cliente")).setValue(cliente->nominativoDocumenti);
}

void TForm3::DBLookupComboBox2Click()
{
    db::Query *q = dataset();
    db::Query *iva = form_DB->TableIva;
    // The rate is copied from the current row of form_DB->TableIva into AliquotaIva, and then the
    // final price is recomputed.
    if (iva->isEmpty()) return;
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("AliquotaIva")).setValue(iva->fieldByName(QStringLiteral("Iva")).value());
    CalcoloClick();
}

void TForm3::DBLookupComboBox9Click()
{
    db::Query *q = dataset();
    db::Query *tipi = form_DB->TableTipoTariffe;
    // The picked type's Id and Descrizione are both copied from the current row of
    // form_DB->TableTipoTariffe, into TipoTariffa_Id and Tariffa.
    if (DBLookupComboBox9->currentText().isEmpty() || tipi->isEmpty()) return;
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("TipoTariffa_Id")).setValue(tipi->fieldByName(QStringLiteral("Id")).value());
    q->fieldByName(QStringLiteral("Tariffa")).setValue(tipi->fieldByName(QStringLiteral("Descrizione")).value());
}

void TForm3::DBEdit3Exit() { CalcoloClick(); }

void TForm3::CalcoloClick()
{
    // Nothing is computed until both a VAT rate and a unit price are shown.
    if (DBLookupComboBox2->currentText().isEmpty() || DBEdit3->text().isEmpty()) return;
    db::Query *q = dataset();
    // updateRecord is emitted before the fields are read, as in BitBtn1Click and primaDiSalvare.
    Q_EMIT q->updateRecord();
    const double aliquota = q->fieldByName(QStringLiteral("AliquotaIva")).asFloat();
    const double completo = tariffe::prezzoIvato(q->fieldByName(QStringLiteral("Prezzo")).asFloat(), aliquota);
    const db::Field campo = q->fieldByName(QStringLiteral("PrezzoCompleto"));
    // When the stored final price already equals the new result, the row is neither put into edit
    // nor marked modified. Leaving the unit price box unchanged therefore does not dirty the
    // record.
    if (!campo.isNull() && campo.asFloat() == completo) return;
    if (!q->isEditing()) q->edit();
    campo.setAsFloat(completo);
    DatiModificati = true;
}

void TForm3::BitBtn1Click()
{
    if (DBEdit4->text().isEmpty()) {
        forms::avvisa(this, QStringLiteral("Attenzione Inserire il Prezzo finale"), forms::kAvviso);
        return;
    }
    db::Query *q = dataset();
    Q_EMIT q->updateRecord();
    // The unit price is derived from PrezzoCompleto, AliquotaIva and Sconto, with the other
    // arguments fixed. Only Prezzo is written, and PrezzoCompleto keeps the value the user typed.
    const double prezzo = common::PrezzoUnitarioDaTotale(1, q->fieldByName(QStringLiteral("PrezzoCompleto")).asFloat(),
                                                         q->fieldByName(QStringLiteral("AliquotaIva")).asFloat(),
                                                         q->fieldByName(QStringLiteral("Sconto")).asFloat(), 0, 0, 0);
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("Prezzo")).setAsFloat(prezzo);
    DatiModificati = true;
}

void TForm3::showEvent(QShowEvent *e)
{
    // The base show handling runs before the price boxes are marked as amount fields.
    forms::DetailForm::showEvent(e);
    // A point typed in a price becomes the decimal comma, as in every amount of the program.
    for (ui::DBEdit *prezzo : {DBEdit3, DBEdit4, DBEdit6})
        m_editing->markAmountField(prezzo);
}

bool TForm3::controllaSalvataggio()
{
    // The checks run in this order, and only the first empty widget is reported.
    const std::pair<QWidget *, QString> controlli[] = {
        {DBLookupComboBox2, QStringLiteral("Attenzione manca l'IVA")},
        {DBLookupComboBox9, QStringLiteral("Attenzione manca il tipo di tariffa")},
        {DBLookupComboBox10, QStringLiteral("Attenzione manca la tipologia di Fatturazione")},
        {DBEdit3, QStringLiteral("Attenzione manca il Valore unitario")},
        {DBEdit2, QStringLiteral("Attenzione manca la Descrizione")}};
    for (const auto &[campo, messaggio] : controlli) {
        const auto *l = qobject_cast<QComboBox *>(campo);
        // Combo boxes are judged by their shown text. Every other entry is read as a QLineEdit.
        const bool vuoto = l ? l->currentText().isEmpty() : static_cast<QLineEdit *>(campo)->text().isEmpty();
        if (!vuoto) continue;
        forms::avvisa(this, messaggio, forms::kErrore);
        // All five checked widgets sit on the first page, so switching to index 0 makes the
        // focused one visible.
        if (PageControl1) PageControl1->setCurrentIndex(0);
        campo->setFocus();
        return false;
    }
    return true;
}

void TForm3::primaDiSalvare()
{
    db::Query *q = dataset();
    Q_EMIT q->updateRecord();
    // An empty cost is stored as 0 rather than left empty.
    if (DBEdit6->text().isEmpty()) {
        if (!q->isEditing()) q->edit();
        q->fieldByName(QStringLiteral("PrezzoFornitore")).setAsFloat(0);
    }
}

namespace {
// Initialising the namespace-scope bool makes the registration call run during static
// initialisation.
const bool Form3Registrato = forms::registra(Form3, "Form3");
} // namespace

#include "moc_TariffeDett.cpp"
