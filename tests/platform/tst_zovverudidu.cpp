#include <platform/fiscalxml/zovverudidu.h>
#include <QtTest/QtTest>
#include <tests/support/testmain.h>
class TstZovVerUdidu : public QObject {
    Q_OBJECT
private slots:
    void placeholder() {}
};
PDV_TEST_GUILESS_MAIN(TstZovVerUdidu)
#include "tst_zovverudidu.moc"
