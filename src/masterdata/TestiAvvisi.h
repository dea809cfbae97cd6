// `TestiAvvisi` is the stored notice texts (`frmGrigliaAvvisi`/`frmAvvisi`, menu "Avvisi"): the
// grid shows the first 100 characters of `Testo` (a display hook set when the list shows), so a
// title click sorts on every column but `Testo` (the list reconnects the grid's title click); the
// detail ("Aiuto" at 10100, Enter from "Descrizione" to the memo, which keeps Enter for new lines)
// requires the description, then the memo `DBMemo1` (the family's required-field check reads a
// memo's plain text); its "Annulla" asks before it deletes the new row.
#pragma once
#include "forms/DetailForm.h"
#include "forms/ListForm.h"

namespace ui {
class DBMemo;
}

// The stored notice texts the customer-notice wizard copies.
class TfrmGrigliaAvvisi : public forms::ListForm {
    Q_OBJECT
public:
    explicit TfrmGrigliaAvvisi(QWidget *parent = nullptr);

public Q_SLOTS:
    void DBGrid1TitleClick(const QString &campo) override;

protected:
    void showEvent(QShowEvent *e) override;
};

class TfrmAvvisi : public forms::DetailForm {
    Q_OBJECT
public:
    explicit TfrmAvvisi(QWidget *parent = nullptr);
    ui::DBMemo *DBMemo1 = nullptr;
};

inline TfrmGrigliaAvvisi *frmGrigliaAvvisi = nullptr;
inline TfrmAvvisi *frmAvvisi = nullptr;
