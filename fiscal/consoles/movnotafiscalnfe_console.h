// The NF-e issuing screen's run: the list of model-55 notes of the origin, the marking, and for
// each marked note the building, signing, validation, synchronous sending, the reply stored with
// the digests, the situation and receipt steps, the DANFE, the e-mail, the cloud copy and the PAF
// payment entries. Widget-free: the screen shows the list, the status text and the occurrences.
#pragma once

#include <fiscal/consoles/consolenota_rules.h>
#include <fiscal/consoles/movnotafiscalnfe_rules.h>

#include <QtCore/QDateTime>
#include <QtCore/QString>

class dodedadorezevSoap;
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

// What the run works with, all owned by the data module or the program (the certificate, e-mail
// and payment register ones in ConsoleServicos).
struct NfeConsoleServicos : ConsoleServicos {
    nfe::TzovNFe *componente = nullptr; // the NF-e component, configured by LoadConfig
    NfeNotaServicos nota; // the datasets and tables the building reads
    dodedadorezevSoap *nuvem = nullptr; // the maker's cloud, for a series it numbers

    static NfeConsoleServicos doModulo(TFrmDM &dm);
};

class TMovNotaFiscalNFeConsole : public ConsoleNotaRules {
    Q_OBJECT
public:
    TMovNotaFiscalNFeConsole(FbDatabase &conexao, const TClientDataSet &propriedade, const NfeConsoleServicos &servicos,
                             const QString &origem, const QString &codigo, bool epec, QObject *parent = nullptr);
    ~TMovNotaFiscalNFeConsole() override;

    QString SqlEntrada() const override;

    // A list of one note keeps its mark.
    void AlternaSelecao();

    // The fiscal-note sale (and any origin but "1", "2", "5") issues at once when nothing was found.
    bool IniciaAutomaticamente() const;

    // The DANFE layout chosen on the screen, 1 to 5.
    void SetLayoutDanfe(int layout) { m_layoutDanfe = layout; }
    int LayoutDanfe() const { return m_layoutDanfe; }

    // False, after saying why, when the current note cannot be run (a denied note).
    bool PodeExecutar();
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
    // The keys notes left behind when they went to EPEC under a new number after a post without
    // answer, asked of the authority in normal emission: one it authorised is cancelled, one it
    // never received has its number voided; each is kept with how it was settled. What cannot be
    // settled now stays, with an occurrence line. Called by the run after its notes, unless the
    // authority did not answer in it.
    void ResolveChavesPendentes() override;

private:
    NfeComponent *componenteLista() const override;
    // NFS_MD5 and every item's NFI_MD5 of the current note, inside the caller's work.
    void gravaDigests(FbTransaction &t);
    // The authorisation stored in one transaction and mirrored on the row; false, with an
    // occurrence, when the store failed (nothing is delivered then).
    // EPEC mode: the signed event to the national environment; registered (136), the note is
    // stored as issued in contingency with the event's protocol, else one occurrence line.
    bool registraEpec();
    bool gravaAutorizacao(const QString &chave, const QString &nProt, const QDateTime &recebimento, const QString *lote,
                          const QString &processada, const QString &marcador);
    // A denial without its XML is not stored: it says so.
    bool gravaDenegacao(const QString &chave, const QString &nProt, const QString &denegada, const QString &arquivo);
    QString processadaDaChave(const QString &chave) const;
    // A disputed digest: the occurrence names the authority's and the batch's, nothing is rewritten.
    bool digestDisputado(const QString &chave);
    void entregaAutorizada();
    // Only a note marked NFS_SEN 'S' enters the PAF payment register.
    void registraPagamentos() override;
    bool enviaNota() override;
    void consultaNota(const QString &chave) override { ConsultaNFe(chave); }
    dodedadorezevSoap *nuvemDaSerie() const override { return m_servicos.nuvem; }
    bool transmite();

    NfeConsoleServicos m_servicos;
    QString m_tipoNfe;
    int m_layoutDanfe = 1;
};
