// The rules of the guide registration "Guias": the people and agencies that bring customers to
// the shop and earn a commission on the sales credited to them. The payment forms and the
// customer registration also open it as a pick list.
#pragma once

#include <core/result.h>
#include <registrations/cadparceiro_rules.h>

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

#include <memory>

class FbDatabase;
class TClientDataSet;
class TSQLQuery;
class TextReportPrinter;
struct TCamposCEP;

// Which guides the situation filter lists.
enum class SituacaoGuia { NaoBloqueados, Bloqueados, Ambos };

// The settings the screen reads: PRS_GINF ("S": only CPF or CNPJ; "N": a guide without a
// document gets an automatic "EX" code), PRS_UTDS ("1" or "5": the administration code is
// required and unique), PRS_BGU (not "N": the mandatory-field list applies).
struct ConfiguracaoGuia {
    QString ginf;
    QString utds;
    QString bgu;
};

// A refusal: the text to show and the control to focus (objectName).
struct RecusaGuia {
    QString texto;
    QString foco;
};

// One line of the guide import file: the code and the name.
struct AgenciaImportada {
    QString documento;
    QString nome;
};

// CadGuiaRules: lists, new-guide defaults, the document and municipality exits, the mandatory
// fields, the ordered save checks and the two text reports. Typed values reach SQL only as bound
// parameters. It never shows a box.
class CadGuiaRules {
public:
    CadGuiaRules(FbDatabase &conexao, ConfiguracaoGuia configuracao);
    ~CadGuiaRules();

    const ConfiguracaoGuia &Configuracao() const { return m_cfg; }

    static QString SQLLista(SituacaoGuia situacao);
    // While the situation is being chosen the list stays empty.
    static QString SQLListaVazia();
    // The situation's text in the list of guides.
    static QString TextoSituacao(SituacaoGuia situacao);

    // The types the list offers: only "CPF" and "CNPJ" with PRS_GINF "S".
    QStringList Tipos() const;
    // The captions that follow the type: name, date and registration.
    static QString TextoNome(const QString &tipo);
    static QString TextoData(const QString &tipo);
    static QString TextoInscricaoEstadual(const QString &tipo);
    // The document's edit mask while it is edited without the focus.
    static QString MascaraDocumento(const QString &tipo);

    void NovoRegistro(TClientDataSet &ds) const;

    // An "EX" document padded with zeros: 3 digits for 1 to 3 characters, 4 for 4, 14 for 5 to
    // 13; 14 or more characters stay. Not a number counts as 0.
    static QString PreencheDocumentoEX(const QString &documento);
    // The next free automatic "EX" code, 3 digits.
    QString ProximoCodigoEX();
    // Leaving the document while editing. The answer is the control to focus next (empty:
    // the normal order); a refusal clears the document.
    Result<QString> SaiDocumento(TClientDataSet &ds, bool insercao);

    // Leaving the municipality code: found fills name, state and an empty CEP (true); not found
    // asks for the look-up (false); a foreign municipality is refused.
    Result<bool> SaiMunicipio(TClientDataSet &ds);
    // The municipality chosen in the look-up: code, name, state and an empty CEP.
    void PoeMunicipio(TClientDataSet &ds, int codigo, const QString &nome, const QString &uf,
                      const QString &cep) const;
    // The CEP look-up's address replaces street, district, CEP and municipality; nothing
    // changes when no address was taken.
    void PoeEndereco(TClientDataSet &ds, const TCamposCEP &campos) const;

    // The mandatory-field list of TELA for this screen ("GUI_RAZ;GUI_END;"...).
    QStringList CamposObrigatorios();
    // With PRS_BGU not "N": every listed field becomes required and a blank one is cleared, so
    // the save refuses it. A name that is no field of the screen throws the data layer's error.
    void AplicaCamposObrigatorios(TClientDataSet &ds, const QStringList &campos) const;

    // The save checks after the mandatory fields, in their order; on success the empty CEP and
    // street take their placeholders.
    std::optional<RecusaGuia> ValidaGravacao(TClientDataSet &ds);

    // "Ficha Cadastral" of the current guide: 33 lines of 80 columns.
    static void ImprimeFicha(TextReportPrinter &doc, const TClientDataSet &ds, const QDateTime &agora);
    // "Relação de Guias" of every guide listed, 57 to a page of 66 lines of 136 columns.
    static void ImprimeRelacao(TextReportPrinter &doc, TClientDataSet &ds, const QString &situacao,
                               const QDateTime &agora);

    // The lines of the import file: code in characters 1 to 5 (4 digits), name in 9 to 48.
    // A line whose code is no number stops the import: "Não foi possível abrir os arquivos " + the
    // line's first 50 characters.
    static Result<QList<AgenciaImportada>> LeAgencias(const QStringList &linhas);

private:
    bool existe(const QString &tipo, const QString &documento);
    FbDatabase &m_conexao;
    ConfiguracaoGuia m_cfg;
    // The address and foreign-document helpers of the partner registrations on the GUI_ columns.
    CadParceiroRules m_parceiro;
};
