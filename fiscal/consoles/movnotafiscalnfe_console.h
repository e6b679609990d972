// The NF-e issuing screen's run: the list of model-55 notes of the origin, the marking, and for
// each marked note the building, signing, validation, synchronous sending, the reply stored with
// the digests, the situation and receipt steps, the DANFE, the e-mail, the cloud copy and the PAF
// payment entries. Widget-free: the screen shows the list, the status text and the occurrences.
#pragma once

#include <fiscal/consoles/movnotafiscalnfe_rules.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class FbDatabase;
class FbTransaction;
class TCertificado;
class TEmail;
class TFrmDM;
class TPdvECF;
class TSQLQuery;

namespace nfe {
class TzovNFe;
}

// What the run works with, all owned by the data module or the program.
struct NfeConsoleServicos {
    nfe::TzovNFe *componente = nullptr; // the NF-e component, configured by LoadConfig
    NfeNotaServicos nota; // the datasets and tables the building reads
    TCertificado *certificado = nullptr; // the certificate check before a run
    TEmail *email = nullptr; // whether an authorised note can be e-mailed
    const TSQLQuery *acesso = nullptr; // the identified user, for the e-mail check
    TSQLQuery *consulta = nullptr; // a look-up dataset of the data module
    TPdvECF *ecf = nullptr; // the PAF payment register's printer data
    QString serieEcf;

    static NfeConsoleServicos doModulo(TFrmDM &dm);
};

class TMovNotaFiscalNFeConsole : public QObject {
    Q_OBJECT
public:
    TMovNotaFiscalNFeConsole(FbDatabase &conexao, const TClientDataSet &propriedade, const NfeConsoleServicos &servicos,
                             const QString &origem, const QString &codigo, bool epec, QObject *parent = nullptr);
    ~TMovNotaFiscalNFeConsole() override;

    QString Origem() const { return m_origem; }
    const TClientDataSet &Propriedade() const { return m_prop; }
    QString SqlEntrada() const;
    QString ClausulaWhere() const;
    QString Titulo() const;
    bool ProtocoloVisivel() const;
    bool DestacaLinhaAtual() const;

    // Opens the list and configures the component for the first note's issuer; origin "99"
    // (the pre-issue findings) opens none.
    void AbreLista();
    TClientDataSet &CDSNota() { return m_cdsNota; }

    void AlternaSelecao();
    void MarcaTodos(bool marcar);

    QStringList &Ocorrencias() { return m_ocorrencias; }
    void AdicionaOcorrencia(const QString &linha) { m_ocorrencias << linha; }
    // The fiscal-note sale (and any origin but "1", "2", "5") issues at once when nothing was found.
    bool IniciaAutomaticamente() const;

    // The DANFE layout chosen on the screen, 1 to 5.
    void SetLayoutDanfe(int layout) { m_layoutDanfe = layout; }
    int LayoutDanfe() const { return m_layoutDanfe; }

    // False, after saying why, when the current note cannot be run (a denied note).
    bool PodeExecutar();
    enum class FimExecucao { Recusada, ComOcorrencias, SemOcorrencias };
    // F9: the certificate check, then each marked note through its steps; an exception of a
    // step reaches the caller after its own message.
    FimExecucao Executa();

    // The steps on the current row.
    bool GeraXmlNFe();
    bool AssinaXmlNFe();
    bool ValidaXmlNFe();
    bool EnviaNFe();
    void ConsultaNFe(const QString &chave);
    bool ConsultaReciboNFe(const QString &protocolo);
    bool ImprimeDanfe();
    void RecriaArquivosLote();

    QString XmlNFe() const { return m_xmlNFe; }
    int TagBotao() const { return m_tagBotao; }
    int TagNota() const { return m_tagNota; }

    // "Série.: 1   Sub Série.: 2   Num.: 3" with each part only when it has a value.
    static QString Nota(const QString &serie, const QString &subSerie, const QString &numero);
    // The digits of an authority's time read as year, month, day, hour, minute and second; the
    // offset is ignored. Invalid when it does not read.
    static QDateTime DataHoraResposta(const QString &texto);

signals:
    void statusChanged(const QString &texto);

private:
    QString texto(const char *campo) const;
    int afen() const;
    bool enviadaAntes() const;
    QString notaAtual() const;
    void mostra(const QString &t) { emit statusChanged(t); }
    void guardaErroXml(const QString &sufixo, const QString &conteudo);
    void gravaNotaFiscalNFe(FbTransaction &t, const QVariantMap &colunas);
    // NFS_MD5 and every item's NFI_MD5 of the current note, inside the caller's work.
    void gravaDigests(FbTransaction &t);
    // The authorisation stored in one transaction and mirrored on the row; false, with an
    // occurrence, when the store failed (nothing is delivered then).
    // EPEC mode: the signed event to the national environment; registered (136), the note is
    // stored as issued in contingency with the event's protocol, else one occurrence line.
    bool registraEpec();
    bool gravaAutorizacao(const QString &chave, const QString &nProt, const QDateTime &recebimento, const QString *lote,
                          const QString &processada, const QString &marcador);
    bool gravaDenegacao(const QString &chave, const QString &nProt, const QString &denegada, const QString &arquivo);
    QString processadaDaChave(const QString &chave) const;
    // A disputed digest: the occurrence names the authority's and the batch's, nothing is rewritten.
    bool digestDisputado(const QString &chave);
    void entregaAutorizada();
    void registraPagamentos();
    bool transmite();

    FbDatabase &m_db;
    const TClientDataSet &m_prop;
    NfeConsoleServicos m_servicos;
    QString m_origem, m_codigo;
    bool m_epec = false;
    TDataSetProvider m_dspNota;
    TClientDataSet m_cdsNota;
    QStringList m_ocorrencias;
    QString m_xmlNFe, m_xmlAssinadoEPEC, m_tipoNfe, m_passo, m_respostaSituacao;
    int m_layoutDanfe = 1;
    int m_tagBotao = 8;
    int m_tagNota = 0;
};
