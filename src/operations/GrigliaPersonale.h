// The staff: `GrigliaPersonale` (`TfrmGrigliaPersonale`, `frmGrigliaPersonale`, help 2800, grid key
// "frmGrigliaPersonale_Griglia", multi-selection, "Seleziona tutti") is a `ListForm` on
// `TablePersonale` with the boxes `Edit2` (name), `Edit3` (mobile), `Edit1` (street), `Edit4`
// (phone) in that filter order; `btnRequeryClick` points the three sub-datasets at the current
// employee; "Aggiungi" (also the "+" of the staff lookups elsewhere) empties the boxes and the
// filter and stores an employee with `IdPaese` "IT" and the defaults of "Personale" before the
// editor opens; "Elimina" (and the editor's "Annulla" through it, with `EliminaSenzaConferma`) runs
// `personale::elimina`. "Invia Email"/"Copia Email" use the grid's selection; the vCard buttons go
// through `VCardScambio` (`scambio_vcard::esportaVCard`/`importaVCard`) with the staff's side. Main
// menu: "Personale" (`btnPersonaleClick`) shows the list unfiltered and sets "Annullato = false"
// after; the Stampe tab's "Personale" (`btnStampePersonaleClick`) shows `frmStampaPersonale`
// (`StampaPersonale`, codes 25, 19, 65, 66, 67, 55) without waiting.
#pragma once
#include "forms/ListForm.h"

class QLineEdit;

// The staff list: every employee, withdrawn ones included, narrowed by four prefix boxes. It
// opens the staff editor, adds and deletes employees (a delete takes the deadlines, costs and
// salaries with it), mails the selected ones or shows their addresses, and exchanges vCards.
// Its "Aggiungi" is also the "+" beside the staff lookups of other forms.
class TfrmGrigliaPersonale : public forms::ListForm {
    Q_OBJECT
public:
    explicit TfrmGrigliaPersonale(QWidget *parent = nullptr);

    QLineEdit *Edit2; // Personale
    QLineEdit *Edit3; // Cellulare
    QLineEdit *Edit4; // Telefono
    QToolButton *SpeedButton2; // "Aiuto" (the family's spdHelp)
    QToolButton *SpeedButton3; // "Indietro" (the family's spdIndietro)
    QToolButton *SpeedButton4; // "Avanti" (the family's spdAvanti)
    QToolButton *btImportaVCard;
    QToolButton *btEsportaVCard;
    QToolButton *spdCopyEmail;
    QToolButton *spdEmail;
    QToolButton *btnRequery; // hidden: loads the current employee's three sub-lists

    // Empties the four boxes without filtering (the main window's opening, "Aggiungi").
    void svuotaRicerca();
    // The id of the current employee, 0 without one.
    qint64 idCorrente() const;

public Q_SLOTS:
    void spdInserisciClick() override;
    void spdAvantiClick() override;
    void spdEliminaClick() override;
    void SpeedButton4Click() { spdAvantiClick(); }
    void spdAggiornaClick() override;
    void btnRequeryClick();
    void btImportaVCardClick();
    void btEsportaVCardClick();
    void spdCopyEmailClick();
    void spdEmailClick();
    void Edit2Change() { Edit1Change(); }

private:
    bool indirizziSelezionati(QStringList &indirizzi);
};

inline TfrmGrigliaPersonale *frmGrigliaPersonale = nullptr;
