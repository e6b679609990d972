// The support tools over the fiscal-document series: voiding a range of NF-e numbers at the
// tax authority and setting a series' current number.
#pragma once

#include <core/result.h>

#include <QtCore/QString>

#include <functional>
#include <optional>

class FbDatabase;
class TFrmDM;
class TNFe;
namespace nfe {
class TzovNFe;
}

// One DOCUMENTOFISCAL row as the tools take it (its state from the issuer's municipality).
struct DocumentoFiscalFerramenta {
    QString codigo;
    QString serie;
    QString cnpj;   // DOF_INF
    QString uf;     // MUN_EST
    qint64 numeroAtual = 0;
};

namespace DocumentoFiscalFerramentas {
// The active document with the lowest code of its kind, first of all kinds; none when empty.
std::optional<DocumentoFiscalFerramenta> Primeiro(FbDatabase &conexao);
std::optional<DocumentoFiscalFerramenta> Localiza(FbDatabase &conexao, const QString &codigo);
// The highest note number the series has issued (0 when none).
qint64 MaiorNumeroUsado(FbDatabase &conexao, const QString &codigo);
// DOF_NRA of the document, in one transaction. A number below the highest in use would hand
// out numbers already issued: refused.
Result<> GravaNumeroAtual(FbDatabase &conexao, const QString &codigo, const QString &numero);
} // namespace DocumentoFiscalFerramentas

// What the voiding needs of the NF-e component and its configuration.
class ServicosInutilizacaoNFe {
public:
    virtual ~ServicosInutilizacaoNFe();
    // Configures the NF-e component for the issuer; false when the caller must stop (told).
    virtual bool LoadConfig(const QString &documento, const QString &cnpj, const QString &uf) = 0;
    // The authority's service status; false when it is not to be used (told through `lbl`).
    virtual bool VerificaStatusNFE(const std::function<void(const QString &)> &lbl) = 0;
    // The authority's answer as XML text; a failure throws.
    virtual QString InutilizarNF(const QString &notaId, const QString &ano, const QString &cnpj,
                                 const QString &modelo, const QString &serie, const QString &inicial,
                                 const QString &final_, const QString &justificativa) = 0;
};

// The program's services: the issuer configuration of the data module's two components, the
// service status (PRS_AFEN) and the voiding of its NF-e component; without the kit's NF-e
// component they are refused as a missing service.
class ServicosInutilizacaoModulo : public ServicosInutilizacaoNFe {
public:
    explicit ServicosInutilizacaoModulo(TFrmDM &dm) : m_dm(dm) {}
    bool LoadConfig(const QString &documento, const QString &cnpj, const QString &uf) override;
    bool VerificaStatusNFE(const std::function<void(const QString &)> &lbl) override;
    QString InutilizarNF(const QString &notaId, const QString &ano, const QString &cnpj, const QString &modelo,
                         const QString &serie, const QString &inicial, const QString &final_,
                         const QString &justificativa) override;

private:
    nfe::TzovNFe &componente();
    TFrmDM &m_dm;
};

struct PedidoInutilizacao {
    QString documento;
    QString serie;
    QString ano;
    int inicial = 0;
    int final_ = 0;
    QString justificativa;
    QString cnpj;
    QString uf;
};

class InutilizacaoNFe {
public:
    enum Campo { Documento, Serie, Ano, Inicial, Final, Justificativa };
    // The checks, in order, with the field to focus.
    static Result<> Valida(const PedidoInutilizacao &p, Campo *foco = nullptr);
    // "2024" -> "24".
    static QString AnoDoisDigitos(const QString &ano) { return ano.mid(2, 2); }
    // "001" -> "1".
    static QString SerieNumerica(const QString &serie);

    struct Retorno {
        bool inutilizada = false;
        QString erro;   // "cStat: xMotivo" when refused
    };
    // Steps after the confirmation: configuration, service status, the request and its answer.
    // `lbl` shows the progress line. Empty optional: stopped before the request (already told).
    // A failure of the component or of the answer throws.
    static std::optional<Retorno> Executa(ServicosInutilizacaoNFe &servicos, const TNFe &nfe,
                                          const PedidoInutilizacao &p, const std::function<void(const QString &)> &lbl);
    // cStat and xMotivo of infInut directly under the answer's root.
    static Retorno LeRetorno(const QString &xml);
};
