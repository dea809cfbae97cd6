/*
 * Small dialog for choosing the tank a refuelling is drawn from. Its lookup lists SourceCisterne
 * and is bound to Cisterna_ID of the current row behind SourceVettureCarburante. Picking copies
 * the tank's name and ID from TableCisterne's current row into TableVettureCarburante, and
 * clearing empties both. The "+" button hands off to the tank list's insert. The edit button finds
 * the tank by Cisterna_ID, refreshes the list and opens the tank editor. Both buttons are enabled
 * at each show only if those forms exist, and "Avanti" accepts the dialog.
 */
#include "SceltaCisterna.h"

#include "data/DB.h"
#include "db/Query.h"
#include "forms/DetailForm.h"
#include "forms/ListForm.h"
#include "forms/Registro.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/ToolButton.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmSceltaCisterna::TfrmSceltaCisterna(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSceltaCisterna"));
    setWindowTitle(QStringLiteral("Scelta Cisterna"));
    setProperty("helpContext", 0);
    auto *layout = new QVBoxLayout(this);
    auto *barra = new QToolBar(this);
    spdAvanti = ui::toolButton(this, QStringLiteral("spdAvanti"), QStringLiteral("Avanti"), QStringLiteral("và avanti"), "go-next",
                               QStyle::SP_ArrowForward);
    barra->addWidget(spdAvanti);
    layout->addWidget(barra);
    auto *campi = new QFormLayout;
    auto *riga = new QWidget(this);
    auto *h = new QHBoxLayout(riga);
    h->setContentsMargins(0, 0, 0, 0);
    // Key Id and display Descrizione come from the tank list. The chosen key lands in Cisterna_ID
    // of the refuelling row.
    DBLookupComboBox1 = new ui::DBLookupComboBox(riga);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setListSource(form_DB->SourceCisterne);
    DBLookupComboBox1->setKeyField(QStringLiteral("Id"));
    DBLookupComboBox1->setListField(QStringLiteral("Descrizione"));
    DBLookupComboBox1->setDataSource(form_DB->SourceVettureCarburante);
    DBLookupComboBox1->setDataField(QStringLiteral("Cisterna_ID"));
    DBLookupComboBox1->setMinimumWidth(240);
    SpeedButton1 = ui::toolButton(riga, QStringLiteral("SpeedButton1"), QString(), QStringLiteral("Aggiungi una Cisterna"), "list-add",
                                  QStyle::SP_FileDialogNewFolder);
    SpeedButton2 = ui::toolButton(riga, QStringLiteral("SpeedButton2"), QString(), QStringLiteral("Modifica la Cisterna"),
                                  "document-edit", QStyle::SP_FileDialogDetailedView);
    // The stretch factor 1 gives the lookup all spare width. The edit button is placed before "+".
    h->addWidget(DBLookupComboBox1, 1);
    h->addWidget(SpeedButton2);
    h->addWidget(SpeedButton1);
    campi->addRow(QStringLiteral("Cisterna"), riga);
    layout->addLayout(campi);
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::picked, this, &TfrmSceltaCisterna::DBLookupComboBox1Click);
    // Starts editing only when the row is not already being edited, and leaves an empty dataset
    // alone.
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::cleared, this, [] {
        db::Query *q = form_DB->TableVettureCarburante;
        if (q->isEmpty()) return;
        if (!q->isEditing()) q->edit();
        q->fieldByName(QStringLiteral("Cisterna_ID")).clear();
        q->fieldByName(QStringLiteral("Cisterna")).clear();
    });
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmSceltaCisterna::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TfrmSceltaCisterna::SpeedButton2Click);
    connect(spdAvanti, &QToolButton::clicked, this, &TfrmSceltaCisterna::spdAvantiClick);
}

// Enablement is recomputed at every show because the tank forms may be created after this dialog.
// Editing needs both the list and the detail form.
void TfrmSceltaCisterna::showEvent(QShowEvent *e)
{
    SpeedButton1->setEnabled(forms::creata("frmGrigliaCisterne"));
    SpeedButton2->setEnabled(forms::creata("frmGrigliaCisterne") && forms::creata("frmCisterneDettaglio"));
    QDialog::showEvent(e);
}

// Nothing happens without a refuelling row or any tank. A tank with an empty Descrizione leaves
// both columns unchanged, although the row has already entered editing.
void TfrmSceltaCisterna::DBLookupComboBox1Click()
{
    db::Query *q = form_DB->TableVettureCarburante;
    db::Query *cisterne = form_DB->TableCisterne;
    if (q->isEmpty() || cisterne->isEmpty()) return;
    if (!q->isEditing()) q->edit();
    const QString nome = cisterne->fieldByName(QStringLiteral("Descrizione")).asString();
    if (nome.isEmpty()) return;
    q->fieldByName(QStringLiteral("Cisterna")).setAsString(nome);
    q->fieldByName(QStringLiteral("Cisterna_ID")).setValue(cisterne->fieldByName(QStringLiteral("ID")).value());
}

void TfrmSceltaCisterna::SpeedButton1Click()
{
    if (auto *lista = qobject_cast<forms::ListForm *>(forms::creata("frmGrigliaCisterne"))) lista->spdInserisciClick();
}

// Ids below 1 (no tank chosen) are ignored. The tank must be found in TableCisterne before the
// list is refreshed by calling its btnRequeryClick slot by name. A DetailForm is shown through
// mostra(false), and any other dialog through exec.
void TfrmSceltaCisterna::SpeedButton2Click()
{
    const qint64 id = form_DB->TableVettureCarburante->fieldByName(QStringLiteral("Cisterna_ID")).asLargeInt();
    if (id < 1) return;
    QWidget *lista = forms::creata("frmGrigliaCisterne");
    auto *dettaglio = qobject_cast<QDialog *>(forms::creata("frmCisterneDettaglio"));
    if (!lista || !dettaglio || !form_DB->TableCisterne->locate(QStringLiteral("Id"), id)) return;
    QMetaObject::invokeMethod(lista, "btnRequeryClick");
    if (auto *d = qobject_cast<forms::DetailForm *>(dettaglio)) d->mostra(false);
    else dettaglio->exec();
}

// Accepting is all "Avanti" does: the lookup has already written into the refuelling row.
void TfrmSceltaCisterna::spdAvantiClick() { accept(); }

namespace {
// Created once at start-up, in the program's order.
const bool frmSceltaCisternaRegistrato = forms::registra(frmSceltaCisterna, "frmSceltaCisterna");
} // namespace

#include "moc_SceltaCisterna.cpp"
