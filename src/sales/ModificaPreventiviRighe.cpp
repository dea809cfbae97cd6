/*
 * Edits one quote row on Table11 on the shared row core. It builds its own fields instead of going
 * through ModificaRigaDocumento: code, row number, description, quantity, unit with open and add
 * buttons, price, discount, VAT, final price, department, period and administration reference.
 * Typing in the lookups marks the row modified. Leaving quantity, price, discount or VAT
 * recomputes ValoreTotale. The save checks the shown texts and the period dates, then
 * scriviImporti writes the net and gross amounts, and dopoSalva announces the stored row through
 * rigaSalvata.
 */
#include "ModificaPreventiviRighe.h"

#include "EditorPreventivo.h"
#include "common/LineArithmetic.h"
#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/Impaginazione.h"
#include "forms/Registro.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBMemo.h"
#include "widgets/EditingHelper.h"

#include <QKeyEvent>
#include <QLayout>
#include <QStatusBar>
#include <QToolButton>

namespace {

forms::RigaDocumento::TipoRiga tipoRigaPreventivo()
{
    // Unlike the invoice and credit-note types, this one sets no extra flags. The editor pointer
    // is read through a lambda each time it is needed.
    return forms::RigaDocumento::tipoRiga(QStringLiteral("frmModificaPreventiviRighe"), QStringLiteral("Modifica Righe Preventivi"), 4800,
                                          form_DB->Table11, form_DB->Source11, documenti::Documento::Preventivo,
                                          [] { return static_cast<forms::EditorDocumento *>(frmPreventivi); });
}

} // namespace

TfrmModificaPreventiviRighe::TfrmModificaPreventiviRighe(QWidget *parent) : forms::RigaDocumento(tipoRigaPreventivo(), parent)
{
    DBEdit8 = aggiungiEdit(QStringLiteral("DBEdit8"), QStringLiteral("Codice"), QStringLiteral("Codice"));
    DBEdit7 = aggiungiEdit(QStringLiteral("DBEdit7"), QStringLiteral("Numero di riga"), QStringLiteral("NumeroRiga"));
    DBMemo1 = aggiungiMemo(QStringLiteral("Descrizione"), 110);
    DBEdit2 = aggiungiEdit(QStringLiteral("DBEdit2"), QStringLiteral("Quantità"), QStringLiteral("Um"));
    const LookupConPulsanti unita = aggiungiCollegato(
        QStringLiteral("DBLookupComboBox3"), QStringLiteral("Unità di misura"), QStringLiteral("Um_ID"),
        form_DB->SourceUnitaMisura, QStringLiteral("Id"), QStringLiteral("Descrizione"),
        {QStringLiteral("frmGrigliaUnitaMisura"), {QStringLiteral("SpeedButton17"), QStringLiteral("Apri l'unità di misura")},
         {QStringLiteral("SpeedButton16"), QStringLiteral("Aggiungi un'unità di misura")}});
    DBLookupComboBox3 = unita.lookup;
    SpeedButton17 = unita.modifica;
    SpeedButton16 = unita.aggiungi;
    DBEdit6 = aggiungiEdit(QStringLiteral("DBEdit6"), QStringLiteral("Valore Unitario"), QStringLiteral("ValoreUnitario"));
    DBEdit5 = aggiungiEdit(QStringLiteral("DBEdit5"), QStringLiteral("Sconto"), QStringLiteral("Sconto"));
    DBEdit5->controllaSconto();
    aggiungiIva();
    DBEdit4 = aggiungiFinale(QStringLiteral("DBEdit4"), QStringLiteral("ValoreTotale"));
    DBEdit3 = aggiungiEdit(QStringLiteral("DBEdit3"), QStringLiteral("Reparto"), QStringLiteral("Reparto"));
    DBEdit1 = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Data Inizio"), QStringLiteral("DataInizioPeriodo"));
    DBEdit9 = aggiungiEdit(QStringLiteral("DBEdit9"), QStringLiteral("Data Fine"), QStringLiteral("DataFinePeriodo"));
    DBEdit10 = aggiungiEdit(QStringLiteral("DBEdit10"), QStringLiteral("Rif. Amministraz."),
                            QStringLiteral("RiferimentoAmministrazione"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout()->addWidget(StatusBar1);

    forms::soloNumeri(DBEdit7, false);
    for (QLineEdit *e : {static_cast<QLineEdit *>(DBEdit2), static_cast<QLineEdit *>(DBEdit6), static_cast<QLineEdit *>(DBEdit5),
                         static_cast<QLineEdit *>(DBEdit4)})
        forms::soloNumeri(e, true);

    // Checked in this order on the texts the controls show; 0 is a value.
    richiesto(DBEdit2, QStringLiteral("Attenzione manca la quantità"));
    richiesto(DBEdit6, QStringLiteral("Attenzione manca il Valore Unitario"));
    richiesto(DBLookupComboBox1, QStringLiteral("Attenzione manca l'Aliquota Iva"));

    completa();
    // The lookups keep the keys' own meaning (no Enter/Down/Up navigation): this form paints
    // them and marks the row modified.
    for (QWidget *w : {static_cast<QWidget *>(DBLookupComboBox3), static_cast<QWidget *>(DBLookupComboBox1)}) {
        // The swap runs after completa() and covers only these two lookups. The other fields keep
        // the shared editing filter.
        w->removeEventFilter(m_editing);
        w->installEventFilter(this);
    }
    ricalcolaLasciando({DBEdit2, DBEdit6, DBEdit5, DBLookupComboBox1});
    importi({DBEdit2, DBEdit6, DBEdit5, DBEdit4});
    resize(877, 593);
}

bool TfrmModificaPreventiviRighe::eventFilter(QObject *watched, QEvent *e)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (w == DBLookupComboBox3 || w == DBLookupComboBox1) {
        if (e->type() == QEvent::FocusIn || ui::uscitaUtente(e)) {
            // Focus entering paints the lookup as focused, and the user leaving it paints it back,
            // chosen through coloreFuoco's second argument.
            forms::coloreFuoco(w, e->type() == QEvent::FocusIn);
        } else if (e->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(e);
            // Only keys that change the text count. A printable character, Backspace or Delete
            // marks the row modified. Tab, Shift+Tab or a bare modifier key, whose text is empty,
            // does not.
            if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab
                && (!k->text().isEmpty() || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete))
                DatiModificati = true;
        }
    }
    // The event is never consumed here, so the lookup still handles the key itself.
    return forms::RigaDocumento::eventFilter(watched, e);
}

void TfrmModificaPreventiviRighe::ricalcola()
{
    db::Query *q = dataset();
    auto valore = [q](const char *nome) { return q->fieldByName(QLatin1String(nome)).asFloat(); };
    const double sconto = valore("Sconto");
    // The rate keeps its decimals: 5.5 is 5.5%.
    const double aliquota = valore("AliquotaIva");
    const double prezzo = valore("ValoreUnitario"), um = valore("Um");
    // No VAT on a row whose net is not above 0.
    const double totale = common::TotaleRigaNetto(false, um, prezzo, sconto, 0, 0, 0) > 0
                              ? common::TotaleRigaIvato(true, um, prezzo, aliquota, sconto, 0, 0, 0)
                              : common::TotaleRigaNetto(true, um, prezzo, sconto, 0, 0, 0);
    const db::Field campo = q->fieldByName(QStringLiteral("ValoreTotale"));
    // An unchanged non-null total returns before edit(), so just leaving a field does not put the
    // dataset into edit state.
    if (!campo.isNull() && campo.asFloat() == totale) return;
    if (!q->isEditing()) q->edit();
    campo.setAsFloat(totale);
}

// A typed period date that is no date is said; the row keeps what the user typed.
bool TfrmModificaPreventiviRighe::controllaSalvataggio() { return dateValide({DBEdit1, DBEdit9}, forms::kAvviso); }

void TfrmModificaPreventiviRighe::scriviImporti()
{
    db::Query *q = dataset();
    auto valore = [q](const char *nome) { return q->fieldByName(QLatin1String(nome)).asFloat(); };
    const double um = valore("Um");
    const double prezzo = valore("ValoreUnitario");
    const double sconto = valore("Sconto");
    if (!q->isEditing()) q->edit();
    // The stored amounts, to the cent, at the row's own rate as stored.
    q->fieldByName(QStringLiteral("TotaleImponibile")).setAsFloat(common::TotaleRigaNetto(true, um, prezzo, sconto, 0, 0, 0));
    q->fieldByName(QStringLiteral("ValoreTotale"))
        .setAsFloat(common::TotaleRigaIvato(true, um, prezzo, valore("AliquotaIva"), sconto, 0, 0, 0));
}

void TfrmModificaPreventiviRighe::dopoSalva() { Q_EMIT rigaSalvata(); }

namespace {
// As in the other row editors, the registration runs during this file's static initialisation.
const bool frmModificaPreventiviRigheRegistrato = forms::registra(frmModificaPreventiviRighe, "frmModificaPreventiviRighe");
} // namespace

#include "moc_ModificaPreventiviRighe.cpp"
