// `RigaDocumento`: the core of every document's row editor (sales invoice and credit note,
// quote, purchase invoice and supplier credit note). A `DetailForm` on the document editor's
// rows, whose kind declares its `TipoRiga` (detail config, the document's kind, the VAT code
// column, the document editor) and lays its own fields; the core gives the pieces they share and the
// behaviour behind them:
// - `aggiungiIva` the "Aliquota Iva" lookup `DBLookupComboBox1`: a pick writes rate and code
//   (`DBLookupComboBox1Click`, then `CalcoloClick`), Backspace/Delete empties both;
// - `aggiungiFinale` the final price with "=" (`BitBtn1`, `BitBtn1Click`: "Attenzione Inserire il
//   Prezzo finale" when empty, else the unit price from the kind's `prezzoDaFinale`);
// - `aggiungiConto` the account lookup whose `SpeedButton14` picks from the accounts' list;
// - `aggiungiCollegato` a lookup with buttons that stay off while their list is not in the
//   program; `affianca` widgets on one row; `aggiungiMemo` the description edited whole while the
//   rows grid shows it cut short; `importi` the amount boxes (a point becomes the comma);
// - `ricalcolaLasciando`: leaving one of these fields (the user moving on, not a message box)
//   runs `CalcoloClick`, which with a rate and a price runs the kind's `ricalcola`;
// - the save writes the kind's amounts (`scriviImporti`) and stores the row with the document's
//   totals and instalments in one transaction (the editor's `salvaRigaCorrente`); "Annulla" of
//   a new row asks, then deletes it the same way (`eliminaRigaCorrente`); without the document
//   editor the row alone.
#pragma once
// What every document's row editor does alike: the row's VAT code and rate, its account, the
// unit price back from the final price, the totals recomputed as the user moves on, and the row
// stored with its document's totals and instalments in one transaction. Each kind lays its
// fields and declares its arithmetic.
#include "DetailForm.h"
#include "documenti/services/Documenti.h"

#include <QPair>
#include <functional>

class QLineEdit;
class QPushButton;

namespace ui {
class DBEdit;
class DBMemo;
} // namespace ui

namespace forms {

class EditorDocumento;

class RigaDocumento : public DetailForm {
    Q_OBJECT
public:
    struct TipoRiga {
        Config dettaglio;
        documenti::Documento documento = documenti::Documento::Preventivo; // the rows' kind: key, total ...
        QString campoIva = QStringLiteral("Iva_ID");
        // The document editor the row belongs to (nullptr: the row alone is stored).
        std::function<EditorDocumento *()> editore;
    };

    // A row editor named `nome` on the rows `dataset` (`source`) of a document of kind `documento`
    // in the document editor `editore`, its checks said under "Messaggio di avviso"; `conAiuto`:
    // with "Aiuto".
    static TipoRiga tipoRiga(const QString &nome, const QString &titolo, int helpContext, db::Query *dataset,
                             db::DataSource *source, documenti::Documento documento, std::function<EditorDocumento *()> editore,
                             bool conAiuto = false);

    explicit RigaDocumento(TipoRiga tipo, QWidget *parent = nullptr);

    ui::DBEdit *DBEdit6 = nullptr;                     // "Valore Unitario"
    ui::DBLookupComboBox *DBLookupComboBox1 = nullptr; // "Aliquota Iva"
    QPushButton *BitBtn1 = nullptr;                    // "=": "Calcola il Valore Unitario"
    QToolButton *SpeedButton14 = nullptr;              // "Cerca il tipo di Conto"
    QPushButton *Calcolo = nullptr;                    // hidden "calcolo_prezzoIvato"

public Q_SLOTS:
    // With a rate chosen and a price typed, the row's totals from what it holds (`ricalcola`).
    virtual void CalcoloClick();
    // A VAT code picked: its rate and code into the row, then the totals.
    virtual void DBLookupComboBox1Click();
    // The unit price from the final price typed beside "=".
    virtual void BitBtn1Click();
    // The row's account picked from the accounts' list; leaving the list changes nothing.
    void SpeedButton14Click();

protected:
    // A new row abandoned: it goes, with the totals it leaves.
    bool eliminaInserimento() override;
    EditorDocumento *editore() const;

    // The kind's arithmetic: the totals written into the row while prices are typed, the
    // amounts the save stores, the unit price that gives the final price `finale` (by default
    // from quantity, rate as stored and the one discount).
    virtual void ricalcola() = 0;
    virtual void scriviImporti() = 0;
    virtual double prezzoDaFinale(double finale) const;

    ui::DBMemo *aggiungiMemo(const QString &etichetta, int altezza);
    ui::DBLookupComboBox *aggiungiIva();
    // The final price's edit named `nome` on `campo`, with "=" beside it.
    ui::DBEdit *aggiungiFinale(const QString &nome, const QString &campo);
    LookupConPulsanti aggiungiConto(const QString &nome, const QString &etichetta);
    // A lookup whose pick or clearing marks the row modified; with its buttons, they are on
    // only while their list is in the program.
    ui::DBLookupComboBox *aggiungiScelta(const QString &nome, const QString &etichetta, const QString &campo,
                                         db::DataSource *lista, const QString &campoChiave, const QString &campoLista);
    LookupConPulsanti aggiungiCollegato(const QString &nome, const QString &etichetta, const QString &campo,
                                        db::DataSource *lista, const QString &campoChiave, const QString &campoLista,
                                        const PulsantiLookup &pulsanti);
    // "=" beside a field: a unit price computed back.
    QPushButton *pulsanteUguale(const QString &nome);
    // An edit on the rows' source, not laid yet.
    ui::DBEdit *nuovoEdit(const QString &nome, const QString &campo);
    // Widgets on one row of the form (boxes take the room), under `etichetta`.
    QWidget *affianca(const QString &etichetta, const QList<QWidget *> &campi);
    void ricalcolaLasciando(const QList<QWidget *> &campi);
    void nonRicalcolaLasciando(QWidget *campo) { m_ricalcolo.removeAll(campo); }
    void importi(const QList<ui::DBEdit *> &campi) { m_importi += campi; }

    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    bool salvaRiga() override;

private:
    void segnaModifiche(ui::DBLookupComboBox *l);

    TipoRiga m_tipo;
    QLineEdit *m_finale = nullptr;
    QString m_campoFinale;
    ui::DBMemo *m_memo = nullptr;
    QList<QWidget *> m_ricalcolo;
    QList<ui::DBEdit *> m_importi;
    QList<QPair<QToolButton *, QString>> m_pulsanti; // a lookup's button and its list
    // The rows grid shows descriptions cut short; this form edits them whole meanwhile.
    bool m_descrizioneBreve = false;
};

} // namespace forms
