#include <kit/nfe/zovnfedatasets.h>

#include <kit/nfce/zovnfceinstalacao.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfelayouts.h>
#include <kit/nfe/zovnferules.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QDir>

using namespace nfe;

TzovNFeDataSets::TzovNFeDataSets()
{
    SetVersaoEsquema(pl_010b);
}

TzovNFeDataSets::~TzovNFeDataSets() = default;

void TzovNFeDataSets::SetVersaoEsquema(TVersaoEsquema aVersao)
{
    fVersaoEsquema = aVersao;
    fActiveDSVersao = CriarLayout(aVersao);
}

void TzovNFeDataSets::SetXMLDicionario(const QString &aArquivo)
{
    SetVersaoEsquema(fVersaoEsquema);
    passarDiretorioLogErro();
    fActiveDSVersao->SetXMLDicionario(aArquivo);
}

void TzovNFeDataSets::SetDiretorioLogErro(const QString &aPasta)
{
    fDiretorioLogErro = aPasta;
    if (!aPasta.isEmpty())
        QDir().mkpath(TzovVerUdidu::ExpandPath(aPasta));
}

TzovNFeXMLField &TzovNFeDataSets::Campo(const QString &aGrupo, int aPosicao) const
{
    if (aGrupo.isEmpty())
        throw EzovNFeCheckParams(QStringLiteral("O Grupo deve ser informado para encontrar o campo desejado."),
                                 fDiretorioLogErro);
    if (ListDataSets().empty())
        throw EzovNFeCheckParams(
            QStringLiteral("Não existem DataSets carregados. Verifique se o XMLDicionário foi informado."),
            fDiretorioLogErro);
    const QString chave = (aGrupo + QLatin1Char('=') + QString::number(aPosicao)).toUpper();
    for (const auto &t : ListDataSets()) {
        for (const auto &c : t->CamposXml()) {
            if (c->Rec().isEmpty())
                continue;
            for (const QString &par : TzovVerUdidu::ParseString(c->Rec(), QStringLiteral(","))) {
                if (par.toUpper() == chave)
                    return static_cast<TzovNFeXMLField &>(*c);
            }
        }
    }
    throw EzovDataSetFieldNotFoundException::CreateFmt(
        QStringLiteral("Não foi encontrado campo configurado para o Grupo %s na posição %s"), {aGrupo, aPosicao},
        fDiretorioLogErro);
}

void TzovNFeDataSets::passarDiretorioLogErro()
{
    // Left empty, the set's failures are logged in the program's folder, as the component's.
    if (!fDiretorioLogErro.isEmpty())
        fActiveDSVersao->SetDiretorioLogErro(fDiretorioLogErro);
}

void TzovNFeDataSets::Incluir()
{
    passarDiretorioLogErro();
    fActiveDSVersao->Incluir();
}

void TzovNFeDataSets::Salvar()
{
    // The adjustments change the note before it is converted; the manual's rules judge it as
    // converted, and a note they refuse stays in the lot as the layout wrote it.
    if (fValidaRegrasNegocioQuarm)
        ValidarRegras(trAjustes);
    fActiveDSVersao->Salvar();
    if (fValidaRegrasNegocio)
        ValidarRegras(trRejeicoes);
}

void TzovNFeDataSets::ValidarRegras(int aTipoRegra)
{
    TzovControllerRulesNFe regras;
    regras.SetNFeDataSet(fActiveDSVersao.get());
    regras.SetExcecoesDeRegras(fExcecoesDeRegras);
    regras.SetVersaoEsquema(fVersaoEsquema);
    passarDiretorioLogErro();
    regras.AplicarRegras(aTipoRegra);
}

namespace nfe {

int InstalarArquivosNFe(const QString &aPastaPrograma, const QString &aPastaData)
{
    return nfce::InstalarArquivosDaPasta(QDir(aPastaPrograma).filePath(QStringLiteral("NFe")), aPastaData);
}

} // namespace nfe
