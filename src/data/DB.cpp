/*
 * Builds the data module that the forms share. The constructor ties the connection's notion of now
 * to the program clock. It creates one query and one data source per SharedQueries.def entry, both
 * parented to the module, and only then calls FormCreate for the workstation name and icons.
 * cmdFiltriClick resets the shared queries' filters, and ConvertiMemo shortens memo text for
 * grids.
 */
#include "DB.h"

#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QApplication>
#include <QStyle>

Tform_DB::Tform_DB(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("form_DB"));
    // ui::Clock is asked at each call, not once, so a clock installed later, such as a fixed one
    // in tests, reaches the connection too.
    Connessione.setNow([] { return ui::Clock::instance().now(); });
// Each object name is the member's own name, which is what queryByName matches; m_queries follows
// the .def order.
#define SHARED_QUERY(q, s, text, dynamicCursor)                                                                          \
    q = new db::Query(&Connessione, this);                                                                             \
    q->setObjectName(QStringLiteral(#q));                                                                              \
    q->setSql(QString::fromUtf8(text));                                                                                 \
    q->setDynamicCursor(dynamicCursor);                                                                                \
    s = new db::DataSource(q, this);                                                                                    \
    s->setObjectName(QStringLiteral(#s));                                                                              \
    m_queries << q;
#include "SharedQueries.def"
#undef SHARED_QUERY
    // The customers are too many to read whole for the one a document picks: the pick handlers
    // read it by key.
    Table7->setSceltaPerChiave(true);
    FormCreate();
}

Tform_DB::~Tform_DB() = default;

void Tform_DB::FormCreate()
{
    // A machine without a name shares its per-workstation rows with every other unnamed one.
    NomeComputerLocale = ui::Workstation::instance().computerName().trimmed();
    if (NomeComputerLocale.isEmpty()) NomeComputerLocale = QStringLiteral("SenzaNome");
    // Icons come from the application style, which a run without a QApplication lacks;
    // lstIconeDocumenti then stays empty.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        for (QStyle::StandardPixmap p : {QStyle::SP_FileIcon, QStyle::SP_FileDialogDetailedView, QStyle::SP_DialogSaveButton,
                                         QStyle::SP_FileDialogContentsView, QStyle::SP_DirIcon, QStyle::SP_DriveHDIcon})
            lstIconeDocumenti << ui::iconaTema(QString(), p);
    }
}

db::Query *Tform_DB::queryByName(const QString &name) const
{
    // Names match ignoring case; with no match the result is nullptr.
    for (db::Query *q : m_queries)
        if (q->objectName().compare(name, Qt::CaseInsensitive) == 0) return q;
    return nullptr;
}

void Tform_DB::cmdFiltriClick()
{
    // This replaces any filter a form left on these four; the long list below has its filter
    // cleared.
    for (db::Query *q : {Table1, Table7, Table9, TablePersonale}) q->setFilter(QStringLiteral("Annullato = false"));
    for (db::Query *q : {Table2, Table3, Table4, Table5, TableIva, Table11, Table12, Table16, TableVettore, TableNotaCredito,
                         TableModPaga, TableNCRighe, TableColli, TableFatturaStorico, TableFatturaScadenze,
                         TableMovimentiCarico, TableProvince, TableRegioni, TableModelli, TableReparti,
                         TableMovimentiCaricoTestata, TableAspetto, TablePorto, TableCategoriaClienti,
                         TableCategorieFornitori, TablePersonalizzazioni, TableSerieFatturazione, TableStatoUso, TableColori,
                         TableVetture, TableVeicoli, TableUnitaMisura, TableNazioni, TableVettureSchede,
                         TableVettureScadenze, TableTipoDocumenti, TableContabilitaConti, TableContabilitaRaggruppamenti,
                         TableContabilitaClassi})
        q->setFilter(QString());
}

// Texts of 100 characters or fewer come back whole.
QString Tform_DB::ConvertiMemo(const QVariant &value) { return value.toString().left(100); }

#include "moc_DB.cpp"
