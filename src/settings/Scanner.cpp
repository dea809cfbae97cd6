#include "Scanner.h"

#include "Protocollo.h"

#include "widgets/Seams.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <QVBoxLayout>
#include <sane/sane.h>

#include <cstring>
#include <functional>
#include <vector>

namespace scansione {

namespace {

// The lines SANE hands over, turned into a picture (grey or colour, 1, 8 or 16 bits).
QImage immagineDa(const SANE_Parameters &p, const std::vector<unsigned char> &dati)
{
    if (p.bytes_per_line <= 0 || p.pixels_per_line <= 0) return {};
    const int righe = p.lines > 0 ? p.lines : int(dati.size() / size_t(p.bytes_per_line));
    if (righe <= 0 || dati.size() < size_t(righe) * size_t(p.bytes_per_line)) return {};
    QImage img(p.pixels_per_line, righe, QImage::Format_RGB32);
    const bool colore = p.format == SANE_FRAME_RGB;
    if (!colore && p.format != SANE_FRAME_GRAY) return {};
    const int passo = p.depth == 16 ? 2 : 1;
    // A 16-bit sample comes in the machine's own byte order: its top 8 bits make the pixel.
    const auto campione = [passo](const unsigned char *c) -> int {
        if (passo == 1) return *c;
        quint16 v;
        std::memcpy(&v, c, sizeof v);
        return v >> 8;
    };
    for (int y = 0; y < righe; ++y) {
        const unsigned char *riga = dati.data() + size_t(y) * size_t(p.bytes_per_line);
        auto *out = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < p.pixels_per_line; ++x) {
            if (p.depth == 1) {
                // In SANE a set bit is black.
                const bool nero = riga[x / 8] & (0x80 >> (x % 8));
                const int v = nero ? 0 : 255;
                out[x] = qRgb(v, v, v);
            } else if (colore) {
                const unsigned char *px = riga + size_t(x) * 3 * passo;
                out[x] = qRgb(campione(px), campione(px + passo), campione(px + 2 * passo));
            } else {
                const int v = campione(riga + size_t(x) * passo);
                out[x] = qRgb(v, v, v);
            }
        }
    }
    return img;
}

// The scanning program's output, read as it comes: the header, then the chunks, then the end.
class Lettura {
public:
    // Takes what arrived; true once the end has been read.
    bool aggiungi(const QByteArray &arrivati)
    {
        m_buffer += arrivati;
        for (;;) {
            if (m_fine) return true;
            if (!m_testata && m_buffer.size() - m_pos >= int(sizeof protocollo::kFirmaNessuno)
                && std::memcmp(m_buffer.constData() + m_pos, protocollo::kFirmaNessuno, sizeof protocollo::kFirmaNessuno) == 0) {
                m_nessuno = m_fine = true;
                return true;
            }
            if (!m_testata) {
                const int serve = int(sizeof protocollo::kFirma) + protocollo::kCampiTestata * 4;
                if (m_buffer.size() - m_pos < serve) return false;
                if (std::memcmp(m_buffer.constData() + m_pos, protocollo::kFirma, sizeof protocollo::kFirma) != 0) {
                    m_guasta = true;
                    return true;
                }
                m_pos += int(sizeof protocollo::kFirma);
                int32_t campi[protocollo::kCampiTestata];
                for (int32_t &c : campi) c = numero();
                m_p.format = SANE_Frame(campi[0]);
                m_p.last_frame = campi[1];
                m_p.bytes_per_line = campi[2];
                m_p.pixels_per_line = campi[3];
                m_p.lines = campi[4];
                m_p.depth = campi[5];
                m_testata = true;
                continue;
            }
            if (m_buffer.size() - m_pos < 4) return false;
            int32_t lunghezza;
            std::memcpy(&lunghezza, m_buffer.constData() + m_pos, 4);
            if (lunghezza == 0) {
                if (m_buffer.size() - m_pos < 8) return false;
                m_pos += 4;
                m_stato = SANE_Status(numero());
                m_fine = true;
                continue;
            }
            if (lunghezza < 0) {
                m_guasta = true;
                return true;
            }
            if (m_buffer.size() - m_pos < 4 + lunghezza) return false;
            m_pos += 4;
            m_dati.insert(m_dati.end(), m_buffer.constData() + m_pos, m_buffer.constData() + m_pos + lunghezza);
            m_pos += lunghezza;
            // What has been taken is let go, so a large scan is not held twice.
            m_buffer.remove(0, m_pos);
            m_pos = 0;
        }
    }

    // The search found no scanner.
    bool nessuno() const { return m_nessuno; }
    // Nothing has arrived.
    bool vuota() const { return m_buffer.isEmpty() && !m_testata && !m_fine; }

    // Only a whole single-frame picture is taken; a cancelled or failed scan gives none.
    QImage immagine() const
    {
        if (m_guasta || !m_fine || m_stato != SANE_STATUS_EOF || !m_p.last_frame) return {};
        return immagineDa(m_p, m_dati);
    }

private:
    int32_t numero()
    {
        int32_t n;
        std::memcpy(&n, m_buffer.constData() + m_pos, 4);
        m_pos += 4;
        return n;
    }

    QByteArray m_buffer;
    int m_pos = 0;
    bool m_testata = false, m_fine = false, m_guasta = false, m_nessuno = false;
    SANE_Parameters m_p{};
    SANE_Status m_stato = SANE_STATUS_GOOD;
    std::vector<unsigned char> m_dati;
};

QString g_programma;

QString programmaScansione()
{
    if (!g_programma.isEmpty()) return g_programma;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/pellavantoria-scansione");
}

// What the program shows while the scanning program works: the search for a scanner asks every
// SANE backend, those of network scanners waiting for answers (seconds on an office's network),
// then the scan itself. The program keeps painting meanwhile, and this window, modal, takes the
// keys and clicks meant for the others: waited for without handling events, the program would
// look dead, and a key or a click given meanwhile ("Esc", a window's close) would reach its
// window when the wait ended and close it. It cannot be closed itself: the wait is bounded.
class FinestraAttesa : public QDialog {
public:
    explicit FinestraAttesa(QWidget *finestra) : QDialog(finestra)
    {
        setWindowTitle(QStringLiteral("Scanner"));
        setWindowModality(Qt::ApplicationModal);
        setObjectName(QStringLiteral("attesaScanner"));
        auto *l = new QVBoxLayout(this);
        l->addWidget(new QLabel(QStringLiteral("Ricerca dello scanner e acquisizione dell'immagine in corso: attendere."), this));
        show();
    }
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *e) override { e->ignore(); }
};

// Runs the event loop until `programma` ends, `fatto` says so (checked at each output) or `ms`
// pass without output.
void attendi(QProcess &programma, int ms, const std::function<bool()> &fatto)
{
    if (programma.state() == QProcess::NotRunning || fatto()) return;
    QEventLoop ciclo;
    QTimer silenzio;
    silenzio.setSingleShot(true);
    QObject::connect(&silenzio, &QTimer::timeout, &ciclo, &QEventLoop::quit);
    QObject::connect(&programma, &QProcess::finished, &ciclo, &QEventLoop::quit);
    QObject::connect(&programma, &QProcess::readyReadStandardOutput, &ciclo, [&] {
        silenzio.start(ms);
        if (fatto()) ciclo.quit();
    });
    silenzio.start(ms);
    ciclo.exec();
}

// SANE runs in a program of its own (pellavantoria-scansione, beside this one): a driver that
// hangs while it stops, or crashes, costs that program, never this one nor the picture read.
class Sane : public Scanner {
public:
    bool CaricaGestore() override { return QFileInfo(programmaScansione()).isExecutable(); }

    QImage AcquisisciImmagine(QWidget *finestra) override
    {
        QProcess programma;
        programma.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        programma.start(programmaScansione(), {}, QIODevice::ReadOnly);
        if (!programma.waitForStarted()) return {};
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        Lettura lettura;
        bool finita = false;
        bool nessuno = false;
        {
            const FinestraAttesa attesa(finestra);
            const auto leggi = [&] {
                if (!finita) finita = lettura.aggiungi(programma.readAllStandardOutput());
                return finita;
            };
            // A scanner that sends nothing for this long has stopped answering.
            attendi(programma, kSilenzioMassimoMs, leggi);
            leggi();
            // No scanner: said at once, SANE's goodbye not waited for (it holds no scanner).
            nessuno = lettura.nessuno()
                      || (lettura.vuota() && programma.state() == QProcess::NotRunning
                          && programma.exitStatus() == QProcess::NormalExit && programma.exitCode() == protocollo::kNessunoScanner);
            // Once the picture is here the program only lets the scanner go: it is given a moment.
            if (finita && !nessuno) attendi(programma, 5000, [] { return false; });
            if (programma.state() != QProcess::NotRunning) {
                programma.kill();
                programma.waitForFinished();
            }
        }
        QGuiApplication::restoreOverrideCursor();
        if (nessuno)
            ui::showWarning(QStringLiteral("Nessuno scanner trovato: controllare che sia acceso e collegato a questo computer "
                                           "o alla sua rete, poi riprovare."),
                            QStringLiteral("Messaggio di avviso"), finestra);
        return finita && !nessuno ? lettura.immagine() : QImage();
    }

private:
    static constexpr int kSilenzioMassimoMs = 120000;
};

Scanner *g_installato = nullptr;

} // namespace

Scanner &Scanner::instance()
{
    static Sane sane;
    return g_installato ? *g_installato : sane;
}

void Scanner::setInstance(Scanner *s) { g_installato = s; }

void Scanner::setProgramma(const QString &percorso) { g_programma = percorso; }

} // namespace scansione
