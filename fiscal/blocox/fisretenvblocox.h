// The reply documents of the Bloco X reception service, read into typed objects.
#pragma once

#include <sat/leitor.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

// The base of every reply: its reader and LerXml, false when the root group is missing or a
// field does not read.
class TRetBlocoX {
public:
    virtual ~TRetBlocoX() = default;
    TLeitor Leitor;
    bool LerXml();

protected:
    // Reads the fields once the document's root group is in the reader.
    virtual void ler() = 0;
    virtual QString raiz() const = 0;

    // Helpers over the reader's current group.
    QString texto(const QString &tag);
    int inteiro(const QString &tag);
    QDate data(const QString &tag);
    QDateTime dataHora(const QString &tag);
    // The n-th (1-based) group `tag` inside the group read last at nivel - 1; empty when missing.
    QString grupo(int nivel, const QString &tag, int n = 1);
};

// "true"/"false" in any case, or a number (non-zero is true); any other text is true.
bool BlocoXTextoParaBooleano(const QString &texto);

class TRetTransmitirBlocoX : public TRetBlocoX {
public:
    QString Recibo;
    QString Mensagem;
    int SituacaoProcCod = 0;
    QString SituacaoProcStr;

protected:
    QString raiz() const override { return QStringLiteral("Resposta"); }
    void ler() override;
};

// The processing query, the cancellation and the reprocessing share one reply.
class TRetConsultaArquivoBlocoX : public TRetBlocoX {
public:
    int SituacaoOperCod = 0;
    QString SituacaoOperStr;
    QString Recibo;
    int SituacaoProcCod = 0;
    QString SituacaoProcStr;
    bool LerXML() { return LerXml(); }

protected:
    QString raiz() const override { return QStringLiteral("RespostaManutencao"); }
    void ler() override;
};
using TRetCancelarBlocoX = TRetConsultaArquivoBlocoX;
using TRetReprocessarBlocoX = TRetConsultaArquivoBlocoX;

struct TRetEventoBlocoX {
    int Codigo = 0;
    QDateTime DataHora;
    QString Descricao;
    QString Motivo;
};

class TRetConsHistBlocoX : public TRetBlocoX {
public:
    int SituacaoOperCod = 0;
    QString SituacaoOperStr;
    QString Recibo;
    QList<TRetEventoBlocoX> Eventos;

protected:
    QString raiz() const override { return QStringLiteral("RespostaConsultarHistoricoArquivo"); }
    void ler() override;
};

struct TRetArquivoBlocoX {
    QString Recibo;
    QString HashArquivo;
    QString NumeroFabrECF;
    QDate DataRef;
    QDateTime DataHoraRecepcao;
    QDateTime DataHoraProcess;
    int TipoRecepcaoCodigo = 0;
    QString TipoRecepcaoDescricao;
    int SituacaoProcCod = 0;
    QString SituacaoProcStr;
};

class TRetListarBlocoX : public TRetBlocoX {
public:
    int SituacaoOperCod = 0;
    QString SituacaoOperStr;
    QString IE;
    QList<TRetArquivoBlocoX> Arquivos;

protected:
    QString raiz() const override { return QStringLiteral("RespostaListarArquivos"); }
    void ler() override;
};

class TRetDownloadBlocoX : public TRetBlocoX {
public:
    int SituacaoOperCod = 0;
    QString SituacaoOperStr;
    QString Recibo;
    QString Arquivo;

protected:
    QString raiz() const override { return QStringLiteral("RespostaDownloadArquivo"); }
    void ler() override;
};

struct TRetReciboBlocoX {
    QString Recibo;
};
struct TRetPendenciaBlocoX {
    int Codigo = 0;
    QString Descricao;
    int Quantidade = 0;
    QList<TRetReciboBlocoX> Recibos;
};
struct TRetAvisoBlocoX {
    int Codigo = 0;
    QString Descricao;
};
struct TRetECFBlocoX {
    QString NumeroFabricacao;
    int SituacaoPafECFCod = 0;
    QString SituacaoPafECFStr;
    int QtdPendencias = 0;
    int QtdAvisos = 0;
    QList<TRetPendenciaBlocoX> Pendencias;
    QList<TRetAvisoBlocoX> Avisos;
};
struct TRetConsPendContrReducoesZBlocoX {
    QList<TRetECFBlocoX> ECFs;
};
struct TRetConsPendContrEstoqueBlocoX {
    QDate DataReferencia;
    QList<TRetPendenciaBlocoX> Pendencias;
    QList<TRetAvisoBlocoX> Avisos;
};
struct TRetConsPendContrEstoquesBlocoX : QList<TRetConsPendContrEstoqueBlocoX> {
    int QtdPendencias = 0;
    int QtdAvisos = 0;
};

class TRetConsPendContribuinteBlocoX : public TRetBlocoX {
public:
    QString IE;
    int SituacaoOperCod = 0;
    QString SituacaoOperStr;
    QDate DataObrigacao;
    bool TransmiteEstoque = false;
    TRetConsPendContrReducoesZBlocoX ReducaoZ;
    TRetConsPendContrEstoquesBlocoX Estoques;

protected:
    QString raiz() const override { return QStringLiteral("RespostaConsultarPendenciasContribuinte"); }
    void ler() override;

private:
    void pendenciasEAvisos(int nivel, QList<TRetPendenciaBlocoX> &pendencias, QList<TRetAvisoBlocoX> &avisos);
};

struct TRetEstabelecimentoBlocoX {
    QString IE;
    QString NomeEmpresarial;
    QDate DataObrigacao;
    bool TransmiteEstoque = false;
    int QtdPendencias = 0;
    int QtdAvisos = 0;
};

class TRetConsPendDesenvolvedorPafEcfBlocoX : public TRetBlocoX {
public:
    int SituacaoOperCod = 0;
    QString SituacaoOperStr;
    QList<TRetEstabelecimentoBlocoX> Estabelecimentos;

protected:
    QString raiz() const override { return QStringLiteral("RespostaConsultarPendenciasDesenvolvedorPafEcf"); }
    void ler() override;
};
