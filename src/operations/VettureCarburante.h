// `VettureCarburante` (`TfrmVettureCarburante`) replaces the family's save: its three checks,
// `KmDifferenza` written into the row, then `rifornimenti::salva` around `SalvaRecord` and, for the
// first row with a reading, the post of the vehicle's `Chilometri`: the refuelling, its tank and
// the odometer are one transaction (a refused odometer post stores no refuelling; a vehicle deleted
// meanwhile is said with `messaggioVetturaMancante`); its "Annulla" deletes through
// `rifornimenti::elimina`. "Calcola" shows its own message for a price of 0 and writes nothing.
#pragma once
#include "forms/DetailForm.h"

#include <optional>

namespace ui {
class DBText;
}

// One refuelling of a company vehicle. Its save and the stock of the tank it was drawn from
// are one transaction (rifornimenti::salva); "Calcola" works out the amount from the litres or
// the litres from the amount at the price of the vehicle's fuel type.
class TfrmVettureCarburante : public forms::DetailForm {
    Q_OBJECT
public:
    explicit TfrmVettureCarburante(QWidget *parent = nullptr);

    ui::DBEdit *DBEdit1; // Data
    ui::DBEdit *DBEdit2; // Litri
    ui::DBEdit *DBEdit3; // Importo
    ui::DBLookupComboBox *DBLookupComboBox1; // Scheda
    ui::DBLookupComboBox *DBLookupComboBox2; // Autista
    ui::DBEdit *DBEdit4; // KM arrivo
    ui::DBEdit *DBEdit5; // KM partenza
    ui::DBText *DBText1; // KM Differenza
    ui::DBLookupComboBox *DBLookupComboBox3; // Rifornimento
    ui::DBEdit *DBEdit6; // Note
    QToolButton *Button2; // "Calcola" beside Litri: litres from the amount
    QToolButton *Button1; // "Calcola" beside Importo: amount from the litres
    QList<QToolButton *> pulsantiLookup;

public Q_SLOTS:
    void spdSalvaClick() override;
    void Button1Click();
    void Button2Click();

protected:
    // "Annulla": the new refuelling deleted, its litres back to its tank.
    bool eliminaInserimento() override;
    void showEvent(QShowEvent *e) override;

private:
    QToolButton *calcola(ui::DBEdit *campo, const QString &nome);
    // The price per litre of the vehicle's fuel; said to the user when there is none.
    std::optional<double> prezzoDellaVettura();
};

inline TfrmVettureCarburante *frmVettureCarburante = nullptr;
