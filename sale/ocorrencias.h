// The occurrences list ("Ocorrências"): lines to read before going on, printed on request, with an
// optional release.
#pragma once

#include <sale/ocorrencias_rules.h>
#include <widgets/libformzelto.h>

class PortaoVenda;
class QPlainTextEdit;
class QPushButton;
class TFrmDM;
class VendaEmCurso;

// TFrmOcorrencias: filled and shown modally by its caller (the returns and consignment of both
// sales), which sets the caption, the lines and which of "F8-Continua" and "F7-Libera" it shows.
// "Fecha" closes with Cancel, "F8-Continua" with OK, "F9-Imprime" prints the lines. "F7-Libera"
// runs the release given by SetLiberacao and closes with OK only when everything released, Cancel
// otherwise: the caller never goes on from a refused release.
class TFrmOcorrencias : public TFrmlibFormZelto {
    Q_OBJECT
public:
    // `dm`: the release switch of its settings row and the printing of the lines.
    TFrmOcorrencias(QWidget *parent, TFrmDM &dm);

    // The release of "F7-Libera"; the caller keeps it alive while the dialog is shown.
    void SetLiberacao(TLiberacaoOcorrencias *liberacao) { m_liberacao = liberacao; }

    QPlainTextEdit *MemOcorrencia;
    QPushButton *BtnFecha;
    QPushButton *BtnConfirma;
    QPushButton *BtnImprime;
    QPushButton *BtnLibera;

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;

private slots:
    void BtnLiberaClick();
    void BtnImprimeClick();

private:
    TFrmDM &m_dm;
    TLiberacaoOcorrencias *m_liberacao = nullptr;
};

// The release of the sale being typed: the sale permission and the blocked-customer release on the
// data module's connection, the gate with the sale's summary, noting the release in its list.
class TLiberacaoOcorrenciasVenda : public TLiberacaoOcorrencias {
public:
    TLiberacaoOcorrenciasVenda(QWidget *pai, TFrmDM &dm, PortaoVenda &portao, VendaEmCurso &venda);
    bool AutorizaVenda(const QString &titulo, const QString &tipo) override;
    bool LiberaCliente() override;
    bool AutorizaOperacao(const QString &chave, int tipo, const QString &descricao) override;

private:
    QWidget *m_pai;
    TFrmDM &m_dm;
    PortaoVenda &m_portao;
    VendaEmCurso &m_venda;
};
