// The fiscal-note sales stored without their note, opened from the NFC-e console: the cashier
// picks one and issues its note from the stored sale.
#pragma once

#include <fiscal/consoles/vendassemnota_rules.h>
#include <widgets/libformzelto.h>

#include <memory>

class QPushButton;
class TDBGrid;

// TFrmVendasSemNota: modal over the console. F9 issues the current sale's note once; a sale
// another till issued meanwhile is refused with that till's message and leaves the list. The
// dialog closes by itself once no sale is left.
class TFrmVendasSemNota : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmVendasSemNota(QWidget *owner, FbDatabase &db, dodedadorezevSoap *nuvem);
    ~TFrmVendasSemNota() override;

    TVendasSemNotaRules &rules() { return *m_rules; }

    TDBGrid *DBGVendas = nullptr;
    QPushButton *BtnEmite = nullptr;
    QPushButton *BtnFecha = nullptr;

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;

private slots:
    void BtnEmiteClick();

private:
    void atualizaBotoes();

    std::unique_ptr<TVendasSemNotaRules> m_rules;
};

// The dialog shown modally; true when it issued at least one note (the console reads its list
// again).
bool AbreVendasSemNota(QWidget *owner, FbDatabase &db, dodedadorezevSoap *nuvem);
