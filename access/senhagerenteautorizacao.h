// The manager-password dialog of the authorization gate, and the gate's program dialogs.
#pragma once

#include <access/senhagerenteautorizacao_rules.h>
#include <access/solicitaautorizacao_rules.h>

#include <framework/relatorio.h>

#include <functional>
#include <optional>

class FbDatabase;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TParametro;

// TFrmSenhaGerenteAutorizacao: "Senha de gerente". OK with a valid manager password, or after a
// remote authorization asked from "Solicita autorização" (mProtocolo and mRetorno then hold its
// answer); "Senha Inválida!" otherwise. F8 does nothing here. The password is never kept.
class TFrmSenhaGerenteAutorizacao : public TFrmRelatorio {
    Q_OBJECT
public:
    // `servicos`: those of the remote request its "Solicita autorização" opens, asked for when it
    // opens. `dm`: the data module the window's layout reads (none: a dialog that reads nothing of
    // the program).
    TFrmSenhaGerenteAutorizacao(QWidget *aOwner, TFrmDM *dm, TParametro *parametro, FbDatabase &db,
                                std::function<SolicitaAutorizacaoServicos()> servicos);

    int mTipo = 0;
    QString mDescricao;
    int mFuncionario = 0;
    QString mResumoVenda;
    QString mDescricaoJson;
    int mProtocolo = 0;
    QString mRetorno;

    QPlainTextEdit *MemMensagem;
    QLineEdit *Edit;
    QPushButton *BtnAutorizacao;

    // The height for the lines of the description: 109, 122 or 135.
    static int AlturaPara(const QString &descricao);

public slots:
    void BtnAutorizacaoClick();

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;
    void FormKeyPress(QKeyEvent *event) override;

protected slots:
    void BtnGravaClick() override;

private:
    FbDatabase &m_db;
    std::function<SolicitaAutorizacaoServicos()> m_servicos;
};

// DialogosAutorizacaoPrograma: the gate's dialogs on real windows (AutorizacaoDialogos::padrao()
// is one, without a data module). The remote request runs with the services given here, or,
// without them, with the installation's as they are when it opens (hub at the address for the
// module's system, contract, the branch of the module's settings row; its windows then lay out
// as the module's other screens); with neither it is refused (ServicoAusente).
class DialogosAutorizacaoPrograma : public AutorizacaoDialogos {
public:
    DialogosAutorizacaoPrograma() = default;
    explicit DialogosAutorizacaoPrograma(TFrmDM &dm);
    explicit DialogosAutorizacaoPrograma(SolicitaAutorizacaoServicos servicos) : m_servicos(std::move(servicos)) {}

    ResultadoAutorizacao senhaGerente(FbDatabase &db, const TParametroSenhaGerenteAutorizacao &p) override;
    ResultadoAutorizacao solicitaAutorizacao(FbDatabase &db, const TParametroSenhaGerenteAutorizacao &p) override;
    QString inputBoxZelto(const QString &caption, const QString &descricao) override;

private:
    SolicitaAutorizacaoServicos servicos() const;

    std::optional<SolicitaAutorizacaoServicos> m_servicos;
    TFrmDM *m_dm = nullptr;
};
