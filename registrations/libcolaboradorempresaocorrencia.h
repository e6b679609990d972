// The head-office occurrence dialog: the reason a customer was refused and, below it, the
// customer's occurrences as the head office keeps them.
#pragma once

#include <cloud/zeltoapicolaboradorempresaocorrencia.h>
#include <framework/cadastro.h>

#include <QtCore/QList>

#include <memory>

class FbDatabase;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class TFrmDM;
class TSistema;

// TFrmLibColaboradorEmpresaOcorrencia: Parametro the customer's type, Parametro2 its document; the
// shop's connection the maker's service is asked through, the system whose machine it is asked
// from, and PRS_GSCL "S" as `destacaLinhaAtual`.
// Made, it asks the maker's service once (a failure is shown as "Erro:" + text and leaves the list
// empty) and builds the timeline. Read-only: "OK" only closes it; nothing is written anywhere.
// The customer checks put the refusal into REMensagem, set the caption and show it modally only
// when TemOcorrencias().
class TFrmLibColaboradorEmpresaOcorrencia : public TFrmCadastro {
    Q_OBJECT
public:
    // `dm`: the module of the grid layouts and rights (none: a screen without them).
    TFrmLibColaboradorEmpresaOcorrencia(QWidget *aOwner, TFrmDM *dm, FbDatabase &conexao, const TSistema &sistema,
                                        bool destacaLinhaAtual, TParametro *parametro);
    ~TFrmLibColaboradorEmpresaOcorrencia() override;

    bool TemOcorrencias() const;
    // The refusal text into REMensagem, one line per CR, LF or CR LF.
    void SetMensagem(const QString &texto);
    // Rebuilds the timeline from the occurrences and goes to its first line.
    void MontaHistorico();
    // The record page's tabs for the occurrence's kind: 2 the category, 3 the group, any other
    // the sale warning.
    void MostraAbas(int origem);

    QWidget *PnlMensagem = nullptr;
    QPlainTextEdit *REMensagem = nullptr;
    TClientDataSet *CDSTela = nullptr;
    TDBGrid *DBGHistorico = nullptr;
    QPushButton *BtnOk = nullptr;
    QTabWidget *PagAbas = nullptr;
    QWidget *TabCategoria = nullptr, *TabGrupo = nullptr;
    QGroupBox *GrbVendas = nullptr;
    QLabel *LblOrigem = nullptr, *LblTipo = nullptr, *LblLancamento = nullptr, *LblInativo = nullptr,
           *LblAdvertencia = nullptr, *LblUsuario = nullptr, *LblFilial = nullptr, *LblCategoriaAnterior = nullptr,
           *LblCategoriaAtual = nullptr, *LblCodigoCategoria = nullptr, *LblGrupoAnterior = nullptr,
           *LblGrupoAtual = nullptr, *LblCodigoGrupo = nullptr;
    QPlainTextEdit *MemObservacao = nullptr;

    // The designed height of the message panel, kept when the refusal has more than 7 lines.
    static constexpr int AlturaMensagemProjetada = 150;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void monta();
    void mostraRegistro();
    const TColaboradorEmpresaOcorrenciaDTO *atual() const;
    QList<TColaboradorEmpresaOcorrenciaDTO> m_ocorrencias;
    FbDatabase &m_conexao;
    const TSistema &m_sistema;
    const bool m_destacaLinhaAtual;
};

// The opener's factory of "TFrmLibColaboradorEmpresaOcorrencia".
void RegistraTelaLibColaboradorEmpresaOcorrencia(TFrmDM &dm);
