// The customer of the counter sale: picking, checking and writing the customer into the sale
// header, the warnings shown once per customer and the releases of a restricted customer.
#pragma once

#include <access/geraocorrenciasenha.h>

#include <QtCore/QString>

#include <functional>
#include <memory>

class DmRules;
class ServicosVenda;
class TFrmDM;
class TMovVendaRules;

// The customer picked in the registration screen.
struct TClienteEscolhido {
    QString CLI_TIP;
    QString CLI_INF;
    QString CLI_RAZ;
};

// TMovVendaCliente: IdentificaCliente of one sale screen over its rules' header. The customer
// screen, the manager password and the authorization gate are the sale screen's services, given at
// construction. The customer checks of the registrations and the operator release are hooks the
// screen fills; an unset release counts as refused, an unset check as "nothing to report". Boxes go
// through the message service. Releases are noted in the sale's occurrence list (mOcorrenciaSenha).
class TMovVendaCliente {
public:
    TMovVendaCliente(TFrmDM &dm, TMovVendaRules &venda, ServicosVenda &servicos);
    ~TMovVendaCliente();

    // True when a customer was identified and kept on the sale.
    bool IdentificaCliente();
    // True when the release was refused.
    bool LiberaClienteRestrito(const QString &chave);
    // "Cliente com consignado em aberto!" when PRS_ICA is 'S' and the customer holds pieces.
    void GetConsignadoAberto();
    // The customer strip of a sale loaded again (tape rebuilt): the customer already on the header,
    // taken as warned, its label and pictures.
    void MostraClienteVenda();

    // --- screens and checks of other parts ---
    std::function<bool(const QString &tipo, const QString &inscricao)> ValidaCadastroCliente;
    // The operator release dialog: false unless OK; fills the operator's number and name.
    std::function<bool(int &operador, QString &nome)> LiberaCliente;
    std::function<bool(const QString &tipo, const QString &inscricao)> ListaNegra;
    std::function<void(const QString &titulo)> ListaNegraMsg;
    std::function<bool(const QString &tipo, const QString &inscricao)> ClienteEncerramentoAtividades;
    std::function<bool(const QString &tipo, const QString &inscricao, bool alerta)> AdverteCrediarioCliente;
    std::function<void(const QString &tipo, const QString &inscricao)> ValidaChequeDevolvidoCliente;
    std::function<void()> MostraHistorico;
    // The customer strip: label text, alert picture, warning picture.
    std::function<void(const QString &rotulo, bool alerta, bool adverte)> MostraCliente;
    std::function<void()> HabilitaBotao;
    // Shown by the screen; the identification only reads it.
    bool ImgPreVendaVisivel = false;

    bool mClienteBloqueado = false;
    bool mClienteEncAtividades = false;
    bool mClienteInativo = false;

private:
    QString propriedade(const char *campo) const;
    void limpaCliente();
    // A release note in the sale's occurrence list.
    void ocorrencia(const QString &mensagem, TTipoUsuario usuario);

    TFrmDM &m_dm;
    TMovVendaRules &m_venda;
    ServicosVenda &m_servicos;
};
