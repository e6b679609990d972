// The NFC-e console's rules: the building of a stored model-65 note into the NFC-e datasets, its
// XML and access key for the signing and sending that follow.
#pragma once

#include <core/clientdataset.h>

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>

class FbDatabase;
class TLibIBPT;
class TNFe;
class TzovNFCeDataSets;

// What the building works with, owned by the data module or the program.
struct NfceNotaServicos {
    TzovNFCeDataSets *dataSets = nullptr; // the NFC-e component's entry datasets
    TNFe *nfe = nullptr; // state codes, time offsets and the CEST
    TLibIBPT *ibpt = nullptr; // the approximate-tax tables of the states
    QString versaoPrograma; // written as verProc
};

// Made by the NFC-e console for one note, after it settled that the note is not to go again as
// first signed. It reads the note and writes it into the datasets; it never signs, sends or
// writes the note's row (the console stores the key it answers).
class TMovNotaFiscalNFCeRules : public QObject {
    Q_OBJECT
public:
    // `formaEmissao` is the note's emission form: 1 normal, 2 offline contingency.
    TMovNotaFiscalNFCeRules(FbDatabase &conexao, const TClientDataSet &propriedade, const NfceNotaServicos &servicos,
                            int codigo, int formaEmissao, QObject *parent = nullptr);

    // Fills the datasets with the stored note: XmlNFe holds its infNFe lot text and Chave its
    // access key. A failure raises; a missing service is refused by name. The closing status is
    // the console's, said once it holds the XML.
    bool GeraXmlNFCe();

    QString XmlNFe() const { return m_xmlNFe; }
    QString Chave() const { return m_chave; }

    // Links the note to the fiscal information whose text the DANFCE prints. A failure only loses
    // that reference, so it is dropped.
    static void GravaNotaFiscalInf(FbDatabase &db, int nota, int informacao);

    // The moment as the layout writes it, with the state's offset that day.
    static QString DataHoraXml(const TNFe &nfe, const QDateTime &momento, const QString &uf);

signals:
    void statusChanged(const QString &texto);

private:
    struct Geracao;
    // The steps of the building, in the layout's order.
    void leNota(Geracao &g);
    void geraIdentificacao(Geracao &g);
    void geraDestinatario(Geracao &g);
    void geraItens(Geracao &g);
    void geraPagamentos(Geracao &g);
    void geraInformacoes(Geracao &g);
    void mostra(const QString &t) { emit statusChanged(t); }

    FbDatabase &m_db;
    const TClientDataSet &m_prop;
    NfceNotaServicos m_servicos;
    int m_codigo = 0;
    int m_forma = 1;
    QString m_xmlNFe, m_chave;
};
