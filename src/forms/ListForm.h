// `ListForm`: a double click on a row or Enter on the current row runs `DBGrid1DblClick`. A
// `Config` declares the shared query and source, caption, help context, grid columns, search boxes
// (component name, label, column, order in the filter), delete question and the switches of
// "Aggiungi" (placeholder description " " kept or emptied after the row is stored, defaults key of
// `Personalizzazioni`), grid menu name (and "Elimina Colonna"/"Reset Griglia"), title-click sort,
// multi-select, `spdRicarica` instead of `spdAggiorna`, the search group's caption, search-box
// colours, navigation and apostrophe-to-acute: facts several lists share. A toolbar button that a
// form does without is hidden through its action (`ToolBar2->widgetForAction`), never through the
// button: the toolbar shows its buttons again when it is shown (the finders `TrovaCap` and
// `TrovaFatturaAcquisto` keep "Indietro" alone). What one form alone does is that form's override
// (the colours re-query before "Aggiungi" through `primaDiAggiungere()` and caption their back
// button "Sinistra"; the towns colour their search group, `gruppoRicerca()`). Handlers keep their
// names (`spdInserisciClick`, `spdAvantiClick`, `spdEliminaClick`, `Edit1Change`,
// `DBGrid1TitleClick`, `BitBtn3Click` ...). Overrides: `impostaNuovo()` (fixed values of a new
// row), `filtroRicerca()` (extra conditions). The search builds "Col like 'text*'" per filled box
// with `RaddoppiaApici`, joined by " and "; "*" and empty add nothing. On lists whose boxes turn a
// typed apostrophe into "´", a text holding either gives "(Col like 'a´b*' or Col like 'a''b*')",
// so rows stored either way are found. `scegli(filtro)` is the pick protocol: it clears
// `ModalitaScelta`/`SceltaEffettuata` around one showing and returns the chosen id or nothing.
// Closing a list cancels a row started but never stored.
#pragma once
// The list half of the list-and-detail family: a read-only grid over one shared query, search
// boxes that filter it, a toolbar to add, open, delete and reload rows, an optional grid menu,
// and a pick mode for other forms. Each list declares its table, columns, texts and switches
// in a Config and overrides only what its own behaviour changes.
#include <QDialog>
#include <QList>
#include <QString>
#include <optional>

#include "data/services/CodiciInUso.h"

class QAction;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace db {
class DataSource;
class Query;
} // namespace db
namespace ui {
class DBGrid;
}

namespace forms {

class DetailForm;

struct ColonnaGriglia {
    QString campo;
    QString titolo;
    int larghezza = 150;
};

// A search box: its component name, label and the column its text filters (prefix match).
struct CampoRicerca {
    QString nome;
    QString etichetta;
    QString colonna;
    int ordineFiltro = 0; // the conditions follow this order (boxes are laid out in list order)
};

class ListForm : public QDialog {
    Q_OBJECT
public:
    // The dataset's rows are given back (read again, on the same row, at their next use) once
    // the window is hidden, unless a row is being edited: posted when the window hides, however
    // it is hidden, so that the caller reads the row chosen first; a caller that reads nothing
    // of them calls it at once, before it sets their filter, so no filter runs on rows about to
    // go.
    void liberaRighe();
    struct Config {
        QString nome;       // the form's global pointer name
        QString titolo;     // window caption
        int helpContext = 0;
        db::Query *dataset = nullptr;
        db::DataSource *source = nullptr;
        QList<ColonnaGriglia> colonne;
        QList<CampoRicerca> ricerca = {{QStringLiteral("Edit1"), QStringLiteral("Ricerca Per Descrizione"), QStringLiteral("Descrizione")}};
        QString domandaElimina;
        // "Aggiungi": the placeholder description " " (kept, or emptied again after the row is
        // stored), the defaults kept in Personalizzazioni for this key.
        bool descrizioneSpazio = true;
        bool descrizioneSvuotata = false;
        QString chiavePredefiniti;
        QString nomeGriglia;          // grid menu ("Salva Griglia") when set
        bool menuGrigliaCompleto = false; // also "Elimina Colonna" and "Reset Griglia"
        bool ordinabile = false;      // title click sorts
        bool multiSelezione = false;
        bool pulsanteRicarica = false; // spdRicarica "Ricarica dati dal database" instead of spdAggiorna
        QString titoloRicerca;         // caption of the search group
        bool ricercaColorata = true;   // search boxes aqua/white
        bool ricercaNavigazione = false; // Enter/Down/Up between search boxes
        bool apostrofoAcuto = false;   // a typed apostrophe becomes "´"
        bool massimizzata = false;
        bool eliminaSenzaConferma = false; // honours the global flag (deletes through the list)
    };

    explicit ListForm(Config config, QWidget *parent = nullptr);
    // The settings of a full list (no default search box, grid menu, title sort, maximised); the
    // list then adds its own.
    static Config elenco(const QString &nome, const QString &titolo, int helpContext, db::Query *dataset, db::DataSource *source,
                         QList<ColonnaGriglia> colonne, const QString &domandaElimina, const QString &nomeGriglia);

    const Config &config() const { return m_cfg; }
    db::Query *dataset() const { return m_cfg.dataset; }
    void setDettaglio(DetailForm *d) { m_dettaglio = d; }
    DetailForm *dettaglio() const { return m_dettaglio; }

    QToolBar *ToolBar2;
    QToolButton *spdHelp;
    QToolButton *spdAggiorna; // "Ricarica" (spdRicarica on some lists)
    QToolButton *spdIndietro;
    QToolButton *spdElimina;
    QToolButton *spdInserisci;
    QToolButton *spdAvanti;
    ui::DBGrid *DBGrid1;
    QMenu *PopupMenu1 = nullptr;
    QAction *SalvaGriglia1 = nullptr;
    QAction *EliminaColonna1 = nullptr;
    QAction *ResetGriglia1 = nullptr;
    QAction *SelezionaTutti1 = nullptr;

    // The search box by component name ("Edit1" ...), nullptr when there is none.
    QLineEdit *casella(const QString &nome) const;
    QLineEdit *Edit1 = nullptr;

    // Pick mode: set by the caller around one modal showing.
    bool ModalitaScelta = false;
    bool SceltaEffettuata = false;
    // Shows the list to choose a row: the id in `campoId` of the chosen row, or nothing. The
    // flags are cleared before and after, so a cancelled pick never returns an earlier choice.
    std::optional<qint64> scegli(const QString &filtro = QString(), const QString &campoId = QStringLiteral("Id"));

    // The filter the search boxes give now (empty when none has a condition).
    virtual QString filtroRicerca() const;

public Q_SLOTS:
    virtual void spdInserisciClick();
    virtual void spdAvantiClick();
    virtual void spdEliminaClick();
    // "Ricarica": the list read again (a list that re-reads more overrides it).
    virtual void spdAggiornaClick();
    virtual void spdIndietroClick();
    void spdHelpClick();
    void Edit1Change();
    // A click on a column's title: the sort of `ordinabile` lists (a list that sorts its own way
    // overrides it).
    virtual void DBGrid1TitleClick(const QString &campo);
    void DBGrid1DblClick();
    void SalvaGriglia1Click();
    void ResetGriglia1Click();
    void EliminaColonna1Click();
    virtual void SelezionaTutti1Click();
    // Reset: empties the search boxes and the filter; in pick mode only picking is allowed.
    virtual void BitBtn3Click();

protected:
    // Refuses the delete of a code still in use: shows which rows use it and returns true.
    bool rifiutaSeInUso(const codici::UsiCodice &usi);
    // What "Aggiungi" does before it empties the filter (a list that re-queries first).
    virtual void primaDiAggiungere() {}
    // The fixed values of a new row, before it is stored (the placeholder description and the
    // defaults of Personalizzazioni come after).
    virtual void impostaNuovo() {}
    // The search group, for lists that dress it.
    QWidget *gruppoRicerca() const;
    // The search group, for lists that add controls beside the boxes.
    QGridLayout *grigliaRicerca() const { return m_ricercaLayout; }
    QVBoxLayout *layoutPrincipale() const { return m_layout; }
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    // A list left without a choice gives its rows back before its window hides.
    void done(int r) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // The rows given back now, unless a row is being edited (liberaRighe without its window check).
    void rilasciaRighe();
    void aggiornaPulsanti();

    Config m_cfg;
    // The sort the dataset had when the list gave its rows back, and the SQL it sorted: put back
    // when the list is shown again.
    QString m_ordineLasciato;
    QString m_sqlOrdineLasciato;
    DetailForm *m_dettaglio = nullptr;
    QList<QLineEdit *> m_caselle;
    QGridLayout *m_ricercaLayout = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

} // namespace forms
