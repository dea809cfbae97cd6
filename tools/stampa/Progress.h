#pragma once
// How far a report is: the reading of its rows, the layout, the painting tell the current
// reporter as they go, and a reporter that the user stopped throws `Annullata` from there, so a
// cancelled report leaves nothing behind (a PDF is written whole or not at all). Without a
// window the reporter does nothing.
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

class QProgressDialog;
class QPushButton;
class QWidget;

namespace stampa {

// The user pressed "Annulla": nothing is printed or written, and there is nothing to report.
struct Annullata {};

enum class Fase { Apertura, Lettura, Calcolo, Impaginazione, Scrittura };

class Avanzamento {
public:
    virtual ~Avanzamento() = default;
    // `fatti` of `totale` (0: not known) in phase `fase`; `pagine` laid out so far. Throws
    // Annullata when the user asked to stop.
    virtual void passo(Fase fase, qint64 fatti = 0, qint64 totale = 0, qint64 pagine = 0);
    // For the archive to call while one of its queries runs (`db::Connection::setInterruzione`):
    // keeps the window alive and answers true once "Annulla" was pressed. Empty when no window
    // is shown.
    virtual std::function<bool()> interruzione();
};

// The reporter of the report being prepared now (one that does nothing when none is shown).
Avanzamento &avanzamento();

// Makes `reporter` the current one for as long as it lives: the preview tells how far its pages
// are in its own window.
class AvanzamentoCorrente {
public:
    explicit AvanzamentoCorrente(Avanzamento *reporter);
    ~AvanzamentoCorrente();
    AvanzamentoCorrente(const AvanzamentoCorrente &) = delete;
    AvanzamentoCorrente &operator=(const AvanzamentoCorrente &) = delete;

private:
    Avanzamento *m_prima;
};

// The small window "Preparazione della stampa" with "Annulla", shown at once and for as long as
// it lives; the current reporter meanwhile. It refreshes itself (and hears "Annulla") a few
// times a second, so telling it every row costs nothing. "Annulla" is taken at once: the window
// says "Annullamento in corso..." with its button disabled until the report has stopped.
// `fine`: what ends the whole program when the user stopped it, called in place of throwing
// `Annullata` (so that what the report holds is never given back piece by piece) wherever
// `puoFinire` allows it; empty: the report is stopped by `Annullata`.
class FinestraAvanzamento : public Avanzamento {
public:
    explicit FinestraAvanzamento(std::function<void()> fine = {});
    ~FinestraAvanzamento() override;
    FinestraAvanzamento(const FinestraAvanzamento &) = delete;
    FinestraAvanzamento &operator=(const FinestraAvanzamento &) = delete;

    void passo(Fase fase, qint64 fatti = 0, qint64 totale = 0, qint64 pagine = 0) override;
    std::function<bool()> interruzione() override;
    QProgressDialog *finestra() const { return m_finestra.get(); }
    // While a file is being written the program is not ended from here: `Annullata` unwinds
    // through the writing, which discards the file.
    void setPuoFinire(bool puo) { m_puoFinire = puo; }
    bool annullata() const { return m_annullata; }

private:
    void mostra(Fase fase, qint64 fatti, qint64 totale, qint64 pagine);
    void annulla();
    void fineSeAnnullata();

    std::unique_ptr<QProgressDialog> m_finestra;
    QPushButton *m_annulla;
    std::function<void()> m_fine;
    bool m_puoFinire = true;
    QElapsedTimer m_ultimo;
    Avanzamento *m_prima;
    Fase m_fase = Fase::Apertura;
    bool m_annullata = false;
};

// Escape closes `finestra` (the preview; the progress window, as "Annulla") only when it is pressed
// there: the repeats of an Escape held down since before the window opened (the press that closed
// the previous preview, a key left down by whatever sent it) are not the user's answer to this
// window, and closed every later preview as it appeared, without a word.
void escSoloSePremuto(QWidget *finestra);

// The text the window shows for a phase ("Impaginazione: riga 1.200 di 50.000, pagina 25").
QString testoAvanzamento(Fase fase, qint64 fatti, qint64 totale, qint64 pagine);

} // namespace stampa
