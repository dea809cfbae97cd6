// One scan from the first scanner SANE finds, streamed to standard output (see Protocollo.h).
#include "Protocollo.h"

#include <sane/sane.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <cstdint>
#include <unistd.h>

namespace {

bool scrivi(const void *dati, size_t quanti)
{
    const auto *p = static_cast<const unsigned char *>(dati);
    while (quanti > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, quanti);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        quanti -= size_t(n);
    }
    return true;
}

bool scriviNumero(int32_t n) { return scrivi(&n, sizeof n); }

int scansiona(SANE_Handle h)
{
    using namespace scansione::protocollo;
    if (sane_start(h) != SANE_STATUS_GOOD) {
        sane_cancel(h);
        return kNonAvviata;
    }
    SANE_Parameters p{};
    if (sane_get_parameters(h, &p) != SANE_STATUS_GOOD) {
        sane_cancel(h);
        return kNonAvviata;
    }
    bool ok = scrivi(kFirma, sizeof kFirma);
    for (const int32_t campo : {int32_t(p.format), int32_t(p.last_frame), int32_t(p.bytes_per_line),
                                int32_t(p.pixels_per_line), int32_t(p.lines), int32_t(p.depth)})
        ok = ok && scriviNumero(campo);
    static unsigned char buffer[65536];
    SANE_Status stato = SANE_STATUS_GOOD;
    while (ok) {
        SANE_Int letti = 0;
        stato = sane_read(h, buffer, sizeof buffer, &letti);
        if (stato != SANE_STATUS_GOOD) break;
        if (letti > 0) ok = scriviNumero(letti) && scrivi(buffer, size_t(letti));
    }
    // The end goes out before the scanner is let go: the program has the whole picture even if
    // the driver then hangs while it stops.
    if (ok) ok = scriviNumero(0) && scriviNumero(int32_t(stato));
    sane_cancel(h);
    return kFinito;
}

} // namespace

int main()
{
    using namespace scansione::protocollo;
    // A program that stops reading ends the scan here, not with a signal mid-driver.
    std::signal(SIGPIPE, SIG_IGN);
    SANE_Int versione = 0;
    if (sane_init(&versione, nullptr) != SANE_STATUS_GOOD) {
        scrivi(kFirmaNessuno, sizeof kFirmaNessuno);
        return kNessunoScanner;
    }
    int esito = kNessunoScanner;
    const SANE_Device **dispositivi = nullptr;
    if (sane_get_devices(&dispositivi, SANE_FALSE) == SANE_STATUS_GOOD && dispositivi && dispositivi[0]) {
        SANE_Handle h = nullptr;
        if (sane_open(dispositivi[0]->name, &h) == SANE_STATUS_GOOD) {
            esito = scansiona(h);
            sane_close(h);
        }
    } else {
        // Said now: letting the backends go may take the program waiting a while longer.
        scrivi(kFirmaNessuno, sizeof kFirmaNessuno);
    }
    sane_exit();
    return esito;
}
