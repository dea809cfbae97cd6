// `TfrmEmail` (compose, help 18100), `TfrmInsEmail` (one address, help 18110) and
// `TfrmIndirizziEmail` (addresses to copy, help 9400), registered in the form registry. "Invia"
// calls `InviaMail` once per non-empty recipient line (one message each, the options re-read every
// time): the settings' messages are warnings captioned "Messaggio di Avviso", a refused send an
// error box with the service's text, then "Messaggio Non inviato a : " + address; at the end
// "Termine Invio Messaggi !". Callers use `posta::componiEmail(destinatari, allegati, oggetto,
// testo)` (clears and fills the window, shows it modally) and `posta::mostraIndirizzi(indirizzi)`.
// The SMTP password is not in the archive: `posta::filePassword()` is the user's own file
// (`$XDG_CONFIG_HOME` or `~/.config`, `/Pellavantoria/smtp-password`, lines
// `host:port:user:password` with `:` and `\` escaped, as `~/.pgpass`), written whole through a new
// file of mode 0600 renamed over the old one in a folder of mode 0700;
// `passwordSmtp`/`salvaPasswordSmtp` read and write one line, `leggiImpostazioni` takes the
// password from there. A password an older archive still keeps in `opzioni.SmtpPassword` is moved
// to the file and the column cleared (`spostaPasswordDallArchivio`, run by `leggiImpostazioni` and
// when the options editor is shown; when the file cannot be written the archive's password is still
// used for that send). The options editor's password box is not bound to the row: it shows the
// file's password for the row's server, port and user, and "Indietro" writes it to the file before
// the row (the column is always stored empty). Tests: tests/servizi/tst_posta (the service against
// a local aiosmtpd server, tests/support/smtp_prova.py through support/ServerSmtp.h, with a
// throw-away certificate made by openssl) and tests/mail (the window).
#pragma once
// The e-mail windows: the compose window (one message per recipient, sent by the SMTP service
// with the options' settings), the box that asks for one address, and the list of addresses to
// copy. The lists and documents open them through `posta::componiEmail` and `posta::mostraIndirizzi`.
#include <QDialog>
#include <QStringList>

class QListWidget;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QToolButton;

namespace posta {
// Fills the compose window (recipients, attachments with their full paths, subject, text; what
// it held before is cleared) and shows it modally. Empty lines are left out. The recipients are
// dropped here once in the window (a whole archive's: pass them moved).
void componiEmail(QStringList destinatari, const QStringList &allegati = {}, const QString &oggetto = {},
                  const QString &testo = {});
// Puts the addresses, one a line followed by ", " (empty ones left out), in the box of the window
// that copies them, a part at a time: a long list is a wait of the window's (the busy pointer, the
// note past a couple of seconds; "Annulla" ends it with DbError of kind Interrotta, the box empty).
void preparaIndirizzi(const QStringList &indirizzi);
// Shows that window modally, its box as preparaIndirizzi left it.
void apriIndirizzi();
// Both, the user told when he ends the filling.
void mostraIndirizzi(const QStringList &indirizzi);
} // namespace posta

class TfrmEmail : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEmail(QWidget *parent = nullptr);

    QListWidget *txtDestinatario = nullptr;
    QLineEdit *txtOggetto = nullptr;
    QTextEdit *txtTesto = nullptr;
    QListWidget *txtAllegati = nullptr;
    QToolButton *spdEmail = nullptr;      // "Invia"
    QToolButton *BitBtn1 = nullptr;       // "Azzera"
    QToolButton *SpeedButton1 = nullptr;  // appends the standard text
    QToolButton *SpeedButton3 = nullptr;  // removes every attachment
    QToolButton *SpeedButton4 = nullptr;  // removes the selected attachment
    QToolButton *SpeedButton5 = nullptr;  // adds an attachment
    QToolButton *SpeedButton6 = nullptr;  // removes every recipient
    QToolButton *spdEliminaPiccolo = nullptr;
    QToolButton *spdInserisciPiccolo = nullptr;
    QToolButton *spdHelp = nullptr;
    QToolButton *spdIndietro = nullptr;

    // Builds and sends one message with the options' settings; true only when the server
    // accepted it. A failure is shown to the user.
    bool InviaMail(const QStringList &destinatari, const QStringList &cc, const QString &oggetto, const QString &testo,
                   const QStringList &allegati);
    void spdEmailClick();

protected:
    // Closed, its recipients are given back: the next opening fills them anew.
    void hideEvent(QHideEvent *e) override;

private:
    QStringList righe(QListWidget *l) const;
};

class TfrmInsEmail : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInsEmail(QWidget *parent = nullptr);
    QLineEdit *txtEmail = nullptr;
    QToolButton *spdIndietro = nullptr;
};

class TfrmIndirizziEmail : public QDialog {
    Q_OBJECT
public:
    explicit TfrmIndirizziEmail(QWidget *parent = nullptr);
    // Plain lines, laid out only where they are seen: a whole archive's addresses fill it in a
    // fraction of a second and hold their text alone.
    QPlainTextEdit *RichEdit1 = nullptr;
    QToolButton *spdHelp = nullptr;
    QToolButton *spdIndietro = nullptr;
    void copiaTutto();
    void copia();

protected:
    // Closed, its lines are given back (what the user copied is on the clipboard).
    void hideEvent(QHideEvent *e) override;
};

inline TfrmEmail *frmEmail = nullptr;
inline TfrmInsEmail *frmInsEmail = nullptr;
inline TfrmIndirizziEmail *frmIndirizziEmail = nullptr;
