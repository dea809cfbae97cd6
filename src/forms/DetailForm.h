// `DetailForm`: a `Config` (query, source, caption, help, error caption, "Aiuto", navigation,
// "Salva" caption, saving as a new record (re-read with its id), how "Annulla" deletes: asking,
// through the list with `EliminaSenzaConferma`, or without asking, whether a change of page saves)
// and fields declared with `aggiungiEdit/Check/Lookup`, `aggiungiDescrizione`, `richiesto` (checked
// in declaration order; a failure shows the field's page and, unless told not to, focuses it).
// `aggiungiPagina(nome, titolo)` starts a page (tab) of `PageControl1`: the fields declared after
// it go on it. With `salvaCambiandoPagina`, selecting a page other than the first saves a modified
// row and brings the first page back while `SalvataggioFallito` is set (`PageControl1Change`,
// virtual). A detail opens and closes on its first page. A lookup with its buttons is one
// declaration: `aggiungiLookup(..., {lista, {edit button, hint}, {"+" button, hint}, campoId})`
// lays the lookup, the edit and the "+" button on one row (icon-only buttons, `pulsanteAccanto`
// with `Impaginazione`'s `piccolo`, no taller than the field, so the label stays on the field's
// line); edit locates the target list's dataset on the field's value by the lookup's key (nothing
// for an empty value, an id below 1 or a value not found), or, with `campoId` (a lookup keyed on a
// name: the customers' and suppliers' town, `Comune_id`), on the row's id by the list's `ID`, and
// shows the list's detail; "+" runs the target list's `spdInserisciClick` (the new row is then
// current in the lookup's dataset; the field is not written, as a pick would). The target list is
// named by its pointer and found through the registry, so a detail does not include the forms it
// reaches. Hooks: `primaDiSalvare()` (values written before the post), `controllaSalvataggio()` (a
// check of the detail's own after the required fields; false stops the save as a missing field
// does). `mostra(nuovo)` clears
// `SalvataggioFallito` and shows "Annulla" only for a new row. Every showing starts with the focus
// in the first field (`primoCampo()`, the first that takes Tab focus, the pages' tabs left out);
// the toolbar buttons take no focus, so typing, Space and Enter never reach them.
// `forms::copiaDallaScelta(scelta, riga, colonne)` (`Family`) copies the non-null values of a
// picked row into the row being edited (a town's postcode and province into a customer, supplier,
// bank or the company). Save: required fields in order (message without icon, focus), `SalvaRecord`
// (a refused post keeps the form open with the user's text), `dopoSalva()` (what the screen shows after),
// with `testiAccettati()` before the store: a field still holding a number or date the row refused
// stops the save on that field without repeating the message its refusal showed (`FieldLink`
// tells a refusal once per text; details with a save of their own call it too),
// `DatiModificati` cleared. "Indietro" saves only when modified and stays open only when that save
// failed; Escape and the window's close act as "Indietro". A save the archive refused (its error
// shown, unlike a check's message) is followed by "Abbandonare le modifiche non salvate?": "Sì"
// drops what was typed, reads the row again and closes, writing nothing (`salvaPerUscire`), so
// no refusal holds the user; a row "Aggiungi" stored and never saved is removed then, as by
// "Annulla" (`togliAggiuntaAbbandonata`). A save whose wait the user ended with the note's
// "Annulla" is no refusal: told once as information, the detail stays open with what was typed.
// `EditingHelper` marks the record modified.
#pragma once
// The detail half of the list-and-detail family: data-aware fields over the current row of the
// list's shared query, a required-field check, "Indietro" that saves what was modified,
// "Annulla" that abandons a row just added. Each detail declares its fields and texts; a
// detail whose save reaches other tables overrides salvaRiga() with one service call.
#include <QDialog>
#include <QList>
#include <QStyle>
#include <QString>
#include <functional>

class QFormLayout;
class QLineEdit;
class QTabWidget;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace db {
class DataSource;
class Query;
} // namespace db
namespace ui {
class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
class EditingHelper;
} // namespace ui

namespace forms {

class ListForm;

class DetailForm : public QDialog {
    Q_OBJECT
public:
    enum class Annulla {
        Chiedi,       // asks, then deletes the new row itself
        TramiteLista, // asks, then the list deletes it (with its dependent rows) without asking
        SenzaChiedere // deletes at once
    };
    struct Config {
        QString nome;
        QString titolo;
        int helpContext = 0;
        db::Query *dataset = nullptr;
        db::DataSource *source = nullptr;
        QString captionErrore = QStringLiteral("Messaggio di errore");
        bool conAiuto = false;
        bool navigazione = true;        // Enter/Down/Up between fields
        QString captionSalva = QStringLiteral("Salva");
        bool salvaNuovo = false; // saves as a new record is saved: re-read with its id, current again
        Annulla annulla = Annulla::Chiedi;
        bool salvaCambiandoPagina = false; // another page than the first is reached only through a save
    };

    // The buttons beside a lookup: edit opens the target list's detail on the row the field
    // names, "+" adds a row through the target list (component name and hint of each; `azione`,
    // when given, is the detail's own handler the button runs instead).
    struct PulsanteLookup {
        QString nome;
        QString suggerimento;
        std::function<void()> azione = {};
    };
    struct PulsantiLookup {
        QString lista; // the target list's pointer name
        PulsanteLookup modifica;
        PulsanteLookup aggiungi;
        // For a lookup keyed on a name (a town): the row's column holding the listed row's ID,
        // by which "modifica" finds it (two towns may share a name).
        QString campoId = {};
        // The edit button opens the detail even when the row names none (on the row it names
        // when there is one).
        bool apreSempre = false;
    };
    struct LookupConPulsanti {
        ui::DBLookupComboBox *lookup;
        QToolButton *modifica;
        QToolButton *aggiungi;
    };

    explicit DetailForm(Config config, QWidget *parent = nullptr);

    const Config &config() const { return m_cfg; }
    db::Query *dataset() const { return m_cfg.dataset; }
    void setLista(ListForm *l) { m_lista = l; }

    QToolBar *ToolBar2;
    QToolButton *spdAnnulla;
    QToolButton *spdSalva;
    QToolButton *spdHelp = nullptr;
    QToolButton *spdIndietro;
    ui::DBEdit *DBEdit2 = nullptr; // the description, on the forms that have one
    QTabWidget *PageControl1 = nullptr; // the pages, on the details that have them

    bool DatiModificati = false;
    bool SalvataggioFallito = false;

    // Shows the detail modally on the dataset's current row; "Annulla" only for a new row.
    int mostra(bool nuovo = false);

public Q_SLOTS:
    // "Salva": the required fields, the detail's own check, the store and what follows it. A
    // detail with a save of its own overrides it, so every caller (the button, "Indietro", a
    // change of page, another form) reaches that save.
    virtual void spdSalvaClick();
    virtual void spdIndietroClick();
    // "Annulla" of a new row, written once for every detail: "Sei sicuro di voler annullare
    // l'inserimento ?" (unless the detail deletes without asking), what was typed dropped, a row
    // never stored only dropped, a stored one removed by `eliminaInserimento()`, the detail closed
    // (left open when that removal was refused).
    virtual void spdAnnullaClick();
    void spdHelpClick();
    // A page was selected: on details that save on a change of page, a modified row is saved
    // and a failed save brings the first page back.
    virtual void PageControl1Change();
    // The buttons beside a lookup (declared with aggiungiLookup).
    void modificaDaLookup(ui::DBLookupComboBox *lookup);
    void aggiungiDaLookup(ui::DBLookupComboBox *lookup);

protected:
    // Fields, in tab order.
    ui::DBEdit *aggiungiEdit(const QString &nome, const QString &etichetta, const QString &campo);
    ui::DBCheckBox *aggiungiCheck(const QString &nome, const QString &etichetta, const QString &campo);
    ui::DBLookupComboBox *aggiungiLookup(const QString &nome, const QString &etichetta, const QString &campo,
                                         db::DataSource *lista, const QString &campoChiave, const QString &campoLista);
    // The lookup with its edit and "+" buttons beside it.
    LookupConPulsanti aggiungiLookup(const QString &nome, const QString &etichetta, const QString &campo,
                                     db::DataSource *lista, const QString &campoChiave, const QString &campoLista,
                                     const PulsantiLookup &pulsanti);
    void aggiungiRiga(const QString &etichetta, QWidget *campo);
    // A button beside a field, in the field's row `riga`: an icon only, as high as the field.
    static QToolButton *pulsanteAccanto(QWidget *riga, const QString &nome, const QString &suggerimento, const char *icona,
                                        QStyle::StandardPixmap riserva);
    // A page (tab) of the detail: the fields declared after it are laid on it.
    QWidget *aggiungiPagina(const QString &nome, const QString &titolo);
    // The description edit DBEdit2 on Descrizione, required with this message.
    void aggiungiDescrizione(const QString &messaggio = QStringLiteral("Attenzione manca la Descrizione"));
    // A field that must not be empty (no characters at all; a blank counts), checked in order;
    // a failure shows the field's page and, unless `spostaFuoco` is false, gives it the focus.
    void richiesto(QWidget *campo, const QString &messaggio, bool spostaFuoco = true);
    // Installs the editing behaviour once every field exists.
    void completa();
    // Steps of the save after the row is stored (the other lists on screen read again ...).
    virtual void dopoSalva() {}
    // The save's store of the row (a refusal shown, false). A detail whose row makes other
    // tables change (a document's totals ...) overrides it with one service call, one
    // transaction for the row and what follows it.
    virtual bool salvaRiga();
    // Values the save writes into the row before storing it.
    virtual void primaDiSalvare() {}
    // A check of the detail's own after the required fields: false stops the save (the detail
    // has shown its message and placed the focus).
    virtual bool controllaSalvataggio() { return true; }
    // Every date box among `date` holds a date or nothing; else "Attenzione data non valida: ..."
    // (caption `caption`), the box's page shown and the focus there, and false.
    bool dateValide(const QList<QLineEdit *> &date, const QString &caption);
    // Every text still being typed goes to the row; false when a field keeps a text the row
    // refused: the save stops there, on that field, its message already shown once.
    bool testiAccettati();
    // The start of a detail's own save: what is being typed goes to the row; false, with
    // `SalvataggioFallito` set, while a field keeps a text the row refused.
    bool consegnaPerSalvare();
    // The stored new row removed by "Annulla" (the edit buffer already dropped): by default
    // through the list (`TramiteLista`) or by itself. A detail whose new row takes other rows
    // with it (its stock, its own rows) overrides it with its service. False, with the refusal
    // shown, keeps the detail open.
    virtual bool eliminaInserimento();
    // The save run on leaving (`salva`: "Indietro", Escape, the window's close), true when the
    // detail may close. A check that stopped it keeps the detail open (the user fills the
    // field); a save the archive refused (its error shown) would be refused again at every
    // try, so the user may leave without the changes: abbandonaModifiche().
    bool salvaPerUscire(const std::function<void()> &salva);
    // The way out after a refused save: "Abbandonare le modifiche non salvate?" when the user
    // changed something ("No": false, nothing changes), what was typed dropped (a row never
    // stored goes with it), the flags cleared and the row read again as the archive holds it
    // (rileggiDopoAbbandono). Nothing is written.
    bool abbandonaModifiche();
    // The row read again after its changes were dropped; a document reads its rows and
    // instalments too.
    virtual void rileggiDopoAbbandono();
    // A row "Aggiungi" stored and the user never saved is removed when the user abandons it
    // after a refused save (eliminaInserimento(), as "Annulla" does), unless that save, of
    // unknown outcome, is found stored (said so). False keeps it (a document: its rows and
    // instalments are stored by actions of their own).
    virtual bool togliAggiuntaAbbandonata() const { return true; }

    void showEvent(QShowEvent *e) override;
    // The field the detail opens in: the first that takes the focus, in tab order.
    QWidget *primoCampo() const;
    void done(int r) override;
    void reject() override; // Escape: as "Indietro"
    void closeEvent(QCloseEvent *e) override;

    ui::EditingHelper *m_editing = nullptr;

private:
    struct Richiesto {
        QWidget *campo;
        QString messaggio;
        bool spostaFuoco;
    };
    struct Collegamento {
        ui::DBLookupComboBox *lookup;
        QString campo;
        QString lista;
        QString campoId;
        bool apreSempre;
    };
    const Collegamento *collegamento(ui::DBLookupComboBox *lookup) const;
    // The page holding `campo` made current, without it counting as the user's change of page.
    void mostraPaginaDi(QWidget *campo);
    ListForm *listaDi(const Collegamento &c) const;
    Config m_cfg;
    ListForm *m_lista = nullptr;
    QVBoxLayout *m_corpo;
    QFormLayout *m_campi;
    QList<Collegamento> m_collegamenti;
    QList<Richiesto> m_richiesti;
    bool m_chiusuraConsentita = false;
    bool m_aggiuntaNonSalvata = false; // shown as new, and no save of the user's stored since
};

} // namespace forms
