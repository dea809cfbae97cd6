#pragma once
#include <QObject>

// Supplier credit notes without a window: the new note and its schedule, totals, instalments and
// cash book, the preset rows, the reference invoice and the copy of its rows, the list's filter,
// the delete with everything that hangs on it.
class TestServiziNoteCreditoFornitori : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nuovaNota_data();
    void nuovaNota();
    void notaIntera();
    void pagataSubito();
    void righePreimpostate_data();
    void righePreimpostate();
    void riferimento();
    void importaRighe();
    void importaFatturaSparita();
    void filtro_data();
    void filtro();
    void eliminaSoloNote();
};

// Two workstations pressing "Importa Righe" on the same note at the same moment.
class TestDuePostazioniNoteCreditoFornitori : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void importaSimultanea();
};
