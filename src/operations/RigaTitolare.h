// `RigaTitolare` is the base of the small editors of the rows an owner has: `VettureCosti`,
// `VettureScadenze`, `VettureSchede`, `PersonaleScadenze`, `PersonaleCosti`, `PersonaleStipendi`
// (family details with their required fields, stored through `salvaSottoRiga` with the owner they
// belong to). A deadline's fields and checks are `campiScadenza` (the vehicle's deadline lays
// "Note" before "Effettuato", the employee's after, and adds its type); a cost's are `campiCosto`
// (the type's pick copies its name, emptying it empties both columns); the editors keep their
// component names as members. `VettureCarburante` is no `RigaTitolare`: its save is the
// refuelling's own.
#pragma once
// What the editors of the rows an employee or a vehicle owns share: the frame they open with,
// the store of the row only while its owner exists, and the fields of a deadline and of a cost,
// declared once for both owners.
#include "forms/DetailForm.h"
#include "operations/services/SottoRighe.h"

class RigaTitolare : public forms::DetailForm {
    Q_OBJECT
public:
    struct Cornice {
        const char *nome;
        const char *titolo;
        int helpContext;
        db::Query *dataset;
        db::DataSource *source;
        bool conAiuto;
    };
    RigaTitolare(const Cornice &c, sottorighe::Titolare titolare, QWidget *parent);

protected:
    // Stored only while its owner exists.
    bool salvaRiga() override;
    void showEvent(QShowEvent *e) override;

    // A deadline's fields from "Descrizione" on with their three required checks, kept in the
    // editor's members; `notePrima`: "Note" comes before "Effettuato".
    struct CampiScadenza {
        ui::DBEdit *&descrizione, *&scadenza, *&avviso, *&note;
        ui::DBCheckBox *&effettuato;
    };
    void campiScadenza(const CampiScadenza &c, bool notePrima);

    // A cost's fields: date, amount (an amount field), its type (the lookup `nomeLookup` on
    // `tipi`, whose list is `listaTipi`, with its edit and "+" buttons) and notes, with their
    // required checks. A picked type's description is copied into the row (a later rename of
    // the type leaves it as stored); emptying the type empties both, and is a change.
    struct CampiCosto {
        ui::DBEdit *&data, *&importo;
        ui::DBLookupComboBox *&tipo;
        QToolButton *&modifica, *&aggiungi;
        ui::DBEdit *&note;
    };
    void campiCosto(const CampiCosto &c, const char *nomeLookup, db::DataSource *tipi, const char *listaTipi);
    // A cost's type picked: a change, and its description into the row.
    void tipoCostoScelto();

    // Fields that take amounts (the typed "." is the decimal separator).
    QList<QWidget *> m_importi;

private:
    sottorighe::Titolare m_titolare;
    db::DataSource *m_tipi = nullptr;
    ui::DBLookupComboBox *m_tipo = nullptr;
};
