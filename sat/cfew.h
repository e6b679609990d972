// The writer of the CF-e XML, in the application form the till sends to the SAT device and in the full
// form of the issued document.
#pragma once

#include <sat/cfe.h>
#include <sat/gerador.h>

// TCFeW writes one TCFe into Gerador.ArquivoFormatoXML, group by group, under the layout's size and presence
// rules and the version gates of versaoDadosEnt (0.07 to 0.10). Nothing is refused or dropped: each
// violation is a line of Gerador.ListaDeAlertas and GerarXml is false while one is there. It writes no
// XML declaration (the model adds it). The one change it makes to the model: each item's indRegra
// follows its fuel flag.
class TCFeW {
public:
    // The CF-e writer's own options (the XML writer has options under the same name).
    struct TGeradorOpcoes {
        // A street number of one or two digits is written with three.
        bool AjustarTagNro = true;
        TfisTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
        // Checks cListServ of a service item against the federal service list.
        bool ValidarListaServicos = false;
        bool GerarTagIPIparaNaoTributado = true;
        bool GerarTXTSimultaneamente = false;
        bool NormatizarMunicipios = false;
        QString PathArquivoMunicipios;
        bool ValidarInscricoes = false;
    };

    explicit TCFeW(TCFe &AOwner);
    TCFeW(const TCFeW &) = delete;
    TCFeW &operator=(const TCFeW &) = delete;

    bool ApenasTagsAplicacao = false;
    TGerador Gerador;
    TCFe &CFe;
    TGeradorOpcoes Opcoes;

    // Each call starts a fresh text and a fresh alert list; true when no alert was raised.
    bool GerarXml(bool ApenasTagsAplicacao);
    // The digits of infCFe.ID followed by "-cfe.xml".
    QString ObterNomeArquivo() const;

    // The street number as written: trimmed, and one or two digits made three when AjustarTagNro is on.
    static QString AjustarNro(const QString &nro, bool ajustar);
    // Whether a code (digits, dots allowed: "14.01") is an item of the federal service list.
    static bool ItemListaServicosValido(const QString &cListServ);

    // What the sale and the cancellation writers share.
    // A layout version as its attribute holds it: two decimals, "." as separator ("0.07").
    static QString TextoVersao(Currency versao);
    // Whether an IBGE state code may issue a CF-e (90 and 91 included).
    static bool CodigoUFValido(int cUF);
    // The IE as written: its digits, blank-padded to 12 so that a short or absent one raises no alert.
    static QString ValorIE(const QString &IE);
    // The observation groups with the attribute xCampo (escaped), their count, size and emptiness alerts.
    static void GerarListaObsFisco(TGerador &gerador, const TCFe::TobsFiscoCollection &lista, const QString &idLista,
                                   const QString &idGrupo, const QString &idAlertaCampo, const QString &idTexto);
    // Appends the signature element when the option says so, its URI the digits of the document's ID.
    static void GerarAssinatura(TGerador &gerador, TSignature &signature, TfisTagAssinatura quando,
                                const QString &ID);

private:
    void GerarIde();
    void GerarEmit();
    void GerarDest();
    void GerarEntrega();
    void GerarDet();
    void GerarDetProd(TCFe::TProd &prod);
    void GerarDetImposto(const TCFe::TImposto &imp);
    void GerarDetISSQN(const TCFe::TISSQN &iss);
    void GerarDetICMS(const TCFe::TICMS &icms);
    struct Contribuicao;
    // PIS or COFINS of an item, by its situation; `letra` starts the IDs of the group's fields.
    void GerarDetContribuicao(const Contribuicao &c, const QString &nome, const QString &letra, const char *tagAliquota,
                              const char *descricaoAliquota, const char *tagValor, const char *descricaoValor,
                              const char *descricaoOutr);
    // A field of an item: an amount at two or four decimals, or a text.
    void campoMoeda(TfisTipoCampo tipo, const char *id, const char *tag, int min, int max, int ocorrencias, Currency v,
                    const char *descricao);
    void campoTexto(const char *id, const char *tag, int min, int max, int ocorrencias, const QString &v,
                    const char *descricao);
    void GerarTotal();
    void GerarPagto();
    void GerarInfAdic();
    void GerarObsFisco(bool dentroDeInfAdic);
    void GerarSignature();
    bool versaoMinima(int centesimos) const;
};
