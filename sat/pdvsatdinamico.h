// The drivers that bind a SAT maker's library at run time.
#pragma once

#include <sat/pdvsatclass.h>

// TPdvSATDinamico binds the sixteen exports of the library named by the owner's NomeDLL when the component
// is initialised: the fifteen a device must have, the first failure stopping the binding, then
// "ConsultarUltimaSessaoFiscal", which a library may lack. Sale and cancellation data go as the
// component hands them (UTF-8); replies come back read in code page 1252 and stay the library's.
class TPdvSATDinamico : public TPdvSATClass {
public:
    ~TPdvSATDinamico() override;

    void LoadDLLFunctions() override;
    void UnLoadDLLFunctions() override;

    QString AssociarAssinatura(const QByteArray &CNPJvalue, const QByteArray &assinaturaCNPJs) override;
    QString AtivarSAT(int subComando, const QByteArray &CNPJ, int cUF) override;
    QString AtualizarSoftwareSAT() override;
    QString BloquearSAT() override;
    QString CancelarUltimaVenda(const QByteArray &chave, const QByteArray &dadosCancelamento) override;
    QString ComunicarCertificadoICPBRASIL(const QByteArray &certificado) override;
    QString ConfigurarInterfaceDeRede(const QByteArray &dadosConfiguracao) override;
    QString ConsultarNumeroSessao(int cNumeroDeSessao) override;
    QString ConsultarSAT() override;
    QString ConsultarStatusOperacional() override;
    QString DesbloquearSAT() override;
    QString EnviarDadosVenda(const QByteArray &dadosVenda) override;
    QString ExtrairLogs() override;
    QString TesteFimAFim(const QByteArray &dadosVenda) override;
    // An empty code sends the component's activation code; the new code goes as itself and its confirmation.
    QString TrocarCodigoDeAtivacao(const QByteArray &codigoDeAtivacaoOuEmergencia, int opcao,
                                   const QByteArray &novoCodigo) override;
    QString ConsultarUltimaSessaoFiscal() override;

    // Whether every slot is empty (after UnLoadDLLFunctions).
    bool SemFuncoes() const;

protected:
    using TPdvSATClass::TPdvSATClass;

private:
    // The slots, in the order the exports are bound.
    enum { AssociarAssinatura_, AtivarSAT_, AtualizarSoftwareSAT_, BloquearSAT_, CancelarUltimaVenda_,
           ComunicarCertificadoICPBRASIL_, ConfigurarInterfaceDeRede_, ConsultarNumeroSessao_, ConsultarSAT_,
           ConsultarStatusOperacional_, DesbloquearSAT_, EnviarDadosVenda_, ExtrairLogs_, TesteFimAFim_,
           TrocarCodigoDeAtivacao_, ConsultarUltimaSessaoFiscal_, Slots_ };
    void *m_slots[Slots_] = {};
};

// Both conventions are one on x86-64; the two classes stay so the program's choice of driver holds.
class TPdvSATDinamico_cdecl : public TPdvSATDinamico {
public:
    explicit TPdvSATDinamico_cdecl(TPdvSAT *AOwner);
};

class TPdvSATDinamico_stdcall : public TPdvSATDinamico {
public:
    explicit TPdvSATDinamico_stdcall(TPdvSAT *AOwner);
};
