// Scripted sale services for the tests of the sale screen and its rules.
#pragma once

#include <optional>

#include <core/dm.h>
#include <core/fbdatabase.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <platform/cheque/impressoracheque.h>
#include <sale/notafiscaldav.h>
#include <sale/servicosvenda.h>

#include <QtCore/QDateTime>
#include <QtCore/QtGlobal>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

// Every answer is a function the test sets; an unset one answers what a cancelled box would
// (refused, nothing chosen) and a customer check what a clean customer would (nothing to report).
// arquivoAuxiliar() is the file the test points `auxiliar` at, else one over the printer, settings
// row and auxiliary record of the module `dm`, made at the first call.
class FakeServicosVenda : public ServicosVenda {
public:
    std::function<bool(const QString &titulo)> senhaGerente;
    std::function<bool(const QString &chave, int tipo, const QString &descricao, const QString &resumo,
                       TListaOcorrencia *ocorrencias)>
        autoriza;
    std::function<bool(const QString &titulo, QString &operador)> operador;
    std::function<bool(const QString &busca, TClienteEscolhido &escolhido)> cliente;
    std::function<bool(int padrao, int &EPT_PAT, QString &EPT_SIT)> listaPreco;
    std::function<void(const QString &tipo, const QString &inscricao)> cadastroCliente;
    std::function<bool(int &PRO_COD)> produto;
    std::function<bool(const QString &tipo, const QString &inscricao)> clienteBloqueado;
    // Set: any customer is barred when the credit at stake is above it.
    std::optional<Currency> limiteCredito;
    std::function<void(const QString &tipo, const QString &inscricao, const QString &titulo)> motivoBloqueio;
    std::function<bool(const QString &tipo, const QString &inscricao)> encerramentoAtividades;
    std::function<bool(const QString &tipo, const QString &inscricao, bool alerta)> adverteCrediario;
    // The warning text the service hands the callers when it answers true.
    QString avisoCrediario;
    std::function<void(const QString &tipo, const QString &inscricao)> chequeDevolvido;
    // Returned cheques counted without a message: false with the counts when there are some.
    std::function<bool(const QString &tipo, const QString &inscricao, int &emitidos, int &devolvidos)>
        chequesDevolvidos;
    std::function<void(const QDateTime &dataHoraECF)> estoqueDiario;
    std::function<QString()> resumo;
    std::function<void(const QString &inscricao)> saldoCashback;
    PafAuxiliaryFile *auxiliar = nullptr;
    // The test's module, which the file made without `auxiliar` is over.
    TFrmDM *dm = nullptr;
    // The sale screen's printer station (unset: the screen makes its own).
    EcfStation *estacaoVenda = nullptr;
    // The issuer's returned cheques as the validator lists them (unset: none).
    std::function<QString(const QString &tipo, const QString &inscricao)> devolvidosEmitente;
    // The head office (unset: the station works without it).
    std::function<std::unique_ptr<FbDatabase>()> matriz;
    // The cheque device, its port open on COM1 at 2400.
    std::shared_ptr<ChequePrinterEmulator> cheque =
        std::make_shared<ChequePrinterEmulator>(QStringLiteral("COM1:2400,N,8,1"));
    QString logonCheque, senhaCheque;
    // The coupon cancel's services of the reconciliation; null: the refusing ones.
    CouponCancelServices *cancelamento = nullptr;
    // The mall's client of the payment's authentication; null: none installed.
    MallSaleClient *shopping = nullptr;
    // The amount at stake of the last block-list question.
    Currency valorListaNegra;
    // A DAV's note: the NF-e check's answer (unset: 0, the note editor opens), and what was asked.
    std::function<int(const TVerificaNFeDav &dados)> verificaNFe;
    QList<TVerificaNFeDav> verificacoesNFe;
    int telasNFe = 0;
    QList<QPair<int, TDadosNotaDav>> notasDav;

    // The sale screen that said it opened, while it lives.
    QPointer<QWidget> telaVenda;

    EcfStation *estacao() override { return estacaoVenda; }
    void telaVendaAberta(QWidget *tela) override { telaVenda = tela; }
    bool pedeSenhaGerente(const QString &titulo) override { return senhaGerente && senhaGerente(titulo); }
    bool autorizaOperacao(const QString &chave, int tipo, const QString &descricao, const QString &resumo,
                          TListaOcorrencia *ocorrencias) override
    {
        return autoriza && autoriza(chave, tipo, descricao, resumo, ocorrencias);
    }
    PafAuxiliaryFile &arquivoAuxiliar() override
    {
        if (auxiliar)
            return *auxiliar;
        if (!m_proprio) {
            // A fixture fault, not a failure the screen under test should see and handle.
            if (!dm)
                qFatal("FakeServicosVenda: the auxiliary file asked with neither `auxiliar` nor `dm` set");
            m_proprio = std::make_unique<PafAuxiliaryFile>(PafAuxiliaryFile::caminhoPadrao(dm->Sistema()),
                                                           EcfStation::caminhoIniEstacao(dm->Sistema()));
            m_proprio->setEcf(dm->ECF());
            m_proprio->setPropriedade(&dm->QryPropriedade());
            m_proprio->setDestino(dm->pArquivoAuxiliar());
        }
        return *m_proprio;
    }
    bool informaOperador(const QString &titulo, QString &op) override { return operador && operador(titulo, op); }
    bool selecionaCliente(const QString &busca, TClienteEscolhido &escolhido) override
    {
        return cliente && cliente(busca, escolhido);
    }
    bool escolheListaPreco(int padrao, int &EPT_PAT, QString &EPT_SIT) override
    {
        return listaPreco && listaPreco(padrao, EPT_PAT, EPT_SIT);
    }
    void abreCadastroCliente(const QString &tipo, const QString &inscricao) override
    {
        if (cadastroCliente)
            cadastroCliente(tipo, inscricao);
    }
    bool selecionaProduto(int &PRO_COD) override { return produto && produto(PRO_COD); }
    void abreEstoqueDiario(const QDateTime &dataHoraECF) override
    {
        if (estoqueDiario)
            estoqueDiario(dataHoraECF);
    }
    QString resumoVenda(const TClientDataSet &, const TClientDataSet &, const TClientDataSet &, const QString &,
                        const TClientDataSet &) override
    {
        return resumo ? resumo() : QString();
    }
    void carregaSaldoCashback(const QString &inscricao) override
    {
        if (saldoCashback)
            saldoCashback(inscricao);
    }
    bool listaNegra(const QString &tipo, const QString &inscricao, const Currency &valor,
                    bool = false) override
    {
        valorListaNegra = valor;
        if (limiteCredito && valor > *limiteCredito)
            return true;
        return clienteBloqueado && clienteBloqueado(tipo, inscricao);
    }
    void listaNegraMsg(const QString &tipo, const QString &inscricao, const QString &titulo,
                       const Currency &valor) override
    {
        valorListaNegra = valor;
        if (motivoBloqueio)
            motivoBloqueio(tipo, inscricao, titulo);
    }
    bool clienteEncerramentoAtividades(const QString &tipo, const QString &inscricao) override
    {
        return encerramentoAtividades && encerramentoAtividades(tipo, inscricao);
    }
    bool adverteCrediarioCliente(const QString &tipo, const QString &inscricao, bool alerta,
                                 QString *aviso = nullptr) override
    {
        const bool sim = adverteCrediario && adverteCrediario(tipo, inscricao, alerta);
        if (aviso)
            *aviso = sim ? avisoCrediario : QString();
        return sim;
    }
    void validaChequeDevolvidoCliente(const QString &tipo, const QString &inscricao) override
    {
        if (chequeDevolvido)
            chequeDevolvido(tipo, inscricao);
    }
    bool chequesDevolvidosCliente(const QString &tipo, const QString &inscricao, int &emitidos,
                                  int &devolvidos) override
    {
        emitidos = devolvidos = 0;
        return !chequesDevolvidos || chequesDevolvidos(tipo, inscricao, emitidos, devolvidos);
    }
    QString chequesDevolvidosEmitente(const QString &tipo, const QString &inscricao) override
    {
        return devolvidosEmitente ? devolvidosEmitente(tipo, inscricao) : QString();
    }
    std::unique_ptr<FbDatabase> conectaMatriz() override { return matriz ? matriz() : nullptr; }
    ChequePrinterPorts &impressoraCheque() override
    {
        if (!cheque->portaAberta())
            cheque->IniComm(QStringLiteral("COM1:2400,N,8,1"));
        return *cheque;
    }
    // The note's data check: faults by `camposNota` (unset: none); every check asked is noted.
    std::function<int(const QString &modelo, const TVerificacaoNotaVenda &dados)> camposNota;
    QList<QPair<QString, TVerificacaoNotaVenda>> verificacoesNota;
    int verificaCamposNota(const QString &modelo, const TVerificacaoNotaVenda &dados) override
    {
        verificacoesNota << qMakePair(modelo, dados);
        return camposNota ? camposNota(modelo, dados) : 0;
    }
    CouponCancelServices &cancelamentoCupom() override
    {
        return cancelamento ? *cancelamento : CouponCancelServices::ausentes();
    }
    MallSaleClient *clienteShopping() override { return shopping; }
    int verificaCamposNFe(const TVerificaNFeDav &dados) override
    {
        verificacoesNFe << dados;
        return verificaNFe ? verificaNFe(dados) : 0;
    }
    void mostraTelaNFe() override { ++telasNFe; }
    void abreNotaFiscalDav(int DAV_COD, const TDadosNotaDav &dados) override { notasDav.append({DAV_COD, dados}); }
    void logonChequeExpress(QString &logon, QString &senha) override
    {
        logon = logonCheque;
        senha = senhaCheque;
    }

private:
    std::unique_ptr<PafAuxiliaryFile> m_proprio;
};
