#pragma once
#include <QObject>

// Money as grids and bound controls show it: amounts with two decimals, prices with theirs.
class TestCifre : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void testiDelleCifre_data();
    void testiDelleCifre();
    void ogniColonnaDichiarataSiMostraConLeSueCifre_data();
    void ogniColonnaDichiarataSiMostraConLeSueCifre();
    void ogniColonnaRealeDichiaraLeSueCifre();
    void unGancioDelFormVinceEIlValoreResta();
};
