/*
 * Builds the sales row editor shared by invoice and credit-note rows on the row core, laying out
 * its fields according to a TipoRiga. With pulsantiQuantitaUnita, the quantity sits beside a
 * "Calcola" button and the unit gets open and add buttons; otherwise both are plain. The staff,
 * vehicle and account lookups take their labels from the type. ricalcola and scriviImporti both
 * take their figures from vendite::importiRiga, and calcoloModifica makes every recalculation mark
 * the row modified. The save checks the stored fields for quantity, price and rate, then the
 * description, and a successful save puts the row back into edit.
 */
#include "ModificaRigaDocumento.h"

#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "sales/services/RigheFattura.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBMemo.h"

#include <QLayout>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

// Base classes are initialised before members, so the base receives tipo intact before it is moved
// into m_tipo.
ModificaRigaDocumento::ModificaRigaDocumento(TipoRiga tipo, QWidget *parent) : forms::RigaDocumento(tipo, parent), m_tipo(std::move(tipo))
{
    DBEdit1 = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Codice"), QStringLiteral("Codice"));
    DBEdit3 = aggiungiEdit(QStringLiteral("DBEdit3"), QStringLiteral("Numero di riga"), QStringLiteral("NumeroRiga"));
    DBMemo1 = aggiungiMemo(QStringLiteral("Descrizione"), 80);

    // Button1, SpeedButton1 and SpeedButton2 are assigned only in this branch. A subclass that
    // connects Button1 relies on this flag, as the invoice type does.
    if (m_tipo.pulsantiQuantitaUnita) {
        DBEdit4 = nuovoEdit(QStringLiteral("DBEdit4"), QStringLiteral("Um"));
        Button1 = new QPushButton(QStringLiteral("Calcola"), this);
        Button1->setObjectName(QStringLiteral("Button1"));
        Button1->setToolTip(QStringLiteral("Calcola la quantità dai chilometri"));
        affianca(QStringLiteral("Quantità"), {DBEdit4, Button1});
        const LookupConPulsanti unita = aggiungiCollegato(
            QStringLiteral("DBLookupComboBox2"), QStringLiteral("Unità di misura"), QStringLiteral("Um_ID"),
            form_DB->SourceUnitaMisura, QStringLiteral("Id"), QStringLiteral("Descrizione"),
            {QStringLiteral("frmGrigliaUnitaMisura"), {QStringLiteral("SpeedButton1"), QStringLiteral("Apri l'unità di misura")},
             {QStringLiteral("SpeedButton2"), QStringLiteral("Aggiungi un'unità di misura")}});
        DBLookupComboBox2 = unita.lookup;
        SpeedButton1 = unita.modifica;
        SpeedButton2 = unita.aggiungi;
    } else {
        DBEdit4 = aggiungiEdit(QStringLiteral("DBEdit4"), QStringLiteral("Quantità"), QStringLiteral("Um"));
        DBLookupComboBox2 = aggiungiScelta(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Unità di misura"),
                                           QStringLiteral("Um_ID"), form_DB->SourceUnitaMisura, QStringLiteral("Id"),
                                           QStringLiteral("Descrizione"));
    }

    DBEdit6 = aggiungiEdit(QStringLiteral("DBEdit6"), QStringLiteral("Valore Unitario"), QStringLiteral("ValoreUnitario"));
    DBEdit7 = aggiungiEdit(QStringLiteral("DBEdit7"), QStringLiteral("Sconto"), QStringLiteral("Sconto"));
    DBEdit7->controllaSconto();
    aggiungiIva();
    DBEdit8 = aggiungiFinale(QStringLiteral("DBEdit8"), QStringLiteral("ValoreTotale"));

    // Staff and vehicles are reached through their lists, when the program has them.
    const LookupConPulsanti autista = aggiungiCollegato(
        QStringLiteral("DBLookupComboBox3"), m_tipo.etichettaAutista, QStringLiteral("Personale_ID"),
        form_DB->SourcePersonale, QStringLiteral("Id"), QStringLiteral("Personale"),
        {QStringLiteral("frmGrigliaPersonale"), {QStringLiteral("SpeedButton4"), m_tipo.apriAutista},
         {QStringLiteral("SpeedButton3"), m_tipo.aggiungiAutista}});
    DBLookupComboBox3 = autista.lookup;
    SpeedButton4 = autista.modifica;
    SpeedButton3 = autista.aggiungi;
    const LookupConPulsanti mezzo = aggiungiCollegato(
        QStringLiteral("DBLookupComboBox4"), QStringLiteral("Mezzo"), QStringLiteral("Targa1"), form_DB->SourceVetture,
        QStringLiteral("Targa"), QStringLiteral("Targa"),
        {QStringLiteral("frmVetture"), {QStringLiteral("SpeedButton5"), QStringLiteral("Apri il mezzo")},
         {QStringLiteral("SpeedButton6"), QStringLiteral("Aggiungi un mezzo")}});
    DBLookupComboBox4 = mezzo.lookup;
    SpeedButton5 = mezzo.modifica;
    SpeedButton6 = mezzo.aggiungi;
    DBLookupComboBox5 = aggiungiConto(QStringLiteral("DBLookupComboBox5"), m_tipo.etichettaConto).lookup;

    DBEdit9 = aggiungiEdit(QStringLiteral("DBEdit9"), QStringLiteral("Data Inizio"), QStringLiteral("DataInizioPeriodo"));
    DBEdit10 = aggiungiEdit(QStringLiteral("DBEdit10"), QStringLiteral("Data Fine"), QStringLiteral("DataFinePeriodo"));
    DBEdit11 = aggiungiEdit(QStringLiteral("DBEdit11"), QStringLiteral("Rif. Amministraz."),
                            QStringLiteral("RiferimentoAmministrazione"));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout()->addWidget(StatusBar1);

    ricalcolaLasciando({DBEdit4, DBEdit6, DBEdit7, DBLookupComboBox1});
    importi({DBEdit4, DBEdit6, DBEdit7, DBEdit8});
}

void ModificaRigaDocumento::ricalcola()
{
    db::Query *q = dataset();
    auto valore = [q](const char *nome) { return q->fieldByName(QLatin1String(nome)).asFloat(); };
    // The rate keeps its decimals: 5.5 is 5.5%.
    const double totale = vendite::importiRiga(valore("Um"), valore("ValoreUnitario"), valore("Sconto"), valore("AliquotaIva")).totale;
    const db::Field campo = q->fieldByName(QStringLiteral("ValoreTotale"));
    // Without calcoloModifica, an unchanged non-null total skips both the write and the edit
    // state. With it, the total is written and the row marked modified even when the value is
    // equal, so a credit-note row only tabbed through counts as changed.
    if (!m_tipo.calcoloModifica && !campo.isNull() && campo.asFloat() == totale) return;
    if (!q->isEditing()) q->edit();
    campo.setAsFloat(totale);
    if (m_tipo.calcoloModifica) DatiModificati = true;
}

void ModificaRigaDocumento::scriviImporti()
{
    db::Query *q = dataset();
    auto valore = [q](const char *nome) { return q->fieldByName(QLatin1String(nome)).asFloat(); };
    const vendite::ImportiRiga importi =
        vendite::importiRiga(valore("Um"), valore("ValoreUnitario"), valore("Sconto"), valore("AliquotaIva"));
    if (!q->isEditing()) q->edit();
    // Net and gross come from the same importiRiga call on the same fields as ricalcola, so the
    // stored total matches the one shown while typing.
    q->fieldByName(QStringLiteral("TotaleImponibile")).setAsFloat(importi.imponibile);
    q->fieldByName(QStringLiteral("ValoreTotale")).setAsFloat(importi.totale);
}

bool ModificaRigaDocumento::controllaSalvataggio()
{
    db::Query *q = dataset();
    // The signal goes out before the checks, which read each field's null state and not the text
    // in its control.
    Q_EMIT q->updateRecord();
    const std::tuple<const char *, QString, QWidget *> richiesti[] = {
        {"Um", QStringLiteral("Attenzione manca la quantità"), DBEdit4},
        {"ValoreUnitario", QStringLiteral("Attenzione manca il Valore Unitario"), DBEdit6},
        {"AliquotaIva", QStringLiteral("Attenzione manca l'Aliquota Iva"), DBLookupComboBox1}};
    // An empty value fails; 0 is a value.
    for (const auto &[campo, messaggio, controllo] : richiesti) {
        // The three required fields are tried in order and the first null one ends the check. A
        // row missing both quantity and price reports only the quantity.
        if (!q->fieldByName(QLatin1String(campo)).isNull()) continue;
        forms::avvisa(this, messaggio, forms::kAvviso);
        // Focus moves to the failing control only when the type asks for it. The description check
        // below always moves it.
        if (m_tipo.fuocoSulCampo) controllo->setFocus();
        return false;
    }
    if (DBMemo1->toPlainText().isEmpty()) {
        forms::avvisa(this, QStringLiteral("Attenzione manca la descrizione"), forms::kAvviso);
        DBMemo1->setFocus();
        return false;
    }
    return true;
}

bool ModificaRigaDocumento::salvaRiga()
{
    // A failed base save returns at once and leaves the dataset as the base left it.
    if (!forms::RigaDocumento::salvaRiga()) return false;
    db::Query *q = dataset();
    // After a successful save, the current row goes straight back into edit, so further changes in
    // the open form apply to the same row. An empty dataset is left alone.
    if (!q->isEmpty() && !q->isEditing()) q->edit();
    return true;
}

#include "moc_ModificaRigaDocumento.cpp"
