#pragma once
// What the sales editors (invoice, credit note, quote) share beyond the document frame: the
// customer's lookup with its search button (`aggiungiCliente`) and its pick (`clienteScelto`: a
// kind without a schedule takes only key and name), the rows from the price list
// (`tariffeDalListino`, `aggiungiDaListino`) and the special rows (`aggiungiRigaSpeciale`), each
// one transaction with the totals and instalments through the frame's `aggiornaDocumento`; the
// tariff buttons beside the rows' grid, a total on the rows page (`rigaTotale`), the tool bar
// (`creaBarraVendita`), the transmission fields, the seizure pick, "Calcola", the pages
// "Accompagnatoria" and "Allegati" with their handlers. Each kind declares its differences (its
// rows' services, captions, buttons' names).
#include "forms/EditorDocumento.h"
#include "sales/services/RigheFattura.h"

#include <QList>
#include <functional>
#include <initializer_list>

class QLineEdit;
class QHBoxLayout;

namespace ui {
class DBText;
}

namespace vendite {

// The tariffs picked in the price list for the document `testata` shows: the list shown modally
// on the tariffs not withdrawn, the document's customer's only when the option `opzioneCliente`
// is set, with `perTipo` of the document's tariff and billing type, the supplements only with
// `supplementi`. Their ids in the order the list showed; empty without a pick. The list is left
// on the tariffs not withdrawn with four search boxes empty (all seven with `tutteLeCaselle`).
// Throws DbError.
QList<qint64> tariffeDalListino(db::Query *testata, const QString &opzioneCliente, bool perTipo, bool supplementi,
                                bool tutteLeCaselle);

class EditorVendita : public forms::EditorDocumento {
    Q_OBJECT
public:
    // A kind with a schedule (Tipo::scadenze) has the customer as its instalments' party; the
    // customer pick of a kind without one takes only the customer's key and name.
    EditorVendita(Tipo tipo, QWidget *parent = nullptr);

    // The header's export and transmission fields (aggiungiCampiTrasmissione).
    ui::DBCheckBox *DBCheckBox3 = nullptr; // Esp. Xml
    ui::DBCheckBox *DBCheckBox2 = nullptr; // Non Numerare
    ui::DBEdit *DBEdit13 = nullptr;        // Tramissione Num. Interno
    ui::DBEdit *DBEdit12 = nullptr;        // Progressivo Trasmissione
    // Beside the rows' grid (aggiungiPulsantiTariffe).
    QToolButton *SpeedButton15 = nullptr; // adds a tariff to the price list
    QToolButton *SpeedButton14 = nullptr; // opens the tariff of the current row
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
    // A new tariff for the price list (the document gets no row from it); the current row's
    // tariff opened, when the price list's filter shows it.
    void SpeedButton15Click();
    void SpeedButton14Click();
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
    // The sales editors' tool bar: "prima nota", then "Stampa" and "Esporta xml" (in the kind's
    // order), then the hidden totals' button; "Stampa" prints report `codiceStampa` (stampa), the
    // totals' button stores totals and instalments (aggiornaDocumento), the export runs the
    // kind's `esportaXml`. `stampaSalvaSempre`: the print stores the header being edited even
    // when nothing was changed (else only a modified one).
    struct BarraVendita {
        Pulsante stampa, xml, totali;
        bool xmlPrimaDellaStampa = false;
        int codiceStampa = 0;
        std::function<void()> esportaXml;
        bool stampaSalvaSempre = false;
    };
    struct Barra {
        QToolButton *stampa = nullptr, *xml = nullptr, *totali = nullptr;
    };
    Barra creaBarraVendita(const BarraVendita &b);
    // "Stampa" of the tool bar: the document printed with the kind's report.
    void stampaDocumento() { stampa(m_codiceStampa); }
    // How the kind's rows come from the price list and how its special rows are written.
    struct RigheVendita {
        QString opzioneCliente;  // the option that shows only the customer's tariffs
        bool perTipo = true;     // the document's tariff and billing type restrict the list
        bool apreUltima = false; // the last row added opens in the row editor, to complete or remove
        bool tutteLeCaselle = false; // the price list is left with all seven search boxes empty (else four)
        // The rows of the tariffs picked, written for document `id`: their keys.
        std::function<QList<qint64>(qint64 id, const QList<qint64> &tariffe)> daTariffe;
        // A special row written for document `id`: its key.
        std::function<qint64(qint64 id, RigaSpeciale tipo)> speciale;
    };
    RigheVendita righeVendita;
    // Rows from the tariffs picked in the price list (only supplements with `supplementi`),
    // with the totals and instalments, one transaction.
    void aggiungiDaListino(bool supplementi);
    // A special row with the totals and instalments, one transaction, then completed in the row
    // editor (or removed there with "Annulla").
    void aggiungiRigaSpeciale(RigaSpeciale tipo);
    // SpeedButton15 and SpeedButton14, in a column before the rows' grid.
    void aggiungiPulsantiTariffe(const Righe &righe);
    // A total of the header (`campo`, caption `etichetta`) as a read-only text `nome` at least
    // `larghezza` wide, right-aligned in a row put into the rows page's column at `posizione`.
    // Its caption in `didascalia` when asked.
    ui::DBText *rigaTotale(const Righe &righe, int posizione, const QString &nome, const QString &etichetta, const QString &campo,
                           int larghezza, QLabel **didascalia = nullptr);
    // The buttons that reach forms not in this program yet stay off.
    void showEvent(QShowEvent *e) override;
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
    void clienteScelto(const std::function<void()> &pagamentoScelto = {}, bool sempre = false);
    // The customer's lookup `nome` on Cliente_ID with its edit and "+" buttons (`modifica`, hint
    // `suggerimentoModifica`; `aggiungi`) and the button `cerca` that picks from the customers'
    // list (cercaCliente), put at `posizioneCerca` in the row (-1: last). Backspace/Delete
    // empties the customer (clienteSvuotato); the kind connects the pick.
    struct Cliente {
        ui::DBLookupComboBox *lookup = nullptr;
        QToolButton *modifica = nullptr, *aggiungi = nullptr, *cerca = nullptr;
    };
    Cliente aggiungiCliente(const QString &nome, const QString &modifica, const QString &suggerimentoModifica, const QString &aggiungi,
                            const QString &cerca, int posizioneCerca = -1);
    // "Calcola": Giorni, the days between the vehicle's entry and exit, both counted; nothing
    // while a date is missing.
    void calcolaGiorni();
    // Plate (into `campoTarga`) and the vehicle's entry and exit dates from a seizure picked in
    // the seizures' list; the document marked modified. False without a pick (nothing changed).
    bool daSequestro(const QString &campoTarga);
    // The customer picked from the customers' list goes into `box`, which runs its pick handler;
    // no pick changes nothing.
    void cercaCliente(ui::DBLookupComboBox *box);
    // Backspace/Delete emptied the customer: the columns that go with it.
    void clienteSvuotato();
    // Prints the document with report `codice` as it shows: a modified header is stored first
    // (no checks; DatiModificati keeps its value), an unmodified one only for a kind whose print
    // always stores it (BarraVendita::stampaSalvaSempre); a refused store prints nothing.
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

private:
    int m_codiceStampa = 0;
    bool m_stampaSalvaSempre = false;
    QList<QWidget *> m_senzaNavigazione;
    bool m_ogniTasto = false;
    QList<QWidget *> m_verificaAllUscita;
    std::function<void()> m_verifica;
};

} // namespace vendite
