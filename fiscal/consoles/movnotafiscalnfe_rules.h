// The NF-e issuing screen's rules: the building of a stored model-55 note into the NF-e datasets,
// its XML and access key for the signing and sending that follow.
#pragma once

#include <core/clientdataset.h>

#include <QtCore/QObject>
#include <QtCore/QString>

class FbDatabase;
class TFrmDM;
class TLibIBPT;
class TNFe;
class TzovNFeDataSets;

// What the screen works with, owned by the data module or the program.
struct NfeNotaServicos {
    TzovNFeDataSets *dataSets = nullptr; // the NF-e datasets, dictionary and package set by the component
    TNFe *nfe = nullptr; // state codes, time offsets, the CEST and the volume check
    TLibIBPT *ibpt = nullptr; // the approximate-tax tables of the states
    QString versaoPrograma; // written as verProc
    QString md5Txt; // the PAF auxiliary record's MD5 of the program list
    QString pastaXmlDestinatario; // where the EPEC copy goes

    static NfeNotaServicos doModulo(TFrmDM &dm);
};

class TMovNotaFiscalNFeRules : public QObject {
    Q_OBJECT
public:
    // `layoutDanfe` is the screen's DANFE layout (1 to 5; 0 for none chosen).
    TMovNotaFiscalNFeRules(FbDatabase &conexao, const TClientDataSet &propriedade, const NfeNotaServicos &servicos,
                           int codigo, int layoutDanfe = 1, QObject *parent = nullptr);

    // Fills the datasets with the stored note and saves it: XmlNFe holds its infNFe text and
    // Chave its access key. A note already sent under the current emission form is left as it
    // is (true). A failure shows why and raises again, the button's mark at 8.
    bool GeraXmlNFe();

    QString XmlNFe() const { return m_xmlNFe; }
    QString Chave() const { return m_chave; }
    // The emission form this note is built under (1 normal, 2 EPEC) instead of the station's
    // PRS_AFEN: the console's, when the cashier took EPEC for this note alone.
    void SetFormaEmissao(int forma) { m_forma = forma; }
    int TagBotao() const { return m_tagBotao; }
    int Codigo() const { return m_codigo; }

signals:
    void statusChanged(const QString &texto);
    // The failure's text as the screen shows it.
    void erro(const QString &texto);

private:
    struct Geracao;
    bool gera();
    // The steps of the building, in the layout's order.
    bool leNota(Geracao &g);
    void geraIdentificacao(Geracao &g);
    void geraReferencias(Geracao &g);
    void geraDestinatario(Geracao &g);
    void geraItens(Geracao &g);
    void geraCobranca(Geracao &g);
    void geraTransporte(Geracao &g);
    void geraInformacoes(Geracao &g);
    void mostra(const QString &t) { emit statusChanged(t); }

    FbDatabase &m_db;
    const TClientDataSet &m_prop;
    NfeNotaServicos m_servicos;
    int m_codigo = 0;
    int m_layoutDanfe = 1;
    int m_forma = 0; // 0: the station's
    QString m_xmlNFe, m_chave;
    int m_tagBotao = 0;
};
