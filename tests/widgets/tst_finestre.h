#pragma once
#include <QObject>

class TestFinestre : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dialogoCentratoSullaFinestra();
    void finestraPiazzataRientraNelloSchermo();
};
