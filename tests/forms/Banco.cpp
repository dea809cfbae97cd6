/*
 * Builds and tears down one form-test bench. The fixture SQL runs in a single transaction on the
 * test database's own connection, which is then closed so the data module opens the same file
 * through its own connection. The module's named queries get this workstation's SQL and are opened
 * before the registry creates the forms under the owner widget. The destructor undoes these steps
 * in reverse.
 */
#include "Banco.h"

#include "data/DB.h"
#include "data/services/Postazione.h"
#include "db/Transaction.h"
#include "forms/Registro.h"

#include <stdexcept>

namespace banco {

Banco::Banco(const QStringList &forms, const QStringList &prima)
    : m_seams(QString()), m_db(testing_support::TestDatabase::WithSchema), m_finestra(std::make_unique<QWidget>())
{
    {
        db::Transaction t(m_db.conn());
        for (const QString &sql : prima) testing_support::preparaDati(m_db.conn(), sql);
        t.commit();
    }
    m_db.conn().close();
    form_DB = new Tform_DB;
    if (!form_DB->Connessione.open(m_db.path())) throw std::runtime_error(form_DB->Connessione.error().toStdString());
    // A test's database is thrown away: no wait for the disk after every write.
    form_DB->Connessione.executeNative(QStringLiteral("PRAGMA synchronous = OFF"));
    // Every named query gets its SQL before any query opens, so all of them open on this
    // workstation's text.
    for (const auto &[nome, sql] : postazione::sqlPerPostazione(NomeComputerLocale)) form_DB->queryByName(nome)->setSql(sql);
    for (db::Query *q : form_DB->queries()) q->open();
    testing_support::sorvegliaTransazioni(&form_DB->Connessione);
    forms::Registro::istanza().crea(forms, m_finestra.get());
}

Banco::~Banco()
{
    m_finestra.reset(); // the forms go with their owner
    forms::Registro::istanza().azzeraTutte();
    // The watch is removed before the module is deleted, since it was given the module's
    // connection.
    testing_support::sorvegliaTransazioni(nullptr);
    delete form_DB;
    form_DB = nullptr;
}

QVariant Banco::valore(const QString &sql) { return form_DB->Connessione.scalar(sql); }

void Banco::esegui(const QString &sql) { testing_support::preparaDati(form_DB->Connessione, sql); }

} // namespace banco
