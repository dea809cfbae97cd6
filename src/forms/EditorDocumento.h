#pragma once
// The frame of every document editor: the header on pages, the rows of the current document
// and its instalments following it, the modified and failed-save flags, the rows page
// (`PaginaRighe`: tool bar with its buttons taken by name, grid, layout menu, delete with the
// kind's question, row editor, title sort), the "Pagamenti" group of a kind with a schedule (`aggiungiPagamenti`:
// bank, payment method, instalment grid with its buttons, defined in
// EditorDocumentoPagamenti.cpp), every change of the rows, header or payment method as one
// service call, "prima nota" (`primaNota`) and the save of a kind that writes only when
// modified (`salvaSeModificato`).
// A kind names its document kind (`documenti::tipoDocumento`: its rows' table, key and order, its
// instalment and cash-book codes, its party, its reference document) and declares its forms'
// side in a `Tipo` (header query, grids, its schedule when it has one, the rows' service, rows
// page), overriding only its own differences.
#include "DetailForm.h"
#include "ListForm.h"
#include "documenti/services/Documenti.h"

#include <QPair>
#include <QStringList>
#include <QStyle>
#include <QVariant>
#include <functional>
#include <initializer_list>

class QAction;
class QColor;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QMenu;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace forms {

class DatiCollegati;

// The layout menu of a document's grid, on its layout key `chiave`: "Salva Griglia" stores the
// layout for this workstation, "Elimina Colonna" removes the selected column, "Reset Griglia"
// gives the grid its own layout back and stores it.
void salvaLayoutGriglia(ui::DBGrid *griglia, const QString &chiave);
void eliminaColonnaGriglia(ui::DBGrid *griglia);
void resetLayoutGriglia(ui::DBGrid *griglia, const QString &chiave);
// The column sort of the document editors' grids: the clicked column, descending when the
// current sort, whatever column it names, is ascending.
void ordinaPerColonna(db::Query *q, const QString &campo);

class EditorDocumento : public DetailForm {
    Q_OBJECT
public:
    // Rows that follow the current document (its rows, its instalments ...), shown in a grid.
    struct Collegate {
        QString griglia; // the grid's component name
        db::Query *dataset = nullptr;
        db::DataSource *source = nullptr;
        std::function<QString(qint64)> sql; // their SQL for the document's key (the rows': the kind's)
        QList<ColonnaGriglia> colonne;
    };
    // What one save of the rows did, as the document's service answers it.
    struct EsitoRighe {
        bool salvato = false;   // rows, totals and instalments stored together
        QString errore;         // nothing stored: why (empty when `scrivi` refused: its own message)
        QString avviso;         // stored, with a warning to show (instalments left as they were ...)
        bool primaNota = false; // the document's cash-book row was written with it
    };
    // In one transaction: the document `id` checked to exist, `scrivi` (false: refused, nothing
    // stored), the totals and the instalments.
    using SalvaRighe = std::function<EsitoRighe(qint64 id, const std::function<bool()> &scrivi)>;
    // The payment method or the bank chosen or cleared: the header stored with what it gives the
    // schedule, as one service call. The kind's services (pagamentoDocumento) and its words.
    struct Pagamento {
        QString documento;                         // "la fattura" ... as the question names it
        QString campo = QStringLiteral("ModPagamento_Id");
        std::function<bool(qint64)> haPagate;      // the document has paid instalments
        std::function<QVariant(qint64)> salvato;   // the method stored in the header
        // In one transaction: the document checked to exist, `scrivi` (the header's post), the
        // schedule (made again, or its instalments deleted when `svuotato`: the document's own
        // cash-book row stays); `scarta` lets paid instalments go.
        std::function<EsitoRighe(qint64 id, const std::function<bool()> &scrivi, bool svuotato, bool scarta)> salva;
        // In one transaction: the document checked to exist, `scrivi`, every instalment given the
        // header's bank.
        std::function<EsitoRighe(qint64 id, const std::function<bool()> &scrivi)> banca;
    };
    // A button of a tool bar: component name, caption, hint, theme icon and its fallback.
    struct Pulsante {
        QString nome, testo, suggerimento;
        const char *icona = nullptr;
        QStyle::StandardPixmap riserva = QStyle::SP_FileIcon;
    };
    // The rows page of a kind: its group, the tool bar's buttons in order (those named
    // spdEliminaDett, spdInserisciDett, spdArticoloNonArchivio and spdAvantiDett become the
    // members of the same name; "Elimina" and "Modifica" are connected here), the grid's layout
    // key, and how the rows behave.
    struct PaginaRighe {
        QString gruppo = QStringLiteral("GroupBox2");
        bool riquadro = true;               // a framed group box (else a plain widget, no margins)
        QList<Pulsante> pulsanti;
        QString suggerimentoGriglia;
        QString chiaveLayout;               // the grid's saved layout
        bool ordinaPerInserimento = false;  // the grid's menu starts with "Ordina per Inserimento"
        bool ordinaDescrizione = false;     // a click on "Descrizione" sorts too
        bool descrizioneBreve = false;      // the grid shows a description's first 100 characters
        QString editorRiga;                 // the row editor, by its registered name
        QString domandaElimina = QStringLiteral("Sei sicuro di voler eliminare il record ?");
    };
    // What creaPaginaRighe laid out: the group, its column (tool bar, then `riga`), the row
    // holding the grid (a kind may put buttons before it) and the tool bar's buttons in order.
    struct Righe {
        QWidget *gruppo = nullptr;
        QVBoxLayout *colonna = nullptr;
        QHBoxLayout *riga = nullptr;
        QList<QToolButton *> pulsanti;
        // The declared button named `nome` (its component name): a kind takes its buttons by
        // name, so the order of the declaration is only their order on the tool bar. A name
        // the declaration lacks is a fault of the kind's declaration (it stops the program).
        QToolButton *pulsante(const QString &nome) const;
    };
    struct Tipo {
        documenti::Documento documento = documenti::Documento::FatturaVendita; // the kind's declaration
        DetailForm::Config dettaglio; // the header's query, captions, help ...
        QString campoChiave = QStringLiteral("ID");
        Collegate righe;
        // A kind with a schedule declares its instalments (`scadenze`: scadenzeDocumento(); what
        // a new one takes comes from the kind's declaration) and the save of its payment method and bank
        // (`pagamento`: pagamentoDocumento()); the frame then gives it the "Pagamenti" group
        // (aggiungiPagamenti). A kind without one (the quote) declares none of them.
        Collegate scadenze;
        // The service that stores a change of the rows.
        SalvaRighe salvaRighe;
        Pagamento pagamento;
        PaginaRighe paginaRighe;
        bool testataAperta = false; // after a change of the rows the header is left in edit
    };

    EditorDocumento(Tipo tipo, QWidget *parent = nullptr);

    // The editor `nome` of kind `documento` on the header `dataset` (`source`), with "Aiuto" shown
    // as on every document editor; its rows in `righe` (grid, dataset, source, columns), read as
    // the kind declares them.
    static Tipo tipoDocumento(documenti::Documento documento, const QString &nome, const QString &titolo, int helpContext,
                              db::Query *dataset, db::DataSource *source, Collegate righe);

    ui::DBGrid *grigliaRighe = nullptr;
    QToolButton *spdPrimaNota = nullptr; // creaPrimaNota
    // The rows page (creaPaginaRighe).
    QToolBar *ToolBar1 = nullptr;
    QToolButton *spdEliminaDett = nullptr;
    QToolButton *spdInserisciDett = nullptr;
    QToolButton *spdArticoloNonArchivio = nullptr;
    QToolButton *spdAvantiDett = nullptr;
    QMenu *PopupMenu1 = nullptr; // the rows grid's layout menu
    QAction *SalvaGriglia1 = nullptr;
    QAction *EliminaColonna1 = nullptr;
    QAction *ResetGriglia1 = nullptr;
    // The "Pagamenti" group of a kind with a schedule (aggiungiPagamenti); null without one.
    ui::DBLookupComboBox *DBLookupComboBox4 = nullptr; // Banca
    ui::DBLookupComboBox *DBLookupComboBox6 = nullptr; // the payment method
    ui::DBGrid *DBGrid3 = nullptr;                     // the instalments
    QToolButton *spdEliminaPiccolo = nullptr;
    QToolButton *spdInserisciPiccolo = nullptr;
    QToolButton *spdModificaPiccolo = nullptr;
    QMenu *PopupMenu2 = nullptr;                       // the instalment grid's layout menu
    DatiCollegati *righe;
    DatiCollegati *scadenze = nullptr;

    // The current document's key (0 without one), and its rows' dataset.
    qint64 idDocumento() const;
    // The kind declares a schedule (Tipo::scadenze).
    bool haScadenze() const { return m_tipo.scadenze.dataset != nullptr; }
    // The kind's declaration.
    const documenti::TipoDocumento &dichiarazione() const { return documenti::tipoDocumento(m_tipo.documento); }
    db::Query *datasetRighe() const { return m_tipo.righe.dataset; }
    // One change of the rows as one transaction: `scrivi` (the rows' writes; false with the
    // message in `errore` when refused), the header as shown, the totals and the instalments
    // (the kind's salvaRighe); then the header, rows and instalments are read again and the
    // current row kept. False when nothing was stored (the message shown, a row being edited
    // keeps what the user typed).
    bool aggiornaDocumento(const std::function<bool(QString &errore)> &scrivi);
    // The payment method chosen (`svuotato`: cleared) in the header: paid instalments are asked
    // about first ("No": nothing stored, the header shows the stored method again), then the
    // header as shown and its schedule in one transaction, and the header, its cash-book link
    // and the instalments read again. False when nothing was stored.
    bool cambiaPagamento(bool svuotato = false);
    // Backspace/Delete emptied the payment method: cambiaPagamento(true), the header left in
    // edit and marked modified.
    void svuotaPagamento();
    // "Trova Fattura": without the party (`parte` shows none) `messaggioParte` and the focus
    // there; else the finder `finder` on `trova` opened with `sql` (given the reference's kind and
    // the condition that tells its documents), and the pick stored with the header as shown by
    // documenti::scegliRiferimento (one transaction); a document gone meanwhile, or of the wrong
    // kind, is refused with a message. A choice marks the document modified; a finder left
    // without one changes nothing.
    void trovaRiferimento(QWidget *parte, const QString &messaggioParte, const char *finder, db::Query *trova,
                          const std::function<QString(const documenti::TipoDocumento &riferimento, const QString &filtro)> &sql);
    // "prima nota": the document's own cash-book row (finanzia of the kind's cash-book Tipo) in
    // the cash-book editor, while documents are mirrored in the cash book; nothing otherwise.
    void mostraPrimaNota();
    // "Importa Righe": without a reference invoice its message; else the header as shown and
    // the copy of the invoice's rows with the totals and instalments, one transaction
    // (documenti::importaRigheRiferimento); the document read again and marked modified.
    void importaRighe();
    // The save's checks in their order: the first control that shows no text gives its message,
    // the first page and the focus, and sets SalvataggioFallito; false then.
    bool controllaInOrdine(const QList<QPair<QWidget *, QString>> &controlli);
    // The save of a kind that writes only a modified document: the checks in their order
    // (controllaInOrdine, unless saving without them), then the header as shown with the
    // columns that tell its kind set, stored and read again. SalvataggioFallito tells a refused check or
    // post (the post's refusal shown, what the user typed kept).
    void salvaSeModificato(const QList<QPair<QWidget *, QString>> &controlli);
    // "Indietro" of such a kind: a modified document saved first (`salva`, the kind's save), the
    // editor closed unless that save failed (after a refusal of the archive, unless the user
    // keeps the changes: salvaPerUscire).
    void esciSalvando(const std::function<void()> &salva);
    // The bank chosen in the header, or cleared: the header as shown and every instalment with
    // that bank in one transaction (a refusal said, nothing stored); the document is marked
    // modified.
    void cambiaBanca(bool svuotata = false);
    // A new row written by `scrivi` (its key) with the totals and instalments it makes, in one
    // transaction (aggiornaDocumento); then it is made current and opened in `editore` as
    // modified with "Annulla": the user completes it there, or removes it.
    bool aggiungiRigaNuova(const std::function<qint64()> &scrivi, DetailForm *editore);
    // The current row of the rows as a row editor left it, posted with the document's totals and
    // instalments (aggiornaDocumento); the row stays current. False when nothing was stored.
    bool salvaRigaCorrente();
    // The current row of the rows deleted with the totals it leaves (aggiornaDocumento).
    bool eliminaRigaCorrente();
    // "Elimina" of the rows: nothing without rows; `domanda` asked unless `senzaConferma`, then
    // eliminaRigaCorrente.
    void eliminaRigaChiedendo(const QString &domanda, bool senzaConferma = false);
    // A click on a title of the rows' grid: sorts by that column, descending when the current
    // sort is ascending; the description is not sorted.
    void ordinaRighe(const QString &campo);
    // The key of the current row of the rows (0 without one), and the row made current by key.
    qint64 rigaCorrente() const;
    void posizionaRiga(qint64 chiave);

    // The row editor of the kind (nullptr while the program has none).
    DetailForm *editorRiga() const;

public Q_SLOTS:
    void spdPrimaNotaClick() { mostraPrimaNota(); }
    // "Elimina" of the rows: the kind's question (none under EliminaSenzaConferma), then the
    // row deleted with the totals it leaves.
    void spdEliminaDettClick();
    // "Modifica" and the double click: the row editor on the current row.
    void spdAvantiDettClick();
    // A click on a title of the rows' grid (ordinaRighe, or every column with ordinaDescrizione).
    void titoloRighe(const QString &campo);
    // The rows grid's layout menu.
    void SalvaGriglia1Click();
    void EliminaColonna1Click();
    void ResetGriglia1Click();
    // The "Pagamenti" group (aggiungiPagamenti): a new instalment stored (Tipo::rate) and
    // opened in the instalment detail; the current one opened; the current one deleted with
    // its cash-book payment, after the question.
    void spdInserisciPiccoloClick();
    void spdModificaPiccoloClick();
    void spdEliminaPiccoloClick();
    virtual void DBGrid3TitleClick(const QString &campo);
    // The instalment grid's layout menu.
    void MenuItem1Click(); // Salva Griglia
    void MenuItem2Click(); // Elimina Colonna
    void MenuItem3Click(); // Reset Griglia
    // The bank chosen or emptied: every instalment follows it (cambiaBanca).
    void DBLookupComboBox4Click();
    void DBLookupComboBox4KeyDown();
    // Backspace/Delete emptied the payment method: the schedule follows (svuotaPagamento).
    void DBLookupComboBox6KeyDown();

protected:
    // The rows page of the kind (Tipo::paginaRighe) on the page being laid out: the group with
    // its tool bar, the rows' grid (Tipo::righe) and the grid's layout menu.
    Righe creaPaginaRighe();
    bool event(QEvent *e) override;
    // The group "Pagamenti" (`GroupBox1`, coloured `colore`) and the form inside it, on `pagina`.
    QGroupBox *gruppoPagamenti(QWidget *pagina, const QColor &colore, QFormLayout *&campi);
    // The names of the bank's and the payment method's lookups and buttons of a kind.
    struct NomiPagamenti {
        QString modalita;          // the method's caption
        QString modificaBanca, aggiungiBanca, modificaModalita, aggiungiModalita;
        bool apreSempre = false;   // their edit buttons open the detail even when the document names none
    };
    // The instalment grid of the "Pagamenti" group: its columns' widths, its hint, the order of
    // its buttons top to bottom, and its saved layout.
    struct GrigliaRate {
        QList<int> larghezze;
        QString suggerimento;
        QStringList ordine;
        QString chiaveLayout;
    };
    // What aggiungiPagamenti laid out: the bank's and the payment method's lookups and buttons.
    struct Pagamenti {
        LookupConPulsanti banca, modalita;
        // The bank's and the method's edit and "+" buttons into the kind's members.
        void assegna(QToolButton *&modificaBanca, QToolButton *&aggiungiBanca, QToolButton *&modificaModalita,
                     QToolButton *&aggiungiModalita) const
        {
            modificaBanca = banca.modifica, aggiungiBanca = banca.aggiungi;
            modificaModalita = modalita.modifica, aggiungiModalita = modalita.aggiungi;
        }
    };
    // The "Pagamenti" group of a kind with a schedule (a kind without one stops the program
    // here), into the group's form `campi` (gruppoPagamenti) moved from `pagina`: the bank
    // (`DBLookupComboBox4` on Banca_ID) and the payment method (`DBLookupComboBox6` on
    // ModPagamento_Id) with their buttons named in `nomi`, then the instalment grid `DBGrid3`
    // under "Scadenza Pagamenti" (a paid instalment filled aqua), its small buttons and its
    // layout menu, all connected but the method's pick, which is the kind's.
    Pagamenti aggiungiPagamenti(QWidget *pagina, QFormLayout *campi, const NomiPagamenti &nomi, const GrigliaRate &g);
    // The buttons that reach the form `forma` are on only while the program has it.
    static void abilitaSeCreata(std::initializer_list<QToolButton *> pulsanti, const char *forma);
    // The instalment buttons are on only while the program has the instalment detail.
    void showEvent(QShowEvent *e) override;
    // The button "prima nota" (spdPrimaNota), connected, for the tool bar.
    QToolButton *creaPrimaNota();
    // The editor's own buttons, in this order, in the tool bar before "Indietro"; the last one
    // hidden when `ultimoNascosto` (a button the program presses itself).
    void aggiungiInBarra(std::initializer_list<QToolButton *> pulsanti, bool ultimoNascosto = false);
    // The header, its rows and its instalments read again after its changes were dropped.
    void rileggiDopoAbbandono() override;
    // A new document left after a refused save stays: its rows and instalments are stored by
    // actions of their own, and only "Annulla", asked as such, deletes them with it.
    bool togliAggiuntaAbbandonata() const override { return false; }
    // After aggiornaDocumento, stored or not: what the kind does besides.
    virtual void dopoAggiornamento(bool salvato) { Q_UNUSED(salvato); }

private:
    ui::DBGrid *griglia(const Collegate &c);
    // The header as shown stored by `salva` (the kind's service, given the header's post) with
    // what it does to the schedule; then the header's row and the instalments read again. False
    // when nothing was stored (the refusal said).
    bool salvaTestata(const std::function<EsitoRighe(qint64 id, const std::function<bool()> &scrivi)> &salva);
    // The bank (`DBLookupComboBox4` on Banca_ID) and payment method (`DBLookupComboBox6` on
    // ModPagamento_Id) with their buttons, moved from `pagina` into `campi`.
    QPair<LookupConPulsanti, LookupConPulsanti> aggiungiBancaEModalita(QWidget *pagina, QFormLayout *campi, const NomiPagamenti &n);
    // The instalment detail on the current instalment (`nuova`: just stored, with "Annulla"),
    // naming the document's party.
    void mostraScadenza(bool nuova);
    Tipo m_tipo;
    QString m_layoutScadenze;
};

} // namespace forms
