// The writer of the fiscal XML layouts: groups and typed fields as plain text, with the layout's
// size and presence rules turned into alert lines.
#pragma once

#include <sat/conversao.h>

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

enum TfisFormatoGravacao { fgXML, fgTXT };

// The zero date-time of the fiscal layouts (30 Dec 1899): a date field holding it counts as empty.
QDateTime DataHoraZero();

// TGerador builds one fiscal XML document element by element for the SAT documents, the MF-e
// integrator messages, the signature element and the tax files. It never refuses a field: every
// layout violation becomes a line of ListaDeAlertas, and a document is valid for its caller when
// that list is empty after the last element. It writes no declaration or line break of its own.
class TGerador {
public:
    // The writer's formatting options (the CF-e writer has options of its own under the same name).
    struct TGeradorOpcoes {
        // Check and alert only: wCampo appends nothing (groups still appear).
        bool SomenteValidar = false;
        bool RetirarEspacos = true;
        bool RetirarAcentos = true;
        bool IdentarXML = false;
        int TamanhoIdentacao = 3;
        // A decimal without fraction is written as an integer, and decimal limits are not widened.
        bool SuprimirDecimais = false;
        // An empty mandatory element as <TAG/> instead of <TAG></TAG>.
        bool TagVaziaNoFormatoResumido = true;
        QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
        QChar DecimalChar = QLatin1Char('.');
        // What a line break inside a text becomes (empty: it is removed).
        QString QuebraLinha;
    };

    TGerador() = default;

    QString ArquivoFormatoXML;
    QStringList ListaDeAlertas;
    TGeradorOpcoes Opcoes;
    QString Prefixo;
    // "|entry|entry|": groups whose tag begins with an entry stay out of the alerts' level path.
    QString FIgnorarTagNivel;
    // Same form: groups whose tag begins with an entry lower the indentation by one before they are written.
    QString FIgnorarTagIdentacao;
    // The path of open groups ("<CFe><ide>") that alerts show as %TAGNIVEL%.
    QString FTagNivel;

    // One group tag: "ide", "infCFe versao=\"0.08\"", "/ide", a self-closing "X a=\"1\"/" or a
    // processing instruction. Attribute values are escaped where XML needs it; valid ones are kept as given.
    void wGrupo(const QString &TAG, const QString &ID = QString(), bool Identar = true);
    // One leaf element. ocorrencias: 1 mandatory, 0 (or more) optional, negative leaves the field out.
    // A date or time kind given a value that is not a date or time throws PdvError.
    void wCampo(TfisTipoCampo Tipo, const QString &ID, const QString &TAG, int min, int max, int ocorrencias,
                const QVariant &valor, const QString &Descricao = QString(), bool ParseTextoXML = true,
                const QString &Atributo = QString());
    // A CNPJ or a CPF element, chosen by the number's length; letters of an alphanumeric CNPJ are kept.
    void wCampoCNPJCPF(const QString &ID1, const QString &ID2, const QString &CNPJCPF, bool obrigatorio = true,
                       bool PreencheZeros = true);
    // The document of a party that may be abroad (cPais 1058 is Brazil).
    void wCampoCNPJ(const QString &ID, const QString &CNPJ, int cPais, bool obrigatorio);
    void wCampoCPF(const QString &ID, const QString &CPF, int cPais, bool obrigatorio);
    // Formats and records an alert line; an empty Alerta records nothing.
    void wAlerta(const QString &ID, const QString &TAG, const QString &Descricao, const QString &Alerta);
    // Appends the text unchanged.
    void wTexto(const QString &Texto);
    // Writes the document as one line and a line break in code page 1252, replacing the file through a
    // temporary one. fgTXT writes the fixed-width text, which no layout of the program fills. Throws PdvError.
    bool SalvarArquivo(const QString &CaminhoArquivo, TfisFormatoGravacao FormatoGravacao = fgXML);


    // The cleaning and escaping of a text field: accents to plain letters (code page 1252 first), the five
    // XML characters to entities, runs of spaces to one, line breaks to `quebraLinha`, trimmed.
    static QString LimpaTextoXml(bool retirarEspacos, const QString &texto, bool retirarAcentos,
                                 bool substituirQuebras, const QString &quebraLinha);

    // A value to place between the double quotes of an attribute: "&", "<" and the quote become entities
    // (no other cleaning), so the text reads back as given.
    static QString EscapaAtributo(const QString &valor);

private:
    int m_nivelIdentacao = 0;

    QString identacao() const;
};
