#include "Progress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>

#include <utility>

namespace stampa {

namespace {

Avanzamento nessuno;
Avanzamento *corrente = &nessuno;

// How often the window is refreshed and asked whether "Annulla" was pressed.
constexpr qint64 IntervalloMs = 100;

// Escape is taken on its release, after its press came to the window. A key held down since
// before the window opened comes as its repeats, each a release and a press, some of which the
// window system tells apart from the user's own only by their timing: when the first Escape the
// window hears is a release, the key is held, and it counts again once it has been let go: a press
// a moment after a release (a repeat's press comes with its release, at once), or one after the
// key was still for longer than any repeat takes (by the events' own times, not the moment they
// are handled).
class FiltroEsc : public QObject {
public:
    explicit FiltroEsc(QWidget *finestra) : QObject(finestra), m_finestra(finestra) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (m_lascia || (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)) return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() != Qt::Key_Escape || k->modifiers() != Qt::NoModifier) return false;
        const quint64 prima = m_ultimo;
        const bool dopoRilascio = std::exchange(m_ultimoRilascio, e->type() == QEvent::KeyRelease);
        m_ultimo = k->timestamp();
        if (e->type() == QEvent::KeyPress) {
            // A repeat's press comes with its release, at the same moment; a press a moment after
            // a release is the user's own, however soon after it (a quick tap).
            if (m_tenuto && ((dopoRilascio && k->timestamp() - prima >= NuovaPressioneMs) || k->timestamp() - prima > FermoMs))
                m_tenuto = false;
            if (!m_tenuto && !k->isAutoRepeat()) m_premuto = true;
            return true;
        }
        if (!m_premuto) {
            m_tenuto = true;
            return true;
        }
        m_premuto = false;
        // The press the window answers to: it closes, or stops the report.
        m_lascia = true;
        QKeyEvent premi(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(m_finestra, &premi);
        m_lascia = false;
        return true;
    }

private:
    // Longer than the wait before a held key repeats (half a second or so, set by the user).
    static constexpr quint64 FermoMs = 1500;
    // Between a release and the press of the user's next tap (a repeat's are at once).
    static constexpr quint64 NuovaPressioneMs = 100;
    QWidget *m_finestra;
    quint64 m_ultimo = 0;
    bool m_premuto = false, m_tenuto = false, m_lascia = false, m_ultimoRilascio = false;
};

} // namespace

void escSoloSePremuto(QWidget *finestra)
{
    finestra->installEventFilter(new FiltroEsc(finestra));
}

void Avanzamento::passo(Fase, qint64, qint64, qint64) {}

std::function<bool()> Avanzamento::interruzione()
{
    return {};
}

Avanzamento &avanzamento()
{
    return *corrente;
}

AvanzamentoCorrente::AvanzamentoCorrente(Avanzamento *reporter) : m_prima(corrente) { corrente = reporter; }

AvanzamentoCorrente::~AvanzamentoCorrente() { corrente = m_prima; }

QString testoAvanzamento(Fase fase, qint64 fatti, qint64 totale, qint64 pagine)
{
    const QLocale it(QLocale::Italian, QLocale::Italy);
    switch (fase) {
    case Fase::Apertura: return QStringLiteral("Apertura dell'archivio...");
    case Fase::Lettura:
        return fatti == 0 ? QStringLiteral("Lettura dei dati dall'archivio...")
                          : fatti == 1 ? QStringLiteral("Lettura dei dati: 1 riga letta")
                                       : QStringLiteral("Lettura dei dati: %1 righe lette").arg(it.toString(fatti));
    case Fase::Calcolo: return QStringLiteral("Calcolo dei totali...");
    case Fase::Impaginazione:
        return QStringLiteral("Impaginazione: riga %1 di %2, pagina %3")
            .arg(it.toString(fatti), it.toString(std::max(fatti, totale)), it.toString(std::max<qint64>(pagine, 1)));
    case Fase::Scrittura: return QStringLiteral("Preparazione delle pagine: %1 di %2").arg(it.toString(fatti), it.toString(totale));
    }
    return QString();
}

FinestraAvanzamento::FinestraAvanzamento(std::function<void()> fine)
    : m_finestra(std::make_unique<QProgressDialog>()), m_annulla(new QPushButton(QStringLiteral("Annulla"))),
      m_fine(std::move(fine)), m_prima(corrente)
{
    QProgressDialog &f = *m_finestra;
    f.setWindowTitle(QStringLiteral("Stampa"));
    f.setCancelButton(m_annulla);
    f.setLabelText(QStringLiteral("Preparazione della stampa in corso...\n") + testoAvanzamento(Fase::Apertura, 0, 0, 0));
    f.setRange(0, 0); // how far is not known yet
    f.setAutoClose(false);
    f.setAutoReset(false);
    f.setMinimumDuration(0);
    f.setMinimumWidth(420);
    f.setWindowModality(Qt::ApplicationModal);
    // The dialog would hide itself on "Annulla": it stays, saying that the report is stopping.
    // (Qt connects it by name or by pointer, depending on its version: both are undone.)
    QObject::disconnect(&f, SIGNAL(canceled()), &f, SLOT(cancel()));
    QObject::disconnect(&f, &QProgressDialog::canceled, &f, &QProgressDialog::cancel);
    QObject::connect(&f, &QProgressDialog::canceled, &f, [this] { annulla(); });
    escSoloSePremuto(&f);
    f.show();
    QApplication::processEvents();
    m_ultimo.start();
    corrente = this;
}

FinestraAvanzamento::~FinestraAvanzamento()
{
    corrente = m_prima;
}

void FinestraAvanzamento::passo(Fase fase, qint64 fatti, qint64 totale, qint64 pagine)
{
    // Shown at once when a phase starts, then a few times a second.
    if (fase == m_fase && fatti != 0 && m_ultimo.elapsed() < IntervalloMs && !m_annullata) return;
    m_fase = fase;
    m_ultimo.restart();
    if (!m_annullata) mostra(fase, fatti, totale, pagine);
    QApplication::processEvents();
    fineSeAnnullata();
    if (m_annullata) throw Annullata{};
}

std::function<bool()> FinestraAvanzamento::interruzione()
{
    // Called from inside the archive's engine: it must not throw, so it only tells (or ends the
    // program: the statement it leaves is ended by the server when the link goes).
    return [this] {
        QApplication::processEvents();
        fineSeAnnullata();
        return m_annullata;
    };
}

void FinestraAvanzamento::annulla()
{
    if (m_annullata) return;
    m_annullata = true;
    m_finestra->setLabelText(QStringLiteral("Annullamento in corso..."));
    m_annulla->setEnabled(false);
}

void FinestraAvanzamento::fineSeAnnullata()
{
    if (m_annullata && m_fine && m_puoFinire) m_fine();
}

void FinestraAvanzamento::mostra(Fase fase, qint64 fatti, qint64 totale, qint64 pagine)
{
    QProgressDialog &f = *m_finestra;
    f.setLabelText(QStringLiteral("Preparazione della stampa in corso...\n") + testoAvanzamento(fase, fatti, totale, pagine));
    if (totale > 0) {
        // The bar counts in thousandths: rows and pages may pass what an int holds.
        f.setRange(0, 1000);
        f.setValue(int(std::min<qint64>(1000, fatti * 1000 / totale)));
    } else {
        f.setRange(0, 0);
    }
}

} // namespace stampa
