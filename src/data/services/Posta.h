// `posta` (`src/data/services/Posta`, links libcurl): SMTP sending. `leggiImpostazioni` reads the
// options' SMTP columns; `invia(imp, destinatari, cc, oggetto, testo, allegati)` sends one message
// and returns `Esito{inviato, messaggio}`: `inviato` only when the server accepted it, otherwise an
// Italian text with the library's detail and the server's first refusal (or last reply). TLS is
// always 1.2 or newer with the certificate and host name verified (`CURLOPT_SSL_VERIFYPEER`,
// `VERIFYHOST` 2) against the system store, or against `Impostazioni::fileCertificati`, which only
// tests set. `SmtpCriptato` with `SmtpCriptaggioTipo` 3 is implicit TLS (`smtps://`), with 0-2
// STARTTLS required; without encryption STARTTLS is used when offered (`CURLUSESSL_TRY`), but with
// a user name it is required, so credentials never travel in clear (a clear message instead).
// Headers: Date, From, To, Cc, Subject (RFC 2047 when not ASCII; line breaks removed), Message-ID;
// the text is UTF-8 quoted-printable; each attachment is base64 under its bare file name with the
// type of its extension (`tipoContenuto`: pdf, xml, p7m as application/pkcs7-mime, others
// application/octet-stream); a missing attachment stops the send before connecting; so does a host
// that is no bare server name (a port, a scheme, a blank in it) or a port outside 1-65535, each
// with its own message. A TLS 1.1 server is refused even where the system's TLS library would
// accept it (`TestServiziPostaTlsVecchio`).
#pragma once
// Sending e-mail over SMTP, without widgets. The settings come from the options row; every call
// re-reads nothing: the caller passes what `leggiImpostazioni` gave. An encrypted connection is
// TLS 1.2 or newer with the server's certificate and host name verified; credentials never travel
// over a connection without TLS.
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace posta {

struct Impostazioni {
    QString host;              // opzioni.SmtpHost
    int porta = 0;             // opzioni.SmtpPorta; 0 means 25
    QString mittente;          // opzioni.SmtpMittenteEmail
    bool criptato = false;     // opzioni.SmtpCriptato
    int criptaggioTipo = 0;    // 0-2: STARTTLS required; 3: TLS from the first byte
    bool autenticazione = false;
    QString utente;
    QString password;
    // Certificates trusted instead of the system's store; empty: the system's store. Only the
    // tests set it, to trust a throw-away certificate.
    QString fileCertificati;
};

// The SMTP settings of the options row (defaults when there is none), the password from the
// user's password file (see passwordSmtp); a password still kept in the archive is moved there
// first (spostaPasswordDallArchivio).
Impostazioni leggiImpostazioni(db::Connection &c);

// The SMTP password is not kept in the archive, where anyone with the file or the server could
// read it, but in a file of the user's own, as PostgreSQL keeps ~/.pgpass: <config>/Pellavantoria/
// smtp-password (<config> is $XDG_CONFIG_HOME, else ~/.config), written readable and writable by
// the user alone (mode 0600, its folder 0700), one line per server and user:
// host:port:username:password, with ':' and '\' escaped by a backslash. A copy of the archive
// carries no password.
QString filePassword();
// The password for this server and user; empty when the file has none.
QString passwordSmtp(const QString &host, int porta, const QString &utente);
// Stores the password for this server and user (an empty one removes the line). Throws
// std::runtime_error when the file cannot be written.
void salvaPasswordSmtp(const QString &host, int porta, const QString &utente, const QString &password);
// A password an older version kept in opzioni.SmtpPassword: written to the user's file (unless
// it already holds one for that server and user) and cleared from the archive, once. True when
// there was one.
bool spostaPasswordDallArchivio(db::Connection &c);
// opzioni.EmailTestoDefault.
QString testoPredefinito(db::Connection &c);

struct Esito {
    bool inviato = false; // true only when the server accepted the message
    QString messaggio;    // why not, in Italian, with the server's reply when there was one
};

// The texts of the two settings the program cannot send without.
extern const char *const MancaHost;
extern const char *const MancaMittente;

// Builds and sends one message: one address per non-empty line of `destinatari` and `cc`, the
// subject, the plain text, one part per attachment with the content type of its file.
// With no recipient nothing is sent and the message is empty.
Esito invia(const Impostazioni &imp, const QStringList &destinatari, const QStringList &cc, const QString &oggetto,
            const QString &testo, const QStringList &allegati);

// The content type an attachment is declared with: by the file's extension.
QString tipoContenuto(const QString &file);

} // namespace posta
