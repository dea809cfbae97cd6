#pragma once
#include <QObject>

// The four kinds of document kept in fattura: the delete cascade they share, each on its own
// rows' table, taking everything that hangs on the document and nothing of another one; the
// header stored with the schedule its payment method gives, together or not at all.
class TestServiziDocumenti : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eliminaDocumento_data();
    void eliminaDocumento();
    void pagamentoConScadenzePagate_data();
    void pagamentoConScadenzePagate();
    // The bank chosen or cleared: the header and every instalment's bank together, or nothing.
    void bancaConLaTestata_data();
    void bancaConLaTestata();
};
