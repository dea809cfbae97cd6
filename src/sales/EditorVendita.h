// `vendite::EditorVendita` (`EditorVendita.{h,cpp}`, an `EditorDocumento`) is the base of the sales
// invoice and credit-note editors: the instalment members and their add/change/delete and
// title-click handlers (the kind of a new instalment, "F" or "N", given by the editor), the page
// "Accompagnatoria" (`creaPaginaAccompagnatoria(source, nome del "+" del porto)`: the transport
// group and its open/add buttons `SpeedButton19`-`24`; the "+" of the carriage terms is named
// differently on each editor and stays theirs, calling `aggiungiPorto()`), the page "Allegati"
// (`creaPaginaAllegati(larghezza del percorso)` and its handlers), `mostraScadenza`, and the free
// helpers `ordina`, `chiave`, `mostraModale`. Each editor keeps its own instalment grid layout,
// lookups' marking and checks.
#pragma once
// What the sales invoice and credit-note editors share beyond the document frame: the
// instalment buttons' handlers, the page "Accompagnatoria" with its transport buttons and the
// page "Allegati". Each editor keeps its own layout of the instalments, its "+" button of the
// carriage terms (named differently on each) and the kind of instalment it adds.
#include "forms/EditorDocumento.h"

#include <QList>
#include <functional>
#include <initializer_list>

class QGroupBox;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;

namespace db {
class DataSource;
}

namespace ui {
class DBCheckBox;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
} // namespace ui

namespace vendite {

class EditorVendita : public forms::EditorDocumento {
    Q_OBJECT
public:
    // `tipoScadenza`: the kind of a new instalment ("F" invoice, "N" credit note).
    EditorVendita(Tipo tipo, const QString &tipoScadenza, QWidget *parent = nullptr);

    // The header's export and transmission fields (aggiungiCampiTrasmissione).
    ui::DBCheckBox *DBCheckBox3 = nullptr; // Esp. Xml
    ui::DBCheckBox *DBCheckBox2 = nullptr; // Non Numerare
    ui::DBEdit *DBEdit13 = nullptr;        // Tramissione Num. Interno
    ui::DBEdit *DBEdit12 = nullptr;        // Progressivo Trasmissione
    // Instalments ("Pagamenti" group); each editor lays the grid and its buttons out.
    ui::DBGrid *DBGrid3 = nullptr;
    QToolButton *spdEliminaPiccolo = nullptr;
    QToolButton *spdInserisciPiccolo = nullptr;
    QToolButton *spdModificaPiccolo = nullptr;
    QMenu *PopupMenu2 = nullptr;
    // Page "Accompagnatoria".
    QGroupBox *GroupBox4 = nullptr;
    ui::DBLookupComboBox *DBLookupComboBox7 = nullptr;  // Porto
    ui::DBLookupComboBox *DBLookupComboBox9 = nullptr;  // Aspetto esteriore
    ui::DBLookupComboBox *DBLookupComboBox11 = nullptr; // Tipo di trasporto
    ui::DBLookupComboBox *DBLookupComboBox10 = nullptr; // Vettore
    QToolButton *SpeedButton19 = nullptr; // edit Porto
    QToolButton *SpeedButton21 = nullptr; // "+" Aspetto
    QToolButton *SpeedButton22 = nullptr; // edit Aspetto
    QToolButton *SpeedButton23 = nullptr; // "+" Vettore
    QToolButton *SpeedButton24 = nullptr; // edit Vettore
    ui::DBEdit *DBEdit11 = nullptr;       // N° Colli
    ui::DBEdit *DBEdit10 = nullptr;       // Data e ora trasporto
    ui::DBCheckBox *DBCheckBox5 = nullptr; // Includi in xml
    // Page "Allegati".
    QGroupBox *GroupBox8 = nullptr;
    QToolBar *ToolBar4 = nullptr;
    QToolButton *spdEliminaAllegato = nullptr;
    QToolButton *spdInserisciAllegato = nullptr;
    QToolButton *spdModificaAllegato = nullptr;
    ui::DBGrid *DBGrid13 = nullptr;

public Q_SLOTS:
    void spdInserisciPiccoloClick();
    void spdModificaPiccoloClick();
    void spdEliminaPiccoloClick();
    void DBGrid3TitleClick(const QString &campo);
    void SpeedButton19Click();
    void SpeedButton21Click();
    void SpeedButton22Click();
    void SpeedButton23Click();
    void SpeedButton24Click();
    void spdInserisciAllegatoClick();
    void spdModificaAllegatoClick();
    void DBGrid13DblClick();
    void spdEliminaAllegatoClick();
    void DBGrid13TitleClick(const QString &campo);

protected:
    // "Esp. Xml", "Non Numerare", "Tramissione Num. Interno", "Progressivo Trasmissione", in
    // this order, on the page being laid out.
    void aggiungiCampiTrasmissione();
    // Lookups that keep their keys' own meaning (no Enter/Down/Up navigation): painted aqua
    // while they have the focus, and typing in them marks the document modified (any key but
    // Tab with `ogniTasto`, else a character, Backspace or Delete).
    void senzaNavigazione(std::initializer_list<QWidget *> lookups, bool ogniTasto);
    // The fields whose exit, on a modified document, runs `verifica` (the previous document's date).
    void verificaAllUscita(std::initializer_list<QWidget *> campi, const std::function<void()> &verifica);
    bool eventFilter(QObject *watched, QEvent *e) override;
    // The customer chosen (the document's Cliente_ID, read by its key): its name, split payment,
    // transmission format and, when it has one, its payment method, then `pagamentoScelto` (also
    // without one when `sempre`); the document marked modified. Throws db::DbError.
    void clienteScelto(const std::function<void()> &pagamentoScelto, bool sempre = false);
    // The customer picked from the customers' list goes into `box`, which runs its pick handler;
    // no pick changes nothing.
    void cercaCliente(ui::DBLookupComboBox *box);
    // Backspace/Delete emptied the customer: the columns that go with it.
    void clienteSvuotato();
    // Prints the document with report `codice` as it shows: what is being edited is stored first
    // (no checks; DatiModificati keeps its value).
    void stampa(int codice);
    // Warns when the document before the number typed in `numero`, in the year of the date typed
    // in `data`, has a later date: the invoices' sequence, or the credit notes' with
    // `notaCredito`; the invoice's message ends with a blank, the credit note's does not.
    void verificaDataPrecedente(QLineEdit *data, QLineEdit *numero, const QString &serie, bool notaCredito);
    // "Accompagnatoria" on the page being laid out, over the header's `source`; its buttons but
    // the carriage term's "+" (named `nomeAggiungiPorto`, returned for the editor to connect)
    // are connected here.
    QToolButton *creaPaginaAccompagnatoria(db::DataSource *source, const QString &nomeAggiungiPorto);
    // The carriage term's "+": the term form on a blank term; "Indietro" stores what was typed
    // (code and description required) and the lookup offers it at once.
    void aggiungiPorto();
    // "Allegati" on the page being laid out; `larghezzaPercorso` is the path column's width.
    void creaPaginaAllegati(int larghezzaPercorso);
    // The instalment detail on the current instalment (a new one with "Annulla").
    void mostraScadenza(bool nuova);

private:
    QString m_tipoScadenza;
    QList<QWidget *> m_senzaNavigazione;
    bool m_ogniTasto = false;
    QList<QWidget *> m_verificaAllUscita;
    std::function<void()> m_verifica;
};

// The column sort of the document editors' grids: the clicked column, descending when the
// current sort, whatever column it names, is ascending.
void ordina(db::Query *q, const QString &campo);
// A key column of the current row; 0 without rows.
qint64 chiave(db::Query *q, const QString &campo);
// Shows a form modally: a detail on its current row, without "Annulla" unless asked.
void mostraModale(QWidget *w, bool nuovo = false);

} // namespace vendite
