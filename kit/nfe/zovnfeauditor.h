// The outside XML auditor as the NF-e component drives it: its folders and display settings, the
// audit of a note and its HTML view. The application assigns one to the component; none is
// installed with the program.
#pragma once

#include <QtCore/QString>

namespace nfe {

class TzovValidadorClientX {
public:
    enum TEstagio { esHomologacao, esProducao };
    enum TTipoResposta { trTexto, trJSON };
    enum TLinguagemResposta { lrPascal, lrJavaScript };

    virtual ~TzovValidadorClientX() = default;

    // The answer to the note's text, its fields cut at aDelimitador.
    virtual QString ValidarXml(const QString &aXml, const QString &aDelimitador) = 0;
    virtual void ShowHtml(const QString &aResultado) = 0;

    int HeigthHtml = 0; // so spelled by the auditor
    int WidthHtml = 0;
    TEstagio Estagio = esHomologacao;
    int CodigoProduto = 0;
    QString Servidor;
    TTipoResposta TipoResposta = trTexto;
    TLinguagemResposta LinguagemResposta = lrPascal;
    bool ExibirRegrasValidacao = false;
    QString DiretorioEsquemas, DiretorioTemplates, DiretorioRegras, DiretorioLogErro;
    QString TotalRejeicao;
};

} // namespace nfe
