// The data module's fiscal services, wired by the program: the EAD signer, the printer's
// fixed settings, the printer station and the PAF auxiliary file.
#pragma once

#include <fiscal/consoles/movnotafiscalnfce_console.h>

#include <memory>

class EcfStation;
class NfeConsultaCadastro;
class PafAuxiliaryFile;
class PafMd5List;
class QWidget;
class TBlocoX;
class TFrmDM;
class TSistema;

// ServicosFiscais: made by the program right after the data module and kept while it lives;
// the composition gives it to the main frame and the screens that reach the printer state and the
// auxiliary file. The core library knows nothing of it, so the module stays free of fiscal code.
class ServicosFiscais {
public:
    // Sets the data module's pdvEAD factory: a TPdvEAD answering its key events from the
    // installation's EAD key settings, and the fiscal components' factories over the folders of
    // the system given (which outlives the module). Call before the module is created.
    static void instalaFabricas(const TSistema &sistema);

    explicit ServicosFiscais(TFrmDM &dm);
    ~ServicosFiscais();
    ServicosFiscais(const ServicosFiscais &) = delete;
    ServicosFiscais &operator=(const ServicosFiscais &) = delete;

    // A Bloco X driver on the data module's connection, settings, branch and auxiliary file: the
    // reception service's addresses and CA from the installation's settings, product problems in
    // the occurrences dialog and the maintenance screen opened over `pai`. Null without the
    // auxiliary file.
    static std::unique_ptr<TBlocoX> criaBlocoX(TFrmDM &dm, QWidget *pai);

    EcfStation &estacao() { return *m_estacao; }
    PafAuxiliaryFile &arquivoAuxiliar() { return *m_arquivoAuxiliar; }
    PafMd5List &md5() { return *m_md5; }
    // What the NFC-e console runs after building a note's XML.
    NfceEmissaoServicos &emissaoNFCe() { return m_emissaoNFCe; }
    // The state taxpayer registry query of the NF-e component: the stand-in answering the
    // replies kept in the data folder's "NFeCadastro".
    NfeConsultaCadastro &consultaCadastro() { return *m_consultaCadastro; }

private:
    class RenovacaoPrograma;
    std::unique_ptr<EcfStation> m_estacao;
    std::unique_ptr<RenovacaoPrograma> m_renovacao;
    std::unique_ptr<PafMd5List> m_md5;
    std::unique_ptr<PafAuxiliaryFile> m_arquivoAuxiliar;
    NfceEmissaoComponente m_emissaoNFCe;
    std::unique_ptr<NfeConsultaCadastro> m_consultaCadastro;
};
