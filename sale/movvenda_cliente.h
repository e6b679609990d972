// The customer of the counter sale: picking, checking and writing the customer into the sale
// header, the warnings shown once per customer and the releases of a restricted customer.
#pragma once

#include <access/geraocorrenciasenha.h>
#include <core/currency.h>

#include <QtCore/QString>

#include <memory>

class DmRules;
class ServicosVenda;
class TFrmDM;
class VendaEmCurso;

// The customer picked in the registration screen.
struct TClienteEscolhido {
    QString CLI_TIP;
    QString CLI_INF;
    QString CLI_RAZ;
};

// TMovVendaCliente: IdentificaCliente of one sale screen over its rules' header. The customer
// screen, the customer checks of the registrations, the manager password and the authorization gate
// are the sale screen's services; the dialogs and the customer strip are the screen's view (TVisao).
// Both come at construction, so every check runs for every customer. Boxes go through the message
// service. Releases are noted in the sale's occurrence list (mOcorrenciaSenha).
class TMovVendaCliente {
public:
    // What the identification asks of the sale screen and shows on it.
    class TVisao {
    public:
        virtual ~TVisao() = default;
        // The customer warning dialog: 0 closed, 1 "F7-Libera", 2 "F8-Corrige".
        virtual int AvisoCliente(const QString &mensagem, bool liberaVisivel) = 0;
        // The operator release dialog ("Libera cliente"): false unless OK; fills the operator's number and name.
        virtual bool LiberaCliente(int &operador, QString &nome) = 0;
        // The customer's history (the screen's history button).
        virtual void MostraHistorico() = 0;
        // The customer strip: label text, alert picture, warning picture.
        virtual void MostraCliente(const QString &rotulo, bool alerta, bool adverte) = 0;
        // The sale buttons by the printer state.
        virtual void HabilitaBotao() = 0;
    };

    TMovVendaCliente(TFrmDM &dm, VendaEmCurso &venda, ServicosVenda &servicos, TVisao &visao);
    ~TMovVendaCliente();

    // True when a customer was identified and kept on the sale.
    bool IdentificaCliente();
    // True when the release was refused. `tipo` is the kind of the occurrences and of the gate:
    // the payment's confirmation (tpVendaPagto) also explains the restriction under "S" for the
    // amount at stake `valor` and notes a manager's release as "... liberada com senha gerente.".
    bool LiberaClienteRestrito(const QString &chave, TTipo tipo = tpVenda, const Currency &valor = Currency());
    // "Cliente com consignado em aberto!" when PRS_ICA is 'S' and the customer holds pieces.
    void GetConsignadoAberto();
    // The customer strip of a sale loaded again (tape rebuilt): the customer already on the header,
    // taken as warned, its label and pictures.
    void MostraClienteVenda();

    // The fiscal-note sale's wording and ways: "favor verificar!" in lower case, 'G' of PRS_ECNP
    // asks Yes/No only, the header stays in edit while the sale is typed, and the removal also
    // clears the sale's guide, seller and blocked mark.
    bool NotaFiscal = false;
    // Shown by the screen; the identification only reads it.
    bool ImgPreVendaVisivel = false;

    bool mClienteBloqueado = false;
    bool mClienteEncAtividades = false;
    bool mClienteInativo = false;

private:
    QString propriedade(const char *campo) const;
    void limpaCliente();
    // The registered customer of a CPF (11 digits) or CNPJ (14); false when there is none.
    bool clienteDoDocumento(const QString &documento, TClienteEscolhido &c) const;
    // A release note in the sale's occurrence list.
    void ocorrencia(const QString &mensagem, TTipoUsuario usuario, TTipo tipo = tpVenda);

    // The registration check of mandatory fields (PRS_BCL), answered through the screen's dialogs.
    bool validaCadastroCliente(const QString &tipo, const QString &inscricao);

    TFrmDM &m_dm;
    VendaEmCurso &m_venda;
    ServicosVenda &m_servicos;
    TVisao &m_visao;
};
