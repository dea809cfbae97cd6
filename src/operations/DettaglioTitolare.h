#pragma once
// What the staff and vehicle editors share. The owner's record fills the first pages; the rows
// it owns (deadlines, costs ...) each fill a further page: a read-only grid in a group box with
// its toolbar (delete, add, print, edit), the layout menu under the grid's own name and the
// title-click sort. Beside them: the data folder's row with its two buttons, the lookups' edit
// and "+" buttons (enabled only for the lists the program has), and a sub-page reached while
// the owner could not be saved shows empty. Each editor keeps its fields, captions, messages
// and handlers.
#include "forms/DetailForm.h"

#include <QDateTime>
#include <QList>
#include <QToolButton>
#include <array>
#include <functional>
#include <initializer_list>

class QGroupBox;
class QHBoxLayout;

namespace ui {
class DBGrid;
} // namespace ui

class DettaglioTitolare : public forms::DetailForm {
    Q_OBJECT
public:
    using forms::DetailForm::DetailForm;

protected:
    // A new owner left after a refused save stays: the rows it owns are stored by actions of
    // their own, and only "Annulla", asked as such, deletes them with it.
    bool togliAggiuntaAbbandonata() const override { return false; }
    // The editor's own buttons on the toolbar, before "Indietro".
    void inBarra(std::initializer_list<QToolButton *> pulsanti);

    // The frame both owners' editors open with: help, "salva", and "Annulla" through the list
    // (which removes an owner stored only to be added).
    static Config configTitolare(const char *nome, const char *titolo, int helpContext, db::Query *dataset,
                                 db::DataSource *source);

    struct Colonna {
        const char *campo;
        const char *titolo;
        int larghezza;
    };
    // One sub-page as declared: its page, group box and grid names, its rows' source, the
    // names of its buttons (delete, add, print, edit; no print button when that name is null),
    // the print button's hint and the grid's columns.
    struct SottoPagina {
        const char *pagina;
        const char *titolo;
        const char *gruppo;
        const char *griglia;
        db::DataSource *source;
        std::array<const char *, 4> pulsanti;
        const char *suggerimentoStampa;
        std::initializer_list<Colonna> colonne;
    };
    struct Sotto {
        QGroupBox *gruppo = nullptr;
        ui::DBGrid *griglia = nullptr;
        QToolButton *elimina = nullptr, *aggiungi = nullptr, *stampa = nullptr, *modifica = nullptr;
    };
    // The sub-page laid after the pages declared so far. Its layout is kept under
    // "<editor>_<grid>".
    Sotto sottoPagina(const SottoPagina &d);
    // The editor's members the sub-page's widgets are kept in (`stampa` null: none is kept).
    struct Membri {
        QGroupBox *&gruppo;
        ui::DBGrid *&griglia;
        QToolButton *&elimina, *&aggiungi;
        QToolButton **stampa;
        QToolButton *&modifica;
    };
    // The sub-page laid, kept in the editor's members and its buttons on the editor's handlers.
    template <class F>
    void sottoPagina(const SottoPagina &d, const Membri &m, void (F::*elimina)(), void (F::*aggiungi)(), void (F::*stampa)(),
                     void (F::*modifica)())
    {
        const Sotto s = sottoPagina(d);
        m.gruppo = s.gruppo;
        m.griglia = s.griglia;
        m.elimina = s.elimina;
        m.aggiungi = s.aggiungi;
        if (m.stampa) *m.stampa = s.stampa;
        m.modifica = s.modifica;
        collega(s, elimina, aggiungi, stampa, modifica);
    }
    // The sub-page's buttons on the editor's handlers; a double click on the grid edits.
    template <class F>
    void collega(const Sotto &s, void (F::*elimina)(), void (F::*aggiungi)(), void (F::*stampa)(), void (F::*modifica)())
    {
        auto *f = static_cast<F *>(this);
        connect(s.elimina, &QToolButton::clicked, f, elimina);
        connect(s.aggiungi, &QToolButton::clicked, f, aggiungi);
        if (s.stampa && stampa) connect(s.stampa, &QToolButton::clicked, f, stampa);
        connect(s.modifica, &QToolButton::clicked, f, modifica);
        connectDoppioClic(s.griglia, [f, modifica] { (f->*modifica)(); });
    }
    // A deadline not done whose notice date has passed is painted red; `senzaAvviso`: one
    // with no notice date too.
    static void coloraScadenze(ui::DBGrid *griglia, db::Query *scadenze, bool senzaAvviso);

    // A page change: every sub-page shown again; when `salvare`, the owner is saved by `salva`
    // first, and if that failed (its message shown) the page is reached empty, so that nothing
    // is added to an owner that is not stored.
    void salvaPerSottoPagina(bool salvare, const std::function<void()> &salva);

    // The edit's row of its page turned into the edit with a row of buttons beside it: the
    // buttons are laid in the layout returned, on its widget.
    static QHBoxLayout *rigaConPulsanti(ui::DBEdit *campo);
    // The edit's row with "choose" and "open" buttons beside it, on the owner's CartellaServer.
    void cartellaDati(ui::DBEdit *campo, const char *nomeScegli, const char *nomeApri, QToolButton *&scegli,
                      QToolButton *&apri);
    // The folder chosen (stored with its separator), or the folder opened (said when missing).
    void scegliCartella();
    void apriCartella();

    // A lookup with its edit and "+" buttons ("Modifica <cosa>", "Aggiungi <cosa>") on the list
    // `listaForm`.
    ui::DBLookupComboBox *lookupConPulsanti(const char *nome, const char *etichetta, const char *campo, db::DataSource *lista,
                                            const char *chiave, const char *campoLista, const char *listaForm,
                                            const char *modifica, const char *aggiungi, const char *cosa,
                                            QToolButton **pulsanteModifica = nullptr, QToolButton **pulsanteAggiungi = nullptr);
    // Lookups whose lists are not in the program keep their buttons disabled.
    void abilitaPulsantiLookup() const;
    // Emptying any of `lookup` is a change of the owner; so is a pick of those in `anchePick`.
    void modificaSeSvuotati(std::initializer_list<ui::DBLookupComboBox *> lookup,
                            std::initializer_list<ui::DBLookupComboBox *> anchePick = {});

    // The owned rows' toolbars: edit opens the row's editor (true when it did), delete asks
    // first (true when confirmed and done), print prints when there are rows.
    static bool modificaSottoRiga(db::Query *q, forms::DetailForm *editor);
    bool eliminaSottoRiga(db::Query *q, const QString &domanda);
    static void stampaSottoRiga(db::Query *q, int codiceStampa);

    // Today at midnight: the date a new owned row starts with.
    static QDateTime oggi();
    // A new deadline: due and noticed today, not done.
    static void iniziaScadenza(db::Query *q);

    QList<QGroupBox *> m_gruppi;
    QList<QToolButton *> m_pulsantiLookup;

private:
    void connectDoppioClic(ui::DBGrid *griglia, const std::function<void()> &f);
};
