// The correction letters (CC-e, event 110110) of an authorised NF-e: up to 20 per note, typed and
// saved first, then sent through the NF-e component; an accepted letter keeps its protocol and
// processed event and can then only be printed. Widget-free: the screen binds it.
#pragma once

#include <core/clientdataset.h>
#include <core/result.h>

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>

class FbDatabase;
class TFrmDM;
class TNFe;
namespace nfe {
class TzovNFe;
}

// What the screen works with, owned by the data module or the program.
struct CCeServicos {
    nfe::TzovNFe *componente = nullptr;
    TNFe *nfe = nullptr;
    QString pastaXmlDestinatario; // where the component leaves the processed letter
    QString pastaDados; // holds the printing's "XmlToCds.xtr"
    // Configures the component for the note's issuer (an authorised note: NFS_PTC given).
    std::function<bool(int NFS_DOF, const QString &NFS_PTC)> configura;
    // The cloud copy and the recipient's e-mail of an accepted letter.
    std::function<void(int NFS_COD)> enviaCloud;
    std::function<void(int NFS_COD, const std::function<void(const QString &)> &status)> enviaEmail;

    static CCeServicos doModulo(TFrmDM &dm);
};

class TMovNotaFiscalCCeRules : public QObject {
    Q_OBJECT
public:
    TMovNotaFiscalCCeRules(FbDatabase &conexao, const TClientDataSet &propriedade, CCeServicos servicos, int NFS_COD,
                           QObject *parent = nullptr);
    ~TMovNotaFiscalCCeRules() override;

    static constexpr int kMaximoCartas = 20;

    // One row of NOTAFISCALCCE.
    struct Carta {
        int evt = 0;
        QString sts, ptc, tex, xml;
    };
    enum class Estado { Navegando, Incluindo, Alterando };
    // The note's letters in the order read; the screen stands on the last one.
    const QList<Carta> &Cartas() const { return m_cartas; }
    const Carta *Atual() const { return m_cartas.isEmpty() ? nullptr : &m_cartas.constLast(); }
    Estado estado() const { return m_estado; }
    // The processed letter for printing, filled by CarregaXmlCCe.
    TClientDataSet &CDSCCe() { return m_cdsCCe; }
    // Reads the letters and the note's key and document.
    void Abre();
    QString Chave() const { return m_chave; }
    QString Fuso() const;

    // What the buttons may do with the memo's text as it stands.
    struct Botoes {
        bool panelCCe = false, situacao = false, inclui = false, altera = false, exclui = false, grava = false,
             envia = false;
        QString legendaEnvia;
        QString contagem; // "n caracteres digitados."
    };
    Botoes botoes(const QString &texto) const;
    bool Editando() const { return m_estado != Estado::Navegando; }

    // F2: a new letter with the previous one's text; the refusal's text at 20 letters.
    Result<QString> Inclui();
    // F3.
    void Altera();
    // F8: the limits, then the text stored.
    Result<bool> Grava(const QString &texto);
    void Cancela();
    // F4 after the question.
    void Exclui();
    // F9 on a letter in typing: the letter sent, or recorded from the kept reply of an earlier send.
    void Envia(const QString &fuso);
    // F9 on an accepted letter: CDSCCe filled from its XML (false with the message when the
    // mapping file is missing; the print goes on with the empty dataset).
    bool CarregaXmlCCe();

    // The text as stored: each line break one blank, "&" dropped, quotes removed.
    static QString TextoGravado(const QString &texto);

signals:
    void statusChanged(const QString &texto);

private:
    QString arquivoRenomeado(int evt) const;
    // Records an accepted letter from its processed file; false when the file holds none.
    bool registraAceita(int evt, const QString &arquivo);
    void mostra(const QString &t) { emit statusChanged(t); }

    FbDatabase &m_db;
    const TClientDataSet &m_prop;
    CCeServicos m_servicos;
    int m_nfs = 0;
    int m_dof = 0;
    QString m_chave, m_uf, m_ptc;
    QList<Carta> m_cartas;
    Estado m_estado = Estado::Navegando;
    TClientDataSet m_cdsCCe;
};
