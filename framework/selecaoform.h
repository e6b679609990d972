// The multi-kind selection form "Seleção" (customer registration, PAF screens): one page per
// kind offered in the caller's TFiltro. Its rules are in selecaoform_rules.h.
#pragma once

#include <widgets/libformzelto.h>
#include <framework/selecaoform_rules.h>

#include <QtCore/QHash>
#include <memory>

class FbDatabase;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TDBGrid;

// TFrmSelecao: the caller creates it with its record (borrowed), shows it modally, reads
// mSelCod(kind) and mSelImpressao after OK and frees it; after Cancel it keeps its old texts.
class TFrmSelecao : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmSelecao(QWidget *aOwner, TFiltro *filtro, FbDatabase &db);
    ~TFrmSelecao() override;

    SelecaoFormRules &Rules() const { return *m_rules; }
    QString mSelCod(TipoSelecao tipo) const { return m_rules->mSelCod(tipo); }
    QString mSelImpressao() const { return m_rules->mSelImpressao; }
    TDBGrid *Grid(TipoSelecao tipo) const { return m_grids.value(int(tipo)); }
    TipoSelecao TipoAtivo() const;

    QTabWidget *PagSelecao = nullptr;
    TDBGrid *DBGSubGrupo = nullptr;
    QComboBox *CBSituacao = nullptr;
    QPushButton *BtnLimpa = nullptr;
    QPushButton *BtnLimpaGeral = nullptr;
    QPushButton *BtnSelecao = nullptr;
    QPushButton *BtnSelGeral = nullptr;
    QPushButton *BtnConfirma = nullptr;
    QPushButton *BtnCancela = nullptr;

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void BtnLimpaClick();
    void BtnLimpaGeralClick();
    void BtnSelecaoClick();
    void BtnSelGeralClick();
    void BtnConfirmaClick();

private:
    void colunas(TDBGrid *grid);
    void contadores();
    void entraAba();
    void ordena(TDBGrid *grid, int coluna);

    std::unique_ptr<SelecaoFormRules> m_rules;
    QHash<int, TDBGrid *> m_grids;
    QHash<int, QLabel *> m_lblTotSel;
    QList<TipoSelecao> m_ordem;
    QString m_buscaCampo;
    TFieldType m_buscaTipo = ftString;
};
